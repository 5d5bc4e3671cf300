#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QStringList>

class ActivityCalendarDayProfileModel;
class ActivityCalendarSeasonProfileModel;
class ActivityCalendarWeekProfileModel;
class DlmsActivityCalendar;
class EditedFields;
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
    // Add of each table of the chosen set: only for one read, or loaded.
    void updateAddButtons();
    bool validate();
    void setupDayProfileView();
    void setupWeekProfileView();
    void setupSeasonProfileView();
    void onUpdateCalendarName(bool active);
    void onUpdateActivationDate();
    // A successful activation forgets the active calendar as read.
    void onActivated(ushort method);
    void onImportClicked();
    // The attribute of the name the field shows: the chosen set's.
    quint16 nameAttribute() const;
    // Binds the name field and the tables to the chosen set's attributes and
    // shows what this activation read of it.
    void bindSet();
    // Shows the set the combo box holds.
    void showChosenSet();
    // The parts of the set shown that hold edits not written.
    QStringList unwrittenSetParts() const;
    // Edits of the set shown that a switch to the other set would drop:
    // asked first; false keeps the set shown (also when the window went).
    bool mayLeaveSet();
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
    EditedFields* m_activationFields;
    // The name field and the tables show the chosen set: bound anew to its
    // attributes whenever the set changes. What was read of both sets.
    EditedFields* m_setFields;
    // The set the fields show, until the engineer's choice is taken.
    bool m_shownActive = true;
    // Script tables of the installed collection, dotted.
    QStringList m_scriptList;
};
