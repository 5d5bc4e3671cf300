#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QVector>

class DlmsProfileGeneric;
class EditedFields;
class Ui_EditorLcd;
namespace Dictionary {
class ModelDictionaryCaptureObjects;
}

// The editor of a display list (a profile at 0.0.21.0.e.255): the time each
// value is shown and the list of values shown.
class EditorLcd : public AwesomeTab
{
    Q_OBJECT
public:
    EditorLcd(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorLcd() override;

    void readAll();
    // False when nothing was sent: nothing read.
    bool writeAll();
    DlmsProfileGeneric* object() const { return m_object; }
    void setControlsVisible(bool visible);
    QVector<DLMS::CaptureObject> captureObjects() const;

    static const int maximumRows = 32;

public slots:
    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    void onUpdateCaptureObject();
    void onUpdateCapturePeriod();
    void onWritePeriodClicked();
    void onAddRowClicked();
    void onDeleteRowClicked();

    Ui_EditorLcd* m_ui;
    DLMS::Obis m_logicalName;
    Dictionary::ModelDictionaryCaptureObjects* m_model;
    DlmsProfileGeneric* m_object;
    // Read since the last activation or changed by the engineer: only these
    // go back, so no empty list or zero period replaces the meter's.
    bool m_listKnown = false;
    // As read: the period in its type and as shown, the list as sent; an
    // unedited one goes back so.
    DLMS::Variant m_periodRead;
    // The display time's field, bound to attribute 4.
    EditedFields* m_fields = nullptr;
    DLMS::Variant m_listRead;
    bool m_listEdited = false;
};
