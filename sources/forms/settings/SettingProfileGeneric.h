/*
 * Declares a settings page of check boxes and one SpinBoxField; load takes the record as a
 * parameter, so the stored values and the defaults fill the widgets in the same way.
 */
#pragma once

#include "ISettingTab.h"
#include "SpinBoxField.h"

struct ProfileGenericSettings;

namespace Ui {
class SettingProfileGeneric;
}

// How profile generic objects are read from a meter.
class SettingProfileGeneric : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingProfileGeneric(QWidget* parent = nullptr);
    ~SettingProfileGeneric() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;

private:
    void load(const ProfileGenericSettings& settings);

    Ui::SettingProfileGeneric* ui;
    SpinBoxField m_blockSize;
};
