/*
 * Reads and writes the clock attributes and runs its adjusting methods. Replies arrive in
 * onReadSuccess, which stores the value, emits the update signal and then calls the base class.
 * What was read also shapes what is written: date-times and the flag are built with the stored
 * value as a pattern, the zone and the deviation with the type kept in m_readTypes. A write made
 * before any read therefore falls back on default forms.
 */
#include "DlmsClock.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

DlmsClock::DlmsClock(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsClock::DlmsClock(const DlmsClock& other)
    : IDlmsBaseObject(*other.object())
{
    copyMembers(other);
}

DlmsClock& DlmsClock::operator=(const DlmsClock& other)
{
    if (this != &other) {
        *object() = *other.object();
        copyMembers(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment, so a new member has to be added only here to
// be copied by both.
void DlmsClock::copyMembers(const DlmsClock& other)
{
    m_time = other.m_time;
    m_timeZone = other.m_timeZone;
    m_status = other.m_status;
    m_daylightSavingsBegin = other.m_daylightSavingsBegin;
    m_daylightSavingsEnd = other.m_daylightSavingsEnd;
    m_daylightSavingsDeviation = other.m_daylightSavingsDeviation;
    m_daylightSavingsEnabled = other.m_daylightSavingsEnabled;
    m_clockBase = other.m_clockBase;
    // Copied with the values, since otherwise the copy would write the zone and the deviation in
    // the default types instead of those its meter uses.
    m_readTypes = other.m_readTypes;
}

bool DlmsClock::readTime() { return read(2); }
bool DlmsClock::readTimeZone() { return read(3); }
bool DlmsClock::readStatus() { return read(4); }
bool DlmsClock::readDaylightSavingsBegin() { return read(5); }
bool DlmsClock::readDaylightSavingsEnd() { return read(6); }
bool DlmsClock::readDaylightSavingsDeviation() { return read(7); }
bool DlmsClock::readDaylightSavingsEnabled() { return read(8); }
bool DlmsClock::readClockBase() { return read(9); }

bool DlmsClock::writeTime(const DLMS::DateTime& time)
{
    return write(2, DlmsProxyValues::momentAsRead(time, m_time));
}

bool DlmsClock::writeTimeAtSend(const std::function<QDateTime()>& now)
{
    // The lambda holds its own copies of the clock function and of the last time read, and not the
    // proxy itself, because it runs later and in another thread. A read that arrives in between
    // does not change the form used.
    return writeAtSend(2, [now, read = m_time] { return DlmsProxyValues::momentAsRead(DLMS::DateTime(now()), read); });
}

bool DlmsClock::writeTimeZone(qint16 minutes)
{
    const DLMS::Variant value = timeZoneValue(minutes);
    // A null value means the type cannot hold the number; the call then returns false and nothing
    // is sent. If the meter sent the zone as an 8-bit Integer, 120 fits and 180 does not, as the
    // limit is 127.
    return !value.isNull() && write(3, value);
}

bool DlmsClock::writeDaylightSavingsBegin(const DLMS::DateTime& begin)
{
    return write(5, DlmsProxyValues::momentAsRead(begin, m_daylightSavingsBegin));
}

bool DlmsClock::writeDaylightSavingsEnd(const DLMS::DateTime& end)
{
    return write(6, DlmsProxyValues::momentAsRead(end, m_daylightSavingsEnd));
}

bool DlmsClock::writeDaylightSavingsDeviation(qint8 minutes)
{
    const DLMS::Variant value = daylightSavingsDeviationValue(minutes);
    return !value.isNull() && write(7, value);
}

DLMS::Variant DlmsClock::timeZoneValue(qint16 minutes) const
{
    // Long is used until a reply for attribute 3 has been accepted, then the type of that reply.
    return DlmsNumbers::fromNumber(minutes, m_readTypes.typeOf(3, DLMS::Long));
}

DLMS::Variant DlmsClock::daylightSavingsDeviationValue(qint8 minutes) const
{
    return DlmsNumbers::fromNumber(minutes, m_readTypes.typeOf(7, DLMS::Integer));
}

QPair<qint64, qint64> DlmsClock::timeZoneRange() const
{
    // Looks up the type just as timeZoneValue does, with the same default, so the range shown to a
    // user agrees with what a write accepts.
    return DlmsNumbers::heldRange<qint16>(m_readTypes.typeOf(3, DLMS::Long));
}

QPair<qint64, qint64> DlmsClock::daylightSavingsDeviationRange() const
{
    return DlmsNumbers::heldRange<qint8>(m_readTypes.typeOf(7, DLMS::Integer));
}

bool DlmsClock::writeDaylightSavingsEnabled(bool enabled)
{
    // Passes the whole value read, not just a bool, so that the byte the meter used can be sent
    // back while the flag is unchanged.
    return write(8, DlmsProxyValues::flagAsRead(enabled, m_daylightSavingsEnabled));
}

bool DlmsClock::adjustToQuarter() { return execute(1); }
bool DlmsClock::adjustToMeasuringPeriod() { return execute(2); }
bool DlmsClock::adjustToMinute() { return execute(3); }
bool DlmsClock::adjustToPresetTime() { return execute(4); }
// The argument is signed, so a negative number of seconds shifts the clock back.
bool DlmsClock::shiftTime(qint16 seconds) { return execute(6, DLMS::Variant(seconds)); }

void DlmsClock::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2:
    case 5:
    case 6: {
        // The three date-time attributes share this check; the member and the signal are chosen by
        // number afterwards.
        if (!data.isDateTime()) {
            refuse(attr, tr("expected dateTime type"));
            return;
        }
        const DLMS::DateTime value = data.toCosemDateTime();
        if (attr == 2) {
            m_time = value;
            emit updateTime();
        } else if (attr == 5) {
            m_daylightSavingsBegin = value;
            emit updateDaylightSavingsBegin();
        } else {
            m_daylightSavingsEnd = value;
            emit updateDaylightSavingsEnd();
        }
        break;
    }
    case 3:
        if (!DlmsNumbers::toNumber(data, &m_timeZone)) {
            refuse(attr, tr("expected long type"));
            return;
        }
        // Done only after the number was accepted, so a refused reply cannot change the type of
        // later writes, and before the signal, so a slot that asks for timeZoneRange gets the new
        // type.
        m_readTypes.remember(attr, data);
        emit updateTimeZone();
        break;
    case 4:
        if (!DlmsNumbers::toNumber(data, &m_status)) {
            refuse(attr, tr("expected unsigned type"));
            return;
        }
        emit updateStatus();
        break;
    case 7:
        if (!DlmsNumbers::toNumber(data, &m_daylightSavingsDeviation)) {
            refuse(attr, tr("expected integer type"));
            return;
        }
        m_readTypes.remember(attr, data);
        emit updateDaylightSavingsDeviation();
        break;
    case 8:
        if (!data.isBoolean()) {
            refuse(attr, tr("expected boolean type"));
            return;
        }
        // Stored as the received value and not as a bool, because flagAsRead needs its original
        // form.
        m_daylightSavingsEnabled = data;
        emit updateDaylightSavingsEnabled();
        break;
    case 9:
        if (!DlmsNumbers::toEnum(data, &m_clockBase)) {
            refuse(attr, tr("expected enum type"));
            return;
        }
        emit updateClockBase();
        break;
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
