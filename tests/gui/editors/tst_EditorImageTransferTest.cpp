/*
 * Drives the image transfer page against a simulated meter and checks both what the page shows and
 * what the meter receives. A test starts the meter through m_fw, sets the attribute values or
 * method answers it needs, builds an EditorImageTransfer on the meter's core and works its widgets
 * by object name. Attribute values have to be in place before readAll, because the page takes them
 * from the meter in that read. Modal boxes are announced with boxes.expect before the click that
 * raises them, and cleanup() fails a test that met an unannounced box or missed an announced one.
 * Outcomes are then read from the widgets, from the request log and from m_fw.state.
 */
#include "AppSettings.h"
#include "AwesomeTab.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "EditedFields.h"
#include "EditorImageTransfer.h"
#include "FirmwareFixture.h"
#include "HdlcCore.h"
#include "TestMain.h"
#include "WindowLook.h"

#include <QApplication>
#include <QBitArray>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QtTest>

using namespace Firmware;

namespace {

const QString velmar = QString::fromLatin1(EditorMeter::maker);

// The order matters: shown() returns names in the order given here, and QCOMPARE on string lists
// compares position by position. The expected lists in visibilityByMeter_data() therefore follow
// this order.
const QStringList shownByRole{"groupBoxQuarnSpecific",   "pushButtonQuarnDownload", "pushButtonAuthentication",
                              "pushButtonInitiate",      "pushButtonTransfer",      "pushButtonVerify",
                              "pushButtonActivate",      "pushButtonRestart"};
// The order in which enabled() reports the buttons; the expected lists in enablingByState_data()
// keep to it.
const QStringList procedureButtons{"pushButtonSelect",          "pushButtonInitiate",       "pushButtonTransfer",
                                   "pushButtonQuarnDownload",   "pushButtonVerify",         "pushButtonActivate",
                                   "pushButtonRead",            "pushButtonAuthentication", "pushButtonSwitchToDefault",
                                   "pushButtonSwitchToModbus",  "pushButtonSwitchToDlms",   "pushButtonSaveAsDefault",
                                   "pushButtonRestart"};
// Save as default stands before switch to DLMS, so the expected lists of firmwareButtons_data()
// name them in that order too.
const QStringList firmwareButtonNames{"pushButtonSwitchToDefault", "pushButtonSwitchToModbus", "pushButtonSaveAsDefault",
                                  "pushButtonSwitchToDlms"};

// Gives the subset of names whose widgets are not hidden, in the order of names. Each name must
// belong to a widget of the page, as the result of findChild is used directly.
QStringList shown(QWidget* page, const QStringList& names)
{
    QStringList result;
    for (const QString& name : names) {
        // isHidden() tells whether the widget itself was hidden, so the answer holds on a page
        // that was not shown yet; isVisible() would be false for everything there. A widget inside
        // a hidden parent still counts as shown.
        if (!page->findChild<QWidget*>(name)->isHidden())
            result << name;
    }
    return result;
}

// Like shown(), but for the enabled state. A hidden button can be in the result: the "maker,
// unlocked" row of enablingByState_data() lists Transfer, which the page does not show on the
// maker's meter.
QStringList enabled(QWidget* page, const QStringList& names)
{
    QStringList result;
    for (const QString& name : names) {
        // isEnabled() also takes the parents into account: on a disabled page no button counts as
        // enabled.
        if (page->findChild<QWidget*>(name)->isEnabled())
            result << name;
    }
    return result;
}

// Builds the 17 bytes of a firmware record: one type byte, then size, checksum, a zero field and
// version with four bytes each.
QByteArray firmwareRecord(quint8 type, quint32 size, quint32 checksum, quint32 version)
{
    QByteArray bytes(1, char(type));
    // The third field is sent as zero and has no parameter; leaving it out would move the version
    // four bytes forward, and the page would read it from the wrong place.
    for (quint32 field : {size, checksum, quint32(0), version}) {
        // Lowest byte first. A size of 4096 (0x1000) becomes 00 10 00 00, and a version of 261
        // (0x105) becomes 05 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(field >> shift);
    }
    return bytes;
}

// Value for attribute 10, the last switch: the firmware type, the status byte and a fixed date and
// time. The date is the same in every row, as displays() compares the text only up to "date: " and
// at its end.
DLMS::Variant switchStatus(quint8 type, quint8 status)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(type, true), DLMS::Variant(status, true),
                                                DLMS::Variant(quint16(2026), quint8(11), quint8(30), quint8(10),
                                                              quint8(5), quint8(0), quint8(0), qint16(-180), quint8(0))},
                         true);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once for each row. The members above the slots are helpers and
// are not run by themselves.
class EditorImageTransferTest : public QObject
{
    Q_OBJECT

    Meter m_fw;

