#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "WriteSteps.h"

#include <QPair>

#include <optional>

class DlmsActivityCalendar;
class EditedFields;
class DlmsSpecialDaysTable;
class SpecialDaysDeligate;
class SpecialDaysModel;
class Ui_EditorSpecialDays;

// Page of the meter's special days table: read, edited row by row, written
// whole as attribute 2, and exchanged as a JSON file. The day ids offered are
// those of the active calendar's day profile table.
class EditorSpecialDays : public AwesomeTab
{
    Q_OBJECT
public:
    EditorSpecialDays(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorSpecialDays() override;

public slots:
    void activate() override;
    void diactivate() override;

    void writeTable();
    void removeSelectedRows();
    void onExportClicked();
    void onImportClicked();

private:
    void clearContent() override;
    void readData();
    void addRow();
    void offerDayIds();
    // Add: only for a table read, or loaded whole, that may be written.
    void updateAddButton();
    void updateRemoveButton();
    enum class StepEnd { Written, Refused, Unanswered, Cancelled };
    void onTableStepEnded(StepEnd end);
    // The rows did not follow the empty table the meter took: the Write's
    // line and a box say what the meter now holds.
    void endWithRowsNotWritten(StepEnd end);
    // The Write in steps is over: nothing of it is kept for the next one.
    void endSteps(int taken);
    enum class Step { None, EmptyTable, Rows };
    // Where the Write stands while the step is with the meter.
    Utils::WriteSteps::Stand stand(Step step) const;

    Ui_EditorSpecialDays* ui;
    DLMS::Obis m_logicalName;
    DlmsSpecialDaysTable* m_table;
    DlmsActivityCalendar* m_calendar;
    SpecialDaysDeligate* m_delegate;
    SpecialDaysModel* m_model;
    // Older firmware: the rows wait for the meter to accept the empty table,
    // then go as a step of their own. Where such a Write stands.
    Step m_step = Step::None;
    // The rows' report and whether they went unanswered, while it waits to
    // be said.
    std::optional<QPair<QString, bool>> m_rowsReport;
    EditedFields* m_fields;
};
