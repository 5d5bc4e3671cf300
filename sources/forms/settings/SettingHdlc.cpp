/*
 * Shows the stored HDLC parameters and writes them back. Six spin boxes are each wrapped in a
 * SpinBoxField, which load fills from either the stored or the default record. Saving takes the
 * numbers from the fields, not from the boxes, so that unedited ones return unchanged.
 */
#include "SettingHdlc.h"
#include "ui_SettingHdlc.h"

#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

SettingHdlc::SettingHdlc(QWidget* parent) : ISettingTab(parent), ui(new Ui::SettingHdlc)
{
    ui->setupUi(this);
    setTitle(tr("HDLC parameters"));
    ui->spinBoxRepeatCount->setRange(1, 10);
    // An HDLC window holds 1 to 7 frames.
    ui->spinBoxWindowSiseTx->setRange(1, 7);
    ui->spinBoxWindowSizeRx->setRange(1, 7);

    // The fields are created after the ranges are set, since each one remembers the limits of its
    // box on construction.
    m_payloadSizeTx = SpinBoxField(ui->spinBoxPayloadSizeTx, 1);
    m_payloadSizeRx = SpinBoxField(ui->spinBoxPayloadSizeRx, 1);
    m_windowSizeTx = SpinBoxField(ui->spinBoxWindowSiseTx, 1);
    m_windowSizeRx = SpinBoxField(ui->spinBoxWindowSizeRx, 1);
    // The only scaled field here: a stored 3000 is shown as 3.
    m_readNotReadyTimeout = SpinBoxField(ui->spinBoxRNRTimeout, 1000);
    m_repeatCount = SpinBoxField(ui->spinBoxRepeatCount, 1);
    load(*AppSettings::instance()->hdlcSettings());
}

SettingHdlc::~SettingHdlc()
{
    delete ui;
}

QIcon SettingHdlc::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconHdlc));
}

void SettingHdlc::save()
{
    AppSettings* settings = AppSettings::instance();
    HdlcSettings* hdlc = settings->hdlcSettings();
    hdlc->payloadSizeTx = m_payloadSizeTx.value();
    hdlc->payloadSizeRx = m_payloadSizeRx.value();
    hdlc->windowsSizeTx = m_windowSizeTx.value();
    hdlc->windowsSizeRx = m_windowSizeRx.value();
    hdlc->readNotReadyTimeout = m_readNotReadyTimeout.value();
    hdlc->repeatCount = m_repeatCount.value();
    settings->saveHdlcSettings();
}

void SettingHdlc::restoreDefaults()
{
    load(AppSettings::defaultHdlcSettings());
}

void SettingHdlc::load(const HdlcSettings& settings)
{
    m_payloadSizeTx.load(settings.payloadSizeTx);
    m_payloadSizeRx.load(settings.payloadSizeRx);
    // A stored window above 7, say 9, widens the range of the box to 9 instead of being cut to 7.
    m_windowSizeTx.load(settings.windowsSizeTx);
    m_windowSizeRx.load(settings.windowsSizeRx);
    m_readNotReadyTimeout.load(settings.readNotReadyTimeout);
    m_repeatCount.load(settings.repeatCount);
}
