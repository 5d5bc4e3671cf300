#pragma once

#include <QMap>
#include <QString>

namespace DLMS {

// Names of the data tags, shared by the A-XDR and JSON forms (the JSON "type"
// values). Tags without an entry have no name.
extern const QMap<quint8, QString> typeNames;

// Base of the value converters: keeps the text of the last failure.
class IConverter
{
public:
    IConverter() = default;
    virtual ~IConverter();

    QString lastError() const { return m_lastError; }
    // Logs the text as a warning, keeps it and clears *ok; never sets *ok to true.
    void setLastError(const QString& text, bool* ok);

private:
    QString m_lastError;
};

} // namespace DLMS
