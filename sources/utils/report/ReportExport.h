#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractItemModel;
class QWidget;

namespace DlmsApp {
class Core;
}

namespace Utils {

class ExcelBook;

// One sheet of a report workbook: the title names the sheet.
struct ReportTable {
    ReportTable() = default;
    ReportTable(const QString& title, const QSharedPointer<QAbstractTableModel>& model)
        : title(title)
        , model(model)
    {
    }

    QString title;
    QSharedPointer<QAbstractTableModel> model;
    // What the table lacks because it was not read, one line each, written
    // above it; empty for a table read whole.
    QStringList missing;
    // False when a profile table's entries in use were not read.
    bool entriesInUseRead = true;
};

// Asks for the target and writes one sheet: sheetName, the upload date and the
// meter's identity from the core (empty while none is identified, or without
// a core), then each table under its title, if it has one; saves and shows the
// outcome. name is the first part of the proposed file name.
void saveDeviceReport(const QList<QPair<QString, QAbstractItemModel*>>& tables, QString name,
                      const QString& sheetName, DlmsApp::Core* core, QWidget* parent);
// A device report of one table without a title; what the table lacks
// because it was not read, one line each, is written above it.
void saveModelReport(QAbstractItemModel* model, const QString& name, const QString& sheetName,
                     DlmsApp::Core* core, QWidget* parent, const QStringList& missing = QStringList());

// Asks for the target, writes one sheet per table (title, date, "Entries in
// use:" for profile tables, what is missing, the table or "No records
// available"), saves and shows the outcome. name is the complete base of the proposed file name.
void saveReportWorkbook(const QVector<ReportTable>& tables, QString name, QWidget* parent);

// A part of a proposed file name, cleaned so that it cannot reach another
// folder or break the name.
QString reportFileNamePart(QString text);

// Moves the book's current row down one and writes the upload date there.
void writeReportDate(ExcelBook& book);

// Saves the book and shows the outcome: saved, or a critical box that says
// why it was not.
void saveAndShowOutcome(ExcelBook& book, QWidget* parent);

} // namespace Utils
