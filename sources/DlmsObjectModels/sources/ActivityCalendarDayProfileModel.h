#pragma once

#include "DlmsActivityCalendar.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DlmsApp {
class Core;
}

// The day profile table of one calendar (active or passive) as a tree: days
// at the top, each with its actions (switching time, script table, tariff)
// as children. The engineer sees day numbers (id + 1).
class ActivityCalendarDayProfileModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;
    static const QString DAY_PROFILE_KEY;
    static const QString DAY_ID_KEY;
    static const QString DAY_SCHEDULE_KEY;
    static const QString START_TIME_KEY;
    static const QString SCRIPT_LOGICAL_NAME_KEY;
    static const QString SCRIPT_SELECTOR_KEY;

    ActivityCalendarDayProfileModel(DlmsApp::Core* core, DlmsActivityCalendar* calendar, QObject* parent = nullptr);

    void setActive(bool active);
    void setScriptList(const QStringList& scripts);
    void clear();
    bool appendAction(const QModelIndex& parent);

    QByteArray dayIds() const;
    DlmsActivityCalendar::DayProfileTable dayProfiles() const;
    bool isValid() const;
    int maxDays() const { return 24; }
    int maxActions() const { return 16; }

    QJsonObject toJson() const;
    bool fromJson(const QJsonObject& file);
    // The days of another model, one that took a whole file: nothing is
    // checked again, so that nothing can fail halfway.
    void takeRows(const ActivityCalendarDayProfileModel& other);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Under the root one day is appended, under a day (or one of its
    // actions) one action; row and count are not used.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void reload(bool active);

signals:
    void updateDays();

private:
    void onCalendarUpdate(bool active);
    using Day = QPair<uchar, QVector<DlmsActivityCalendar::DayProfile>>;

    bool isMakerDevice() const;
    bool isKnownScript(const DLMS::Obis& name) const;
    bool isDayRow(const QModelIndex& index) const;
    bool isActionRow(const QModelIndex& index) const;
    bool insertDay();
    bool insertAction(int dayRow);
    bool setActionTime(int dayRow, int actionRow, const QVariant& value);

    QVector<Day> m_days;
    QPointer<DlmsApp::Core> m_core;
    QPointer<DlmsActivityCalendar> m_calendar;
    QStringList m_scripts;
    bool m_active = false;
    bool m_activeChosen = false;
};
