#pragma once

#include "AwesomeTab.h"
#include "RegisterAndDataViewModel.h"

class Ui_WidgetServiceInfo;

// "General information": the meter's identity, nominal values and constants
// as a table read on demand.
class WidgetServiceInfo : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetServiceInfo(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetServiceInfo() override;

    RegisterAndDataViewModel* model() { return &m_model; }

public slots:
    void activate() override;

protected:
    void clearContent() override;

private:
    Ui_WidgetServiceInfo* m_ui;
    RegisterAndDataViewModel m_model;
};
