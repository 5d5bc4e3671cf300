/*
 * Writes real .xlsx workbooks through Utils::ExcelBook in a temporary working directory and checks
 * what XlsxDump reads back: cell types and values, column widths, sheet names, merges, model
 * tables and failed saves. A typical slot enters a WorkingFolder, writes, saves and only then
 * opens the dump, since the finished file is there only after save(). Small models feed
 * writeModel(), and guard objects change process state such as rights, TMPDIR, locale or zone for
 * the length of a scope, so the order in which guards and books are declared matters. The failure
 * slots first put a file at the target and afterwards compare its bytes and look for leftovers
 * beside it.
 */
#include "CommaLocale.h"
#include "DesktopZone.h"
#include "ExcelBook.h"
#include "FileSizeLimit.h"
#include "LongTable.h"
#include "TestMain.h"
#include "ValueText.h"
#include "WorkingFolder.h"
#include "XlsxDump.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QtTest>

#include <limits>
#include <memory>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Header data null in both orientations.
class BareModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& = {}) const override { return 2; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The value encodes its place: row 1, column 0 gives 10. models() therefore expects 0, 1,
        // 10 and 11, and a swapped row and column would show.
        return role == Qt::DisplayRole ? QVariant(index.row() * 10 + index.column()) : QVariant();
    }
    // With null titles in both directions a table gets neither a header row nor a title column, so
    // its first cell lands in column A on the current row.
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
};

// The default header data of Qt's base class, and no rows.
class EmptyDefaultModel : public QAbstractTableModel
{
public:
    // headerData() is left to Qt, which answers the display role with section + 1. Three columns
    // thus have the titles 1, 2 and 3 although there is no row below them.
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

// The program's texts of moments; a workbook asks for each as a date cell.
class MomentModel : public QAbstractTableModel
{
public:
    explicit MomentModel(const QStringList& texts)
        : m_texts(texts)
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return m_texts.size(); }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The book prefers the value of Qt::UserRole to the display text. Where dateTimeCell()
        // gives no moment for a text, the display text below is what ends up in the cell, as the
        // skipped hour in modelMomentsByTheLocalClock() shows.
        if (role == Qt::UserRole)
            return Utils::dateTimeCell(m_texts.at(index.row()));
        return role == Qt::DisplayRole ? QVariant(m_texts.at(index.row())) : QVariant();
    }
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

private:
    QStringList m_texts;
};

