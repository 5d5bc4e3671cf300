#include "ReportExport.h"

#include "ApplicationInfo.h"
#include "DlmsAppCore.h"
#include "ExcelBook.h"
#include "ProfileEntries.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QMessageBox>

namespace Utils {

namespace {

const QString extension = QStringLiteral("xlsx");
const QString filter = QStringLiteral("Excel (*.xlsx)");

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The chosen path, or empty when the engineer cancelled.
QString chooseTarget(const QString& proposed, QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, applicationTitle(), proposed, filter);
}

void showOutcome(int result, QWidget* parent)
{
    if (result == 0)
        QMessageBox::information(parent, applicationTitle(), tr("File saved successfully!"));
    else
        QMessageBox::critical(parent, applicationTitle(), tr("Failed to write file!\r\nError: %1").arg(result));
}

} // namespace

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
    book.write(tr("Date the report was uploaded:"), book.currentRow(), 0, nullptr);
    book.write(today(), book.currentRow(), 1, nullptr);
}

void saveDeviceReport(const QList<QPair<QString, QAbstractItemModel*>>& tables, QString name,
                      const QString& sheetName, DlmsApp::Core* core, QWidget* parent)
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
        {tr("Date the report was uploaded:"), today()},
        {tr("Device developer:"), developer},
        {tr("Device model:"), model},
        {tr("Serial number:"), serial},
        {tr("Firmware version:"), firmware},
    };
    int row = 0;
    for (const auto& label : rows) {
        book.write(label[0], row, 0, nullptr);
        book.write(label[1], row, 1, nullptr);
        ++row;
    }
    book.setCurrentRow(7);
    for (const auto& table : tables) {
        if (!table.first.isEmpty()) {
            book.write(table.first, book.currentRow(), 0, nullptr);
            book.skipRows(1);
        }
        book.writeModel(table.second);
        book.skipRows(1);
    }
    showOutcome(book.save(), parent);
}

void saveModelReport(QAbstractItemModel* model, const QString& name, const QString& sheetName,
                     DlmsApp::Core* core, QWidget* parent)
{
    saveDeviceReport({qMakePair(QString(), model)}, name, sheetName, core, parent);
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
        if (const auto* profile = dynamic_cast<const ProfileEntries*>(model)) {
            book.write(tr("Entries in use:"), 2, 0, nullptr);
            book.write(profile->entriesInUse(), 2, 1, nullptr);
            book.setCurrentRow(4);
        } else {
            book.setCurrentRow(3);
        }
        book.writeModel(model);
        if (!model || model->rowCount() == 0) {
            const int columns = model ? model->columnCount() : 0;
            book.writeSpan(tr("No records available"), book.currentRow(), 0, columns, nullptr);
        }
    }
    showOutcome(book.save(), parent);
}

} // namespace Utils
