#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QMap>
#include <QPair>

#include <functional>

class DlmsClock;
class EditedFields;
class QDateTime;
class QDateTimeEdit;
class QTimer;
namespace DLMS {
struct DateTime;
}
class Ui_EditorClock;

// The page of one clock: the meter's time beside the computer's, time zone,
// status, clock base, daylight saving, and the adjust and shift methods. With
// the null logical name it serves the collection's first clock.
class EditorClock : public AwesomeTab
{
    Q_OBJECT
public:
    EditorClock(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorClock() override;

    void activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void diactivate() override;

    static const QMap<quint8, const char*> clockBaseNames;
    static const QMap<int, QString> clockStatusBitNames;
    static const QPair<quint8, QString> clockStatusNotSpecified;
    // The zone box's items after "Undefined", by text: each zone's standard
    // offset at the moment, named and given as minutes east of UTC.
    static QMap<QString, int> timeZoneItems(const QDateTime& moment);

private:
    void clearContent() override;
    void writeTimeAndZone();
    void applyTimeCorrection();
    void writeDaylightSavings();
    // The desktop's time as "System" sends it, read each time it is called.
    std::function<QDateTime()> systemClock() const;
    void updateSystemTime();
    void updateTimeDiscrepancy();
    void tick();
    void fillTimeZones();
    void followSystemCheck(bool system);

    void showMoment(QDateTimeEdit* edit, const DLMS::DateTime& read);
    void onUpdateTime();
    void onUpdateTimeZone();
    void onUpdateStatus();
    void onUpdateDaylightSavingsBegin();
    void onUpdateDaylightSavingsEnd();
    void onUpdateDaylightSavingsDeviation();
    void onUpdateDaylightSavingsEnabled();
    void onUpdateClockBase();

    Ui_EditorClock* ui;
    DLMS::Obis m_logicalName;
    DlmsClock* m_clock;
    QTimer* m_timer;
    EditedFields* m_fields;
};
