#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"
#include "Obis.h"

#include <QMap>
#include <QString>
#include <QTime>
#include <QVector>

// Proxy of an activity calendar (class 20): the active calendar the meter
// runs (attributes 2-5), the passive one prepared for it (6-9) and the time
// the passive one takes over (10). The records here are the ones every
// calendar table of the program is built from.
class DlmsActivityCalendar : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct SeasonProfile {
        QString seasonProfileName;
        DLMS::DateTime seasonStart;
        QString weekName;
    };
    struct WeekProfile {
        QString weekProfileName;
        quint8 monday = 0;
        quint8 tuesday = 0;
        quint8 wednesday = 0;
        quint8 thursday = 0;
        quint8 friday = 0;
        quint8 saturday = 0;
        quint8 sunday = 0;
        // The entry as the meter sent it, null for one it did not: a day id
        // goes back in the number type read.
        DLMS::Variant read;
    };
    struct DayProfile {
        QTime startTime;
        DLMS::Obis scriptLogicalName;
        quint16 scriptSelector = 0;
        // The action as the meter sent it, null for one it did not: what was
        // not edited goes back as these bytes, an edited field in its form.
        DLMS::Variant read;
    };
    using DayProfileTable = QMap<uchar, QVector<DayProfile>>;

    explicit DlmsActivityCalendar(const DlmsObject& object);
    DlmsActivityCalendar(const DlmsActivityCalendar& other);
    DlmsActivityCalendar& operator=(const DlmsActivityCalendar& other);

    const QString& calendarName(bool active) const;
    const QVector<SeasonProfile>& seasonProfile(bool active) const;
    const QVector<WeekProfile>& weekProfileTable(bool active) const;
    const DayProfileTable& dayProfileTable(bool active) const;
    const DLMS::DateTime& activationDate() const { return m_activationDate; }

    bool readCalendarName(bool active);
    bool readSeasonProfile(bool active);
    bool readWeekProfileTable(bool active);
    bool readDayProfileTable(bool active);
    bool readActivationDate();

    // sync: wait for the meter's answer; true only when it accepted.
    bool writeCalendarName(const QString& name, bool active, bool sync);
    bool writeSeasonProfile(const QVector<SeasonProfile>& profile, bool active, bool sync);
    bool writeWeekProfileTable(const QVector<WeekProfile>& table, bool active, bool sync);
    bool writeDayProfileTable(const DayProfileTable& table, bool active, bool sync);
    bool writeActivationDate(const QDateTime& time, bool sync);
    // Sent as it stands: a time that is not specified leaves the passive
    // calendar waiting instead of switching it at once.
    bool writeActivationDate(const DLMS::DateTime& time, bool sync);

    bool isCalendarReadable(bool active) const;
    bool isCalendarWritable(bool active) const;

    bool activatePassiveCalendar();

    // The values the writes send.
    static DLMS::Variant encodeSeasonProfile(const QVector<SeasonProfile>& profile);
    static DLMS::Variant encodeWeekProfileTable(const QVector<WeekProfile>& table);
    // Days in ascending id order; each action read goes back in its own form.
    static DLMS::Variant encodeDayProfileTable(const DayProfileTable& table);
    // As writeDayProfileTable sends it: the days in the order the meter sent
    // that calendar's table, a day id it sent twice with both schedules (the
    // earlier one as read), new days after them in ascending order, an action
    // without its own form that of the action read at that day and start, and
    // any other new start time in the form of the table's times.
    DLMS::Variant encodeDayProfileTable(const DayProfileTable& table, bool active) const;

    // A start time as the tables show it: seconds not specified are the
    // start of the minute, hundredths are not shown; no hour or minute is no time.
    static QTime shownStartTime(const DLMS::Time& time);

signals:
    void updateCalendarName(bool active);
    void updateDayProfileTable(bool active);
    void updateSeasonProfile(bool active);
    void updateWeekProfileTable(bool active);
    void updateActivationDate();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    struct Calendar {
        QString name;
        QVector<SeasonProfile> seasons;
        QVector<WeekProfile> weeks;
        DayProfileTable days;
        // The day table's elements as read, in their order.
        QVector<DLMS::Variant> daysRead;
    };

    static DLMS::Variant encodeDays(const DayProfileTable& table, const QVector<DLMS::Variant>& daysRead);

    // Each returns the warning of the first failed test, empty when the
    // whole reply parsed.
    QString parseSeasonProfile(const DLMS::Variant& data, QVector<SeasonProfile>& out) const;
    QString parseWeekProfile(const DLMS::Variant& data, QVector<WeekProfile>& out) const;
    QString parseDayProfile(const DLMS::Variant& data, DayProfileTable& out) const;
    QString parseDayProfile(const DLMS::Variant& data, QVector<DayProfile>& out) const;
    QString parseDayProfile(const DLMS::Variant& data, DayProfile& out) const;
    QString structureExpected(int count) const;

    Calendar& calendar(bool active) { return active ? m_active : m_passive; }
    const Calendar& calendar(bool active) const { return active ? m_active : m_passive; }

    Calendar m_active;
    Calendar m_passive;
    DLMS::DateTime m_activationDate;
};

bool operator==(const DlmsActivityCalendar::SeasonProfile& left, const DlmsActivityCalendar::SeasonProfile& right);
bool operator==(const DlmsActivityCalendar::WeekProfile& left, const DlmsActivityCalendar::WeekProfile& right);
bool operator==(const DlmsActivityCalendar::DayProfile& left, const DlmsActivityCalendar::DayProfile& right);
inline bool operator!=(const DlmsActivityCalendar::SeasonProfile& l, const DlmsActivityCalendar::SeasonProfile& r)
{
    return !(l == r);
}
inline bool operator!=(const DlmsActivityCalendar::WeekProfile& l, const DlmsActivityCalendar::WeekProfile& r)
{
    return !(l == r);
}
inline bool operator!=(const DlmsActivityCalendar::DayProfile& l, const DlmsActivityCalendar::DayProfile& r)
{
    return !(l == r);
}
