#include "ExcelBook.h"

#include "ValueText.h"
#include "XlsxPackage.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <unistd.h>

namespace Utils {

namespace {

constexpr int MaxColumnWidth = 255;
constexpr int MaxSheetNameLength = 31;
// Characters a cell can hold; a longer text is cut and ends with the mark.
constexpr int MaxCellLength = 32767;
const QString cutMark = QStringLiteral("\u2026");
// The program's date-time text, as a spreadsheet spells it.
const char* const dateTimeNumberFormat = "dd.mm.yyyy hh:mm:ss";
const QString dateTimeShown = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// Beyond these the library refuses the cell; a column number would also wrap
// in its 16-bit type.
bool inSheet(int row, int column)
{
    return row >= 0 && column >= 0 && row < int(LXW_ROW_MAX) && column < int(LXW_COL_MAX);
}

bool hasHorizontalHeader(const QAbstractItemModel* model)
{
    return !model->headerData(model->columnCount() - 1, Qt::Horizontal, Qt::DisplayRole).isNull();
}

// The rows of a sheet from row on to its end; 0 beyond it.
int rowsLeft(int row)
{
    return row >= 0 && row < int(LXW_ROW_MAX) ? int(LXW_ROW_MAX) - row : 0;
}

// The library counts sheet-name characters as code points.
QString leftCodePoints(const QString& text, int count)
{
    const QVector<uint> points = text.toUcs4();
    if (points.size() <= count)
        return text;
    return QString::fromUcs4(points.constData(), count);
}

// The library counts code points too; a surrogate pair is not split.
QString fitCell(const QString& text)
{
    if (text.size() <= MaxCellLength)
        return text;
    const QVector<uint> points = text.toUcs4();
    if (points.size() <= MaxCellLength)
        return text;
    return QString::fromUcs4(points.constData(), MaxCellLength - 1) + cutMark;
}

bool isNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The digits of a 64-bit whole number the file would keep as another
// number; null for any number it keeps.
QString roundedDigits(const QVariant& value)
{
    QVariant cell;
    if (value.userType() == QMetaType::LongLong)
        cell = Utils::numberCell(value.toLongLong());
    else if (value.userType() == QMetaType::ULongLong)
        cell = Utils::numberCell(value.toULongLong());
    return cell.userType() == QMetaType::QString ? cell.toString() : QString();
}

// The length of the number's text, without making the text for whole numbers:
// a long table has one per cell.
int numberWidth(const QVariant& value)
{
    qulonglong magnitude = 0;
    int width = 1;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong signedValue = value.toLongLong();
        if (signedValue < 0)
            ++width;
        magnitude = signedValue < 0 ? 0 - qulonglong(signedValue) : qulonglong(signedValue);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        magnitude = value.toULongLong();
        break;
    case QMetaType::Double: {
        // Below a million Qt writes a whole number without an exponent.
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::fabs(number) < 1e6) {
            if (number < 0)
                ++width;
            magnitude = qulonglong(std::fabs(number));
            break;
        }
        return value.toString().size();
    }
    default:
        return value.toString().size();
    }
    for (; magnitude >= 10; magnitude /= 10)
        ++width;
    return width;
}

// A target the engineer marked read-only is kept, also for an administrator,
// whom the file system would let replace it.
bool isReplaceable(const QFileInfo& target)
{
    if (!target.exists())
        return true;
    return target.isFile() && target.isWritable() && (target.permissions() & QFileDevice::WriteOwner);
}

// On the disk and whole. A file system may tell of a full disk only when the
// data goes out to it; one that cannot sync a file says EINVAL.
bool isWrittenWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return false;
    const QByteArray package = file.readAll();
    return package.size() == file.size() && isWholeXlsx(package);
}

// The library prints numbers, moments and page margins with the C library
// as the book is closed, under the locale the desktop gave the process: a
// decimal comma there makes the file unreadable. For as long as this lives
// the calling thread prints numbers as the file format spells them, and
// every other thread keeps its own.
class FormatNumbers
{
public:
    FormatNumbers()
    {
        const locale_t current = duplocale(uselocale(locale_t(0)));
        if (current == locale_t(0))
            return;
        m_numbers = newlocale(LC_NUMERIC_MASK, "C", current);
        if (m_numbers == locale_t(0)) {
            freelocale(current);
            return;
        }
        m_previous = uselocale(m_numbers);
    }
    ~FormatNumbers()
    {
        if (m_numbers == locale_t(0))
            return;
        uselocale(m_previous);
        freelocale(m_numbers);
    }
    FormatNumbers(const FormatNumbers&) = delete;
    FormatNumbers& operator=(const FormatNumbers&) = delete;

