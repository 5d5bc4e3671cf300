#pragma once

#include "ISettingTab.h"
#include "SpinBoxField.h"

struct HdlcSettings;

namespace Ui {
class SettingHdlc;
}

// The HDLC link: read-not-ready time-out and repeat count. The frame
// settings are shown but fixed: links open with fixed frame parameters.
class SettingHdlc : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingHdlc(QWidget* parent = nullptr);
    ~SettingHdlc() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;

private:
    void load(const HdlcSettings& settings);

    Ui::SettingHdlc* ui;
    SpinBoxField m_payloadSizeTx;
    SpinBoxField m_payloadSizeRx;
    SpinBoxField m_windowSizeTx;
    SpinBoxField m_windowSizeRx;
    SpinBoxField m_readNotReadyTimeout;
    SpinBoxField m_repeatCount;
};
