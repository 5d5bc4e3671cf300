#pragma once

#include "DlmsActivityCalendar.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DlmsApp {
class Core;
}

// The week profile table of one calendar (active or passive): a name and
// the day profile of each weekday. Only day ids of the day profile table
// (setDayIds) may be chosen; others are shown in red.
class ActivityCalendarWeekProfileModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QString WEEK_PROFILE_KEY;
    static const QString WEEK_PROFILE_NAME_KEY;
    static const QString MONDAY_KEY;
    static const QString TUESDAY_KEY;
    static const QString WEDNESDAY_KEY;
    static const QString THURSDAY_KEY;
    static const QString FRIDAY_KEY;
    static const QString SATURDAY_KEY;
    static const QString SUNDAY_KEY;
    static const QColor INVALID_DAY_COLOR;
    static const QMap<int, QString> HEADERS;

    ActivityCalendarWeekProfileModel(DlmsApp::Core* core, DlmsActivityCalendar* calendar, QObject* parent = nullptr);

    void setActive(bool active);
    void setDayIds(const QByteArray& ids);
    void clear();
    bool appendWeek();

    QVector<DlmsActivityCalendar::WeekProfile> weeks() const { return m_weeks; }
    QStringList weekNames() const;
    bool isValid() const;
    int maxWeeks() const { return 12; }

    QJsonObject toJson() const;
    bool fromJson(const QJsonObject& file);
    // The weeks of another model, one that took a whole file: nothing is
    // checked again, so that nothing can fail halfway.
    void takeRows(const ActivityCalendarWeekProfileModel& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // One week is appended; row and count are not used.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void reload(bool active);

signals:
    void updateWeek();

private:
    void onCalendarUpdate(bool active);
    bool isCell(const QModelIndex& index) const;
    bool isKnownDay(uchar id) const;
    QString dayText(uchar id) const;
    QStringList dayTexts() const;

    QVector<DlmsActivityCalendar::WeekProfile> m_weeks;
    QPointer<DlmsApp::Core> m_core;
    QPointer<DlmsActivityCalendar> m_calendar;
    QByteArray m_dayIds;
    bool m_active = false;
    bool m_activeChosen = false;
};
