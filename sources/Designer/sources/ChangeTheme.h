#pragma once

#include <QDialog>

namespace Ui {
class ChangeTheme;
}

// The frameless notice shown while another skin is applied.
class ChangeTheme : public QDialog
{
    Q_OBJECT
public:
    explicit ChangeTheme(QWidget* parent = nullptr);
    ~ChangeTheme() override;

public slots:
    // Invoked queued, so the notice is on screen before the work blocks.
    void changeTheme(QString path);

private:
    Ui::ChangeTheme* ui;
};