    bool isValid() const { return m_numbers != locale_t(0); }

private:
    locale_t m_numbers = locale_t(0);
    locale_t m_previous = locale_t(0);
};

} // namespace

ExcelBook::ExcelBook(const QString& path, const QString& sheetName, QObject* parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
{
    // The workbook is assembled next to its target, under a name no other
    // book can take, so the final rename stays on one file system.
    const QFileInfo target(m_path);
    m_temporary.reset(new QTemporaryFile(target.absolutePath() + QStringLiteral("/.")
                                         + target.fileName() + QStringLiteral(".XXXXXX")));
    QString workbookPath;
    if (m_temporary->open()) {
        workbookPath = m_temporary->fileName();
        m_temporary->close();
    } else {
        m_temporary.reset();
        // Never opened: save frees the workbook without writing it.
        workbookPath = m_path + QStringLiteral(".unwritable");
    }
    m_workbook = workbook_new(workbookPath.toUtf8().constData());
    if (!sheetName.isEmpty())
        addSheet(sheetName);
    createFormats();
}

ExcelBook::~ExcelBook()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

int ExcelBook::save()
{
    if (m_saved)
        return LXW_ERROR_PARAMETER_VALIDATION;
    m_saved = true;
    if (!m_workbook)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_workbook* workbook = m_workbook;
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_headerFormat = m_cellFormat = m_titleFormat = nullptr;
    m_dateFormats.clear();

    if (!m_temporary) {
        lxw_workbook_free(workbook);
        return LXW_ERROR_CREATING_XLSX_FILE;
    }
    // A book with a cell missing is no export: the target stays as it was.
    if (m_firstError != LXW_NO_ERROR) {
        lxw_workbook_free(workbook);
        return m_firstError;
    }
    int closed = LXW_ERROR_MEMORY_MALLOC_FAILED;
    {
        const FormatNumbers formatNumbers;
        if (formatNumbers.isValid())
            closed = workbook_close(workbook);
        else
            lxw_workbook_free(workbook);
    }
    if (closed != LXW_NO_ERROR)
        return closed; // the temporary file goes with the book; the target is untouched
    if (!isWrittenWhole(m_temporary->fileName())) {
        m_temporary.reset();
        return LXW_ERROR_ZIP_FILE_OPERATION;
    }

    const QFileInfo target(m_path);
    if (!isReplaceable(target))
        return LXW_ERROR_CREATING_XLSX_FILE;
    m_temporary->setPermissions(target.exists() ? target.permissions()
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() puts the new file in place of the old in one step.
    if (std::rename(QFile::encodeName(m_temporary->fileName()).constData(),
                    QFile::encodeName(m_path).constData())
        != 0)
        return LXW_ERROR_CREATING_XLSX_FILE;
    m_temporary->setAutoRemove(false);
    return LXW_NO_ERROR;
}

void ExcelBook::addSheet(const QString& name)
{
    m_currentRow = 0;
    m_columnWidths.clear();
    m_sheet = nullptr;
    if (!m_workbook)
        return;

    QString clean = name;
    sanitizeSheetName(clean);
    if (!clean.isEmpty()) {
        QByteArray utf8 = clean.toUtf8();
        lxw_error refusal = workbook_validate_sheet_name(m_workbook, utf8.constData());
        if (refusal == LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED) {
            utf8 = leftCodePoints(clean, MaxSheetNameLength).toUtf8();
            refusal = workbook_validate_sheet_name(m_workbook, utf8.constData());
        }
        if (refusal == LXW_NO_ERROR)
            m_sheet = workbook_add_worksheet(m_workbook, utf8.constData());
    }
    // The library's default name, Sheet<n> by the number of sheets; when an
    // earlier title took it, the next free one.
    for (int number = m_workbook->num_sheets + 1; !m_sheet && number <= 0xFFFF; ++number) {
        const QByteArray fallback = QStringLiteral("Sheet%1").arg(number).toUtf8();
        if (workbook_validate_sheet_name(m_workbook, fallback.constData()) == LXW_NO_ERROR)
            m_sheet = workbook_add_worksheet(m_workbook, fallback.constData());
    }
}

void ExcelBook::sanitizeSheetName(QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?<>|\"");
    for (const QChar c : forbidden)
        text.replace(c, QLatin1Char(' '));
}

int ExcelBook::currentRow() const
{
    return m_currentRow;
}

void ExcelBook::setCurrentRow(int row)
{
    m_currentRow = row;
}

void ExcelBook::skipRows(int n)
{
    m_currentRow += n;
}

lxw_format* ExcelBook::format(int index) const
{
    switch (index) {
    case 0:
        return m_headerFormat;
    case 1:
        return m_cellFormat;
    case 2:
        return m_titleFormat;
    default:
        return nullptr;
    }
}

lxw_format* ExcelBook::addFormat()
{
    return m_workbook ? workbook_add_format(m_workbook) : nullptr;
}

bool ExcelBook::write(const QVariant& value)
{
    return write(value, m_currentRow, 0, nullptr);
}

bool ExcelBook::write(const QVariant& value, lxw_format* format)
{
    return write(value, m_currentRow, 0, format);
}

bool ExcelBook::write(const QVariant& value, int column, lxw_format* format)
{
    return write(value, m_currentRow, column, format);
}

bool ExcelBook::write(const QVariant& value, int row, int column, lxw_format* format)
{
    if (!m_sheet)
        return false;
    writeCell(value, row, column, format);
    return true;
}

bool ExcelBook::writeSpan(const QVariant& value, int row, int firstColumn, int lastColumn, lxw_format* format)
{
    if (lastColumn > 0)
        return writeMerged(value, row, firstColumn, row, lastColumn, format);
    return write(value, row, firstColumn, format);
}

bool ExcelBook::writeRange(const QVariant& value, int firstRow, int firstColumn, int lastRow, int lastColumn,
                           lxw_format* format)
{
    if (lastRow > 0 && lastColumn > 0)
        return writeMerged(value, firstRow, firstColumn, lastRow, lastColumn, format);
    return write(value, firstRow, firstColumn, format);
}

bool ExcelBook::writeMerged(const QVariant& value, int firstRow, int firstColumn, int lastRow, int lastColumn,
                            lxw_format* format)
{
    if (!m_sheet)
        return false;
    // The library refuses to merge one cell; the value then goes in as a cell.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        writeCell(value, firstRow, firstColumn, format);
        return true;
    }
    if (!inSheet(firstRow, firstColumn) || !inSheet(lastRow, lastColumn)) {
        refuseBeyondSheet();
        return true;
    }
    keep(worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                               lxw_col_t(lastColumn), fitCell(value.toString()).toUtf8().constData(), format));
    return true;
}

