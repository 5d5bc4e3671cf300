/*
 * Applies a palette file and the common style sheet from a frameless, window-modal dialog, then
 * closes it and tells the user that some elements change after a restart.
 */
#include "ChangeTheme.h"
#include "ui_ChangeTheme.h"

#include "ApplicationInfo.h"
#include "Designer.h"

#include <QMessageBox>

ChangeTheme::ChangeTheme(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::ChangeTheme)
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::rejected, this, &QWidget::close);
}

ChangeTheme::~ChangeTheme()
{
    delete ui;
}

void ChangeTheme::changeTheme(QString path)
{
    Designer::loadTheme(path);
    // Setting the sheet again polishes every widget with the new palette.
    Designer::loadStyleSheet();
    // rejected() is connected to close(), so the notice is gone before the message box blocks.
    emit rejected();
    QMessageBox::information(parentWidget() ? parentWidget()->window() : nullptr, Utils::applicationTitle(),
                             tr("Some elements will only be changed after restarting the application."),
                             QMessageBox::Ok);
}
