/*
 * Fills a small dialog from its generated form and ends it as accepted or rejected by its two
 * buttons; the entered text is read from the field, so the dialog must still exist.
 */
#include "DialogFirmwareAuthentification.h"

#include "ApplicationInfo.h"
#include "ui_DialogFirmwareAuthentification.h"

DialogFirmwareAuthentification::DialogFirmwareAuthentification(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_DialogFirmwareAuthentification)
{
    m_ui->setupUi(this);
    setWindowTitle(Utils::applicationTitle());
    connect(m_ui->pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DialogFirmwareAuthentification::~DialogFirmwareAuthentification()
{
    delete m_ui;
}

QString DialogFirmwareAuthentification::password() const
{
    return m_ui->lineEdit->text();
}
