#pragma once

#include <QMap>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <xlsxwriter.h>

class QAbstractItemModel;
class QTemporaryFile;

namespace Utils {

// One .xlsx workbook: a row cursor, three ready-made formats, sheet names that
// are never refused, cells by value type with automatic column widths, and
// whole item models. The file appears under its path only when save succeeds.
class ExcelBook : public QObject
{
    Q_OBJECT
public:
    ExcelBook(const QString& path, const QString& sheetName, QObject* parent = nullptr);
    // A book destroyed without save leaves no file behind.
    ~ExcelBook() override;

    // Writes the workbook and puts it in place of the target once it reads
    // back whole; the lxw_error code, 0 on success. The last operation on a
    // book. The first refused write fails it too, before anything is written.
    int save();
    // The first lxw_error a write met, 0 while none did.
    int firstError() const;
    // Why the book fails, in words, when its first error is a write beyond
    // the sheet; empty otherwise.
    QString refusal() const;

    void addSheet(const QString& name);
    // Replaces \ / : * ? < > | " by blanks.
    static void sanitizeSheetName(QString& text);

    int currentRow() const;
    void setCurrentRow(int row);
    void skipRows(int n);

    // 0 header, 1 cell, 2 title; null for any other index.
    lxw_format* format(int index) const;
    lxw_format* addFormat();

    // Each returns false and writes nothing while there is no current sheet.
    // A cell beyond the sheet fails the book.
    // Numbers become number cells; a 64-bit whole number the file would keep
    // as another number goes in as its digits.
    bool write(const QVariant& value);
    bool write(const QVariant& value, lxw_format* format);
    bool write(const QVariant& value, int column, lxw_format* format);
    bool write(const QVariant& value, int row, int column, lxw_format* format);
    // Merged when lastColumn > 0, else a plain cell at (row, firstColumn).
    bool writeSpan(const QVariant& value, int row, int firstColumn, int lastColumn, lxw_format* format);
    // Merged when lastRow > 0 and lastColumn > 0, else a plain cell.
    bool writeRange(const QVariant& value, int firstRow, int firstColumn, int lastRow, int lastColumn,
                    lxw_format* format);
    // Header row, row titles and cells from the current row; the current row
    // ends below the model. Qt::UserRole data is preferred to the display text.
    // A valid QDateTime, here and in every write, becomes a date cell.
    // A model the sheet has no room for fails the book before any cell is
    // written, as does any model once the book has failed.
    bool writeModel(QAbstractItemModel* model);
    bool writeHorizontalHeader(QAbstractItemModel* model);
    bool writeVerticalHeader(QAbstractItemModel* model);

private:
    void writeCell(const QVariant& value, int row, int column, lxw_format* format);
    void updateColumnWidth(int column, int width);
    void keep(int error);
    // Fails the book; the words say why, a general reason when empty.
    void refuseBeyondSheet(const QString& words = QString());
    void createFormats();
    // The format with the date-time number format added; made once per format.
    lxw_format* dateFormat(lxw_format* format);
    bool writeMerged(const QVariant& value, int firstRow, int firstColumn, int lastRow, int lastColumn,
                     lxw_format* format);

    int m_currentRow = 0;
    int m_firstError = 0;
    QString m_refusal;
    bool m_saved = false;
    QString m_path;
    QScopedPointer<QTemporaryFile> m_temporary;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_headerFormat = nullptr;
    lxw_format* m_cellFormat = nullptr;
    lxw_format* m_titleFormat = nullptr;
    QMap<lxw_format*, lxw_format*> m_dateFormats;
    // By column; 0 while a column has no width of its own.
    QVector<int> m_columnWidths;
};

} // namespace Utils
