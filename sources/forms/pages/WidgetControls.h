#pragma once

#include "AwesomeTab.h"

#include <QList>

class DlmsData;
class QCheckBox;
class Ui_WidgetControls;

// "Controls": the meter's eight discrete inputs and eight outputs as the bits
// of one 16-bit value, read and, where the collection allows, written back.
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
    void writeMask();

    Ui_WidgetControls* m_ui;
    DlmsData* m_data;
    QList<QCheckBox*> m_boxes;
    bool m_writable = false;
};