    // Valid only once m_fw holds a meter, which a test gets from m_fw.start or by setting
    // m_fw.meter itself.
    EditorMeter& m() { return m_fw.m(); }
    // Unlocks the maker's meter as a user would: the password box is announced first, then the
    // button is clicked. The page must have been read before, as the authentication button is
    // disabled until the first answers.
    void authenticate(EditorImageTransfer& page)
    {
        m().boxes.expect(password(QString::fromLatin1(key)));
        button(&page, "pushButtonAuthentication")->click();
        QTRY_COMPARE(lineEdit(&page, "lineEditTransferEnabled")->text(), QStringLiteral("true"));
        // The first wait sees the new value arrive, this one sees the page ready for the next
        // click. Without it a test could press a button while the page is still busy and nothing
        // would happen.
        QTRY_VERIFY(button(&page, "pushButtonSelect")->isEnabled());
    }
    // The methods of the maker's switch succeed whatever was verified.
    void activateAlwaysSucceeds()
    {
        // Replaces method 4 of the image object; 0 is the success result. switchActions() installs
        // a handler returning 3 in the same place to have the method refused.
        m().server().setMethodHandler(imageName, 4, [](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
            return quint8(0);
        });
    }

private slots:
    // Runs after every row. The pages are locals of the test functions, so they are gone before
    // the meter and its core are released here.
    void cleanup()
    {
        // Without a meter there is no box answerer to ask, so the checks are skipped.
        if (m_fw.meter) {
            QCOMPARE(m().boxes.unexpected(), 0);
            QCOMPARE(m().boxes.pending(), 0);
        }
        m_fw.meter.reset();
        // The start mode belongs to the one AppSettings instance and would carry over to the next
        // test.
        AppSettings::instance()->setStartModeForTests(0);
    }

    // Start mode 0 is the normal start, 1 is "update" and 2 is "develop". On the maker's meter the
    // mode decides whether the page appears at all, and the firmware decides whether Initiate and
    // Activate do: 1.18.0 has neither, 2.0.0 and 2.2.0 have both. In the rows for the other maker
    // neither the mode nor the firmware changes the list.
    void visibilityByMeter_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QStringList>("visible"); // empty: the page stays hidden

