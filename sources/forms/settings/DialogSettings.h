#pragma once

#include <QDialog>
#include <QList>

class ISettingTab;

namespace Ui {
class DialogSettings;
}

// The modal settings dialog: one page per topic, chosen from the list on the
// left; Apply and Restore defaults act on every page.
class DialogSettings : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSettings(QWidget* parent = nullptr);
    ~DialogSettings() override;

private:
    void apply();
    void restoreDefaults();
    void showTitle(int index);

    Ui::DialogSettings* ui;
    // Child widgets of the dialog; the list does not own them.
    QList<ISettingTab*> m_tabs;
};
