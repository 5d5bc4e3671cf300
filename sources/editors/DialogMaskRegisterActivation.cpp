/*
 * Asks for a mask name and a selection of table rows, and returns the name as UTF-8 and the rows
 * as the numbers in their first column. The table shows the caller's model directly, and both
 * results are read from the widgets when asked for. accept() closes the dialog only once there is
 * a name and at least one row.
 */
#include "DialogMaskRegisterActivation.h"
#include "ui_DialogMaskRegisterActivation.h"

#include "ApplicationInfo.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>

namespace {
// Marked here for translation and looked up by tr() later; the context must stay the class name or
// the lookup fails.
const char* const addMaskTitle = QT_TRANSLATE_NOOP("DialogMaskRegisterActivation", "Add mask");
} // namespace

DialogMaskRegisterActivation::DialogMaskRegisterActivation(QAbstractItemModel* model, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogMaskRegisterActivation)
{
    ui->setupUi(this);
    setWindowTitle(tr(addMaskTitle));

    // The view does not take ownership of the model. It is set before the header modes, which
    // apply to existing columns.
    ui->tableView->setModel(model);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    QHeaderView* header = ui->tableView->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int section = 1; model && section < model->columnCount(); ++section)
        header->setSectionResizeMode(section, QHeaderView::Stretch);
    // Gives the fixed first column its width; the stretched ones share what is left.
    ui->tableView->resizeColumnsToContents();

    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogMaskRegisterActivation::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DialogMaskRegisterActivation::~DialogMaskRegisterActivation()
{
    delete ui;
}

QByteArray DialogMaskRegisterActivation::maskName() const
{
    return ui->lineEdit->text().toUtf8();
}

QVector<quint32> DialogMaskRegisterActivation::indexList() const
{
    QVector<quint32> positions;
    const QAbstractItemModel* model = ui->tableView->model();
    if (!model || !ui->tableView->selectionModel())
        return positions;
    // Takes the number displayed in column 0, not the row index: rows 0 and 2 showing 1 and 3 give
    // 1 and 3. Text that is no number would give 0.
    for (const QModelIndex& row : ui->tableView->selectionModel()->selectedRows(0))
        positions << model->data(model->index(row.row(), 0), Qt::DisplayRole).toUInt();
    return positions;
}

void DialogMaskRegisterActivation::accept()
{
    // The name is checked first, so one warning appears at a time, and the entries stay for
    // correction.
    if (maskName().isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Enter the mask name"), QMessageBox::Ok);
        return;
    }
    if (indexList().isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Select index list"), QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}
