/*
 * Shows the stored DLMS parameters and writes them back. Both the constructor and restoreDefaults
 * fill the widgets through load, while save copies them into the record held by AppSettings and
 * then has it written.
 */
#include "SettingDlms.h"
#include "ui_SettingDlms.h"

#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

SettingDlms::SettingDlms(QWidget* parent) : ISettingTab(parent), ui(new Ui::SettingDlms)
{
    ui->setupUi(this);
    setTitle(tr("DLMS parameters"));
    m_maximumApduSize = SpinBoxField(ui->spinBoxMaxApduSize, 1);
    // The box counts in thousands of the stored unit, so a stored 30000 is shown as 30.
    m_keepAliveInterval = SpinBoxField(ui->spinBoxKeepAliveInterval, 1000);
    load(*AppSettings::instance()->dlmsSettings());
}

SettingDlms::~SettingDlms()
{
    delete ui;
}

QIcon SettingDlms::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconDlms));
}

void SettingDlms::save()
{
    AppSettings* settings = AppSettings::instance();
    DlmsSettings* dlms = settings->dlmsSettings();
    dlms->maximumApduSize = m_maximumApduSize.value();
    dlms->keepAliveEnabled = ui->checkBoxKeepAlive->isChecked();
    // Saved even with keep-alive off, so the interval is kept for later.
    dlms->keepAliveTimeout = m_keepAliveInterval.value();
    settings->saveDlmsSettings();
}

void SettingDlms::restoreDefaults()
{
    load(AppSettings::defaultDlmsSettings());
}

void SettingDlms::load(const DlmsSettings& settings)
{
    m_maximumApduSize.load(settings.maximumApduSize);
    ui->checkBoxKeepAlive->setChecked(settings.keepAliveEnabled);
    m_keepAliveInterval.load(settings.keepAliveTimeout);
}
