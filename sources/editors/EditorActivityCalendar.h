#pragma once

#include "AwesomeTab.h"
#include "CosemDateTime.h"
#include "Obis.h"

#include <QStringList>

#include <optional>

class ActivityCalendarDayProfileModel;
class ActivityCalendarSeasonProfileModel;
class ActivityCalendarWeekProfileModel;
class DlmsActivityCalendar;
class Ui_EditorActivityCalendar;

// Page of one activity calendar: the active or the passive set with its name,
// day, week and season profiles, the passive calendar's activation time, and
// the calendar as a JSON file.
class EditorActivityCalendar : public AwesomeTab
{
    Q_OBJECT
public:
    EditorActivityCalendar(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorActivityCalendar() override;

    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    bool isActiveChosen() const;
    void readData();
    void writeData();
    void writeActivationDate();
    void onCalendarTypeChanged();
    void updateControls();
    bool validate();
    void setupDayProfileView();
    void setupWeekProfileView();
    void setupSeasonProfileView();
    void onUpdateCalendarName(bool active);
    void onUpdateActivationDate();
    void onImportClicked();
    void onExportClicked();

    void onDaySelectionChanged();
    void addShedule();
    void removeDayRows();
    bool dayHasRoom(int dayRow) const;

    Ui_EditorActivityCalendar* ui;
    DLMS::Obis logicalName;
    DlmsActivityCalendar* calendar;
    ActivityCalendarDayProfileModel* dayModel;
    ActivityCalendarWeekProfileModel* weekModel;
    ActivityCalendarSeasonProfileModel* seasonModel;
    // What the meter last reported for the activation time in this
    // activation; the placeholder writes it back rather than a made-up date.
    std::optional<DLMS::DateTime> m_readActivationDate;
    // The name field holds a name the meter sent for the chosen calendar, or
    // one the engineer entered or imported; else an export leaves it out.
    bool m_nameRead[2] = {false, false};
    bool m_nameEntered = false;
    // Script tables of the installed collection, dotted.
    QStringList m_scriptList;
};
