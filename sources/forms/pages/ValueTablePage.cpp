/*
 * Ties a value table to the binding that knows which cells were read, and to the page's Read and
 * Export buttons. The row number is the shared key: the view's cells, the reads and the objects'
 * replies are matched by it. The order of the model's objects must therefore be the order of the
 * rows shown.
 */
#include "ValueTablePage.h"
#include "FitLayouts.h"

#include "AwesomeTab.h"
#include "DlmsData.h"
#include "EditedFields.h"
#include "ValueText.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QAbstractItemModel* bindValueTable(RegisterAndDataViewModel* model, EditedFields* fields, QTableView* view,
                                   QAbstractItemModel* shown, QPushButton* read, QPushButton* exportButton)
{
    model->setRowPerObject(true);
    QAbstractItemModel* cells = fields->bindCells(
        view, shown ? shown : model, [](const QModelIndex& cell) { return valueTableKey(cell.row(), cell.column()); });
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A long name wraps onto a row of its height.
    rowsFollowWrappedText(view);
    // The objects are fetched at each click, so a model filled after this call is read with what
    // it holds then.
    QObject::connect(read, &QPushButton::clicked, model, [model, fields] {
        const QList<DlmsData*> objects = model->objects();
        for (int row = 0; row < objects.size(); ++row) {
            DlmsData* object = objects.at(row);
            fields->readCell(quint16(row), [object] { return object->readValue(); });
        }
    });
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, read, &QPushButton::setEnabled);
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, exportButton, &QPushButton::setEnabled);
    return cells;
}

int valueTableKey(int row, int column)
{
    // Any other column, and the row -1 of an invalid index, gives -1: cell (3, 1) has key 3, cell
    // (3, 0) has none.
    return column == 1 && row >= 0 ? row : -1;
}

void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, EditedFields* fields)
{
    const QList<DlmsData*> objects = model->objects();
    for (int row = 0; row < objects.size(); ++row) {
        page->connectObject(objects.at(row));
        // A string whose bytes are no text is not shown as other text.
        DlmsData* object = objects.at(row);
        // The test passes a value that is not a string at once; a string passes only if
        // fieldText() can turn it into text.
        fields->followCell(object, 2, quint16(row), [object] {
            const DLMS::Variant value = object->value();
            QString text;
            return (value.type() != DLMS::VisibleString && value.type() != DLMS::Utf8String)
                || Utils::fieldText(value, &text);
        });
    }
}

void exportValueTable(AwesomeTab* page, EditedFields* fields, QAbstractItemModel* rows)
{
    if (page->mayExport(fields->anyRead()))
        page->exportModel(rows, page->title());
}
