#include "ValueTablePage.h"
#include "FitLayouts.h"

#include "AwesomeTab.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {

// The rows of a table, then rows of names whose value is marked as not read.
class RowsWithUnread : public QAbstractTableModel
{
public:
    RowsWithUnread(QAbstractItemModel* rows, const QStringList& unread)
        : m_rows(rows), m_unread(unread), m_mark(AwesomeTab::notReadText())
    {
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows->rowCount() + m_unread.size();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int read = m_rows->rowCount();
        if (index.row() < read)
            return m_rows->data(m_rows->index(index.row(), index.column()), role);
        if (role != Qt::DisplayRole)
            return QVariant();
        return index.column() == 0 ? m_unread.value(index.row() - read) : m_mark;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && section >= m_rows->rowCount())
            return QVariant();
        return m_rows->headerData(section, orientation, role);
    }

private:
    QAbstractItemModel* m_rows;
    QStringList m_unread;
    QString m_mark;
};

} // namespace

void bindValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QTableView* view, QPushButton* read,
                    QPushButton* exportButton)
{
    view->setModel(model);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A long name wraps onto a row of its height.
    rowsFollowWrappedText(view);
    QObject::connect(read, &QPushButton::clicked, model, &RegisterAndDataViewModel::readValues);
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, read, &QPushButton::setEnabled);
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, exportButton, &QPushButton::setEnabled);
    QObject::connect(exportButton, &QPushButton::clicked, page,
                     [page, model] { exportValueTable(page, model, model); });
}

void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model)
{
    for (DlmsData* object : model->objects())
        page->connectObject(object);
}

void exportValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QAbstractItemModel* rows)
{
    if (!page->mayExport(model->rowCount() > 0))
        return;
    QStringList unread;
    for (DlmsData* object : model->objects()) {
        const DLMS::Obis name = object->object()->logicalName();
        bool read = false;
        for (int row = 0; row < model->rowCount() && !read; ++row)
            read = model->logicalName(row) == name;
        if (!read)
            unread << (page->core() ? page->core()->dictionaryHelper()->objectName(name) : name.toString());
    }
    RowsWithUnread all(rows, unread);
    page->exportModel(&all, page->title());
}
