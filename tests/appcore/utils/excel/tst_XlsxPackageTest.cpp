/*
 * Runs Utils::isWholeXlsx over packages held in memory and compares its verdict with the expected
 * one. One package is a real workbook, saved once through ExcelBook and kept in m_package;
 * damagedWorkbook copies it and spoils a single place found through the zip directory. The others
 * are put together by storedPackage, whose sizes and CRCs are right, so that the content of a part
 * or the lack of parts decides. The small helpers read and write the little-endian fields of the
 * zip records by offset.
 */
#include "ExcelBook.h"
#include "TestMain.h"
#include "WorkingFolder.h"
#include "XlsxPackage.h"

#include <QFile>
#include <QVector>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

// Lengths of the fixed parts of the zip records; names, extra fields and comments come after them
// and are counted separately.
constexpr int EndRecordSize = 22;
constexpr int DirectoryEntrySize = 46;
constexpr int LocalHeaderSize = 30;

// Works at odd offsets and on a host of either byte order. There is no range check: at + 2 must
// not pass the end of bytes.
int number16At(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// A value from 0x80000000 up would come out negative; the packages here are far below that.
int number32At(const QByteArray& bytes, int at)
{
    return int(qFromLittleEndian<quint32>(bytes.constData() + at));
}

// The non-const data() detaches the array first, so writing into a copy leaves the array it was
// copied from unchanged.
void put32At(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Where the directory describes the part; -1 when it has no such part.
int directoryEntryOf(const QByteArray& package, const QByteArray& name)
{
    // The end record is taken to be the last 22 bytes, which holds only for a package without an
    // archive comment. Its field at 10 is the number of entries, the one at 16 the offset of the
    // directory.
    const int end = package.size() - EndRecordSize;
    int at = number32At(package, end + 16);
    for (int entry = number16At(package, end + 10); entry > 0; --entry) {
        const int nameLength = number16At(package, at + 28);
        if (package.mid(at + DirectoryEntrySize, nameLength) == name)
            return at;
        // The right side is worked out with the old offset, so the lengths of the extra field (30)
        // and comment (32) belong to the entry being left. A 24-byte name with neither moves on by
        // 46 + 24 = 70.
        at += DirectoryEntrySize + nameLength + number16At(package, at + 30) + number16At(package, at + 32);
    }
    return -1;
}

// A package of parts stored as they are, each with its true size and CRC.
QByteArray storedPackage(const QVector<QPair<QByteArray, QByteArray>>& parts)
{
    QByteArray files;
    QByteArray directory;
    for (const auto& part : parts) {
        // The inner call gives zlib's starting value, the outer one runs the part's bytes through
        // it.
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0),
                                          reinterpret_cast<const Bytef*>(part.second.constData()),
                                          uInt(part.second.size())));
        // The zero fill also sets method 0, stored, and an extra field of no length. That is why
        // both size fields below take the same number.
        QByteArray local(LocalHeaderSize, '\0');
        put32At(local, 0, 0x04034b50);
        put32At(local, 14, crc);
        put32At(local, 18, quint32(part.second.size()));
        put32At(local, 22, quint32(part.second.size()));
        qToLittleEndian(quint16(part.first.size()), local.data() + 26);
        QByteArray entry(DirectoryEntrySize, '\0');
        put32At(entry, 0, 0x02014b50);
        put32At(entry, 16, crc);
        put32At(entry, 20, quint32(part.second.size()));
        put32At(entry, 24, quint32(part.second.size()));
        qToLittleEndian(quint16(part.first.size()), entry.data() + 28);
        // Must be read before files grows: it is the offset of this part's local header. The first
        // part gets 0; after an 11-byte name with 100 bytes of data the second gets 30 + 11 + 100
        // = 141.
        put32At(entry, 42, quint32(files.size()));
        files += local + part.first + part.second;
        directory += entry + part.first;
    }
    QByteArray end(EndRecordSize, '\0');
    put32At(end, 0, 0x06054b50);
    qToLittleEndian(quint16(parts.size()), end.data() + 8);
    qToLittleEndian(quint16(parts.size()), end.data() + 10);
    put32At(end, 12, quint32(directory.size()));
    // The directory follows the files directly, so their total size is its offset. With no parts
    // the result is the bare 22-byte end record.
    put32At(end, 16, quint32(files.size()));
    return files + directory + end;
}

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

} // namespace

