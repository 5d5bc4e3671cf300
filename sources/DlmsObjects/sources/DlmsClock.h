#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

#include <QDateTime>
#include <QPair>

#include <functional>

// Proxy of a clock (class 8).
class DlmsClock : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsClock(const DlmsObject& object);
    DlmsClock(const DlmsClock& other);
    DlmsClock& operator=(const DlmsClock& other);

    DLMS::DateTime time() const { return m_time; }
    qint16 timeZone() const { return m_timeZone; }
    quint16 status() const { return m_status; }
    DLMS::DateTime daylightSavingsBegin() const { return m_daylightSavingsBegin; }
    DLMS::DateTime daylightSavingsEnd() const { return m_daylightSavingsEnd; }
    qint8 daylightSavingsDeviation() const { return m_daylightSavingsDeviation; }
    bool daylightSavingsEnabled() const { return m_daylightSavingsEnabled.toBool(); }
    quint8 clockBase() const { return m_clockBase; }

    bool readTime();
    bool readTimeZone();
    bool readStatus();
    bool readDaylightSavingsBegin();
    bool readDaylightSavingsEnd();
    bool readDaylightSavingsDeviation();
    bool readDaylightSavingsEnabled();
    bool readClockBase();

    // Date-times go out in the form the meter sent the attribute in (the
    // 12-byte octet-string before any read); the flag unchanged in its byte.
    bool writeTime(const DLMS::DateTime& time);
    // The time `now` gives as the request goes (in the core's thread).
    bool writeTimeAtSend(const std::function<QDateTime()>& now);
    // The zone and the deviation go in the type the meter sent them in (the
    // class's before a read): a number that type cannot hold is not sent.
    bool writeTimeZone(qint16 minutes);
    bool writeDaylightSavingsBegin(const DLMS::DateTime& begin);
    bool writeDaylightSavingsEnd(const DLMS::DateTime& end);
    bool writeDaylightSavingsDeviation(qint8 minutes);
    bool writeDaylightSavingsEnabled(bool enabled);
    // What those two Writes send; null when the type cannot hold it.
    DLMS::Variant timeZoneValue(qint16 minutes) const;
    DLMS::Variant daylightSavingsDeviationValue(qint8 minutes) const;
    // The minutes the type of each can hold, for a warning.
    QPair<qint64, qint64> timeZoneRange() const;
    QPair<qint64, qint64> daylightSavingsDeviationRange() const;

    bool adjustToQuarter();
    bool adjustToMeasuringPeriod();
    bool adjustToMinute();
    bool adjustToPresetTime();
    bool shiftTime(qint16 seconds);

signals:
    void updateTime();
    void updateTimeZone();
    void updateStatus();
    void updateDaylightSavingsBegin();
    void updateDaylightSavingsEnd();
    void updateDaylightSavingsDeviation();
    void updateDaylightSavingsEnabled();
    void updateClockBase();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    void copyMembers(const DlmsClock& other);

    DLMS::DateTime m_time;
    qint16 m_timeZone = 0;
    quint16 m_status = 0;
    DLMS::DateTime m_daylightSavingsBegin;
    DLMS::DateTime m_daylightSavingsEnd;
    qint8 m_daylightSavingsDeviation = 0;
    // As read (null before): its byte goes back while the flag is unchanged.
    DLMS::Variant m_daylightSavingsEnabled;
    quint8 m_clockBase = 0;
    DlmsReadTypes m_readTypes;
};
