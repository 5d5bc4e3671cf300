#include "editors/CancelBehindRead.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorLcd.h"
#include "PageTestSupport.h"
#include "SimMeter.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"
#include "LogFile.h"
#include "TestMain.h"
#include "WideSpinBox.h"
#include "WidgetLcd.h"
#include "forms/ProgramMessages.h"

#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QtTest>

#include <memory>

using PageTest::child;
using Answer = TestSupport::ModalAnswerer;

namespace {

// How the meter ends the Write of a display list.
enum class ListEnd { Granted, Refused, Cancelled, LinkLost };

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(ListEnd)

// The display page against the simulated meter: its lists and the mode byte.
class WidgetLcdTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    EditorMeter& m() { return *m_meter; }

    // A negative mode: the meter has no mode byte.
    bool start(const QString& firmware, int mode, const QString& maker = EditorMeter::maker)
    {
        m_meter = std::make_unique<EditorMeter>(maker, firmware);
        if (!m().isValid())
            return false;
        SimObjects::addDisplayList(m().server(), 1, {{3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2}});
        SimObjects::addDisplayList(m().server(), 2, {{3, DLMS::Obis(QStringLiteral("1.0.2.8.0.255")), 2}});
        if (mode >= 0)
            SimObjects::addDisplayMode(m().server(), quint8(mode));
        return m().connect();
    }
    bool readAll(WidgetLcd& page)
    {
        // The chosen list's period and capture objects, then the mode byte.
        return PageTest::clickAndWait(m(), &page, child(&page, "pushButtonReadAll"), 3)
            && editorWait([&] { return page.isEnabled(); });
    }