        const QStringList makerBase{"groupBoxQuarnSpecific", "pushButtonQuarnDownload", "pushButtonAuthentication",
                                    "pushButtonRestart"};
        const QStringList makerFromV2{"groupBoxQuarnSpecific", "pushButtonQuarnDownload", "pushButtonAuthentication",
                                      "pushButtonInitiate", "pushButtonActivate", "pushButtonRestart"};
        const QStringList other{"pushButtonTransfer", "pushButtonVerify"};
        QTest::newRow("maker, 1.18.0, update") << velmar << "1.18.0" << 1 << makerBase;
        QTest::newRow("maker, 2.0.0, develop") << velmar << "2.0.0" << 2 << makerFromV2;
        QTest::newRow("maker, 2.2.0, update") << velmar << "2.2.0" << 1 << makerFromV2;
        QTest::newRow("maker, normal start") << velmar << "2.0.0" << 0 << QStringList();
        QTest::newRow("other, 1.18.0, normal") << otherMaker << "1.18.0" << 0 << other;
        QTest::newRow("other, 2.2.0, update") << otherMaker << "2.2.0" << 1 << other;
    }
    // Looks at the page right after it is built, before any read, so what is shown here follows
    // from the maker, the firmware and the start mode alone.
    void visibilityByMeter()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(int, startMode);
        QFETCH(QStringList, visible);
        QVERIFY(m_fw.start(maker, firmware, startMode));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        // An empty list marks the row where the page must stay hidden and disabled; the remaining
        // checks make sense only for a page that is present.
        if (visible.isEmpty()) {
            QVERIFY(page.isTabHidden());
            QVERIFY(!page.isEnabled());
            return;
        }
        QVERIFY(!page.isTabHidden());
        QVERIFY(page.isEnabled());
        QCOMPARE(shown(&page, shownByRole), visible);
        const bool isMaker = maker == velmar;
        // The identifier, its size and its coding can be edited only on another maker's meter.
        // This is why identifierKeepsItsBytes() runs on otherMaker.
        QCOMPARE(lineEdit(&page, "lineEditIdentifier")->isReadOnly(), isMaker);
        QCOMPARE(page.findChild<QSpinBox*>(QStringLiteral("spinBoxSize"))->isReadOnly(), isMaker);
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("comboBoxAsciiHex"))->isEnabled(), !isMaker);
        // Nothing is read on activation; only Read is enabled until the first answers.
        QCOMPARE(enabled(&page, procedureButtons), QStringList{"pushButtonRead"});
        QCOMPARE(m_fw.log(true), QStringList());
        // The page was built with an empty Obis, and the title shows it as zeros. Given imageName,
        // as in the next test, the title ends with the object's name from the dictionary.
        QCOMPARE(page.windowTitle(), QStringLiteral("Image transfer - 0.0.0.0.0.0"));
    }

    // The window the device objects window opens on the maker's meter in the
    // normal start mode has the object's title and says why it reads
    // nothing, when shown and when Read is clicked; nothing goes to the meter.
    void makersMeterInTheNormalStartSaysWhy()
    {
        // The last argument is the normal start mode, the one in which visibilityByMeter() finds
        // the page hidden when it is built with an empty Obis.
        QVERIFY(m_fw.start(velmar, QStringLiteral("2.0.0"), 0));
        EditorImageTransfer editor(m().core(), imageName);
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QString title = QStringLiteral("Image transfer - ") + m().core()->dictionaryHelper()->objectName(imageName);
        QCOMPARE(editor.windowTitle(), title);
        const QString why = title
            + QStringLiteral(": on the maker's meters the image transfer works only when the program is started "
                             "with \"update\" or \"develop\"; nothing is read.");
        QTRY_COMPARE(status.size(), 1);
        // Taking the message out empties the spy, so the check after the click counts only what
        // the click itself caused.
        QCOMPARE(status.takeFirst().first().toString(), why);
        QTest::mouseClick(button(&editor, "pushButtonRead"), Qt::LeftButton);
        // Lets queued events run, so that a request started by the click would reach the log
        // before it is checked.
        QTest::qWait(0);
        QCOMPARE(m_fw.log(true), QStringList());
        // Either behaviour passes: Read is disabled and the click does nothing, or it is enabled
        // and the click repeats the same explanation exactly once.
        QVERIFY(!button(&editor, "pushButtonRead")->isEnabled() || (status.size() == 1 && status.first().first() == why));
    }

    // The status is attribute 6, and bits is attribute 3 with one character per block. In these
    // rows Transfer needs a chosen image, Verify needs every block present ("1111", but not
    // "1011"), and Activate needs status 3. On the maker's meter authentication comes on top:
    // locked, an image allows only the download button; unlocked, the procedure and switch buttons
    // open and the authentication button closes.
    void enablingByState_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("bits");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QStringList>("enabled");

        QTest::newRow("other, nothing loaded") << otherMaker << true << 0 << "" << false
                                               << QStringList{"pushButtonSelect", "pushButtonRead"};
        QTest::newRow("other, initiated, image")
            << otherMaker << true << 1 << "0000" << true
            << QStringList{"pushButtonSelect", "pushButtonInitiate", "pushButtonTransfer", "pushButtonQuarnDownload",
                           "pushButtonRead"};
        QTest::newRow("other, some blocks missing") << otherMaker << true << 1 << "1011" << false
                                                    << QStringList{"pushButtonSelect", "pushButtonRead"};
        QTest::newRow("other, all blocks, verified")
            << otherMaker << true << 3 << "1111" << false
            << QStringList{"pushButtonSelect", "pushButtonVerify", "pushButtonActivate", "pushButtonRead"};
        QTest::newRow("maker, locked") << velmar << false << 1 << "" << true
                                       << QStringList{"pushButtonSelect", "pushButtonQuarnDownload", "pushButtonRead",
                                                      "pushButtonAuthentication"};
        QTest::newRow("maker, unlocked")
            << velmar << true << 1 << "" << true
            << QStringList{"pushButtonSelect",          "pushButtonInitiate",       "pushButtonTransfer",
                           "pushButtonQuarnDownload",   "pushButtonRead",           "pushButtonSwitchToDefault",
                           "pushButtonSwitchToModbus",  "pushButtonSwitchToDlms",   "pushButtonSaveAsDefault",
                           "pushButtonRestart"};
    }
    void enablingByState()
    {
        QFETCH(QString, maker);
        QFETCH(bool, authenticated);
        QFETCH(int, status);
        QFETCH(QString, bits);
        QFETCH(bool, withImage);
        QFETCH(QStringList, enabled);
        QVERIFY(m_fw.start(maker, QStringLiteral("2.0.0")));
        // Set in the simulated meter itself, so the page finds the association already unlocked,
        // or still locked, at its first read without a password box.
        m_fw.state->authenticated = authenticated;
        m().server().setValue(imageName, 6, DLMS::Variant(quint8(status), true));
        // Empty bits give an array of size zero, for which the block status field must stay empty
        // too.
        QBitArray blocks(bits.size());
        for (int i = 0; i < bits.size(); ++i)
            blocks.setBit(i, bits.at(i) == QLatin1Char('1'));
        m().server().setValue(imageName, 3, DLMS::Variant(blocks));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        // Confirms the order of the bits as well: block 0 is the first character, so "1011" means
        // that block 1 is missing.
        QCOMPARE(lineEdit(&page, "lineEditBlockStatus")->text(), bits);
        // The image is chosen after the read, because Select is disabled until the first answers
        // have come.
        if (withImage)
            QVERIFY(select(page, m(), writeFile(QStringLiteral("image.bin"), newLayoutImage(700, 3))));
        // The fetched column hides the helper of the same name inside this function, so the helper
        // is called with its global scope.
        QCOMPARE(::enabled(&page, procedureButtons), enabled);
    }

    // Which firmware buttons the current firmware leaves, by the meter's firmware.
    void firmwareButtons_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("1.18.0, DLMS") << "1.18.0" << 3
                                      << QStringList{"pushButtonSwitchToDefault", "pushButtonSwitchToModbus",
                                                     "pushButtonSaveAsDefault"};
        QTest::newRow("1.18.0, default") << "1.18.0" << 1
                                         << QStringList{"pushButtonSwitchToModbus", "pushButtonSwitchToDlms"};
        QTest::newRow("2.0.0, modbus") << "2.0.0" << 2 << QStringList();
        QTest::newRow("2.1.9, default") << "2.1.9" << 1 << QStringList();
        QTest::newRow("2.2.0, modbus") << "2.2.0" << 2
                                       << QStringList{"pushButtonSaveAsDefault", "pushButtonSwitchToDlms"};
        QTest::newRow("2.2.0, DLMS") << "2.2.0" << 3 << QStringList{"pushButtonSaveAsDefault"};
        QTest::newRow("2.2.0, default") << "2.2.0" << 1 << QStringList{"pushButtonSwitchToDlms"};
    }
    void firmwareButtons()
    {
        QFETCH(QString, firmware);
        QFETCH(int, type);
        QFETCH(QStringList, visible);
        QVERIFY(m_fw.start(velmar, firmware));
        m().server().setValue(imageName, 9, DLMS::Variant(firmwareRecord(quint8(type), 4096, 200, 261)));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        // The type of the running firmware is unknown before the read, so none of the four buttons
        // may show yet.
        QCOMPARE(shown(&page, firmwareButtonNames), QStringList());
        QVERIFY(readAll(page));
        QCOMPARE(shown(&page, firmwareButtonNames), visible);
    }

    // The room a page has on a 1280 x 720 screen, in either language: every
    // button the meter's firmware leaves stands in view without sideways
    // scrolling, its text whole.
    void fitsASmallScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("type");
        for (const auto& [name, language] : {std::pair{"English", QString()},
                                             std::pair{"Russian", QStringLiteral(":translator/QtLanguage_ru")}}) {
            QTest::newRow(qPrintable(QStringLiteral("1.18.0, DLMS, %1").arg(QLatin1String(name))))
                << language << "1.18.0" << 3;
            QTest::newRow(qPrintable(QStringLiteral("2.2.0, modbus, %1").arg(QLatin1String(name))))
                << language << "2.2.0" << 2;
        }
    }
    void fitsASmallScreen()
    {
        QFETCH(QString, language);
        QFETCH(QString, firmware);
        QFETCH(int, type);
        const int room = 473;
        const QString style = QApplication::style()->objectName();
        // Button widths depend on the style, so a fixed one makes the result the same on each
        // platform. The guard puts the former style back even when a QVERIFY below leaves the
        // function early.
        QApplication::setStyle(QStringLiteral("fusion"));
        const auto restore = qScopeGuard([style] { QApplication::setStyle(style); });
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        QVERIFY(m_fw.start(velmar, firmware));
        m().server().setValue(imageName, 9, DLMS::Variant(firmwareRecord(quint8(type), 4096, 200, 261)));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        page.resize(room, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(readAll(page));
        // The loop below looks only at visible buttons; without this wait it could pass before the
        // firmware buttons have appeared.
        QTRY_VERIFY(!shown(&page, firmwareButtonNames).isEmpty());
        // Newly shown buttons get their place when the layout handles its posted events; measuring
        // at once could give the old geometry.
        QTest::qWait(20);
        QStringList problems;
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            // The button may sit in nested containers, so its rectangle is moved to page
            // coordinates before it is compared with the width.
            const QRect onPage(button->mapTo(&page, QPoint(0, 0)), button->size());
            // QRect::right() is the last pixel inside, left + width - 1. A button at 400 with a
            // width of 73 ends at 472 and fits into 473; one pixel more gives 473 and is reported.
            // The comparison uses room and not the page's width, because a large minimum size
            // could have made the page wider than asked.
            if (button->isVisible() && (onPage.right() >= room || !WindowLook::inViewAcross(button)))
                problems << QStringLiteral("%1 \"%2\" needs sideways scrolling").arg(button->objectName(), button->text());
            // A button narrower than its size hint has no room for its whole text.
            if (button->isVisible() && button->width() < button->sizeHint().width())
                problems << QStringLiteral("%1 \"%2\" is cut").arg(button->objectName(), button->text());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The texts of status, firmware records and the last switch.
    void displays_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<int>("switchByte");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("loadedText");
        QTest::addColumn<QString>("switchText");

        QTest::newRow("status 4, blank record, switch 6 from 2.0.0")
            << "2.0.0" << 4 << firmwareRecord(0xFF, 0, 0, 0) << 6 << "Status 4"
            << "Type: Undefined, size: 0, crc: 0x0, project version: 0" << "Status: success, firmware type: DLMS, date: ";
        QTest::newRow("status 7, saved, switch 6 before 2.0.0")
            << "1.18.0" << 7 << firmwareRecord(16, 5000, 0xABCD, 7) << 6 << "Activation failed"
            << "Type: saved, size: 5000, crc: 0xabcd, project version: 7" << "Status: fail, firmware type: DLMS, date: ";
        QTest::newRow("status 3, type 0, switch 1 before 2.0.0")
            << "1.18.0" << 3 << firmwareRecord(0, 1, 2, 3) << 1 << "Verification successful"
            << "Type: Undefined, size: 1, crc: 0x2, project version: 3" << "Status: fail, firmware type: DLMS, date: ";
    }
    void displays()
    {
        QFETCH(QString, firmware);
        QFETCH(int, status);
        QFETCH(QByteArray, loaded);
        QFETCH(int, switchByte);
        QFETCH(QString, statusText);
        QFETCH(QString, loadedText);
        QFETCH(QString, switchText);
        QVERIFY(m_fw.start(velmar, firmware));
        m().server().setValue(imageName, 6, DLMS::Variant(quint8(status), true));
        m().server().setValue(imageName, 8, DLMS::Variant(loaded));
        m().server().setValue(imageName, 10, switchStatus(3, quint8(switchByte)));
        // A full firmware record used as an identifier: the page should decode it into words,
        // while the three bytes of the second entry are no record and should appear as plain
        // hexadecimal.
        const QByteArray activated = firmwareRecord(2, 64, 0x1F, 9);
        // Each entry of attribute 7 holds size, identifier and signature in this order. The table
        // puts the size last, so the second entry's 3 is expected in column 2.
        m().server().setValue(
            imageName, 7,
            DLMS::Variant(QVector<DLMS::Variant>{
                DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint32(64)), DLMS::Variant(activated),
                                                     DLMS::Variant(QByteArray())},
                              true),
                DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint32(3)), DLMS::Variant(QByteArray("\x0A\x1B\xFF")),
                                                     DLMS::Variant(QByteArray("\x01\x02"))},
                              true)}));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        QCOMPARE(lineEdit(&page, "lineEditStatus")->text(), statusText);
        QCOMPARE(lineEdit(&page, "lineEditLoadedFirmware")->text(), loadedText);
        const QString last = lineEdit(&page, "lineEditLastSwitchStatus")->text();
        // Only the beginning is compared, as the date that follows is formatted by the page; an
        // error, where there is one, comes after the date and is checked at the end of the text.
        QVERIFY2(last.startsWith(switchText), qPrintable(last));
        if (switchByte == 6 && firmware == QLatin1String("1.18.0"))
            QVERIFY2(last.endsWith(QStringLiteral(", error: Undefined")), qPrintable(last));
        else if (switchByte == 1)
            QVERIFY2(last.endsWith(QStringLiteral(", error: invalid checksum")), qPrintable(last));
        else
            QVERIFY2(!last.contains(QStringLiteral("error")), qPrintable(last));
        QCOMPARE(lineEdit(&page, "lineEditBootloaderVersion")->text(), QStringLiteral("2.1.15"));

        auto* table = page.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Type: modbus, size: 64, crc: 0x1f, project version: 9"));
        QCOMPARE(table->item(0, 1)->text(), QString());
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("0A 1B FF"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("01 02"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("3"));
        // A default-constructed record gives "undefined" in lower case, unlike the "Undefined"
        // expected above for types 0 and 0xFF.
        QCOMPARE(page.firmwareText(DlmsImageTransferQuarnExtend::FirmwareVersion()),
                 QStringLiteral("Type: undefined, size: 0, crc: 0x0, project version: 0"));

        // A re-read the meter refuses leaves nothing of the values before.
        for (quint8 attr = 2; attr <= 11; ++attr)
            m().server().refuseRead(imageName, attr, 3);
        // One box is announced for ten refused reads: the page has to report them together, since
        // a second box would count as unexpected in cleanup().
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&page, "pushButtonRead")->click();
        const QStringList shownFields{"lineEditTransferEnabled", "lineEditBlockSize",       "lineEditBlockStatus",
                                      "lineEditStatus",          "lineEditLoadedFirmware",  "lineEditCurrentFirmware",
                                      "lineEditLastSwitchStatus", "lineEditBootloaderVersion"};
        // Returns the names of what is still filled, so a failed comparison tells which field kept
        // its old value.
        const auto stillShown = [&] {
            QStringList left;
            for (const QString& name : shownFields) {
                if (!lineEdit(&page, qPrintable(name))->text().isEmpty())
                    left << name;
            }
            if (table->rowCount() > 0)
                left << QStringLiteral("tableWidget");
            return left;
        };
        QTRY_COMPARE(stillShown(), QStringList());
        QTRY_COMPARE(m().boxes.pending(), 0);
        // An empty table could also mean that the meter has no images; the mark for values that
        // were not read tells the two apart.
        QVERIFY(EditedFields::showsNotRead(table));
    }

    // Each action runs its methods in order, then resets the link and says
    // so; a refused first method ends it there.
    void switchActions_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("refuseActivate");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("message");
        QTest::newRow("switch to DLMS") << "pushButtonSwitchToDlms" << false
                                        << QStringList{"ACTION 4 0F 03", "ACTION 5 00"}
                                        << "The firmware will be switched to DLMS.\r\nThe process may take some time.";
        QTest::newRow("switch to default") << "pushButtonSwitchToDefault" << false
                                           << QStringList{"ACTION 4 0F 01", "ACTION 5 00"}
                                           << "The firmware will be switched to factory.\r\nThe process may take some time.";
        QTest::newRow("save as default") << "pushButtonSaveAsDefault" << false
                                         << QStringList{"ACTION 6 00", "ACTION 5 00"}
                                         << "The firmware is installed as factory.\r\nThe process may take some time.";
        QTest::newRow("restart") << "pushButtonRestart" << false << QStringList{"ACTION 5 00"}
                                 << "The device will be restart.\r\nThe process may take some time.";
        QTest::newRow("switch to modbus refused") << "pushButtonSwitchToModbus" << true
                                                  << QStringList{"ACTION 4 0F 02"} << "";
    }
    void switchActions()
    {
        QFETCH(QString, buttonName);
        QFETCH(bool, refuseActivate);
        QFETCH(QStringList, actions);
        QFETCH(QString, message);
        QVERIFY(m_fw.start(velmar, QStringLiteral("1.18.0")));
        // Type 16 is none of the three firmwares to switch to, so no button is hidden as the
        // current one and each row finds its own button visible.
        m().server().setValue(imageName, 9, DLMS::Variant(firmwareRecord(16, 4096, 200, 261)));
        if (refuseActivate)
            m().server().setMethodHandler(imageName, 4, [](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                return quint8(3);
            });
        else
            activateAlwaysSucceeds();
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        authenticate(page);
        // Reading and authenticating have left entries of their own; from here on the log holds
        // only what the action sends.
        m().server().clearLog();
        QPushButton* action = page.findChild<QPushButton*>(buttonName);
        QVERIFY(!action->isHidden());
        QVERIFY(action->isEnabled());
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        action->click();
        QTRY_COMPARE(m().boxes.pending(), 0);
        QCOMPARE(m_fw.log(), actions);
        const TestSupport::ModalSeen& box = m().boxes.seen().last();
        // After a refusal the link must stay up and the meter must not have restarted, so the
        // success checks below do not apply.
        if (refuseActivate) {
            QVERIFY(box.text.contains(QStringLiteral("Execute error")));
            QVERIFY(m().core()->hdlc()->isConnected());
            QCOMPARE(m_fw.state->restarts, 0);
            return;
        }
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, int(QMessageBox::Information));
        QTRY_VERIFY(!m().core()->hdlc()->isConnected());
        // No disconnect frame: the meter restarts.
        QVERIFY(m().meter().isConnected());
    }

    // A confirmed activation on the maker's meter from 2.0.0: the box, and
    // the link closed only once it is dismissed.
    void activationClosesTheLinkAfterTheBox()
    {
        QVERIFY(m_fw.start(velmar, QStringLiteral("2.0.0")));
        // No image is transferred in this test, so method 4 is made to succeed by itself; status 3
        // below is what lets the page enable Activate.
        activateAlwaysSucceeds();
        m().server().setValue(imageName, 6, DLMS::Variant(quint8(3), true));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        authenticate(page);
        QTRY_VERIFY(button(&page, "pushButtonActivate")->isEnabled());
        m().server().clearLog();
        bool openDuringBox = false;
        QString title;
        // Runs while the box is open. The wait gives a link closed too early the time to show;
        // then the state and the title are noted, and OK is pressed last because the box is gone
        // after that.
        m().boxes.expect([&](QWidget* modal) {
            QTest::qWait(100);
            openDuringBox = m().meter().isConnected();
            title = modal->windowTitle();
            TestSupport::ModalAnswerer::clickOk()(modal);
        });
        button(&page, "pushButtonActivate")->click();
        QTRY_COMPARE(m().boxes.pending(), 0);
        QCOMPARE(title, QStringLiteral("Firmware activation"));
        QVERIFY(openDuringBox);
        QCOMPARE(m_fw.log(), QStringList{"ACTION 4 0F 02"});
        // Here the simulated meter itself must see the link end, unlike after the switch actions,
        // where it stays connected.
        QTRY_VERIFY(!m().meter().isConnected());
    }

    // The identifier's bytes are its value: the ASCII view takes only bytes
    // that come back unchanged, and Initiate sends the bytes either view shows.
    void identifierKeepsItsBytes_data()
    {
        QTest::addColumn<QString>("hex");   // typed in the HEX view
        QTest::addColumn<QString>("ascii"); // after the switch to ASCII; empty: HEX kept
        QTest::addColumn<QByteArray>("sent"); // by Initiate; empty: refused, nothing sent
        QTest::newRow("text") << "61 62 63" << "abc" << QByteArray("abc");
        QTest::newRow("text with a blank") << "41 20 7E" << "A ~" << QByteArray("A ~");
        QTest::newRow("not UTF-8") << "FF 01 80 C3" << "" << QByteArray("\xFF\x01\x80\xC3", 4);
        QTest::newRow("zero byte") << "41 00 42" << "" << QByteArray("A\0B", 3);
        QTest::newRow("Latin-1 letter") << "E9" << "" << QByteArray("\xE9");
        QTest::newRow("odd count of digits") << "ABC" << "" << QByteArray();
    }
    void identifierKeepsItsBytes()
    {
        QFETCH(QString, hex);
        QFETCH(QString, ascii);
        QFETCH(QByteArray, sent);
        // Another maker's meter, as the identifier and its coding are locked on the maker's own.
        // It also takes a plain file of 700 equal bytes as an image.
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("plain.bin"), QByteArray(700, 'q'))));
        auto* coding = page.findChild<QComboBox*>(QStringLiteral("comboBoxAsciiHex"));
        QLineEdit* identifier = lineEdit(&page, "lineEditIdentifier");
        QCOMPARE(coding->currentText(), QStringLiteral("HEX"));
        identifier->setText(hex);

        // Index 1 is ASCII and index 0 is HEX. When the bytes do not survive the change the page
        // goes back to HEX by itself, so the selected text is checked and not the index.
        coding->setCurrentIndex(1);
        QCOMPARE(coding->currentText(), ascii.isEmpty() ? QStringLiteral("HEX") : QStringLiteral("ASCII"));
        QCOMPARE(identifier->text(), ascii.isEmpty() ? hex : ascii);
        coding->setCurrentIndex(0);
        // Compared with the typed text including its blanks: 61 62 63 turned into abc and back
        // must read the same. For a refused change the text simply must not have been touched.
        QCOMPARE(identifier->text(), hex);
        // Initiate from the ASCII view where the bytes allow it.
        coding->setCurrentIndex(1);

        m().server().clearLog();
        // Only the odd digit count raises a box; announcing one in the other rows would leave it
        // pending and fail cleanup().
        if (sent.isEmpty())
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&page, "pushButtonInitiate")->click();
        if (sent.isEmpty()) {
            QTRY_COMPARE(m().boxes.pending(), 0);
            QCOMPARE(m().boxes.seen().last().text,
                     QStringLiteral("The identifier has an odd number of hexadecimal digits; each byte takes two."));
            // Gives a request sent in spite of the message time to reach the log, so that an empty
            // log means something.
            QTest::qWait(100);
            QCOMPARE(m_fw.log(), QStringList());
            return;
        }
        QTRY_COMPARE(m_fw.actions(1).size(), 1);
        // The meter's side is checked, which proves that the bytes arrived and not merely that the
        // field looked right. The size is the length of the chosen file.
        QCOMPARE(m_fw.state->identifier, sent);
        QCOMPARE(m_fw.state->imageSize, 700u);
    }

    // Activate is for the file the page shows: after another file is chosen
    // it waits until that file is verified, and then activates that one.
    void activateFollowsTheChosenFile_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("enabledAfterChoice");
        QTest::newRow("another image") << "other" << false;
        QTest::newRow("a refused file") << "refused" << false;
        QTest::newRow("the verified image again") << "same" << true;
    }
    void activateFollowsTheChosenFile()
    {
        QFETCH(QString, second);
        QFETCH(bool, enabledAfterChoice);
        QVERIFY(m_fw.start(velmar, QStringLiteral("2.0.0")));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        authenticate(page);
        const QByteArray first = newLayoutImage(700, 3);
        QVERIFY(select(page, m(), writeFile(QStringLiteral("first.bin"), first)));
        QPushButton* activate = button(&page, "pushButtonActivate");
        QVERIFY(!activate->isEnabled());
        // The download ends with a message box, which has to be announced before the run begins.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        // The download alone brings the image as far as verified, which is what opens Activate;
        // the three single steps are not pressed here.
        QTRY_VERIFY(activate->isEnabled());

        const QByteArray next = second == QLatin1String("other")   ? newLayoutImage(700, 2, 1)
                              : second == QLatin1String("refused") ? newLayoutImage(700, 1)
                                                                   : first;
        QVERIFY(select(page, m(), writeFile(QStringLiteral("second.bin"), next), second == QLatin1String("refused")));
        // Checked at once and without waiting, as the button has to follow the choice itself and
        // not a later read. A refused file closes it too, although the meter still holds the
        // verified first image.
        QCOMPARE(activate->isEnabled(), enabledAfterChoice);
        // Only a different valid image can be transferred and activated in turn; the other two
        // rows end here.
        if (second != QLatin1String("other"))
            return;
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QTRY_VERIFY(activate->isEnabled());
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        activate->click();
        QTRY_COMPARE(m_fw.state->activations, 1);
        // One activation and the identifier of the second file together show that the first image
        // was not the one activated.
        QCOMPARE(m_fw.state->identifier, newLayoutIdentifier(next));
        QTRY_COMPARE(m().boxes.pending(), 0);
    }

    // Fields too narrow for their text show its beginning, the whole text
    // in the tool tip.
    void fieldsShowTheirBeginning()
    {
        QVERIFY(m_fw.start(velmar, QStringLiteral("2.0.0")));
        // Ninety blocks give a text of ninety characters, too long for a page 300 pixels wide.
        m().server().setValue(imageName, 3, DLMS::Variant(QBitArray(90, true)));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        page.resize(300, 700);
        page.show();
        QVERIFY(readAll(page));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("image.bin"), newLayoutImage(700, 3))));
        QStringList wrong;
        for (const char* name : {"lineEditCurrentFirmware", "lineEditLastSwitchStatus", "lineEditBootloaderVersion",
                                 "lineEditLoadedFirmware", "lineEditIdentifier", "lineEditStatus",
                                 "lineEditBlockStatus"}) {
            QLineEdit* edit = lineEdit(&page, name);
            // QLineEdit::setText() leaves the cursor at the end, which scrolls a long text to its
            // last part; the cursor at 0 therefore means that the beginning is in view. An empty
            // field is reported as well, since it would prove nothing.
            if (edit->text().isEmpty() || edit->cursorPosition() != 0 || edit->toolTip() != edit->text())
                wrong << QStringLiteral("%1 at %2: %3").arg(QLatin1String(name)).arg(edit->cursorPosition()).arg(edit->text());
        }
        QCOMPARE(wrong, QStringList());
    }

    // The collection names the object but gives none of the attributes the
    // page reads: Read stays off and the status line says why, each time
    // the page is shown; a whole description says nothing.
    void collectionWithoutAttributesSaysSo()
    {
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
        QSignalSpy said(PageStatus::instance(), &PageStatus::message);
        {
            EditorImageTransfer whole(m().core(), DLMS::Obis());
            whole.show();
            QVERIFY(button(&whole, "pushButtonRead")->isEnabled());
        }
        QCOMPARE(said.count(), 0);

        // The collection is altered while the core is not ready; the page built afterwards sees
        // only the finished change.
        m().setReady(false);
        // Makes sure the entry exists before the index operator is used, which could otherwise add
        // an empty object and hide a wrong name.
        QVERIFY(m().collection().objects().contains(imageName));
        m().collection().objects()[imageName].attributes.clear();
        m().setReady(true);
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QTRY_VERIFY(!page.isTabHidden());
        QVERIFY(!button(&page, "pushButtonRead")->isEnabled());
        page.show();
        // Building the page says nothing by itself; the one message comes from show(), and the
        // hide and show below bring the second.
        QCOMPARE(said.count(), 1);
        const QString text = said.first().at(1).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Image transfer: ")) && text.contains(QStringLiteral("2, 3, 5, 6")),
                 qPrintable(text));
        page.hide();
        page.show();
        QCOMPARE(said.count(), 2);
    }

    // No class-18 object in the collection: the page stays hidden.
    void withoutImageTransferThePageStaysHidden()
    {
        // The meter is built directly and not through m_fw.start, so the page meets a collection
        // without the image transfer object even though the link is up.
        m_fw.meter = std::make_unique<EditorMeter>(otherMaker, QStringLiteral("2.0.0"));
        QVERIFY(m().connect());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
        QCOMPARE(page.windowTitle(), QStringLiteral("Image transfer - 0.0.0.0.0.0"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output is included after it;
// without that its meta-object code would be missing when linking.
KALVIO_TEST(EditorImageTransferTest)
#include "tst_EditorImageTransferTest.moc"
