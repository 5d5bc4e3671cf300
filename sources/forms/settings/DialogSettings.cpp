/*
 * Builds the settings dialog from six pages and keeps the list, the tab widget and m_tabs matched
 * by index. Choosing a row switches the page, and the page change sets the heading. Apply has each
 * page save itself and then reports whether a write failed. Restoring defaults only refills the
 * widgets, so they are kept only if Apply follows. Rejecting the dialog asks each page to undo
 * what it changed on screen.
 */
#include "DialogSettings.h"
#include "ui_DialogSettings.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "SettingConnection.h"
#include "SettingDlms.h"
#include "SettingHdlc.h"
#include "SettingInterface.h"
#include "SettingProfileGeneric.h"
#include "SettingTcpConnection.h"

#include <QListWidgetItem>
#include <QMessageBox>

DialogSettings::DialogSettings(QWidget* parent) : QDialog(parent), ui(new Ui::DialogSettings)
{
    ui->setupUi(this);
    setWindowTitle(tr("Settings - ") + Utils::applicationTitle());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // This order is also the order of the list rows and the tabs, and showTitle looks a page up by
    // the same index, so a page must go into all three at the same place.
    m_tabs.append(new SettingConnection(this));
    m_tabs.append(new SettingTcpConnection(this));
    m_tabs.append(new SettingProfileGeneric(this));
    m_tabs.append(new SettingDlms(this));
    m_tabs.append(new SettingHdlc(this));
    m_tabs.append(new SettingInterface(this));

    // Only the form's placeholder pages are there yet.
    while (ui->tabWidget->count() > 0) {
        QWidget* placeholder = ui->tabWidget->widget(0);
        // removeTab only detaches the page and does not destroy it, hence the separate delete.
        ui->tabWidget->removeTab(0);
        delete placeholder;
    }
    for (ISettingTab* tab : qAsConst(m_tabs)) {
        ui->tabWidget->addTab(tab, tab->title());
        ui->listWidget->addItem(new QListWidgetItem(tab->icon(), tab->title()));
    }

    connect(ui->listWidget, &QListWidget::currentRowChanged, ui->tabWidget, &QTabWidget::setCurrentIndex);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &DialogSettings::showTitle);

    // 200 wide, or wider where a page title in the interface language needs
    // it, measured in the font the style sheet gives the list and by the
    // list's own item layout (icon, spacing, margins).
    ui->listWidget->ensurePolished();
    // Must come before the size hints set below: those have width 0 and would spoil this
    // measurement.
    int listWidth = qMax(200, ui->listWidget->sizeHintForColumn(0) + 2 * ui->listWidget->frameWidth() + 8);
    for (int row = 0; row < ui->listWidget->count(); ++row) {
        const QListWidgetItem* item = ui->listWidget->item(row);
        // A title 150 wide with a 24 wide icon asks for 150 + 24 + 32 = 206, so the list grows
        // past 200.
        listWidth = qMax(listWidth, ui->listWidget->fontMetrics().horizontalAdvance(item->text())
                                        + ui->listWidget->iconSize().width() + 32);
    }
    for (int row = 0; row < ui->listWidget->count(); ++row)
        ui->listWidget->item(row)->setSizeHint(QSize(0, 40));
    ui->listWidget->setMinimumWidth(listWidth);
    ui->listWidget->setMaximumWidth(listWidth);
    ui->listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->tabWidget->tabBar()->hide();

    connect(ui->pushButtonApply, &QPushButton::clicked, this, &DialogSettings::apply);
    connect(ui->pushButtonRestoreDefaults, &QPushButton::clicked, this, &DialogSettings::restoreDefaults);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] {
        for (ISettingTab* tab : qAsConst(m_tabs))
            tab->discard();
    });

    ui->listWidget->setCurrentRow(0);
    // Page 0 became current when it was added, before currentChanged was connected, so the first
    // heading has to be set by hand.
    showTitle(0);
}

DialogSettings::~DialogSettings()
{
    delete ui;
}

void DialogSettings::apply()
{
    QMessageBox::information(this, Utils::applicationTitle(),
                             tr("Some elements will only be changed after restarting the application."),
                             QMessageBox::Ok);

    AppSettings* settings = AppSettings::instance();
    // The counter is compared with its earlier value, so old failures do not count: 2 before and 2
    // after means saved, 2 and then 3 means a write failed.
    const int failuresBefore = settings->writeFailures();
    for (ISettingTab* tab : qAsConst(m_tabs))
        tab->save();

    if (settings->writeFailures() == failuresBefore) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Settings have been saved"), QMessageBox::Ok);
    } else {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Settings have not been saved: \"settings.ini\" cannot be written."),
                             QMessageBox::Ok);
    }
}

void DialogSettings::restoreDefaults()
{
    for (ISettingTab* tab : qAsConst(m_tabs))
        tab->restoreDefaults();
}

void DialogSettings::showTitle(int index)
{
    // QTabWidget reports index -1 when it has no current page; the heading then stays as it is.
    if (index >= 0 && index < m_tabs.size())
        ui->label->setText(m_tabs.at(index)->title());
}
