#include "WidgetCurrentEnergy.h"

#include "Designer.h"
#include "FitLayouts.h"
#include "ReportExport.h"
#include "ui_WidgetCurrentEnergy.h"

#include <QHeaderView>

namespace {

const char* const currentValuesTitle = QT_TRANSLATE_NOOP("WidgetCurrentEnergy", "Current values");
const char* const billingValuesTitle =
    QT_TRANSLATE_NOOP("WidgetCurrentEnergy", "Values at the end of the last programmable billing period");

} // namespace

WidgetCurrentEnergy::WidgetCurrentEnergy(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/energy.png")), tr("Accumulated energy"), parent)
    , m_ui(new Ui_WidgetCurrentEnergy)
    , m_current(core, 0, this)
    , m_billing(core, 1, this)
{
    m_ui->setupUi(this);
    setEnabled(false);
    m_currentShown = bind(&m_current, m_ui->tableViewCurrentValue);
    m_billingShown = bind(&m_billing, m_ui->tableViewEndPeriod);
    connect(m_ui->pushButton, &QPushButton::clicked, this, &WidgetCurrentEnergy::readTables);
    connect(m_ui->pushButtonExcelExport, &QPushButton::clicked, this, &WidgetCurrentEnergy::exportTables);
    // The tables of a lost connection can still be saved.
    keepUsableWhileInactive(m_ui->pushButtonExcelExport);
}

WidgetCurrentEnergy::~WidgetCurrentEnergy()
{
    delete m_ui;
}

QAbstractItemModel* WidgetCurrentEnergy::bind(CurrentEnergyModel* model, QTableView* view)
{
    // Four long titles: they wrap rather than the table scrolling sideways.
    wrapHeaderTitles(view);
    // A cell not read says so, on the page and in the export.
    QAbstractItemModel* shown =
        m_fields.bindCells(view, model, [model](const QModelIndex& cell) { return cellKey(model, cell); });
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A handful of rows: the page scrolls rather than the table.
    showAllRows(view);
    connect(model, &CurrentEnergyModel::readinessChange, this,
            [this, model](bool ready) { onReadinessChange(model, ready); });
    return shown;
}

int WidgetCurrentEnergy::cellKey(const CurrentEnergyModel* model, const QModelIndex& cell)
{
    // Row E of a logical name is a byte: 1024 cells per table.
    if (!cell.isValid())
        return -1;
    return model->kind() * 1024 + cell.row() * model->columnCount() + cell.column();
}

void WidgetCurrentEnergy::clearContent()
{
    m_fields.clear();
}

void WidgetCurrentEnergy::activate()
{
    m_reading.clear();
    m_current.loadRegisters();
    m_billing.loadRegisters();
    // The meter's refusals of the registers are named in the page's box;
    // each register's value binds its cell.
    forEachRegister([this](DlmsRegister* reg, int key) {
        connectObject(reg);
        if (key >= 0)
            m_fields.followCell(reg, 2, quint16(key), [reg] { return CurrentEnergyModel::isEnergy(reg->value()); });
    });
    const bool current = m_current.rowCount() > 0;
    const bool billing = m_billing.rowCount() > 0;
    m_ui->groupBoxCurrentValue->setVisible(current);
    m_ui->groupBoxEndPeriod->setVisible(billing);
    setTabHidden(!current && !billing);
    m_ui->pushButton->setEnabled(true);
    m_ui->pushButtonExcelExport->setEnabled(true);
    setEnabled(false);
    if (current || billing)
        setActive(true);
}

void WidgetCurrentEnergy::forEachRegister(const std::function<void(DlmsRegister*, int)>& visit) const
{
    for (const CurrentEnergyModel* model : {&m_current, &m_billing}) {
        for (int column = 0; column < model->columnCount(); ++column) {
            for (DlmsRegister* reg : model->registers(column))
                visit(reg, cellKey(model, model->cellOf(reg)));
        }
    }
}

void WidgetCurrentEnergy::readTables()
{
    forEachRegister([this](DlmsRegister* reg, int key) {
        if (key >= 0)
            m_fields.readCell(quint16(key), [reg] { return reg->readValue(); });
        else
            reg->readValue();
    });
}

void WidgetCurrentEnergy::onReadinessChange(CurrentEnergyModel* model, bool ready)
{
    if (ready)
        m_reading.remove(model);
    else
        m_reading.insert(model);
    const bool idle = m_reading.isEmpty();
    m_ui->pushButton->setEnabled(idle);
    m_ui->pushButtonExcelExport->setEnabled(idle);
}

void WidgetCurrentEnergy::exportTables()
{
    // What was read goes out; a cell not read is marked so.
    if (!mayExport(m_fields.anyRead()))
        return;
    QList<QPair<QString, QAbstractItemModel*>> tables;
    if (m_current.rowCount() > 0)
        tables << qMakePair(tr(currentValuesTitle), m_currentShown);
    if (m_billing.rowCount() > 0)
        tables << qMakePair(tr(billingValuesTitle), m_billingShown);
    Utils::saveDeviceReport(tables, title(), title(), core(), this);
}
