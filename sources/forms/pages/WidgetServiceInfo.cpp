#include "WidgetServiceInfo.h"

#include "Designer.h"
#include "DlmsAppCore.h"
#include "ValueTablePage.h"
#include "ui_WidgetServiceInfo.h"

#include <QRegularExpression>

namespace {

const QVector<DLMS::Obis> serviceInfoNames = {
    DLMS::Obis(QStringLiteral("0.0.96.1.0.255")),   DLMS::Obis(QStringLiteral("0.0.96.1.1.255")),
    DLMS::Obis(QStringLiteral("0.0.96.1.2.255")),   DLMS::Obis(QStringLiteral("0.0.96.1.130.255")),
    DLMS::Obis(QStringLiteral("0.0.180.182.0.255")), DLMS::Obis(QStringLiteral("0.0.96.1.8.255")),
    DLMS::Obis(QStringLiteral("0.0.96.1.3.255")),   DLMS::Obis(QStringLiteral("0.0.96.1.4.255")),
    DLMS::Obis(QStringLiteral("0.0.96.1.6.255")),   DLMS::Obis(QStringLiteral("0.0.96.1.9.255")),
    DLMS::Obis(QStringLiteral("0.0.96.1.128.255")), DLMS::Obis(QStringLiteral("1.0.0.4.2.255")),
    DLMS::Obis(QStringLiteral("1.0.0.4.3.255")),    DLMS::Obis(QStringLiteral("0.0.96.1.10.255")),
    DLMS::Obis(QStringLiteral("1.0.0.6.0.255")),    DLMS::Obis(QStringLiteral("1.0.0.6.1.255")),
    DLMS::Obis(QStringLiteral("1.0.0.6.2.255")),    DLMS::Obis(QStringLiteral("1.0.0.6.3.255")),
    DLMS::Obis(QStringLiteral("1.0.0.6.4.255")),    DLMS::Obis(QStringLiteral("1.0.0.3.3.255")),
    DLMS::Obis(QStringLiteral("1.0.0.3.4.255")),    DLMS::Obis(QStringLiteral("0.0.180.184.0.255")),
    DLMS::Obis(QStringLiteral("0.0.180.183.0.255")),
};

// Left out on the one-phase family of the maker's meters from firmware 1.18.0.
const QVector<DLMS::Obis> onePhaseSkipped = {
    DLMS::Obis(QStringLiteral("1.0.0.4.2.255")),
    DLMS::Obis(QStringLiteral("1.0.0.4.3.255")),
};

const QRegularExpression onePhaseModelPattern(QStringLiteral("^Z2\\d.*"));

} // namespace

WidgetServiceInfo::WidgetServiceInfo(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/folder.png")), tr("General information"), parent)
    , m_ui(new Ui_WidgetServiceInfo)
    , m_model(core, this)
{
    m_ui->setupUi(this);
    setEnabled(false);
    bindValueTable(this, &m_model, m_ui->tableView, m_ui->pushButtonReadData, m_ui->pushButtonExcelExport);
    // The rows of a lost connection can still be saved.
    keepUsableWhileInactive(m_ui->pushButtonExcelExport);
}

WidgetServiceInfo::~WidgetServiceInfo()
{
    delete m_ui;
}

void WidgetServiceInfo::clearContent()
{
    m_model.clear();
}

void WidgetServiceInfo::activate()
{
    const bool skip = core()->isMakerDevice() && core()->firmwareAtLeast(QStringLiteral("1.18.0"))
                      && core()->modelMatches(onePhaseModelPattern);
    for (const DLMS::Obis& name : serviceInfoNames) {
        if (skip && onePhaseSkipped.contains(name))
            continue;
        m_model.addValue(name);
    }
    connectValueTable(this, &m_model);
    setEnabled(false);
    if (!m_model.isEmpty())
        setActive(true);
}
