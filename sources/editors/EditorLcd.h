#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QStringList>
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
    // Sends what the engineer changed; false when nothing was sent. What
    // was entered but not sent is added to heldBack.
    bool writeAll(QStringList* heldBack = nullptr);
    // Whether the period or the list was read since activation.
    bool anyRead() const;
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
    bool writePeriod(QStringList* heldBack);
    // The status line of a Write that sent what `sent` says.
    void endWrite(bool sent, const QStringList& heldBack);
    // Add and Delete: only for a list read that may be written.
    void updateRowButtons();
    void onAddRowClicked();
    void onDeleteRowClicked();

    Ui_EditorLcd* m_ui;
    DLMS::Obis m_logicalName;
    Dictionary::ModelDictionaryCaptureObjects* m_model;
    DlmsProfileGeneric* m_object;
    // As read: the period in its type and as shown, the list as sent; an
    // unedited one goes back so.
    DLMS::Variant m_periodRead;
    // The display time's field, bound to attribute 4, and the list's table,
    // bound to attribute 3: only an edited list goes back.
    EditedFields* m_fields = nullptr;
    DLMS::Variant m_listRead;
};