    // The daily log's folder for the whole run: each test's own goes with it.
    QTemporaryDir m_logDir;

private slots:
    void initTestCase()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(m_logDir.isValid() && QDir::setCurrent(m_logDir.path()));
        Utils::LogFile::instance()->write(QStringLiteral("WidgetLcdTest"));
        QVERIFY(QDir::setCurrent(previous));
    }
    void cleanup() { m_meter.reset(); }

    void layouts_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<QStringList>("backlight");
        QTest::addColumn<bool>("buttonsRow");
        QTest::addColumn<int>("backlightShown");
        QTest::addColumn<int>("buttonsShown");
        QTest::newRow("2.2.0") << EditorMeter::maker << "2.2.0" << quint8(0x06)
                               << QStringList{"Mode button", "Permanently on", "Permanently off"} << true << 1 << 2;
        QTest::newRow("2.1.4") << EditorMeter::maker << "2.1.4" << quint8(0x02)
                               << QStringList{"Permanently off", "Permanently on", "Mode button"} << false << 2 << -1;
        QTest::newRow("another maker") << "ACME" << "1.0.0" << quint8(0x09)
                                       << QStringList{"Mode button", "Permanently on"} << true << -1 << 1;
    }
    // The lists by meter, the byte read into them and written back unchanged.
    void layouts()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(quint8, mode);
        QFETCH(QStringList, backlight);
        QFETCH(bool, buttonsRow);
        QFETCH(int, backlightShown);
        QFETCH(int, buttonsShown);
        QVERIFY(start(firmware, mode, maker));
        WidgetLcd page(m().core());
        QVERIFY(!page.isTabHidden());
        QCOMPARE(page.displayLists().size(), 2);
        auto* backlightBox = child<QComboBox>(&page, "comboBoxBacklightMode");
        auto* buttonsBox = child<QComboBox>(&page, "comboBoxButtonsMode");
        QCOMPARE(items(backlightBox), backlight);
        QCOMPARE(buttonsBox->isVisibleTo(&page), buttonsRow);
        QCOMPARE(backlightBox->currentIndex(), -1);
        QVERIFY(!child(&page, "pushButtonWriteMode")->isEnabled());

        QVERIFY(readAll(page));
        QCOMPARE(backlightBox->currentIndex(), backlightShown);
        if (buttonsRow)
            QCOMPARE(buttonsBox->currentIndex(), buttonsShown);
        QVERIFY(child(&page, "pushButtonWriteMode")->isEnabled());
        // Unchanged, the byte stays on the meter as it is, shown or not.
        m().server().clearLog();
        child(&page, "pushButtonWriteMode")->click();
        QTest::qWait(100);
        QVERIFY(editorWait([&] { return !page.isBusy(); }));
        QVERIFY(m().log(SimObjects::displayModeName).isEmpty());
        QVERIFY(m().boxes.seen().isEmpty());
    }

    // A re-read the meter refuses shows no mode and no list, the list takes
    // no row, and neither Write sends what was shown before.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start(QStringLiteral("2.2.0"), 0x06));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        QCOMPARE(page.displayLists().first()->captureObjects().size(), 1);
        m().server().refuseRead(SimObjects::displayModeName, 2, 3);
        for (quint8 attr : {3, 4})
            m().server().refuseRead(SimObjects::displayListName(1), attr, 3);
        // The page and its list each report what the meter refused.
        m().boxes.expect(Answer::clickOk());
        m().boxes.expect(Answer::clickOk());
        QVERIFY(readAll(page));
        QTRY_COMPARE(m().boxes.seen().size(), 2);
        for (const char* name : {"comboBoxBacklightMode", "comboBoxButtonsMode"})
            QVERIFY2(child<QComboBox>(&page, name)->currentIndex() == -1, name);
        QVERIFY(!child(&page, "pushButtonWriteMode")->isEnabled());
        QCOMPARE(page.displayLists().first()->captureObjects().size(), 0);
        // An entry added would be the whole list written.
        EditorLcd* list = page.displayLists().first();
        for (const char* name : {"pushButtonAddRow", "pushButtonDeleteRow"})
            QVERIFY2(!child(list, name)->isEnabled(), name);
        m().boxes.expect([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        child(list, "pushButtonAddRow")->click();
        QCOMPARE(list->captureObjects().size(), 0);
        m().boxes.forgetExpected();

        m().server().clearLog();
        child(&page, "pushButtonWriteAll")->click();
        QTest::qWait(200);
        QCOMPARE(m().server().count(SimDlmsServer::Service::Set), 0);
    }

    // An edit of the first list is written when Write is pressed with the
    // second one shown.
    void editOfAListNotShownIsWritten()
    {
        QVERIFY(start(QStringLiteral("2.2.0"), 0x06));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        auto* period = page.displayLists().first()->findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        QVERIFY(period);
        period->setUnsignedValue(period->unsignedValue() == 7 ? 8 : 7);
        child<QComboBox>(&page, "comboBox")->setCurrentIndex(1);
        m().server().clearLog();
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonWriteAll"), 1));
        QCOMPARE(m().log(SimObjects::displayListName(1)).filter(QStringLiteral("SET")).size(), 1);
        QVERIFY(m().log(SimObjects::displayListName(2)).filter(QStringLiteral("SET")).isEmpty());
    }

    void changedModes()
    {
        QVERIFY(start(QStringLiteral("2.2.0"), 0x06));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        child<QComboBox>(&page, "comboBoxBacklightMode")->setCurrentIndex(2);
        child<QComboBox>(&page, "comboBoxButtonsMode")->setCurrentIndex(1);
        m().server().clearLog();
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonWriteMode"), 1));
        QCOMPARE(m().log(SimObjects::displayModeName), QStringList{"SET 2 11 09"});
    }

    // An edited mode byte goes back in the type the meter sent; unedited, it is not sent.
    void modeKeepsType_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<DLMS::Variant>("expected");
        QTest::newRow("enum") << DLMS::Variant(quint8(0x06), true) << false << DLMS::Variant(quint8(0x06), true);
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(0x06)) << false << DLMS::Variant(quint16(0x06));
        QTest::newRow("long-unsigned, edited") << DLMS::Variant(quint16(0x06)) << true << DLMS::Variant(quint16(0x0A));
        QTest::newRow("enum, edited") << DLMS::Variant(quint8(0x06), true) << true << DLMS::Variant(quint8(0x0A), true);
    }
    void modeKeepsType()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(bool, edited);
        QFETCH(DLMS::Variant, expected);
        QVERIFY(start(QStringLiteral("2.2.0"), 0));
        m().server().setValue(SimObjects::displayModeName, 2, stored);
        m().server().setLenientType(SimObjects::displayModeName, 2);
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        if (edited)
            child<QComboBox>(&page, "comboBoxBacklightMode")->setCurrentIndex(2);
        m().server().clearLog();
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonWriteMode"), edited ? 1 : 0));
        QCOMPARE(m().log(SimObjects::displayModeName).size(), edited ? 1 : 0);
        QCOMPARE(EditorMeter::text(m().server().value(SimObjects::displayModeName, 2)), EditorMeter::text(expected));
    }

    // A mode no item of its list has shows not read and names the mode, as
    // every value a field cannot show.
    void modeNoItemHasNamesItsValue()
    {
        QVERIFY(start(QStringLiteral("2.2.0"), 0x0E));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        auto* backlight = child<QComboBox>(&page, "comboBoxBacklightMode");
        QCOMPARE(backlight->currentIndex(), -1);
        QVERIFY(EditedFields::holdsUnshown(backlight));
        QVERIFY2(backlight->toolTip().contains(QLatin1String("3")), qPrintable(backlight->toolTip()));
        QCOMPARE(child<QComboBox>(&page, "comboBoxButtonsMode")->currentIndex(), 2);
    }

    // A mode changed without one in every list is not written: Write sends
    // the changed display list alone and says so.
    void noModeWithoutSelection()
    {
        QVERIFY(start(QStringLiteral("2.2.0"), 0x0F));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        QCOMPARE(child<QComboBox>(&page, "comboBoxBacklightMode")->currentIndex(), -1);
        child<QComboBox>(&page, "comboBoxBacklightMode")->setCurrentIndex(0);
        QCOMPARE(child<QComboBox>(&page, "comboBoxButtonsMode")->currentIndex(), -1);
        EditorLcd* list = page.displayLists().first();
        auto* table = list->findChild<QTableView*>(QStringLiteral("tableView"));
        table->selectRow(0);
        list->findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow"))->click();
        m().server().clearLog();
        m().boxes.expect(Answer::clickOk());
        child(&page, "pushButtonWriteAll")->click();
        QVERIFY(editorWait([&] { return m().server().requests().size() == 1 && !page.isBusy(); }));
        QVERIFY(m().log(SimObjects::displayModeName).isEmpty());
        QCOMPARE(m().log(SimObjects::displayListName(1)).size(), 1);
        QCOMPARE(m().boxes.seen().size(), 1);
        QVERIFY(m().boxes.seen().first().text.contains(QStringLiteral("The mode was not written.")));
        QCOMPARE(m().server().value(SimObjects::displayModeName, 2), DLMS::Variant(quint8(0x0F)));
    }

    // "Write all" with a mode chosen in one list only: the box says at once
    // that the mode was not written, and what became of the list only the
    // Write's one line says, once the meter answered. Nothing calls the list
    // written before the meter took it.
    void modeNotChosenWaitsForTheListAnswer_data()
    {
        QTest::addColumn<ListEnd>("end");
        QTest::addColumn<QString>("line");
        const QString mode = QStringLiteral("Backlight mode, Mode of operation by inactive buttons: choose the mode in every list before "
                                  "writing it. The mode was not written.");
        QTest::newRow("granted") << ListEnd::Granted
                                 << QStringLiteral("Settings Lcd: written to the meter, except: ") + mode;
        QTest::newRow("refused") << ListEnd::Refused
                                 << QStringLiteral("Settings Lcd: the meter did not take the write: read/write denied "
                                                   "Not sent: ")
                + mode;
        QTest::newRow("Cancel all")
            << ListEnd::Cancelled
            << QStringLiteral("Settings Lcd: nothing was written: ") + mode
                + QStringLiteral(" 3 (0.0.21.0.1.255): not sent, as its request was cancelled.");
        QTest::newRow("link lost") << ListEnd::LinkLost
                                   << QStringLiteral("Settings Lcd: the meter did not confirm the write: ") + mode
                + QStringLiteral(" 3 (0.0.21.0.1.255): no answer came (HDLC connection is not open); read it again "
                                 "to see what the meter holds.");
    }
    void modeNotChosenWaitsForTheListAnswer()
    {
        QFETCH(ListEnd, end);
        QFETCH(QString, line);
        QVERIFY(start(QStringLiteral("2.2.0"), 0x0F));
        WidgetLcd page(m().core());
        QVERIFY(readAll(page));
        // Neither list shows the meter's mode; one is chosen.
        QCOMPARE(child<QComboBox>(&page, "comboBoxButtonsMode")->currentIndex(), -1);
        child<QComboBox>(&page, "comboBoxBacklightMode")->setCurrentIndex(0);
        EditorLcd* list = page.displayLists().first();
        list->findChild<QTableView*>(QStringLiteral("tableView"))->selectRow(0);
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow")), Qt::LeftButton);
        const DLMS::Obis listName = SimObjects::displayListName(1);
        if (end == ListEnd::Refused)
            m().server().refuseWrite(listName, 3, 3);
        CancelBehindRead cancel(m());
        const ProgramMessages handler;
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        m().boxes.expect(Answer::clickOk());
        // The list's refusal, or the link's end under it, in a box of its own.
        const bool listBox = end == ListEnd::Refused || end == ListEnd::LinkLost;
        if (listBox)
            m().boxes.expect(Answer::clickOk());
        if (end == ListEnd::Cancelled)
            QVERIFY(cancel.readAhead());
        // The link ends as the meter takes the list, before its answer.
        bool cut = false;
        if (end == ListEnd::LinkLost) {
            connect(&m().meter(), &SimMeter::informationReceived, &page, [&](const QByteArray& information) {
                if (!cut && information.contains(listName.toByteArray())) {
                    cut = true;
                    m().meter().closeConnection();
                }
            });
        }
        child(&page, "pushButtonWriteAll")->click();
        QVERIFY(editorWait([&] { return !lines.isEmpty() && m().boxes.pending() == 0; }));
        QVERIFY(editorWait([&] { return !page.isBusy() && !list->isBusy(); }));
        QCOMPARE(statusLines(lines), QStringList{line});
        QCOMPARE(m().boxes.seen().first().text,
                 QStringLiteral("Backlight mode, Mode of operation by inactive buttons: choose the mode in every list before "
                                  "writing it. The mode was not written."));
        if (listBox)
            QVERIFY(m().boxes.seen().last().text.contains(QStringLiteral("Writing error")));
        QCOMPARE(m().boxes.seen().size(), listBox ? 2 : 1);
        // The link goes before the meter handles the list.
        QCOMPARE(m().log(listName).size(), end == ListEnd::Granted || end == ListEnd::Refused ? 1 : 0);
        QCOMPARE(cut, end == ListEnd::LinkLost);
        QCOMPARE(cancel.cancelled(), end == ListEnd::Cancelled ? 1 : -1);
        QVERIFY(m().log(SimObjects::displayModeName).isEmpty());
        // The log keeps the line, and nothing that called the list written.
        const QString log = QString::fromUtf8(ProgramMessages::logFileText());
        QVERIFY2(log.count(line) == 1, qPrintable(log.right(2000)));
        QVERIFY(!log.contains(QStringLiteral("The display list was written")));
    }

    // "Write all" is not offered while the list shown is being read, however
    // the read ends: pressed in its middle, it sends nothing of an edit.
    void writeAllWaitsForTheListRead_data()
    {
        QTest::addColumn<bool>("mode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no mode byte") << false << false;
        QTest::newRow("no mode byte, list refused") << false << true;
        QTest::newRow("mode byte, list refused") << true << true;
    }
    void writeAllWaitsForTheListRead()
    {
        QFETCH(bool, mode);
        QFETCH(bool, refused);
        QVERIFY(start(QStringLiteral("2.2.0"), mode ? 0x06 : -1));
        WidgetLcd page(m().core());
        auto* write = child(&page, "pushButtonWriteAll");
        QVERIFY(write->isEnabled());
        auto* period = page.displayLists().first()->findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        QVERIFY(period);
        period->setUnsignedValue(period->unsignedValue() + 1);

        // Whether "Write all" is offered each time the meter takes one of the
        // list's reads, pressed there.
        const DLMS::Obis list = SimObjects::displayListName(1);
        QList<bool> offered;
        SimDlmsServer& server = m().server();
        for (quint8 attr : {3, 4}) {
            const DLMS::Variant value = server.value(list, attr);
            server.setReader(list, attr, [&offered, write, value] {
                offered << write->isEnabled();
                write->click();
                return value;
            });
        }
        if (refused) {
            server.refuseRead(list, 3, 3);
            m().boxes.expect(Answer::clickOk());
        }
        server.clearLog();
        child(&page, "pushButtonReadAll")->click();
        QVERIFY(editorWait([&] { return server.requests().size() >= (mode ? 3 : 2); }));
        QVERIFY(editorWait([&] { return !page.isBusy() && !page.displayLists().first()->isBusy(); }));
        const QList<bool> expected = refused ? QList<bool>{false} : QList<bool>{false, false};
        QCOMPARE(offered, expected);
        QTRY_VERIFY(write->isEnabled());
        QCOMPARE(m().boxes.seen().size(), refused ? 1 : 0);
        QCOMPARE(server.count(SimDlmsServer::Service::Set), 0);
    }

    void hiddenBeforeFirmware2()
    {
        QVERIFY(start(QStringLiteral("1.18.0"), 0x06));
        WidgetLcd page(m().core());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
        QVERIFY(page.displayLists().isEmpty());
    }
};

KALVIO_TEST(WidgetLcdTest)
#include "tst_WidgetLcdTest.moc"
