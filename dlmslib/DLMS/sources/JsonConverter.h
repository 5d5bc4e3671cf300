#pragma once

#include "Converter.h"
#include "Variant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSharedPointer>

namespace DLMS {

// JSON form of data values: every value is {"type": name, "value": content}.
class JsonConverter : public IConverter
{
public:
    ~JsonConverter() override;

    // Without a converter a temporary one is used and the failure is only logged.
    static QSharedPointer<QJsonObject> toJson(const Variant& value, bool* ok = nullptr,
                                              JsonConverter* converter = nullptr);
    static QSharedPointer<Variant> fromJson(const QJsonObject& object, bool* ok = nullptr,
                                            JsonConverter* converter = nullptr);

    // Sets *ok to true once the type has a name; clears it on a failure.
    QSharedPointer<QJsonObject> variantToJson(const Variant& value, bool* ok);
    // Only ever clears *ok.
    QSharedPointer<Variant> jsonToVariant(const QJsonObject& object, bool* ok);
    bool checkJson(const QJsonObject& object, bool* ok);
    // Truncated toward zero, then cut to the width of the tag.
    static Variant numberFromJson(quint8 tag, const QJsonValue& value);
};

} // namespace DLMS