bool ExcelBook::writeHorizontalHeader(QAbstractItemModel* model)
{
    if (!m_sheet || !model)
        return false;
    const int columns = model->columnCount();
    if (!hasHorizontalHeader(model))
        return true;
    const int offset = model->headerData(model->rowCount() - 1, Qt::Vertical, Qt::DisplayRole).isNull() ? 0 : 1;
    for (int column = 0; column < columns; ++column)
        writeCell(model->headerData(column, Qt::Horizontal, Qt::DisplayRole), m_currentRow, offset + column,
                  m_headerFormat);
    ++m_currentRow;
    return true;
}

bool ExcelBook::writeVerticalHeader(QAbstractItemModel* model)
{
    if (!m_sheet || !model)
        return false;
    const int rows = model->rowCount();
    if (model->headerData(rows - 1, Qt::Vertical, Qt::DisplayRole).isNull())
        return true;
    for (int row = 0; row < rows; ++row)
        writeCell(model->headerData(row, Qt::Vertical, Qt::DisplayRole), m_currentRow + row, 0, m_headerFormat);
    return true;
}

bool ExcelBook::writeModel(QAbstractItemModel* model)
{
    // A book that failed is never saved: its tables are not worth the wait.
    if (!m_sheet || !model || m_firstError != LXW_NO_ERROR)
        return false;
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    const int offset = model->headerData(rows - 1, Qt::Vertical, Qt::DisplayRole).isNull() ? 0 : 1;
    // Before any cell: a table the sheet cannot hold is refused at once, not
    // after a million rows written in vain.
    const int room = rowsLeft(m_currentRow + (hasHorizontalHeader(model) ? 1 : 0));
    if (rows > room) {
        refuseBeyondSheet(tr("The table has %1 rows, more than the %2 left on the worksheet "
                             "(a worksheet holds %3 rows): nothing was saved.")
                              .arg(rows)
                              .arg(room)
                              .arg(LXW_ROW_MAX));
        return false;
    }
    if (offset + columns > int(LXW_COL_MAX)) {
        refuseBeyondSheet();
        return false;
    }
    // A date cell per row asks the local zone once per year, not per cell.
    const LocalZoneSnapshot zone;
    writeHorizontalHeader(model);
    writeVerticalHeader(model);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column);
            QVariant value = model->data(index, Qt::UserRole);
            if (value.isNull())
                value = model->data(index, Qt::DisplayRole);
            writeCell(value, m_currentRow, offset + column, m_cellFormat);
        }
        ++m_currentRow;
    }
    return true;
}

