#pragma once

#include "ExcelBook.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>

// A table of any length without its entries in memory: each cell is computed
// ("r<row>c<column>") and counted, so a test sees whether any was asked for.
// Titled, it has a header row ("H<column>") and row titles ("R<row>").
class LongTableModel : public QAbstractTableModel
{
public:
    LongTableModel(int rows, int columns, bool titled)
        : m_rows(rows)
        , m_columns(columns)
        , m_titled(titled)
    {
    }

    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++m_cellsAsked;
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("r%1c%2").arg(index.row()).arg(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_titled || role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1%2").arg(orientation == Qt::Horizontal ? 'H' : 'R').arg(section);
    }

    int cellsAsked() const { return m_cellsAsked; }

private:
    int m_rows;
    int m_columns;
    bool m_titled;
    mutable int m_cellsAsked = 0;
};

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook saved at path as an earlier export would have left it; its
// bytes, empty when it could not be saved.
inline QByteArray saveEarlierExport(const QString& path)
{
    Utils::ExcelBook book(path, QStringLiteral("Earlier"));
    book.write(QStringLiteral("the earlier export"));
    return book.save() == 0 ? bytesOf(path) : QByteArray();
}

// Why a table of rows is refused where the sheet has room for room of them.
inline QString tooLongTableText(int rows, int room)
{
    return QStringLiteral("The table has %1 rows, more than the %2 left on the worksheet (a worksheet holds "
                          "1048576 rows): nothing was saved.")
        .arg(rows)
        .arg(room);
}
