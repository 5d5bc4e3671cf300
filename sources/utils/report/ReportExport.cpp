#include "ReportExport.h"

#include "ApplicationInfo.h"
#include "DlmsAppCore.h"
#include "ExcelBook.h"
#include "ProfileEntries.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QMessageBox>

// Every text is looked up in "QObject" with its literal at the call: only so
// do the translation tools file it where it is looked up.
namespace Utils {

namespace {

const QString extension = QStringLiteral("xlsx");
const QString filter = QStringLiteral("Excel (*.xlsx)");

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The chosen path, or empty when the engineer cancelled.
QString chooseTarget(const QString& proposed, QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, applicationTitle(), proposed, filter);
}

} // namespace

void saveAndShowOutcome(ExcelBook& book, QWidget* parent)
{
    const int result = book.save();
    if (result == 0)
        QMessageBox::information(parent, applicationTitle(),
                                 QCoreApplication::translate("QObject", "File saved successfully!"));
    else if (!book.refusal().isEmpty())
        QMessageBox::critical(parent, applicationTitle(), book.refusal());
    else
        QMessageBox::critical(parent, applicationTitle(),
                              QCoreApplication::translate("QObject", "Failed to write file!\r\nError: %1").arg(result));
}

// Cleaned like a sheet name, and without control characters.
QString reportFileNamePart(QString text)
{
    ExcelBook::sanitizeSheetName(text);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

void writeReportDate(ExcelBook& book)
{
    book.skipRows(1);
    book.write(QCoreApplication::translate("QObject", "Date the report was uploaded:"), book.currentRow(), 0,
               nullptr);
    book.write(today(), book.currentRow(), 1, nullptr);
}

namespace {

// missing: lines written above the tables, one each.
void writeDeviceReport(const QList<QPair<QString, QAbstractItemModel*>>& tables, const QString& name,
                       const QString& sheetName, DlmsApp::Core* core, QWidget* parent, const QStringList& missing)
{
    // Read once: the worker thread may replace them while the report is written.
    const QString developer = core ? core->deviceDeveloper() : QString();
    const QString model = core ? core->deviceModel() : QString();
    const QString serial = core ? core->serialNumber() : QString();
    const QString firmware = core ? core->firmwareVersion() : QString();

    const QString proposed = QStringLiteral("%1 %2_%3_%4.%5")
                                 .arg(reportFileNamePart(name), reportFileNamePart(model), reportFileNamePart(serial), today(),
                                      extension);
    const QString path = chooseTarget(proposed, parent);
    if (path.isEmpty())
        return;

    ExcelBook book(path, sheetName);
    const QString rows[][2] = {
        {sheetName, QString()},
        {QCoreApplication::translate("QObject", "Date the report was uploaded:"), today()},
        {QCoreApplication::translate("QObject", "Device developer:"), developer},
        {QCoreApplication::translate("QObject", "Device model:"), model},
        {QCoreApplication::translate("QObject", "Serial number:"), serial},
        {QCoreApplication::translate("QObject", "Firmware version:"), firmware},
    };
    int row = 0;
    for (const auto& label : rows) {
        book.write(label[0], row, 0, nullptr);
        book.write(label[1], row, 1, nullptr);
        ++row;
    }
    book.setCurrentRow(7);
    if (!missing.isEmpty()) {
        for (const QString& line : missing) {
            book.write(line, book.currentRow(), 0, nullptr);
            book.skipRows(1);
        }
        book.skipRows(1);
    }
    for (const auto& table : tables) {
        if (!table.first.isEmpty()) {
            book.write(table.first, book.currentRow(), 0, nullptr);
            book.skipRows(1);
        }
        book.writeModel(table.second);
        book.skipRows(1);
    }
    saveAndShowOutcome(book, parent);
}

} // namespace

void saveDeviceReport(const QList<QPair<QString, QAbstractItemModel*>>& tables, QString name,
                      const QString& sheetName, DlmsApp::Core* core, QWidget* parent)
{
    writeDeviceReport(tables, name, sheetName, core, parent, QStringList());
}

void saveModelReport(QAbstractItemModel* model, const QString& name, const QString& sheetName,
                     DlmsApp::Core* core, QWidget* parent, const QStringList& missing)
{
    writeDeviceReport({qMakePair(QString(), model)}, name, sheetName, core, parent, missing);
}

void saveReportWorkbook(const QVector<ReportTable>& tables, QString name, QWidget* parent)
{
    const QString path = chooseTarget(QStringLiteral("%1.%2").arg(reportFileNamePart(name), extension), parent);
    if (path.isEmpty())
        return;

    ExcelBook book(path, QString());
    for (const ReportTable& table : tables) {
        book.addSheet(table.title);
        book.write(table.title, 0, 0, nullptr);
        writeReportDate(book);
        QAbstractTableModel* model = table.model.data();
        int row = 2;
        if (const auto* profile = dynamic_cast<const ProfileEntries*>(model)) {
            book.write(QCoreApplication::translate("QObject", "Entries in use:"), row, 0, nullptr);
            // A count never read is no count of 0.
            if (table.entriesInUseRead)
                book.write(profile->entriesInUse(), row, 1, nullptr);
            else
                book.write(QCoreApplication::translate("QObject", "not read"), row, 1, nullptr);
            ++row;
        }
        for (const QString& line : table.missing)
            book.write(line, row++, 0, nullptr);
        book.setCurrentRow(row + 1);
        book.writeModel(model);
        // A table that lacks what was not read says so above it instead.
        if ((!model || model->rowCount() == 0) && table.missing.isEmpty()) {
            const int columns = model ? model->columnCount() : 0;
            book.writeSpan(QCoreApplication::translate("QObject", "No records available"), book.currentRow(), 0,
                           columns, nullptr);
        }
    }
    saveAndShowOutcome(book, parent);
}

} // namespace Utils
