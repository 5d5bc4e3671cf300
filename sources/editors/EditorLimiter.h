#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QMap>

class DlmsLimiter;
class EditedFields;
class QDoubleSpinBox;
class Ui_EditorLimiter;

// The editor of a limiter (class 71): thresholds in the monitored quantity's
// units, minimum durations and the emergency flag; the monitored value the
// meter reports is kept in the installed collection.
class EditorLimiter : public AwesomeTab
{
    Q_OBJECT
public:
    EditorLimiter(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorLimiter() override;

    DlmsLimiter* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    void onUpdateMonitoredValue();
    void onUpdateThresholds();
    void showThresholds();
    void onUpdateDurations();
    void onUpdateEmergencyProfileActive();
    void onUpdateActions();
    void writeLimiter();
    void updateAccess();
    void setScaler(int scaler);
    void saveMonitoredValue();

    Ui_EditorLimiter* m_ui;
    DLMS::Obis m_logicalName;
    DlmsLimiter* m_object;
    // What was read and what the engineer changed: only these are written.
    EditedFields* m_fields;
    // The durations and the flag as the meter last sent them, in its type:
    // what an edit is compared with, and what goes back unedited. Of use
    // only while the binding has the attribute read.
    QMap<quint16, DLMS::Variant> m_raw;
    // The scaler the threshold boxes show their numbers with.
    int m_scaler = 0;
};
