#pragma once

#include "AwesomeTab.h"
#include "Variant.h"

class CalibrationZ28Model;
class DlmsData;
class EditorAttribute;
class EditorCalibration;
class EditedFields;
class Ui_WidgetCalibration;

// The meter's calibration: the maker's calibration object in its editor,
// or the factors kept in a data object as a table and the start current
// factor; and the temperature factor.
class WidgetCalibration : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetCalibration(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetCalibration() override;

    void activate() override;
    void diactivate() override;

    void readAll();
    void writeAll();
    void onParametersValue();

    EditorCalibration* calibrationEditor() const { return m_editor; }
    EditorAttribute* temperatureRow() const { return m_temperature; }

protected:
    void clearContent() override;

private:
    // The table's last number as it goes; false when the entry shown is none
    // the type read holds, named in `heldBack`.
    bool startFactorToWrite(DLMS::Variant* factor, QStringList* heldBack) const;
    void forgetParameters();

    Ui_WidgetCalibration* m_ui;
    DlmsData* m_parameters;
    EditorAttribute* m_temperature;
    CalibrationZ28Model* m_model;
    EditorCalibration* m_editor;
    // The start current factor as read: unedited, it goes back so.
    DLMS::Variant m_factorRead;
    // The table and the factor, both of attribute 2: read only when the
    // value had the table's shape.
    EditedFields* m_factorFields;
};
