#pragma once

#include "AwesomeTab.h"
#include "RegisterAndDataViewModel.h"

class Ui_WidgetCurrentValues;

// "Current values": the instantaneous values the collection describes, read
// on demand; hidden when the collection has none.
class WidgetCurrentValues : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetCurrentValues(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetCurrentValues() override;

    RegisterAndDataViewModel* model() { return &m_model; }

public slots:
    void activate() override;

protected:
    void clearContent() override;

private:
    Ui_WidgetCurrentValues* m_ui;
    RegisterAndDataViewModel m_model;
};
