#pragma once

#include "ISettingTab.h"
#include "SpinBoxField.h"

struct SerialPortSettings;

namespace Ui {
class SettingConnection;
}

// The serial line: data time-out and baud rate; data bits, parity and stop
// bits are shown but fixed.
class SettingConnection : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingConnection(QWidget* parent = nullptr);
    ~SettingConnection() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;

private:
    void load(const SerialPortSettings& settings);

    Ui::SettingConnection* ui;
    SpinBoxField m_readTimeout;
};