void ExcelBook::writeCell(const QVariant& value, int row, int column, lxw_format* format)
{
    if (!inSheet(row, column)) {
        refuseBeyondSheet();
        return;
    }
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
        if (moment.isValid()) {
            const QDate date = moment.date();
            const QTime time = moment.time();
            lxw_datetime cell{date.year(), date.month(), date.day(), time.hour(), time.minute(),
                              time.second() + time.msec() / 1000.0};
            updateColumnWidth(column, dateTimeShown.size());
            keep(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &cell, dateFormat(format)));
            return;
        }
    }
    // The file format has no NaN or infinity: such a number goes in as its text.
    QString text;
    if (isNumber(value) && std::isfinite(value.toDouble())) {
        text = roundedDigits(value);
        if (text.isNull()) {
            updateColumnWidth(column, numberWidth(value));
            keep(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value.toDouble(), format));
            return;
        }
    } else {
        text = value.toString();
    }
    int longest = 0;
    for (int from = 0; from <= text.size();) {
        int end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        longest = qMax(longest, end - from);
        from = end + 1;
    }
    updateColumnWidth(column, longest);
    keep(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), fitCell(text).toUtf8().constData(),
                                format));
}

void ExcelBook::keep(int error)
{
    if (m_firstError == LXW_NO_ERROR)
        m_firstError = error;
}

int ExcelBook::firstError() const
{
    return m_firstError;
}

QString ExcelBook::refusal() const
{
    return m_refusal;
}

// The words go with the first error only.
void ExcelBook::refuseBeyondSheet(const QString& words)
{
    if (m_firstError == LXW_NO_ERROR) {
        m_refusal = !words.isEmpty() ? words
                                     : tr("Part of the report falls beyond the %1 rows and %2 columns of a "
                                          "worksheet: nothing was saved.")
                                           .arg(LXW_ROW_MAX)
                                           .arg(LXW_COL_MAX);
    }
    keep(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
}

void ExcelBook::updateColumnWidth(int column, int width)
{
    width = qMin(width, MaxColumnWidth);
    if (column >= m_columnWidths.size())
        m_columnWidths.resize(column + 1);
    int& known = m_columnWidths[column];
    if (width <= known)
        return;
    known = width;
    keep(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, m_cellFormat));
}

lxw_format* ExcelBook::dateFormat(lxw_format* format)
{
    const auto known = m_dateFormats.constFind(format);
    if (known != m_dateFormats.constEnd())
        return known.value();
    lxw_format* date = workbook_add_format(m_workbook);
    // The look of the three formats of the book; any other format gives only its date.
    if (format && (format == m_cellFormat || format == m_headerFormat)) {
        format_set_border(date, LXW_BORDER_THIN);
        format_set_align(date, format == m_cellFormat ? LXW_ALIGN_LEFT : LXW_ALIGN_CENTER);
    }
    if (format && (format == m_headerFormat || format == m_titleFormat))
        format_set_bold(date);
    format_set_num_format(date, dateTimeNumberFormat);
    m_dateFormats.insert(format, date);
    return date;
}

void ExcelBook::createFormats()
{
    if (!m_workbook)
        return;
    m_headerFormat = workbook_add_format(m_workbook);
    format_set_bold(m_headerFormat);
    format_set_italic(m_headerFormat);
    format_set_align(m_headerFormat, LXW_ALIGN_CENTER);
    format_set_align(m_headerFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(m_headerFormat, LXW_BORDER_THIN);
    format_set_text_wrap(m_headerFormat);

    m_cellFormat = workbook_add_format(m_workbook);
    format_set_align(m_cellFormat, LXW_ALIGN_LEFT);
    format_set_border(m_cellFormat, LXW_BORDER_THIN);
    format_set_text_wrap(m_cellFormat);

    m_titleFormat = workbook_add_format(m_workbook);
    format_set_bold(m_titleFormat);
}

} // namespace Utils
