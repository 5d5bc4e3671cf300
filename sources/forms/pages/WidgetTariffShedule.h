#pragma once

#include "ActivityCalendarDeligate.h"
#include "ActivityCalendarModel.h"
#include "AwesomeTab.h"
#include "DlmsActivityCalendar.h"
#include "EditedFields.h"

#include <QAbstractItemView>

class Ui_WidgetTariffShedule;

// The tariff timetable of the maker's meters before firmware 1.18.0: the
// activity calendar as one table of switching times and the tariff of each
// day type, for the active or the passive calendar.
class WidgetTariffShedule : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetTariffShedule(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetTariffShedule() override;

private slots:
    void activate() override;
    void diactivate() override;
    void readData();
    void writeData();
    void onImportClicked();
    void onExportClicked();

protected:
    void clearContent() override;

private:
    bool isActiveChosen() const;
    // The day table attribute of the calendar chosen.
    quint16 dayTableAttribute() const;
    // The table stands for the calendar chosen and shows it not read.
    void forgetRows();
    void removeSelectedRows();
    void updateButtons();

    Ui_WidgetTariffShedule* ui;
    // Serves the activation and the rights; the table's reads and writes go
    // through the model's own calendar.
    DlmsActivityCalendar m_calendar;
    ActivityCalendarModel m_model;
    ActivityCalendarDeligate m_delegate;
    // The table's own edit triggers, for a calendar that can be written.
    QAbstractItemView::EditTriggers m_editTriggers;
    // The table, bound to the day table of the calendar chosen.
    EditedFields m_rows;
};
