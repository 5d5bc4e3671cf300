/*
 * Shows the stored TCP wait time and proxy choice and writes them back. The constructor and
 * restoreDefaults share load, and save fills the record held by AppSettings before having it
 * written.
 */
#include "SettingTcpConnection.h"
#include "ui_SettingTcpConnection.h"

#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

SettingTcpConnection::SettingTcpConnection(QWidget* parent) : ISettingTab(parent), ui(new Ui::SettingTcpConnection)
{
    ui->setupUi(this);
    setTitle(tr("TCP connection settings"));
    // The store keeps a time-out of at least a millisecond.
    ui->spinBoxReadTimeout->setRange(1, 30);
    // Comes after setRange, whose limits the field remembers; a stored 7000 is shown as 7.
    m_readTimeout = SpinBoxField(ui->spinBoxReadTimeout, 1000);
    load(*AppSettings::instance()->tcpSettings());
}

SettingTcpConnection::~SettingTcpConnection()
{
    delete ui;
}

QIcon SettingTcpConnection::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconNetwork));
}

void SettingTcpConnection::save()
{
    AppSettings* settings = AppSettings::instance();
    TCPSettings* tcp = settings->tcpSettings();
    tcp->readTimeOut = m_readTimeout.value();
    // The box says "Don't use system proxy settings".
    tcp->useProxy = !ui->checkBoxProxyState->isChecked();
    settings->saveTcpSettings();
}

void SettingTcpConnection::restoreDefaults()
{
    load(AppSettings::defaultTcpSettings());
}

void SettingTcpConnection::load(const TCPSettings& settings)
{
    m_readTimeout.load(settings.readTimeOut);
    // Inverted here as in save, and the two must stay in step: a stored true leaves the box
    // unticked.
    ui->checkBoxProxyState->setChecked(!settings.useProxy);
}
