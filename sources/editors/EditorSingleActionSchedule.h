#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QMap>
#include <QString>

class DateTimeModel;
class EditedFields;
class DlmsSingleActionSchedule;
class Ui_EditorSingleActionSchedule;

// The page of one single action schedule: the executed script, the type and
// the execution times, written back where they changed.
class EditorSingleActionSchedule : public AwesomeTab
{
    Q_OBJECT
public:
    EditorSingleActionSchedule(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorSingleActionSchedule() override;

    void activate() override;
    void diactivate() override;

    static const QMap<int, QString> scheduleTypeNames;
    static const QMap<int, QString> scheduleTypeDescriptions;

private:
    void clearContent() override;
    void showScript();
    void showType();
    void showExecutionTime();
    void showTypeDescription(int index);
    void fitExecutionTimes();
    void addExecutionTime();
    void removeExecutionTimes();
    void write();
    void read();

    Ui_EditorSingleActionSchedule* ui;
    DLMS::Obis m_logicalName;
    DlmsSingleActionSchedule* m_schedule;
    DateTimeModel* m_model;
    // The script, the type and the execution times as read or entered
    // since the last activation: nothing else is written, never values left
    // from another meter.
    EditedFields* m_fields;
};
