#pragma once

#include "ISettingTab.h"
#include "SpinBoxField.h"

struct TCPSettings;

namespace Ui {
class SettingTcpConnection;
}

// TCP: the data wait time and whether the system proxy is bypassed.
class SettingTcpConnection : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingTcpConnection(QWidget* parent = nullptr);
    ~SettingTcpConnection() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;

private:
    void load(const TCPSettings& settings);

    Ui::SettingTcpConnection* ui;
    SpinBoxField m_readTimeout;
};
