#include "WidgetServiceInfo.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "ValueTablePage.h"
#include "ui_WidgetServiceInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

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

// The maker's secret data: on older firmware the access password.
const DLMS::Obis secretDataName(QStringLiteral("0.0.96.1.128.255"));
const QString secretMask(8, QLatin1Char('*'));

// The value of a secret row masked, as long as it is not to be shown.
class MaskedRows : public QIdentityProxyModel
{
public:
    MaskedRows(RegisterAndDataViewModel* rows, QCheckBox* show, QObject* parent)
        : QIdentityProxyModel(parent), m_rows(rows), m_show(show)
    {
        setSourceModel(rows);
        QObject::connect(show, &QCheckBox::toggled, this, [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
        });
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == 1 && !m_show->isChecked()
            && WidgetServiceInfo::isSecret(m_rows->logicalName(index.row())))
            return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(secretMask) : QVariant();
        return QIdentityProxyModel::data(index, role);
    }

private:
    RegisterAndDataViewModel* m_rows;
    QCheckBox* m_show;
};

// The rows without the secret ones, for an export the engineer kept them out of.
class RowsWithoutSecrets : public QSortFilterProxyModel
{
public:
    RowsWithoutSecrets(RegisterAndDataViewModel* rows, QObject* parent) : QSortFilterProxyModel(parent), m_rows(rows)
    {
        setSourceModel(rows);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        return !WidgetServiceInfo::isSecret(m_rows->logicalName(row));
    }

private:
    RegisterAndDataViewModel* m_rows;
};

} // namespace

bool WidgetServiceInfo::isSecret(const DLMS::Obis& name)
{
    return name == secretDataName;
}

WidgetServiceInfo::WidgetServiceInfo(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/folder.png")), tr("General information"), parent)
    , m_ui(new Ui_WidgetServiceInfo)
    , m_model(core, this)
{
    m_ui->setupUi(this);
    setEnabled(false);
    m_showSecrets = new QCheckBox(tr("Show"), this);
    m_showSecrets->setObjectName(QStringLiteral("checkBoxShowSecret"));
    // It masks a row of the table, not one line edit, so it is not a
    // SecretVisibility box: the page marks it as its own here.
    EditedFields::markPageControl(m_showSecrets);
    m_ui->horizontalLayout->insertWidget(1, m_showSecrets);
    m_masked = new MaskedRows(&m_model, m_showSecrets, this);
    // A value not read says so rather than a mask.
    bindValueTable(&m_model, &m_fields, m_ui->tableView, m_masked, m_ui->pushButtonReadData,
                   m_ui->pushButtonExcelExport);
    m_allRows = m_fields.boundCells(&m_model, [](const QModelIndex& cell) {
        return valueTableKey(cell.row(), cell.column());
    });
    auto* withoutSecrets = new RowsWithoutSecrets(&m_model, this);
    m_rowsWithoutSecrets = m_fields.boundCells(withoutSecrets, [withoutSecrets](const QModelIndex& cell) {
        return valueTableKey(withoutSecrets->mapToSource(cell).row(), cell.column());
    });
    connect(m_ui->pushButtonExcelExport, &QPushButton::clicked, this, &WidgetServiceInfo::exportRows);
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
    m_fields.clear();
    m_showSecrets->setChecked(false);
}

void WidgetServiceInfo::exportRows()
{
    // Asked only of a secret that was read.
    bool secret = false;
    for (int row = 0; row < m_model.rowCount(); ++row)
        secret = secret || (isSecret(m_model.logicalName(row)) && m_fields.isRead(quint16(row)));
    // The secret leaves the page only when the engineer says so.
    const bool withSecret =
        secret
        && QMessageBox::question(this, Utils::applicationTitle(),
                                 tr("Save the secret data %1 (the access password on older firmware) in the file "
                                    "too? Anyone who can read the file will see it.")
                                     .arg(secretDataName.toString()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    // A secret not read leaves nothing to keep out: its row says not read.
    exportValueTable(this, &m_fields, withSecret || !secret ? m_allRows : m_rowsWithoutSecrets);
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
    connectValueTable(this, &m_model, &m_fields);
    m_showSecrets->setChecked(false);
    setEnabled(false);
    if (!m_model.isEmpty())
        setActive(true);
}
