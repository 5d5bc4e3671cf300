#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace TestSupport {

// A workbook as an independent reader (openpyxl, through xlsx_dump.py) sees it.
class XlsxDump
{
public:
    // Reads the file; error() tells why when nothing could be read.
    explicit XlsxDump(const QString& path);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    int sheetCount() const;
    QStringList sheetNames() const;
    // Cell by A1 reference: a double for a number cell, a QString for a text
    // cell, an invalid QVariant for an empty one.
    QVariant cell(int sheet, const QString& ref) const;
    // "n" number, "s" text, "b" boolean; empty for an empty cell.
    QString cellType(int sheet, const QString& ref) const;
    // References of every non-empty cell.
    QStringList cellRefs(int sheet) const;
    // Reference of the cell in column B beside the column-A cell holding
    // label (a report's "name | value" row); empty when there is none.
    QString refBeside(int sheet, const QString& label) const;
    // Width in characters as written (the padding the file adds cut off); -1
    // when the column has no width of its own.
    int columnWidth(int sheet, int column) const;
    QStringList merged(int sheet) const;

private:
    QJsonObject sheet(int index) const;

    QJsonObject m_root;
    QString m_error;
};

} // namespace TestSupport
