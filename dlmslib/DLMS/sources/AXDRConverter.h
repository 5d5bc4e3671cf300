#pragma once

#include "Converter.h"
#include "Variant.h"

#include <QByteArray>
#include <QSharedPointer>

namespace DLMS {

// A-XDR encoding of data values (IEC 62056-6-2). The flag ok is only ever
// cleared: callers set it to true beforehand.
class AXDRConverter : public IConverter
{
public:
    // Deeper values are refused when decoding, so hostile data cannot
    // exhaust the stack.
    static constexpr int MaxNesting = 64;

    ~AXDRConverter() override;

    // Without a converter a temporary one is used and the failure is only logged.
    static QSharedPointer<QByteArray> encode(const Variant& value, bool* ok = nullptr,
                                             AXDRConverter* converter = nullptr);
    // No defaults: a two-argument call means the member form below.
    static QSharedPointer<Variant> decode(const QByteArray& data, bool* ok,
                                          AXDRConverter* converter);
    // Leaves the cursor just behind the value, or where reading stopped.
    static QSharedPointer<Variant> decode(const char*& cursor, const QByteArray& data,
                                          bool* ok = nullptr, AXDRConverter* converter = nullptr);
    QSharedPointer<Variant> decode(const QByteArray& data, bool* ok);

    QByteArray encodeVariant(const Variant& value, bool* ok);
    Variant decodeVariant(const char*& cursor, const QByteArray& data, bool* ok);

private:
    void encodeInto(QByteArray& out, const Variant& value, bool* ok);
    bool writeCount(QByteArray& out, int count, bool* ok);
    Variant decodeValue(const char*& cursor, const QByteArray& data, bool* ok);

    int m_depth = 0;
    // Set once the data ran out or nesting was refused: nothing after that
    // point can be read meaningfully, so enclosing containers stop.
    bool m_abandoned = false;
};

} // namespace DLMS
