#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QMap>
#include <QStringList>
#include <QVector>

class CalibrationFactorsModel;
class DlmsCalibration;
struct CalibrationEntry;
class EditedFields;
class QAbstractItemModel;
class QGroupBox;
class QPushButton;
class Ui_EditorCalibration;
class VPPFactorsModel;

// The editor of the maker's calibration (class 8192): factors, start
// currents, clock accuracy, VPP factors and the VPP calibration.
class EditorCalibration : public AwesomeTab
{
    Q_OBJECT
public:
    EditorCalibration(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorCalibration() override;

    void readAll();
    void writeStartCurrent();
    void writeClockAccuracyFactor();
    // The parts edited, queued with no line of their own: what was held back
    // joins heldBack, and the answer says whether anything was sent. The
    // page that holds the editor ends its Write once, for every part.
    bool writeEdited(QStringList* heldBack);
    bool anyRead() const;
    // Asks first (No by default); the outcome is one status line.
    void calibrateVPP();
    void setMainButtonsVisible(bool visible);
    DlmsCalibration* object() const { return m_object; }
    // The held-back lines of a calibration table's entries that their types
    // cannot hold, each cell named by its factor and its phase.
    static QStringList heldBackEntries(const QAbstractItemModel* table, const QVector<CalibrationEntry>& entries);

    CalibrationFactorsModel* calibrationFactorsModel;

public slots:
    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    void onUpdateCalibrationFactors();
    void onUpdateStartCurrent();
    void showStartCurrentTypes(const DLMS::Variant& data);
    void onUpdateClockAccuracyFactor();
    void forget(ushort attr);
    bool queueStartCurrent(QStringList* heldBack);
    bool queueClockAccuracyFactor(QStringList* heldBack);
    bool queueCalibrationFactors(QStringList* heldBack);
    void applyAttributeAccess(QGroupBox* group, quint16 attribute, QPushButton* writeButton);

    Ui_EditorCalibration* m_ui;
    DLMS::Obis m_logicalName;
    DlmsCalibration* m_object;
    VPPFactorsModel* m_vppModel;
    EditedFields* m_fields;
    // A VPP calibration this editor sent and whose end it has to tell.
    bool m_vppRunning = false;
    // Attributes 3 and 4 as read.
    QMap<quint16, DLMS::Variant> m_raw;
};
