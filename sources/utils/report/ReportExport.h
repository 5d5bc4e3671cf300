#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QAbstractItemModel;
class QWidget;

namespace Utils {

class ExcelBook;

// One sheet of a report workbook: the title names the sheet.
struct ReportTable {
    QString title;
    QSharedPointer<QAbstractTableModel> model;
};

// Asks for the target, writes one sheet per table (title, date, "Entries in
// use:" for profile tables, the table or "No records available"), saves and
// shows the outcome. name is the complete base of the proposed file name.
void saveReportWorkbook(const QVector<ReportTable>& tables, QString name, QWidget* parent);

// Moves the book's current row down one and writes the upload date there.
void writeReportDate(ExcelBook& book);

} // namespace Utils
