/*
 * Keeps a logical name as six bytes and converts it to and from raw bytes, dotted text and a
 * single number. Equality, order, the null test and the hash all use toUInt64, so they agree with
 * each other, while match compares byte by byte. The comparison of capture objects builds on the
 * name's equality.
 */
#include "Obis.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace DLMS {

Obis::Obis()
{
    std::memset(m_bytes, 0, sizeof(m_bytes));
}

Obis::Obis(const QByteArray& bytes)
    : Obis(bytes.constData(), bytes.size())
{
}

Obis::Obis(const char* data, int length)
    : Obis()
{
    // The delegated constructor has zeroed the bytes, so short input leaves zeros at the end;
    // input beyond six bytes is ignored.
    if (data && length > 0)
        std::memcpy(m_bytes, data, std::min(length, int(sizeof(m_bytes))));
}

Obis::Obis(const quint8* data, int length)
    : Obis(reinterpret_cast<const char*>(data), length)
{
}

Obis::Obis(QString text)
    : Obis()
{
    text.remove(QLatin1Char(' '));
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Text without exactly six groups leaves the name all zero.
    if (parts.size() != 6)
        return;
    // Out-of-range groups wrap to their low byte rather than failing the parse.
    for (int i = 0; i < 6; ++i)
        m_bytes[i] = quint8(parts.at(i).toInt());
}

void Obis::setBytes(const QByteArray& bytes)
{
    // Unlike in the constructors, bytes beyond a shorter input keep their old values.
    std::memcpy(m_bytes, bytes.constData(), std::min(bytes.size(), int(sizeof(m_bytes))));
}

QString Obis::toString() const
{
    QString text;
    for (int i = 0; i < 6; ++i) {
        if (i)
            text += QLatin1Char('.');
        text += QString::number(m_bytes[i]);
    }
    return text;
}

QByteArray Obis::toByteArray() const
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_bytes), sizeof(m_bytes));
}

quint64 Obis::toUInt64() const
{
    quint64 value = 0;
    // Starting at group F puts it in the highest byte: 1.0.0.0.0.0 gives 1, and 0.0.0.0.0.1 gives
    // 2^40.
    for (int i = 5; i >= 0; --i)
        value = (value << 8) | m_bytes[i];
    return value;
}

bool Obis::isNull() const
{
    return toUInt64() == 0;
}

bool Obis::match(const Obis& obis, const qint16* pattern, int count)
{
    const int used = std::min(count, 6);
    for (int i = 0; i < used; ++i) {
        // An entry above 255 can match no byte.
        if (pattern[i] >= 0 && pattern[i] != obis.m_bytes[i])
            return false;
    }
    return true;
}

bool Obis::match(const Obis& obis, std::initializer_list<qint16> pattern)
{
    return match(obis, pattern.begin(), int(pattern.size()));
}

bool operator<(const Obis& left, const Obis& right)
{
    return left.toUInt64() < right.toUInt64();
}

bool operator>(const Obis& left, const Obis& right)
{
    return left.toUInt64() > right.toUInt64();
}

bool operator==(const Obis& left, const Obis& right)
{
    return left.toUInt64() == right.toUInt64();
}

bool operator!=(const Obis& left, const Obis& right)
{
    return !(left == right);
}

uint qHash(const Obis& obis, uint seed)
{
    // The leading :: is needed because the qHash of this namespace hides Qt's global overloads.
    return ::qHash(obis.toUInt64(), seed);
}

bool operator==(const CaptureObject& left, const CaptureObject& right)
{
    return left.classId == right.classId && left.logicalName == right.logicalName
        && left.attributeIndex == right.attributeIndex;
}

bool operator!=(const CaptureObject& left, const CaptureObject& right)
{
    return !(left == right);
}

} // namespace DLMS
