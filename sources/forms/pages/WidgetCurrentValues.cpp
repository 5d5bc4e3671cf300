/*
 * Runs a page with one table of meter values, a read button and an export button. The constructor
 * binds the model, the field registry and the view once; each activation then adds the rows, and
 * whether the model has any decides both if the tab is shown and if it becomes active. Clearing
 * empties the model and the registry together.
 */
#include "WidgetCurrentValues.h"

#include "Designer.h"
#include "DlmsAppCore.h"
#include "ValueTablePage.h"
#include "ui_WidgetCurrentValues.h"

#include <QPushButton>

WidgetCurrentValues::WidgetCurrentValues(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/computing.png")), tr("Current values"), parent)
    , m_ui(new Ui_WidgetCurrentValues)
    , m_model(core, this)
{
    m_ui->setupUi(this);
    setEnabled(false);
    m_shown = bindValueTable(&m_model, &m_fields, m_ui->tableView, nullptr, m_ui->pushButtonRead,
                             m_ui->pushButtonExcelExport);
    connect(m_ui->pushButtonExcelExport, &QPushButton::clicked, this,
            [this] { exportValueTable(this, &m_fields, m_shown); });
    // The rows of a lost connection can still be saved.
    keepUsableWhileInactive(m_ui->pushButtonExcelExport);
}

WidgetCurrentValues::~WidgetCurrentValues()
{
    // Frees only the struct of pointers; the widgets it names are children of the page and go with
    // it.
    delete m_ui;
}

void WidgetCurrentValues::clearContent()
{
    m_model.clear();
    m_fields.clear();
}

void WidgetCurrentValues::activate()
{
    m_model.addValue({1, 0, -1, 7, 0, 255});
    m_model.addValue({1, 0, 12, 7, -1, 255});
    // The maker's own value, from firmware 1.17.0.
    if (core()->isMakerDevice() && core()->firmwareAtLeast(QStringLiteral("1.17.0")))
        m_model.addValue({1, 0, 131, 35, 255, 255});
    m_model.addValue({1, 0, 81, 7, -1, 255});
    m_model.addValue({1, 0, 91, 7, 131, 255});
    m_model.addValue({1, 0, 91, 7, 132, 255});
    // Asked only after the last addValue, since one row from any of them is enough to show the
    // tab.
    setTabHidden(m_model.isEmpty());
    connectValueTable(this, &m_model, &m_fields);
    setWindowTitle(title());
    setEnabled(false);
    if (!m_model.isEmpty())
        setActive(true);
}
