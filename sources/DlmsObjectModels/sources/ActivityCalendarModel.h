#pragma once

#include "DlmsActivityCalendar.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// One calendar of an activity calendar as a tariff schedule: a row per
// switching time, a tariff per day type (day ids 1 to 4). Writing builds day
// ids 1 to 4 of the day profile table from the rows, the others as read; the
// week and season tables stay as the meter holds them.
class ActivityCalendarModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using DayProfileTable = QMap<uchar, QVector<DlmsActivityCalendar::DayProfile>>;

    static const DLMS::Obis TARIFF_SCRIPT_TABLE;
    static const DlmsActivityCalendar::WeekProfile DEFAULT_WEEK_PROFILE;
    static const DlmsActivityCalendar::SeasonProfile DEFAULT_SEASON_PROFILE;
    static const QString FILE_VERSION;
    static const QString FILE_TYPE;
    // Shown untranslated.
    static const QMap<uchar, QString> HEADERS;
    static const DayProfileTable STANDARD_DAY_PROFILES;

    explicit ActivityCalendarModel(const DlmsActivityCalendar& calendar, QObject* parent = nullptr);
    // Takes the other model's proxy; rows and connections stay.
    ActivityCalendarModel& operator=(const ActivityCalendarModel& other);

    DlmsActivityCalendar& calendar() { return m_calendar; }

    // Reads the calendar's tables; the rows then stand for that calendar.
    bool readCalendar(bool active);
    // The calendar the rows stand for: a reply for the other one shows
    // nothing, so that its rows never appear under this one's name. Until
    // one is set or read, every reply shows.
    void setCalendar(bool active) { m_active = active; }
    // Whether the rows make a day table; each fault is told in a warning.
    bool checkRows() const;
    // The day table only, once the rows pass checkRows(); whether the proxy
    // took the request. Day ids other than 1 to 4 go as last read: the
    // caller sends rows only while that read stands for the meter.
    bool toCalendar(bool active);
    bool isWriting() const { return m_writing; }
    void setDayProfiles(const DayProfileTable& dayProfiles);
    bool isValid() const;

    QJsonObject saveJson();
    bool loadJson(const QJsonObject& object);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    void onUpdateDayProfileTable(bool active);
    void onWriteEnded(ushort attr);
    void sortRows();

    DlmsActivityCalendar m_calendar;
    QVector<QVector<QVariant>> m_rows;
    bool m_writing = false;
    bool m_writeActive = false;
    std::optional<bool> m_active;
};