// The check a saved workbook passes before it replaces the target.
class XlsxPackageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests and skips them if it fails, so they can rely
    // on m_package being filled.
    void initTestCase()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        Utils::ExcelBook book(QStringLiteral("book.xlsx"), QStringLiteral("Sheet"));
        for (int row = 0; row < 50; ++row)
            book.write(QStringLiteral("row %1").arg(row), row, 0, nullptr);
        QCOMPARE(book.save(), 0);
        QFile file(folder.filePath(QStringLiteral("book.xlsx")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes outlive the folder, which goes away at the end of this function.
        m_package = file.readAll();
        // Offset 0 is impossible because local headers stand before the directory. damagedWorkbook
        // uses the offset without checking it again for -1.
        QVERIFY(directoryEntryOf(m_package, "xl/worksheets/sheet1.xml") > 0);
    }

    void damagedWorkbook_data()
    {
        // The key picks a branch in damagedWorkbook. "none" matches no branch and leaves the
        // package as saved.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("whole");
        QTest::newRow("as written") << "none" << true;
        QTest::newRow("last byte cut") << "cut" << false;
        QTest::newRow("a byte after the end record") << "appended" << false;
        QTest::newRow("directory moved") << "directory" << false;
        QTest::newRow("a byte of the sheet's data changed") << "data" << false;
        QTest::newRow("the sheet's size recorded wrong") << "size" << false;
        QTest::newRow("the sheet's CRC recorded wrong") << "crc" << false;
        QTest::newRow("the sheet's local name changed") << "name" << false;
        QTest::newRow("the sheet's compressed size recorded short") << "packed" << false;
    }
    void damagedWorkbook()
    {
        QFETCH(QString, damage);
        QFETCH(bool, whole);
        QByteArray package = m_package;
        // The offsets are taken while the package is still undamaged; after a cut or a moved
        // directory they could not be found this way.
        const int sheet = directoryEntryOf(package, "xl/worksheets/sheet1.xml");
        const int local = number32At(package, sheet + 42);
        // The local header has its own name and extra lengths, which need not equal those in the
        // directory. With a header at 0, a 24-byte name and no extra field the data starts at 54.
        const int data = local + LocalHeaderSize + number16At(package, local + 26) + number16At(package, local + 28);
        const int packed = number32At(package, sheet + 20);
        const int directoryOffset = package.size() - EndRecordSize + 16;
        // Size, CRC and packed size are changed in the directory alone, the name in the local
        // header alone, so the two records disagree. The XOR in the data flips one bit, so that
        // byte is sure to differ from before.
        if (damage == QLatin1String("cut"))
            package.chop(1);
        else if (damage == QLatin1String("appended"))
            package.append('\0');
        else if (damage == QLatin1String("directory"))
            put32At(package, directoryOffset, quint32(number32At(package, directoryOffset) + 1));
        else if (damage == QLatin1String("data"))
            package[data + packed / 2] = char(package.at(data + packed / 2) ^ 0x10);
        else if (damage == QLatin1String("size"))
            put32At(package, sheet + 24, quint32(number32At(package, sheet + 24) + 1));
        else if (damage == QLatin1String("crc"))
            put32At(package, sheet + 16, quint32(number32At(package, sheet + 16)) ^ 1u);
        else if (damage == QLatin1String("name"))
            package[local + LocalHeaderSize] = 'y';
        else if (damage == QLatin1String("packed"))
            put32At(package, sheet + 20, quint32(packed - 1));
        QCOMPARE(Utils::isWholeXlsx(package), whole);
    }

    // A part cut short has the size and CRC of what is left of it: only its
    // end shows the cut.
    void partEnds_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<bool>("whole");
        const QByteArray sheet =
            declaration + "<worksheet xmlns=\"x\"><sheetData><row r=\"1\"/></sheetData></worksheet>";
        // White space after the root's end tag does not count as damage.
        QTest::newRow("whole") << QByteArray("xl/worksheets/sheet1.xml") << QByteArray(sheet + "\n") << true;
        // Dropping three characters leaves "</workshe" as the end.
        QTest::newRow("cut inside the root's end tag")
            << QByteArray("xl/worksheets/sheet1.xml") << sheet.left(sheet.size() - 3) << false;
        // What is left ends with "</sheetData>", a complete end tag but not the root's.
        QTest::newRow("cut after an inner end tag")
            << QByteArray("xl/worksheets/sheet1.xml") << sheet.left(sheet.indexOf("</worksheet>")) << false;
        QTest::newRow("relations cut")
            << QByteArray("_rels/.rels") << QByteArray(declaration + "<Relationships><Relationship/>") << false;
        QTest::newRow("no root") << QByteArray("xl/workbook.xml") << declaration << false;
        // The content is no complete image, yet the package passes: the look at a part's end does
        // not cover this name.
        QTest::newRow("other parts by size and CRC alone")
            << QByteArray("xl/media/image1.png") << QByteArray("\x89PNG cut") << true;
    }
    void partEnds()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, part);
        QFETCH(bool, whole);
        // The package holds this one part, so a true verdict also shows that a full set of
        // workbook parts is not required.
        QCOMPARE(Utils::isWholeXlsx(storedPackage({{name, part}})), whole);
    }

    void notAPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // A well-formed end record that counts zero parts is still refused.
        QTest::newRow("no parts") << storedPackage({});
        // Dropping the first byte leaves 21, one short of an end record.
        QTest::newRow("end record alone, cut") << storedPackage({}).mid(1);
        // Long enough to hold an end record, but without its signature.
        QTest::newRow("text") << QByteArray(100, 'x');
    }
    void notAPackage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Utils::isWholeXlsx(bytes));
    }

private:
    // Written by initTestCase alone; the tests work on copies.
    QByteArray m_package;
};

KALVIO_TEST(XlsxPackageTest)
#include "tst_XlsxPackageTest.moc"
