/*
 * Holds the table that names the data tags and the shared failure path of the converters, which
 * logs a text, stores it for lastError and clears the caller's flag.
 */
#include "Converter.h"

#include <QDebug>

namespace DLMS {

// These spellings, binaryCodedDesimal included, serve as JSON "type" values, so changing one
// changes that format.
const QMap<quint8, QString> typeNames = {
    {0, QStringLiteral("none")},
    {1, QStringLiteral("array")},
    {2, QStringLiteral("structure")},
    {3, QStringLiteral("boolean")},
    {4, QStringLiteral("bitString")},
    {5, QStringLiteral("int32")},
    {6, QStringLiteral("uint32")},
    {9, QStringLiteral("octetString")},
    {10, QStringLiteral("string")},
    {12, QStringLiteral("stringUtf8")},
    {13, QStringLiteral("binaryCodedDesimal")},
    {15, QStringLiteral("int8")},
    {16, QStringLiteral("int16")},
    {17, QStringLiteral("uint8")},
    {18, QStringLiteral("uint16")},
    {22, QStringLiteral("enum")},
    {23, QStringLiteral("float32")},
    {24, QStringLiteral("float64")},
    {25, QStringLiteral("dateTime")},
    {26, QStringLiteral("date")},
    {27, QStringLiteral("time")},
};

IConverter::~IConverter() = default;

void IConverter::setLastError(const QString& text, bool* ok)
{
    // Through the debug stream, so the text arrives quoted and escaped.
    qWarning() << text;
    m_lastError = text;
    // ok may be null; the text is logged and stored either way.
    if (ok)
        *ok = false;
}

} // namespace DLMS
