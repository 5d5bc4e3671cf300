#include "ReportExport.h"

#include "ApplicationInfo.h"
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

// Cleaned like a sheet name, and without control characters, so that no part
// can reach another folder or break the name.
QString fileNamePart(QString text)
{
    ExcelBook::sanitizeSheetName(text);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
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

void writeReportDate(ExcelBook& book)
{
    book.skipRows(1);
    book.write(tr("Date the report was uploaded:"), book.currentRow(), 0, nullptr);
    book.write(today(), book.currentRow(), 1, nullptr);
}

void saveReportWorkbook(const QVector<ReportTable>& tables, QString name, QWidget* parent)
{
    const QString path = chooseTarget(QStringLiteral("%1.%2").arg(fileNamePart(name), extension), parent);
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
