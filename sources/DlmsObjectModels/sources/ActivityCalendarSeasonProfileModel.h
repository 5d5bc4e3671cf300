#pragma once

#include "DlmsActivityCalendar.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DlmsApp {
class Core;
}

// The season profile of one calendar (active or passive): name, start (any
// field may be "*") and the week profile that applies from that start. Only
// week names of the week profile table (setWeekNames) are valid.
class ActivityCalendarSeasonProfileModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QString SEASON_PROFILE_KEY;
    static const QString SEASON_PROFILE_NAME_KEY;
    static const QString SEASON_START_KEY;
    static const QString WEEK_NAME_KEY;
    static const QRegularExpression TIME_REGEXP;
    static const QRegularExpression DATE_TIME_REGEXP;
    static const QMap<int, QString> HEADERS;

    ActivityCalendarSeasonProfileModel(DlmsApp::Core* core, DlmsActivityCalendar* calendar,
                                       QObject* parent = nullptr);

    void setActive(bool active);
    void setWeekNames(const QStringList& names);
    void clear();
    bool appendSeason();

    QVector<DlmsActivityCalendar::SeasonProfile> seasons() const { return m_seasons; }
    bool isValid() const;
    int maxSeasons() const { return 12; }

    QJsonObject toJson() const;
    bool fromJson(const QJsonObject& file);
    // The seasons of another model, one that took a whole file: nothing is
    // checked again, so that nothing can fail halfway.
    void takeRows(const ActivityCalendarSeasonProfileModel& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // One season is appended; row and count are not used.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void reload(bool active);

signals:
    void updateSeasons();

private:
    void onCalendarUpdate(bool active);
    bool isCell(const QModelIndex& index) const;
    bool isValid(const DlmsActivityCalendar::SeasonProfile& season) const;
    bool hasName(const QString& name) const;

    QPointer<DlmsApp::Core> m_core;
    QPointer<DlmsActivityCalendar> m_calendar;
    QVector<DlmsActivityCalendar::SeasonProfile> m_seasons;
    // Each season as it came (read, loaded or new): the day of the week
    // follows an edit from its start's date.
    QVector<DlmsActivityCalendar::SeasonProfile> m_origins;
    QStringList m_weekNames;
    bool m_active = false;
    bool m_activeChosen = false;
};
