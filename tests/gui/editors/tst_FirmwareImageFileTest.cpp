/*
 * Exercises how the image transfer page takes a firmware file and codes its identifier, against a
 * simulated meter. The tests start the meter through the shared m_fw fixture before they build a
 * page on its core, since the meter's maker and firmware version decide how a file is judged.
 * Files are made by the fixture's image builders, sometimes damaged by the helpers below, and then
 * chosen through the page's own dialog. Answers to dialogs are queued before the click that opens
 * them, and cleanup fails a test that met a box it had not announced.
 */
#include "AppSettings.h"
#include "ByteStream.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "EditorImageTransfer.h"
#include "FirmwareFixture.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Firmware;

namespace {

// Builds the identifier text the page should show for a header. The CRC is printed in lowercase
// hex without padding, so 0x00ab12cd would read "0xab12cd".
QString recordText(const QString& type, int size, quint32 crc, int version)
{
    return QStringLiteral("Type: %1, size: %2, crc: 0x%3, project version: %4")
        .arg(type)
        .arg(size)
        .arg(crc, 0, 16)
        .arg(version);
}

// Works on its own copy, as the array is passed by value: the caller's image stays intact for
// further rows. The index must lie inside the array.
QByteArray withByte(QByteArray bytes, int at, char value)
{
    bytes[at] = value;
    return bytes;
}

// Overwrites four bytes at the offset, least significant first: 1001 is 0x3E9 and becomes E9 03 00
// 00. The array keeps its length, so the field can be made to disagree with the real file size.
QByteArray withSizeField(QByteArray bytes, int at, quint32 size)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(size >> (8 * i));
    return bytes;
}

} // namespace

class FirmwareImageFileTest : public QObject
{
    Q_OBJECT

    Meter m_fw;

    EditorMeter& m() { return m_fw.m(); }
    QSpinBox* sizeBox(QWidget* page) { return page->findChild<QSpinBox*>(QStringLiteral("spinBoxSize")); }
    QComboBox* coding(QWidget* page) { return page->findChild<QComboBox*>(QStringLiteral("comboBoxAsciiHex")); }

private slots:
    void cleanup()
    {
        // A test that fails before its meter is created leaves the pointer null, and m() must not
        // be used then.
        if (m_fw.meter)
            QCOMPARE(m().boxes.unexpected(), 0);
        m_fw.meter.reset();
        // The settings object is shared by the whole process, so a start mode set by one test
        // would otherwise carry over into the next.
        AppSettings::instance()->setStartModeForTests(0);
    }

    // The layout follows the meter's firmware, not the file: the same file
    // passes in its own layout and is refused in the other.
    void headerLayoutByFirmware_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("identifier"); // empty: refused as of an incorrect type

