#pragma once

#include "AwesomeTab.h"
#include "Variant.h"

#include <QBitArray>

#include <QList>

class DlmsData;
class EditedFields;
class QCheckBox;
class Ui_WidgetControls;

// "Controls": the meter's eight discrete inputs and eight outputs as the low
// 16 bits of one value, read and, where the collection allows, written back
// in the form read.
class WidgetControls : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetControls(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetControls() override;

    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

public:

    // Read-only without greying: no mouse input, no keyboard focus.
    static void setWidgetReadOnly(QWidget* widget, bool readOnly);

private:
    void showMask();
    // The mask is no longer the meter's: the boxes show not read and take no input.
    void forgetMask();
    void writeMask();

    Ui_WidgetControls* m_ui;
    DlmsData* m_data;
    QList<QCheckBox*> m_boxes;
    EditedFields* m_fields;
    bool m_writable = false;
};
