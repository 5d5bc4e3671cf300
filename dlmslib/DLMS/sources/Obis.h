#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <initializer_list>

namespace DLMS {

// Six-byte logical name (OBIS code), groups A..F. Ordered by its 48-bit
// little-endian number, so group F decides first.
class Obis
{
public:
    Obis();
    explicit Obis(const QByteArray& bytes);
    Obis(const char* data, int length);
    Obis(const quint8* data, int length);
    explicit Obis(QString text);
    Obis(const Obis& other) = default;
    Obis& operator=(const Obis& other) = default;

    void setBytes(const QByteArray& bytes);

    quint8 a() const { return m_bytes[0]; }
    quint8 b() const { return m_bytes[1]; }
    quint8 c() const { return m_bytes[2]; }
    quint8 d() const { return m_bytes[3]; }
    quint8 e() const { return m_bytes[4]; }
    quint8 f() const { return m_bytes[5]; }

    QString toString() const;
    // Refers to this object's bytes without copying: valid only while it lives unchanged.
    QByteArray toByteArray() const;
    quint64 toUInt64() const;
    bool isNull() const;

    // A negative pattern entry matches any byte; missing entries match anything.
    static bool match(const Obis& obis, const qint16* pattern, int count);
    static bool match(const Obis& obis, std::initializer_list<qint16> pattern);

private:
    quint8 m_bytes[6];
};

bool operator<(const Obis& left, const Obis& right);
bool operator>(const Obis& left, const Obis& right);
bool operator==(const Obis& left, const Obis& right);
bool operator!=(const Obis& left, const Obis& right);

uint qHash(const Obis& obis, uint seed = 0);

// One attribute of one COSEM object.
struct CaptureObject
{
    quint16 classId = 0;
    Obis logicalName;
    quint16 attributeIndex = 0;
};

bool operator==(const CaptureObject& left, const CaptureObject& right);
bool operator!=(const CaptureObject& left, const CaptureObject& right);

} // namespace DLMS

Q_DECLARE_METATYPE(DLMS::Obis)