        const QByteArray fresh = newLayoutImage(1000, 3);
        const QByteArray old = oldLayoutImage(5000, 2);
        // The CRC covers the 960 bytes from 0x28 to the end of the file, 40 + 960 = 1000, and
        // leaves the header out. Type 3 is shown as "DLMS", type 2 in the next row as "modbus".
        QTest::newRow("2.0.0, new layout") << "2.0.0" << fresh
                                            << recordText("DLMS", 1000, DLMS::crc32(fresh.constData() + 0x28, 960), 261);
        QTest::newRow("1.18.0, old layout: CRC of the whole file")
            << "1.18.0" << old << recordText("modbus", 5000, DLMS::crc32(old.constData(), old.size()), 262);
        QTest::newRow("2.0.0, old-layout file") << "2.0.0" << old << QString();
        // The old layout keeps its size field at 0x1000, which is 4096, so a file of 1000 bytes
        // ends long before it.
        QTest::newRow("1.18.0, new-layout file too short") << "1.18.0" << fresh << QString();
    }
    void headerLayoutByFirmware()
    {
        QFETCH(QString, firmware);
        QFETCH(QByteArray, image);
        QFETCH(QString, identifier);
        QVERIFY(m_fw.start(QString::fromLatin1(EditorMeter::maker), firmware));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        // The last argument announces a refusal. It follows from the empty identifier column, so a
        // row states its outcome only once.
        QVERIFY(select(page, m(), writeFile(QStringLiteral("image.bin"), image), identifier.isEmpty()));
        if (identifier.isEmpty()) {
            QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Incorrect firmware type."));
            QVERIFY(page.image().isEmpty());
            QVERIFY(!button(&page, "pushButtonQuarnDownload")->isEnabled());
            return;
        }
        QCOMPARE(lineEdit(&page, "lineEditIdentifier")->text(), identifier);
        QCOMPARE(page.image(), image);
        // The size shown is that of the whole file, header included: 1000 and not 960.
        QCOMPARE(sizeBox(&page)->value(), image.size());
        QVERIFY(button(&page, "pushButtonQuarnDownload")->isEnabled());
        QVERIFY(m_fw.log().isEmpty());
    }

    // A refused file clears the image and keeps the identifier and size of
    // the file before it; the path shows the refused file.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("message"); // empty: accepted

        const QByteArray fresh = newLayoutImage(1000, 3);
        const QByteArray old = oldLayoutImage(5000, 3);
        // Flipping the lowest bit gives a different byte whatever stood there. Offset 0x30 lies
        // behind the header, in the range the CRC covers, so the header fields themselves stay
        // valid.
        QTest::newRow("CRC mismatch") << "2.0.0" << withByte(fresh, 0x30, char(fresh[0x30] ^ 1))
                                      << "Incorrect firmware type.";
        QTest::newRow("type 1") << "2.0.0" << newLayoutImage(1000, 1) << "Incorrect firmware type.";
        QTest::newRow("type 16") << "2.0.0" << newLayoutImage(1000, 16) << "Incorrect firmware type.";
        QTest::newRow("type 2") << "2.0.0" << newLayoutImage(1000, 2) << "";
        // Only the low byte of the type counts: 0x103 & 0xFF is 3, which is accepted.
        QTest::newRow("0x103 is type 3") << "2.0.0" << newLayoutImage(1000, 0x103) << "";
        QTest::newRow("old layout type 1") << "1.18.0" << oldLayoutImage(5000, 1) << "Incorrect firmware type.";
        // These lengths end inside the header, before the data at 0x28. A cut at 2 splits the size
        // field itself, and one at 0x27 is a single byte short of the data.
        for (int cut : {2, 6, 0x1A, 0x1E, 0x22, 0x27})
            QTest::addRow("new layout cut at 0x%x", cut) << "2.0.0" << fresh.left(cut) << "Incorrect firmware type.";
        for (int cut : {0x1002, 0x1052, 0x1056, 0x1059, 0x1063})
            QTest::addRow("old layout cut at 0x%x", cut) << "1.18.0" << old.left(cut) << "Incorrect firmware type.";
        // One byte more than the file holds. The field lies before 0x28, outside the CRC, so the
        // checksum still matches and the size is what gets reported. The old-layout row tries one
        // byte less.
        QTest::newRow("new layout size field") << "2.0.0" << withSizeField(fresh, 0, 1001) << "Incorrect firmware size.";
        QTest::newRow("old layout size field") << "1.18.0" << withSizeField(old, 0x1000, 4999)
                                               << "Incorrect firmware size.";
    }
    void refusedFiles()
    {
        QFETCH(QString, firmware);
        QFETCH(QByteArray, image);
        QFETCH(QString, message);
        QVERIFY(m_fw.start(QString::fromLatin1(EditorMeter::maker), firmware));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        // The first file differs in size from the rows' files, 700 against 1000 or 4500 against
        // 5000, so a size left from it can be told from one taken from the second file.
        const QByteArray good = firmware == QLatin1String("2.0.0") ? newLayoutImage(700, 2) : oldLayoutImage(4500, 2);
        QVERIFY(select(page, m(), writeFile(QStringLiteral("good.bin"), good)));
        const QString goodIdentifier = lineEdit(&page, "lineEditIdentifier")->text();
        // Without this, two empty identifiers would compare equal below and prove nothing about
        // the text being kept.
        QVERIFY(!goodIdentifier.isEmpty());

        const QString path = writeFile(QStringLiteral("other.bin"), image);
        QVERIFY(select(page, m(), path, !message.isEmpty()));
        QCOMPARE(lineEdit(&page, "lineEditImagePath")->text(), path);
        if (message.isEmpty()) {
            QCOMPARE(page.image(), image);
            QCOMPARE(sizeBox(&page)->value(), image.size());
            return;
        }
        QCOMPARE(m().boxes.seen().last().text, message);
        QCOMPARE(m().boxes.seen().last().icon, int(QMessageBox::Warning));
        QVERIFY(page.image().isEmpty());
        QCOMPARE(lineEdit(&page, "lineEditIdentifier")->text(), goodIdentifier);
        QCOMPARE(sizeBox(&page)->value(), good.size());
        QVERIFY(!button(&page, "pushButtonQuarnDownload")->isEnabled());
    }

    // A file that cannot be opened, or not read whole: the directory is
    // stored all the same, the previous image and form stay.
    void unreadableFile_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("gone before it is opened") << true;
        QTest::newRow("opens but cannot be read") << false;
    }
    void unreadableFile()
    {
        QFETCH(bool, deleted);
        QVERIFY(m_fw.start(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.0.0")));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        const QByteArray good = newLayoutImage(700, 3);
        const QString goodPath = writeFile(QStringLiteral("good.bin"), good);
        QVERIFY(select(page, m(), goodPath));

        // mkdir returns false when the directory exists, so both rows need a current directory
        // without an "images" folder.
        QVERIFY(QDir::current().mkdir(QStringLiteral("images")));
        const QString directory = QDir::current().absoluteFilePath(QStringLiteral("images"));
        const QString path = directory + QStringLiteral("/firmware.bin");
        if (deleted) {
            QVERIFY(!writeFile(QStringLiteral("images/firmware.bin"), good).isEmpty());
            // The file has to exist while the dialog accepts it and be gone when the page opens
            // it, so it is removed inside the answer, right after the choice. The path is captured
            // by value.
            m().boxes.expect([path](QWidget* modal) {
                chooseFile(path)(modal);
                QFile::remove(path);
            });
        } else {
            // Opens read-only, and the first read fails.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
            m().boxes.expect(chooseFile(path));
        }
        // Second in the queue: the file dialog takes the first answer, the error box this one.
        // Both open during the click below, so they must be queued before it.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&page, "pushButtonSelect")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Can`t open file."));
        // The stored directory is the one holding the chosen name. In the link row that is
        // "images", not the folder the link points into.
        QCOMPARE(AppSettings::instance()->pathSettings()->lastEmbeddedSoftware, directory);
        // Reading the file from disk shows that the directory was saved at once and not merely
        // held in memory.
        QFile ini(QStringLiteral("settings.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("lastEmbeddedSoftware=") + directory));
        QCOMPARE(page.image(), good);
        // Unlike a refused file, an unreadable one does not replace the path shown.
        QCOMPARE(lineEdit(&page, "lineEditImagePath")->text(), goodPath);

        // The next dialog opens there.
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button(&page, "pushButtonSelect")->click();
        QCOMPARE(m().boxes.seen().last().directory, directory);
        QCOMPARE(page.image(), good);
    }

    // Another maker's meter takes any file as it is and keeps the typed
    // identifier; an empty file leaves nothing to transfer.
    void otherMakerTakesAnyFile()
    {
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
        // Attribute 6 is the transfer status, and 1 means initiated. It has to be set before
        // readAll, because the page decides from the status it read whether Transfer is offered.
        m().server().setValue(imageName, 6, DLMS::Variant(quint8(1), true));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        // Index 1 is ASCII. Under HEX the typed text would be taken as hexadecimal digits.
        coding(&page)->setCurrentIndex(1);
        lineEdit(&page, "lineEditIdentifier")->setText(QStringLiteral("my image"));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("any.bin"), QByteArray(300, 'x'))));
        QCOMPARE(page.image().size(), 300);
        QCOMPARE(sizeBox(&page)->value(), 300);
        QCOMPARE(lineEdit(&page, "lineEditIdentifier")->text(), QStringLiteral("my image"));
        QVERIFY(button(&page, "pushButtonTransfer")->isEnabled());

        // No refusal is announced: the empty file is accepted without a box, and the missing image
        // alone disables the buttons.
        QVERIFY(select(page, m(), writeFile(QStringLiteral("empty.bin"), QByteArray())));
        QVERIFY(page.image().isEmpty());
        QCOMPARE(sizeBox(&page)->value(), 0);
        QVERIFY(!button(&page, "pushButtonTransfer")->isEnabled());
        QVERIFY(!button(&page, "pushButtonInitiate")->isEnabled());
        QVERIFY(m_fw.actions(1).isEmpty());
    }

    // HEX shows the bytes of the text; back in ASCII the text returns, and
    // what is not a hexadecimal digit is dropped.
    void identifierCoding()
    {
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QLineEdit* identifier = lineEdit(&page, "lineEditIdentifier");
        QCOMPARE(coding(&page)->currentText(), QStringLiteral("HEX"));
        // Kept to check later that returning to HEX puts back this very validator.
        const QValidator* hex = identifier->validator();
        QVERIFY(hex);
        coding(&page)->setCurrentIndex(1);
        // The ASCII view takes printable ASCII only, one byte a character.
        QVERIFY(identifier->validator() && identifier->validator() != hex);
        // The first text is one character outside ASCII, two bytes in UTF-8; the second holds a
        // tab, which is ASCII but not printable. The loop variable is a modifiable copy because
        // validate takes its text by non-const reference.
        for (QString typed : {QString::fromUtf8("\xc3\xa9"), QStringLiteral("a\tb")}) {
            int at = 0;
            QCOMPARE(identifier->validator()->validate(typed, at), QValidator::Invalid);
        }
        identifier->setText(QStringLiteral("abc"));
        coding(&page)->setCurrentIndex(0);
        QCOMPARE(identifier->text(), QStringLiteral("61 62 63"));
        QCOMPARE(identifier->validator(), hex);
        coding(&page)->setCurrentIndex(1);
        QCOMPARE(identifier->text(), QStringLiteral("abc"));

        coding(&page)->setCurrentIndex(0);
        // setText does not consult the validator, so the bad digits do get into the field.
        // Switching to ASCII then drops "zz" and decodes 61 and 62 to "ab".
        identifier->setText(QStringLiteral("61 zz 62"));
        coding(&page)->setCurrentIndex(1);
        QCOMPARE(identifier->text(), QStringLiteral("ab"));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it.
KALVIO_TEST(FirmwareImageFileTest)
#include "tst_FirmwareImageFileTest.moc"