QByteArray contents(const QString& path)
{
    // A file that is missing or cannot be opened reads as empty, so comparing with the result
    // proves that a file survived only while the expected bytes are not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compared with refusal() as a whole, so the wording must match the book's letter for letter. A
// table with too many rows is refused with another text, the one of tooLongTableText(), which
// names the rows and the room left.
const QString beyondSheet = QStringLiteral(
    "Part of the report falls beyond the 1048576 rows and 16384 columns of a worksheet: nothing was saved.");

// Files the book may have left next to the target.
QStringList leftovers(const QString& folder, const QString& keep)
{
    // Hidden entries count because a temporary file may have a dot name, and folders count because
    // one slot turns the temporary file into a folder. An empty keep matches no entry, so the
    // whole content of the folder is then returned.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

// As root the file system grants every write; a file-system user of nobody's
// rights makes permission failures real.
class WithoutRootRights
{
public:
    WithoutRootRights()
    {
        // setfsuid() returns the id that was in force before, 0 for root, so m_previous becomes
        // non-negative only when a switch was tried. The effective user id stays root, which is
        // what allows the destructor to switch back. On Linux the id belongs to the calling
        // thread, so guard and file access must share one.
        if (geteuid() == 0)
            m_previous = setfsuid(65534);
    }
    ~WithoutRootRights()
    {
        // -1 marks a run that was not root: nothing was switched and nothing is restored. Zero
        // must pass this test, since it is root's own id.
        if (m_previous >= 0)
            setfsuid(uid_t(m_previous));
    }

private:
    int m_previous = -1;
};

// The folder the library takes for its own temporary files, for as long as it lives.
class LibraryTemporaryFolder
{
public:
    // Both members are filled before the body overwrites the variable. qgetenv() gives empty bytes
    // for an unset variable as well as for an empty one, so m_had is kept apart to tell the two
    // cases at the end.
    explicit LibraryTemporaryFolder(const QString& path)
        : m_before(qgetenv("TMPDIR"))
        , m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~LibraryTemporaryFolder()
    {
        // A variable that was not set before is removed again; writing m_before back would leave
        // it set but empty.
        if (m_had)
            qputenv("TMPDIR", m_before);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_before;
    bool m_had;
};

} // namespace

// Qt Test runs a slot once for each row of its _data partner. QVERIFY and QCOMPARE leave the slot
// by returning when they fail, so whatever must be undone in that case has to sit in a destructor,
// as it does in the guard classes, and not in a later statement.
class ExcelBookTest : public QObject
{
    Q_OBJECT

private slots:
    // The type column holds the dump's letters: n for a number, s for text, and nothing where no
    // cell was written. Numbers read back as double whatever integer type went in, hence the
    // doubles in the last column.
    void cellsByValueType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("int") << QVariant(-42) << "n" << QVariant(-42.0);
        QTest::newRow("unsigned") << QVariant(4000000000u) << "n" << QVariant(4000000000.0);
        QTest::newRow("64-bit") << QVariant(qlonglong(1) << 40) << "n" << QVariant(double(qlonglong(1) << 40));
        QTest::newRow("unsigned 64-bit") << QVariant(qulonglong(123456789)) << "n" << QVariant(123456789.0);
        QTest::newRow("double") << QVariant(2.5) << "n" << QVariant(2.5);
        // A whole number the file would keep as another goes in as its digits.
        const qulonglong two53 = qulonglong(1) << 53;
        // 2^53 = 9007199254740992 has exactly 16 digits and is a double, so a number cell keeps
        // it. From here on the rows probe two conditions at once: the integer must be a double,
        // and 16 significant digits must read back as that same double.
        QTest::newRow("unsigned 64-bit 2^53") << QVariant(two53) << "n" << QVariant(9007199254740992.0);
        QTest::newRow("64-bit -2^53") << QVariant(-qlonglong(two53)) << "n" << QVariant(-9007199254740992.0);
        // Eighteen digits long, but with one significant digit, so 16 are plenty. It is the value
        // that decides between number and text, not its length.
        QTest::newRow("unsigned 64-bit 10^17") << QVariant(qulonglong(100000000000000000ULL)) << "n" << QVariant(1e17);
        // 9007199254740993 lies halfway between two doubles and would read back as
        // 9007199254740992, so it goes in as text. The negative row below is its mirror image.
        QTest::newRow("unsigned 64-bit 2^53 + 1")
            << QVariant(two53 + 1) << "s" << QVariant(QStringLiteral("9007199254740993"));
        QTest::newRow("64-bit -(2^53 + 1)")
            << QVariant(-qlonglong(two53) - 1) << "s" << QVariant(QStringLiteral("-9007199254740993"));
        QTest::newRow("unsigned 64-bit near the top")
            << QVariant(qulonglong(18446744073709551557ULL)) << "s" << QVariant(QStringLiteral("18446744073709551557"));
        // 2^54 is a double, yet its 16-digit form stands for 18014398509481980, which is another
        // double, 4 less. Being exact in memory is therefore not enough to become a number cell.
        QTest::newRow("unsigned 64-bit 2^54, a double of 17 digits")
            << QVariant(two53 * 2) << "s" << QVariant(QStringLiteral("18014398509481984"));
        // -2^63 is a double, and the file's 16 digits read back as it.
        QTest::newRow("64-bit minimum")
            << QVariant(std::numeric_limits<qlonglong>::min()) << "n" << QVariant(-9223372036854775808.0);
        QTest::newRow("boolean is text") << QVariant(true) << "s" << QVariant(QStringLiteral("true"));
        QTest::newRow("numeric text stays text")
            << QVariant(QStringLiteral("000123")) << "s" << QVariant(QStringLiteral("000123"));
        QTest::newRow("date is text") << QVariant(QDate(2026, 12, 12)) << "s" << QVariant(QStringLiteral("2026-12-12"));
        QTest::newRow("utf-8 text") << QVariant(QStringLiteral("Счётчик \u26A0")) << "s"
                                    << QVariant(QStringLiteral("Счётчик \u26A0"));
        // write() still returns true for an invalid value; the dump then finds no cell, which
        // shows as an empty type and a null value.
        QTest::newRow("invalid writes nothing") << QVariant() << "" << QVariant();
    }
    void cellsByValueType()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QVariant, read);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("cells.xlsx"), QStringLiteral("Cells"));
        // Row and column count from zero here while the dump takes sheet references, so row 1,
        // column 2 is read back as C2.
        QVERIFY(book.write(value, 1, 2, nullptr));
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("cells.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.cellType(0, QStringLiteral("C2")), type);
        QCOMPARE(dump.cell(0, QStringLiteral("C2")), read);
    }

    // On a desktop whose numbers have a decimal comma the file still holds
    // its numbers, moments, widths and margins in its own notation: another
    // reader opens it, even a book of texts only.
    void formatsNotationUnderACommaLocale_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("read");
        // The width is the number of characters of the value's text: 1234.567 has 8, 1.5e-07 has 7
        // and 2026-12-12 10:30:15 has 19. A decimal comma must not change it.
        QTest::addColumn<int>("width");
        QTest::newRow("fraction") << QVariant(1234.567) << "n" << QVariant(1234.567) << 8;
        QTest::newRow("negative fraction") << QVariant(-0.125) << "n" << QVariant(-0.125) << 6;
        QTest::newRow("fraction with an exponent") << QVariant(1.5e-7) << "n" << QVariant(1.5e-7) << 7;
        QTest::newRow("whole number") << QVariant(42) << "n" << QVariant(42.0) << 2;
        QTest::newRow("moment within its day")
            << QVariant(QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15))) << "d"
            << QVariant(QStringLiteral("2026-12-12 10:30:15")) << 19;
        QTest::newRow("texts only") << QVariant(QStringLiteral("1234,567")) << "s"
                                    << QVariant(QStringLiteral("1234,567")) << 8;
    }
    void formatsNotationUnderACommaLocale()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QVariant, read);
        QFETCH(int, width);
        // Declared before the book and alive to the end of the slot, so formatting the cells and
        // saving the workbook both run under the comma locale. Setting it later would leave part
        // of the number output untested.
        const TestSupport::CommaLocale commaNumbers;
        // Without a usable locale the row is skipped with the reason, since nothing about the book
        // could be concluded from it.
        if (!commaNumbers.isValid())
            QSKIP(qPrintable(commaNumbers.error()));
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("comma.xlsx"), QStringLiteral("Comma"));
        QVERIFY(book.write(value, 1, 2, nullptr));
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("comma.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.cellType(0, QStringLiteral("C2")), type);
        QCOMPARE(dump.cell(0, QStringLiteral("C2")), read);
        QCOMPARE(dump.columnWidth(0, 2), width);
    }

    // Nothing the library would refuse reaches it, and a text that does not fit is cut visibly.
    void cellsTheFormatCannotHoldAsGiven_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("read");
        const QString longText(40000, QLatin1Char('x'));
        const QString longCyrillic(40000, QChar(0x0416));
        QTest::newRow("NaN") << QVariant(qQNaN()) << QStringLiteral("nan");
        QTest::newRow("infinity") << QVariant(qInf()) << QStringLiteral("inf");
        QTest::newRow("minus infinity") << QVariant(-qInf()) << QStringLiteral("-inf");
        // A cell holds at most 32767 characters. The cut keeps 32766 and puts the ellipsis in the
        // last place, so the result fills the limit exactly and a reader sees that text is gone.
        QTest::newRow("40,000 characters") << QVariant(longText) << longText.left(32766) + QChar(0x2026);
        // A Cyrillic letter takes two bytes in UTF-8. Keeping 32766 letters here shows that the
        // limit is counted in characters; counted in bytes, about half as many would be left.
        QTest::newRow("40,000 Cyrillic letters")
            << QVariant(longCyrillic) << longCyrillic.left(32766) + QChar(0x2026);
        // Exactly at the limit: the text must come back without an ellipsis, which pins the
        // comparison against an error by one.
        const QString exact(32767, QLatin1Char('y'));
        QTest::newRow("32,767 characters kept whole") << QVariant(exact) << exact;
    }
    void cellsTheFormatCannotHoldAsGiven()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, read);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("odd.xlsx"), QStringLiteral("Odd"));
        QVERIFY(book.write(value, 0, 0, nullptr));
        // The span covers A3 to C3. Merged cells go through another call than plain ones, so the
        // same value is sent both ways and must be turned into the same text.
        book.writeSpan(value, 2, 0, 2, nullptr);
        // Asked before save(), so that a value refused while it was being written cannot hide
        // behind the result of saving.
        QCOMPARE(book.firstError(), 0);
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("odd.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.cellType(0, QStringLiteral("A1")), QStringLiteral("s"));
        QCOMPARE(dump.cell(0, QStringLiteral("A1")).toString(), read);
        QCOMPARE(dump.cell(0, QStringLiteral("A3")).toString(), read);
    }

    void columnWidthsFollowTheLongestLine()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("widths.xlsx"), QStringLiteral("First"));
        // The lines have 3, 12 and 1 characters. The longest counts, not the whole text, so column
        // 0 becomes 12 wide.
        book.write(QStringLiteral("abc\ntwelve chars\nx"), 0, 0, nullptr);
        book.write(QStringLiteral("short"), 1, 0, nullptr);                  // narrower: no change
        book.write(QString(300, QLatin1Char('w')), 0, 1, nullptr);           // clamped
        // 300 % 256 is 44, so a width store indexed by a single byte would mix these two columns
        // up. Their widths, 7 and 16, differ so that such a mix would show in the checks below.
        book.write(QStringLiteral("seven c"), 0, 300, nullptr);              // its own entry...
        book.write(QStringLiteral("forty-four's own"), 0, 44, nullptr);      // ...not shared with 300 % 256
        // Its 21 characters are spread over columns 3 to 5 and must not widen column 3 alone,
        // which the check for -1 below confirms.
        book.writeSpan(QStringLiteral("a merged text is wide"), 2, 3, 5, nullptr);
        // Widths belong to a sheet. Column 0 was 12 wide on the first one and must start afresh
        // here, ending at 4.
        book.addSheet(QStringLiteral("Second"));
        book.write(QStringLiteral("four"), 0, 0, nullptr);
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("widths.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.columnWidth(0, 0), 12);
        QCOMPARE(dump.columnWidth(0, 1), 255);
        QCOMPARE(dump.columnWidth(0, 300), 7);
        QCOMPARE(dump.columnWidth(0, 44), 16);
        QCOMPARE(dump.columnWidth(0, 3), -1);
        QCOMPARE(dump.columnWidth(1, 0), 4);
    }

    // A number's column is as wide as the number's text.
    void numberColumnWidths_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("negative int") << QVariant(-42) << 3;
        QTest::newRow("64-bit") << QVariant(qlonglong(-1234567890123)) << 14;
        QTest::newRow("whole double") << QVariant(999999.0) << 6;
        QTest::newRow("negative whole double") << QVariant(-999999.0) << 7;
        // The width follows the shortest text of the double, and for a million that is the
        // exponent form with 5 characters. 999999 above and 1234567 below stay plain digits,
        // because their exponent forms would be longer.
        QTest::newRow("a million has an exponent") << QVariant(1e6) << 5; // 1e+06
        QTest::newRow("more digits than zeros") << QVariant(1234567.0) << 7;
        QTest::newRow("fraction") << QVariant(-0.125) << 6;
        // The sign of a negative zero is not counted, so the width is that of a plain 0.
        QTest::newRow("negative zero") << QVariant(-0.0) << 1;
    }
    void numberColumnWidths()
    {
        QFETCH(QVariant, value);
        QFETCH(int, width);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("numbers.xlsx"), QStringLiteral("Numbers"));
        QVERIFY(book.write(value, 0, 0, nullptr));
        QCOMPARE(book.save(), 0);
        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("numbers.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.columnWidth(0, 0), width);
    }

    void sheetNamesAreNeverRefused()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const QString forty(40, QLatin1Char('L'));
        const QString cyrillic(35, QChar(0x0416));
        // The titles hit the rules for sheet names one by one: forbidden characters, the limit of
        // 31 characters, a name already in use, an empty name, and an apostrophe at either end.
        // Order matters, because a default name carries the number of the sheet and depends on the
        // names taken before it.
        const QStringList titles = {
            QStringLiteral("Data"),
            QStringLiteral("a:b/c*d\\e?f<g>h|i\"j"),
            forty,
            QStringLiteral("x[1]"),
            QStringLiteral("Data"),
            QStringLiteral("Sheet7"),
            QStringLiteral("y]"),
            QString(),
            QStringLiteral("'quoted'"),
            QString(30, QLatin1Char('q')) + QStringLiteral("'zzzz"),
            cyrillic,
        };
        // Characters that sanitizeSheetName() knows become blanks, while brackets are not among
        // them and lead to a default name. The sixth title takes Sheet7 literally, so the seventh
        // sheet moves on to Sheet8, and the shift carries through: the eighth becomes Sheet9, the
        // ninth Sheet10 and the tenth Sheet11. The tenth is cut to 30 letters and an apostrophe,
        // which a sheet name may not end with.
        const QStringList expected = {
            QStringLiteral("Data"),
            QStringLiteral("a b c d e f g h i j"),
            forty.left(31),
            QStringLiteral("Sheet4"),  // refused character: the default name
            QStringLiteral("Sheet5"),  // in use
            QStringLiteral("Sheet7"),
            QStringLiteral("Sheet8"),  // the default Sheet7 is taken
            QStringLiteral("Sheet9"),
            QStringLiteral("Sheet10"),
            QStringLiteral("Sheet11"), // cut to a name that ends with an apostrophe
            cyrillic.left(31),
        };
        // An empty name given to the constructor means no sheet at all, so the write that follows
        // has no place to go and returns false. An empty title given to addSheet() does make a
        // sheet, under a default name.
        Utils::ExcelBook book(QStringLiteral("names.xlsx"), QString());
        QVERIFY(!book.write(QStringLiteral("no sheet yet")));
        for (int i = 0; i < titles.size(); ++i) {
            // The row is moved away on purpose: addSheet() has to bring it back to 0. Otherwise
            // write(i) would land in A6 and the read of A1 at the end would fail.
            book.setCurrentRow(5);
            book.addSheet(titles.at(i));
            QCOMPARE(book.currentRow(), 0);
            QVERIFY(book.write(i));
        }
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("names.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.sheetNames(), expected);
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(dump.cell(i, QStringLiteral("A1")), QVariant(double(i)));
    }

    void sanitizeSheetName()
    {
        // The nine characters before the bracket each become one blank, in place, so the length of
        // the text stays the same. Brackets are left alone, which is why a title such as x[1]
        // needs a default name.
        QString text = QStringLiteral("\\/:*?<>|\"[ok]");
        Utils::ExcelBook::sanitizeSheetName(text);
        QCOMPARE(text, QStringLiteral("         [ok]"));
    }

    void mergedAndPlainWrites()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("merge.xlsx"), QStringLiteral("Merge"));
        book.writeSpan(QStringLiteral("span 0..0"), 0, 0, 0, nullptr);
        // The arguments are first row, first column, last row and last column. A last row of 0
        // lies above first row 2, so nothing is merged and the text goes to A3 alone.
        book.writeRange(QStringLiteral("range row 0"), 2, 0, 0, 5, nullptr);
        book.writeSpan(QStringLiteral("four columns"), 4, 0, 3, book.format(2));
        book.writeRange(12, 6, 1, 8, 2, nullptr);
        // First and last column are equal. A merge needs at least two cells, so this must come out
        // as a plain cell in C11 and not appear in the list of merged ranges.
        book.writeSpan(QStringLiteral("one cell"), 10, 2, 2, nullptr);
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("merge.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // The complete list is compared: of the five writes only the two that cover several cells
        // may leave a merge.
        QCOMPARE(dump.merged(0), QStringList({QStringLiteral("A5:D5"), QStringLiteral("B7:C9")}));
        QCOMPARE(dump.cell(0, QStringLiteral("A1")), QVariant(QStringLiteral("span 0..0")));
        QCOMPARE(dump.cell(0, QStringLiteral("A3")), QVariant(QStringLiteral("range row 0")));
        QCOMPARE(dump.cell(0, QStringLiteral("A5")), QVariant(QStringLiteral("four columns")));
        // A merged value is text.
        QCOMPARE(dump.cellType(0, QStringLiteral("B7")), QStringLiteral("s"));
        QCOMPARE(dump.cell(0, QStringLiteral("B7")), QVariant(QStringLiteral("12")));
        QCOMPARE(dump.cell(0, QStringLiteral("C11")), QVariant(QStringLiteral("one cell")));
    }

    void formatsAndRows()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("f.xlsx"), QStringLiteral("F"));
        // The ready-made formats have the indices 0 to 2 and are distinct objects. An index
        // outside that range on either side gives a null pointer.
        QVERIFY(book.format(0) && book.format(1) && book.format(2));
        QVERIFY(book.format(0) != book.format(1) && book.format(1) != book.format(2));
        QCOMPARE(book.format(3), nullptr);
        QCOMPARE(book.format(-1), nullptr);
        QVERIFY(book.addFormat());
        book.setCurrentRow(3);
        book.skipRows(2);
        QCOMPARE(book.currentRow(), 5);
        // Writing does not move the current row. Both texts land in row 5, the first in column A
        // and the second in column C, and only skipRows(), setCurrentRow(), addSheet() or a table
        // change the position.
        book.write(QStringLiteral("at 5"), book.addFormat());
        book.write(QStringLiteral("at 5, col 2"), 2, nullptr);
        QCOMPARE(book.currentRow(), 5);
        QCOMPARE(book.save(), 0);
        // After save the book is closed for writing.
        QVERIFY(!book.write(QStringLiteral("late")));
        // A second save() must report an error and not repeat the earlier success, since the
        // workbook has already been closed.
        QVERIFY(book.save() != 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("f.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.cell(0, QStringLiteral("A6")), QVariant(QStringLiteral("at 5")));
        QCOMPARE(dump.cell(0, QStringLiteral("C6")), QVariant(QStringLiteral("at 5, col 2")));
    }

    void models()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        QStandardItemModel titled(2, 2);
        titled.setHorizontalHeaderLabels({QStringLiteral("Energy"), QStringLiteral("Note")});
        titled.setVerticalHeaderLabels({QStringLiteral("T1"), QStringLiteral("T2")});
        for (int row = 0; row < 2; ++row) {
            auto* energy = new QStandardItem(QStringLiteral("%1 kWh").arg(row + 1));
            energy->setData(row + 1.5, Qt::UserRole); // the raw number wins over the display text
            titled.setItem(row, 0, energy);
            titled.setItem(row, 1, new QStandardItem(QStringLiteral("n%1").arg(row)));
        }
        BareModel bare;
        EmptyDefaultModel empty;

        Utils::ExcelBook book(QStringLiteral("model.xlsx"), QStringLiteral("Model"));
        // writeModel() starts at the current row and leaves it just below the table. From row 2 a
        // header and two rows lead to 5, the two rows without a header to 7, and the lone header
        // of the empty model to 8.
        book.setCurrentRow(2);
        QVERIFY(book.writeModel(&titled));
        QCOMPARE(book.currentRow(), 5);
        QVERIFY(book.writeModel(&bare));
        QCOMPARE(book.currentRow(), 7);
        QVERIFY(book.writeModel(&empty));
        QCOMPARE(book.currentRow(), 8);
        // A null model is turned down without harming the book, which still saves with 0
        // afterwards.
        QVERIFY(!book.writeModel(nullptr));
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("model.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        const QMap<QString, QVariant> expected = {
            // titled model: header row 2, row titles in column A
            {QStringLiteral("B3"), QStringLiteral("Energy")},
            {QStringLiteral("C3"), QStringLiteral("Note")},
            {QStringLiteral("A4"), QStringLiteral("T1")},
            {QStringLiteral("B4"), 1.5},
            {QStringLiteral("C4"), QStringLiteral("n0")},
            {QStringLiteral("A5"), QStringLiteral("T2")},
            {QStringLiteral("B5"), 2.5},
            {QStringLiteral("C5"), QStringLiteral("n1")},
            // bare model: no header, no titles, first cell in column A
            {QStringLiteral("A6"), 0.0},
            {QStringLiteral("B6"), 1.0},
            {QStringLiteral("A7"), 10.0},
            {QStringLiteral("B7"), 11.0},
            // no rows, default headers: titles 1..3 shifted one column right
            {QStringLiteral("B8"), 1.0},
            {QStringLiteral("C8"), 2.0},
            {QStringLiteral("D8"), 3.0},
        };
        // Comparing the whole list of references also catches cells that should not exist, such as
        // a value in A3, the corner between the column titles and the row titles. Both lists are
        // sorted so that the order in which the dump reports cells does not matter.
        QStringList refs = dump.cellRefs(0);
        refs.sort();
        QStringList expectedRefs = expected.keys();
        expectedRefs.sort();
        QCOMPARE(refs, expectedRefs);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(dump.cell(0, it.key()), it.value());
    }

    // A model's moments become date cells, by the clock of the local zone: an
    // hour it skips stays text, also in a long table.
    void modelMomentsByTheLocalClock()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        // The zone is one hour ahead of UTC, with summer time from the last Sunday of March at
        // 02:00 to the last Sunday of October at 03:00. In 2024 these are 31 March and 27 October.
        // It must be in force before writeModel(), because MomentModel converts its texts only
        // when a cell is asked for.
        const TestSupport::DesktopZone central("CET-1CEST,M3.5.0,M10.5.0/3");
        // The clock jumps from 01:59:59 to 03:00:00 on 31 March, so 02:30 on that day never
        // happened and stays text, while its neighbours become dates. 02:30 on 27 October happens
        // twice, yet the clock did show it, so it is a date.
        MomentModel moments({QStringLiteral("31.03.2024 01:59:59"), QStringLiteral("31.03.2024 02:30:00"),
                              QStringLiteral("31.03.2024 03:00:00"), QStringLiteral("27.10.2024 02:30:00"),
                              QStringLiteral("15.07.2024 12:00:00")});
        Utils::ExcelBook book(QStringLiteral("moments.xlsx"), QStringLiteral("Moments"));
        QVERIFY(book.writeModel(&moments));
        QCOMPARE(book.save(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("moments.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // Type and value as the reader gives them: a date cell as its moment.
        const QVector<QPair<QString, QString>> expected = {
            {QStringLiteral("d"), QStringLiteral("2024-03-31 01:59:59")},
            {QStringLiteral("s"), QStringLiteral("31.03.2024 02:30:00")},
            {QStringLiteral("d"), QStringLiteral("2024-03-31 03:00:00")},
            {QStringLiteral("d"), QStringLiteral("2024-10-27 02:30:00")},
            {QStringLiteral("d"), QStringLiteral("2024-07-15 12:00:00")},
        };
        for (int row = 0; row < expected.size(); ++row) {
            // The model has no titles, so the first moment is already in row 1 of the sheet.
            const QString ref = QStringLiteral("A%1").arg(row + 1);
            QCOMPARE(dump.cellType(0, ref), expected.at(row).first);
            QCOMPARE(dump.cell(0, ref).toString(), expected.at(row).second);
        }
    }

    void saveReplacesTheTargetUnderItsOwnName()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("out")));
        // A left-over of another program's name is not ours to delete.
        QFile stray(QStringLiteral("temp.xlsx"));
        QVERIFY(stray.open(QIODevice::WriteOnly) && stray.write("keep") == 4);
        stray.close();
        // A colon is replaced in a sheet name but is an ordinary character in a file name here.
        // The target must keep it, and leftovers() below would list a file saved under an altered
        // name.
        const QString target = folder.filePath(QStringLiteral("out/a:b.xlsx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();

        {
            // The inner scope ends the book before the folder is listed, so the check for
            // leftovers also covers what its destructor has to clear away.
            Utils::ExcelBook book(target, QStringLiteral("New"));
            book.write(QStringLiteral("new"));
            QCOMPARE(book.save(), 0);
        }
        TestSupport::XlsxDump dump(target);
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.cell(0, QStringLiteral("A1")), QVariant(QStringLiteral("new")));
        QCOMPARE(leftovers(folder.filePath(QStringLiteral("out")), QStringLiteral("a:b.xlsx")), QStringList());
        QCOMPARE(contents(QStringLiteral("temp.xlsx")), QByteArray("keep"));
    }

    void bookWithoutSaveLeavesNothing()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        {
            // Without save() it is the destructor that must remove what the book put on disk,
            // hence the scope. The list below is taken with nothing to keep, so even never.xlsx
            // itself would fail the test.
            Utils::ExcelBook book(QStringLiteral("never.xlsx"), QStringLiteral("S"));
            book.write(1);
        }
        QCOMPARE(leftovers(folder.path(), QString()), QStringList());
    }

    void failedSaveKeepsTheTarget_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("unwritable folder") << "folder";
        QTest::newRow("read-only target") << "read-only";
        QTest::newRow("workbook cannot be closed") << "close";
        QTest::newRow("target is a folder") << "directory";
    }
    void failedSaveKeepsTheTarget()
    {
        QFETCH(QString, how);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("out")));
        const QString outPath = folder.filePath(QStringLiteral("out"));
        const QString target = outPath + QStringLiteral("/report.xlsx");
        if (how == QLatin1String("directory")) {
            // A folder under the target's name cannot be replaced by a file, so the save has to
            // fail at its last step, with the workbook itself already fine.
            QVERIFY(QDir().mkdir(target));
        } else {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
            old.close();
        }
        // Replacing a file by renaming needs rights on its folder, not on the file, so the system
        // alone would let a read-only target be replaced. The book must fail nevertheless.
        if (how == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Traversable by the lesser user, writable by nobody.
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
        // Done after the old file was created in the folder, since from here on not even the owner
        // may add or remove entries in it.
        if (how == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(outPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));

        int result = 0;
        {
            // Declared before the book, so the lesser rights hold while the book is created, saved
            // and destroyed, and end after it. It is a pointer because only one row needs it; the
            // others run with the rights of the test itself.
            std::unique_ptr<WithoutRootRights> lesser;
            if (how == QLatin1String("folder"))
                lesser.reset(new WithoutRootRights);
            Utils::ExcelBook book(target, QStringLiteral("S"));
            book.write(QStringLiteral("new"));
            if (how == QLatin1String("close")) {
                // The book's own temporary file turns into a folder: the library
                // cannot write the workbook.
                const QStringList temporary = leftovers(outPath, QStringLiteral("report.xlsx"));
                // Exactly one extra entry shows that the book works on a temporary file beside the
                // target before save() is called. Its name is taken from the folder because the
                // test does not know it.
                QCOMPARE(temporary.size(), 1);
                const QString path = outPath + QLatin1Char('/') + temporary.first();
                QVERIFY(QFile::remove(path));
                QVERIFY(QDir().mkdir(path));
            }
            result = book.save();
        }
        // Write access returns before the first check that could leave the slot, so that the
        // temporary folder can be deleted even after a failure.
        QFile::setPermissions(outPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(result != 0);
        if (how == QLatin1String("directory"))
            QVERIFY(QFileInfo(target).isDir());
        else
            QCOMPARE(contents(target), QByteArray("old"));
        QStringList rest = leftovers(outPath, QStringLiteral("report.xlsx"));
        if (how == QLatin1String("close")) {
            QCOMPARE(rest.size(), 1); // the folder put in the way
            QVERIFY(QDir(outPath + QLatin1Char('/') + rest.first()).removeRecursively());
            rest.clear();
        }
        QCOMPARE(rest, QStringList());
    }

    // A table that ends past the sheet's last row or column is refused
    // before a cell of it is asked for: the file already there stays, and
    // the book says why. One that ends on the last row goes whole.
    void tableAtTheEndOfTheSheet_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QString>("refusal"); // empty: the table fits
        // Rows count from zero, so the last one is LXW_ROW_MAX - 1. A titled table spends one row
        // on its header: from Last - 3 the header takes that row and 3 rows are left, so 3 fit and
        // 4 are refused with a room of 3. Untitled, the same 3 rows fit from Last - 2.
        constexpr int Last = LXW_ROW_MAX - 1;
        QTest::newRow("titled, ends on the last row") << Last - 3 << 3 << 2 << true << QString();
        QTest::newRow("titled, one row past") << Last - 3 << 4 << 2 << true << tooLongTableText(4, 3);
        QTest::newRow("titled, ten rows past") << Last - 3 << 13 << 2 << true << tooLongTableText(13, 3);
        QTest::newRow("untitled, ends on the last row") << Last - 2 << 3 << 2 << false << QString();
        QTest::newRow("untitled, one row past") << Last - 2 << 4 << 2 << false << tooLongTableText(4, 3);
        // A model without rows still writes its header, and one row is all it needs, so the very
        // last row of the sheet is enough.
        QTest::newRow("header alone on the last row") << Last << 0 << 2 << true << QString();
        QTest::newRow("from the first row, one row past")
            << 0 << int(LXW_ROW_MAX) << 1 << true << tooLongTableText(LXW_ROW_MAX, LXW_ROW_MAX - 1);
        QTest::newRow("from the first row, ten rows past")
            << 0 << int(LXW_ROW_MAX) + 10 << 1 << false << tooLongTableText(LXW_ROW_MAX + 10, LXW_ROW_MAX);
        QTest::newRow("untitled, ends on the last column") << 5 << 1 << int(LXW_COL_MAX) << false << QString();
        // The row titles take the first column.
        QTest::newRow("titled, one column past") << 5 << 1 << int(LXW_COL_MAX) << true << beyondSheet;
    }
    void tableAtTheEndOfTheSheet()
    {
        QFETCH(int, firstRow);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, titled);
        QFETCH(QString, refusal);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const QByteArray before = saveEarlierExport(QStringLiteral("table.xlsx"));
        QVERIFY(!before.isEmpty());

        LongTableModel model(rows, columns, titled);
        int result = 0;
        int endRow = 0;
        {
            Utils::ExcelBook book(QStringLiteral("table.xlsx"), QStringLiteral("Table"));
            book.setCurrentRow(firstRow);
            // Unlike a single cell past the sheet, a table that does not fit makes the call itself
            // return false. The same refusal is then seen in firstError(), in refusal() and,
            // below, in the result of save().
            QCOMPARE(book.writeModel(&model), refusal.isEmpty());
            QCOMPARE(book.firstError(), refusal.isEmpty() ? 0 : int(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
            QCOMPARE(book.refusal(), refusal);
            endRow = book.currentRow();
            result = book.save();
        }
        if (!refusal.isEmpty()) {
            // Zero shows that the size was checked up front. For a table of a million rows,
            // finding out while writing would mean computing nearly all of it first.
            QCOMPARE(model.cellsAsked(), 0);
            QCOMPARE(result, int(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
            QCOMPARE(contents(QStringLiteral("table.xlsx")), before);
            QCOMPARE(leftovers(folder.path(), QStringLiteral("table.xlsx")), QStringList());
            return;
        }
        // For the titled table that just fits, 1048572 + 1 + 3 gives 1048576, one past the last
        // row index. The current row may stand there as long as nothing more is written.
        QCOMPARE(endRow, firstRow + (titled ? 1 : 0) + rows);
        QCOMPARE(result, 0);
        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("table.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        const int offset = titled ? 1 : 0;
        // The last header and, below, the last cell are enough to place the table. With 3 rows and
        // 2 titled columns from row 1048572 these are H1 in C1048573 and r2c1 in C1048576.
        if (titled)
            QCOMPARE(dump.cell(0, cellRef(firstRow, offset + columns - 1)),
                     QVariant(QStringLiteral("H%1").arg(columns - 1)));
        if (rows > 0)
            QCOMPARE(dump.cell(0, cellRef(endRow - 1, offset + columns - 1)),
                     QVariant(QStringLiteral("r%1c%2").arg(rows - 1).arg(columns - 1)));
        // The header row and title column enlarge the table by one each way, and their shared
        // corner stays empty. Titled, 3 rows and 2 columns give 4 * 3 - 1 = 11 cells; untitled
        // they give 6.
        QCOMPARE(dump.cellRefs(0).size(), (rows + offset) * (columns + offset) - offset);
    }

    // A cell, span or range past the sheet fails the book; the last cell of
    // the sheet is written.
    void cellAtTheEndOfTheSheet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fits");
        QTest::newRow("the last cell") << "last cell" << true;
        QTest::newRow("a cell below the last row") << "below" << false;
        QTest::newRow("a cell right of the last column") << "right" << false;
        QTest::newRow("a span past the last column") << "span" << false;
        QTest::newRow("a range past the last row") << "range" << false;
    }
    void cellAtTheEndOfTheSheet()
    {
        QFETCH(QString, how);
        QFETCH(bool, fits);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const QByteArray before = saveEarlierExport(QStringLiteral("cells.xlsx"));
        QVERIFY(!before.isEmpty());

        constexpr int LastRow = LXW_ROW_MAX - 1;
        constexpr int LastColumn = LXW_COL_MAX - 1;
        int result = 0;
        {
            Utils::ExcelBook book(QStringLiteral("cells.xlsx"), QStringLiteral("Cells"));
            // The write calls return true even when the place lies past the sheet, so a caller
            // learns of it from refusal() or from save(). The span and the range begin on the
            // sheet and only end beyond it, so checking their first cell would not be enough.
            if (how == QLatin1String("last cell"))
                QVERIFY(book.write(QStringLiteral("last"), LastRow, LastColumn, nullptr));
            else if (how == QLatin1String("below"))
                QVERIFY(book.write(QStringLiteral("below"), LastRow + 1, 0, nullptr));
            else if (how == QLatin1String("right"))
                QVERIFY(book.write(QStringLiteral("right"), 0, LastColumn + 1, nullptr));
            else if (how == QLatin1String("span"))
                QVERIFY(book.writeSpan(QStringLiteral("span"), 0, LastColumn - 1, LastColumn + 1, nullptr));
            else
                QVERIFY(book.writeRange(QStringLiteral("range"), LastRow, 0, LastRow + 1, 1, nullptr));
            QCOMPARE(book.refusal(), fits ? QString() : beyondSheet);
            result = book.save();
        }
        if (!fits) {
            QCOMPARE(result, int(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
            QCOMPARE(contents(QStringLiteral("cells.xlsx")), before);
            QCOMPARE(leftovers(folder.path(), QStringLiteral("cells.xlsx")), QStringList());
            return;
        }
        QCOMPARE(result, 0);
        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("cells.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // Column index 16383 is XFD and row index 1048575 is row 1048576. The full list is
        // compared, so the text must be the only cell in the book.
        QCOMPARE(dump.cellRefs(0), QStringList(QStringLiteral("XFD1048576")));
        QCOMPARE(dump.cell(0, QStringLiteral("XFD1048576")), QVariant(QStringLiteral("last")));
    }

    // The library writes each part of the package through a temporary file of
    // its own and does not see a write there fail; a disk that fills midway
    // must neither be reported as saved nor cost the file already there.
    void fillingDiskKeepsTheTarget_data()
    {
        // The last sheet has its own number of rows, so one row can make the last part the only
        // large one. The packageFits column says whether the finished, compressed file stays below
        // the limit.
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastRows");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<bool>("packageFits");
        // Each book is far beyond the limit as text. In the first three one
        // part alone is, while the package compresses to less; in the last no
        // part is, only the package.
        QTest::newRow("a sheet cut") << 1 << 0 << 1000 << "numbers" << true;
        QTest::newRow("the last sheet cut") << 3 << 10 << 1000 << "numbers" << true;
        // Ten texts of 10,000 characters make 100,000 in the part for shared texts, more than the
        // limit of 65,536. The sheet itself stays tiny, as it only refers to them.
        QTest::newRow("the shared texts cut") << 1 << 0 << 1 << "long texts" << true;
        QTest::newRow("the package cut") << 12 << 120 << 120 << "random numbers" << false;
    }
    void fillingDiskKeepsTheTarget()
    {
        QFETCH(int, sheets);
        QFETCH(int, rows);
        QFETCH(int, lastRows);
        QFETCH(QString, cells);
        QFETCH(bool, packageFits);
        constexpr rlim_t Limit = 64 * 1024;
        constexpr int Columns = 10;
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("out")) && QDir().mkdir(QStringLiteral("tmp")));
        const QString outPath = folder.filePath(QStringLiteral("out"));
        const QString target = outPath + QStringLiteral("/report.xlsx");
        const auto fill = [&](Utils::ExcelBook& book) {
            // Created anew with the same seed in each call, so both books receive identical
            // numbers. The size of the first saved file therefore holds for the second one too.
            QRandomGenerator numbers(7);
            for (int sheet = 0; sheet < sheets; ++sheet) {
                if (sheet > 0)
                    book.addSheet(QStringLiteral("S%1").arg(sheet + 1));
                for (int row = 0, count = sheet == sheets - 1 ? lastRows : rows; row < count; ++row) {
                    for (int column = 0; column < Columns; ++column) {
                        // Row numbers repeat across the columns and compress well, which lets a
                        // sheet's text exceed the limit while the package stays below it.
                        QVariant value = row;
                        // Each column repeats a letter of its own, a to j. Equal texts would be
                        // stored once as a shared text, and 10,000 characters alone would not
                        // reach the limit.
                        if (cells == QLatin1String("long texts"))
                            value = QString(10000, QChar('a' + column));
                        else if (cells == QLatin1String("random numbers"))
                            value = numbers.generateDouble(); // digits that hardly compress
                        book.write(value, row, column, nullptr);
                    }
                }
            }
        };
        QByteArray old;
        {
            // The report saved before, the only copy of what it holds: the
            // same book, with room to spare.
            Utils::ExcelBook before(target, QStringLiteral("Before"));
            fill(before);
            QCOMPARE(before.save(), 0);
            old = contents(target);
        }
        // Guards the premise of the row: if the package were larger or smaller than planned, the
        // limit would strike another step of the save than the row is named after.
        QCOMPARE(old.size() < int(Limit), packageFits);

        int result = 0;
        {
            // Set before the book exists and undone after it is gone, so the library's temporary
            // files land in tmp, where the last check can look for them.
            const LibraryTemporaryFolder libraryTemporary(folder.filePath(QStringLiteral("tmp")));
            Utils::ExcelBook book(target, QStringLiteral("After"));
            fill(book);
            QCOMPARE(book.firstError(), 0);
            // The limit starts after filling and, being declared last, ends before the book is
            // destroyed. It therefore applies to save() alone, and the error check above has
            // already ruled out trouble from the writes.
            const TestSupport::FileSizeLimit full(Limit);
            QVERIFY(full.isValid());
            result = book.save();
        }
        // The exact code is left open, because the rows fail at different steps. What counts is
        // that the save does not pass as a success and that the old report keeps its bytes.
        QVERIFY(result != 0);
        QCOMPARE(contents(target), old);
        QCOMPARE(leftovers(outPath, QStringLiteral("report.xlsx")), QStringList());
        // Nothing is exempt in this folder: the library's temporary files must be gone after a
        // failed save as well.
        QCOMPARE(leftovers(folder.filePath(QStringLiteral("tmp")), QString()), QStringList());
    }
};

KALVIO_TEST(ExcelBookTest)
#include "tst_ExcelBookTest.moc"
