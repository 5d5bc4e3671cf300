#pragma once

#include "ISettingTab.h"

#include <QMap>

namespace Ui {
class SettingInterface;
}

// Skin, language, logical names in object names and the serial monitor's
// block limit.
class SettingInterface : public ISettingTab
{
    Q_OBJECT
public:
    explicit SettingInterface(QWidget* parent = nullptr);
    ~SettingInterface() override;

    QIcon icon() const override;
    void save() override;
    void restoreDefaults() override;
    void discard() override;

private:
    void onLimitStateChanged(int state);
    void switchSkin(const QString& name);

    Ui::SettingInterface* ui;
    // Shown skin name to skin path, ordered by the shown name.
    QMap<QString, QString> m_skins;
    // The skin the window shows: a choice switches it at once.
    QString m_shownSkin;
};
