/*
 * Declares a settings page whose two numbers go through SpinBoxField, so that a number nobody
 * edits is saved exactly as stored, even where the box shows it rounded.
 */
#pragma once

#include "ISettingTab.h"
#include "SpinBoxField.h"

struct DlmsSettings;

namespace Ui {
class SettingDlms;
}

// The association parameters: maximum APDU size and keep-alive.
class SettingDlms : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingDlms(QWidget* parent = nullptr);
    ~SettingDlms() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;

private:
    void load(const DlmsSettings& settings);

    Ui::SettingDlms* ui;
    SpinBoxField m_maximumApduSize;
    SpinBoxField m_keepAliveInterval;
};
