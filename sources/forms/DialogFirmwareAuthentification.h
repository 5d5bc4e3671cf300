#pragma once

#include <QDialog>

class Ui_DialogFirmwareAuthentification;

// Asks for the password that unlocks the maker's image transfer.
class DialogFirmwareAuthentification : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFirmwareAuthentification(QWidget* parent = nullptr);
    ~DialogFirmwareAuthentification() override;

    QString password() const;

private:
    Ui_DialogFirmwareAuthentification* m_ui;
};
