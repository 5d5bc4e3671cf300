/*
 * Drives the monitor widget against a simulated meter and checks three things: how frames and
 * events appear in the pane and the log, what the composer lets out, and that no secret is
 * readable in either place. Bytes are either emitted on the core's signals directly or produced by
 * real exchanges through the connection page, and the results are read back from the pane, the log
 * file and the simulated server's request list. One harness, one page and one monitor serve all
 * tests, so the connection, the pane text, the object values and the settings carry over from one
 * to the next. Tests therefore connect, disconnect or clear at their start as they need.
 */
#include "AppSettings.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "EscapedText.h"
#include "HdlcCore.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "SimHdlc.h"
#include "SimMeter.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "WidgetSerialMonitor.h"
#include "states/DlmsEvent.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using Answerer = TestSupport::ModalAnswerer;

namespace {

constexpr int ConnectTimeoutMs = 30000;
// Two objects the composer may change: a readable and writable value, and one with a method.
// initTestCase registers them at the simulated server.
const DLMS::Obis writable(QStringLiteral("0.0.96.50.0.255"));
const DLMS::Obis script(QStringLiteral("0.0.10.0.0.255"));

} // namespace

class WidgetSerialMonitorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    // Page and monitor are built on the core owned by the harness. Members are destroyed in
    // reverse order of declaration, so the harness has to stay declared first.
    std::unique_ptr<WidgetConnection> m_page;
    std::unique_ptr<WidgetSerialMonitor> m_monitor;

    MeterHarness& h() { return *m_harness; }
    // Finds a child of the monitor by type and object name. findChild returns null when either
    // does not match, so renaming a control in the form breaks the tests here.
    template <typename T>
    T* part(const char* name)
    {
        return m_monitor->findChild<T*>(QString::fromLatin1(name));
    }
    QPlainTextEdit* pane() { return part<QPlainTextEdit>("textEditMonitor"); }

    // Opens the association through the connection page, as a user would. The index picks the
    // entry of the security level box: 0 is used without a password, 1 with the reader's, 2 with
    // the configurator's secret. It returns when the core is ready, which needs a matching
    // collection for that client, and when the Send button has followed.
    void connectAs(int client, const QByteArray& password)
    {
        auto* security = m_page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"));
        security->setCurrentIndex(client);
        m_page->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(QString::fromLatin1(password));
        m_page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
        m_page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
        QTRY_VERIFY(part<QPushButton>("pushButtonTransmit")->isEnabled());
    }

    // Can be called in any state. Without an association nothing is clicked and the wait ends once
    // both sides are down. With one, the Close button is awaited first, because it may be disabled
    // while the association is busy.
    void disconnectMeter()
    {
        auto* close = m_page->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
        if (h().core->dlms()->status() == DLMS::Core::Associated) {
            QTRY_VERIFY(close->isEnabled());
            close->click();
        }
        // Both ends are checked: the meter may see the disconnection before the core has given up
        // its transport, and a new connection must start from neither.
        QTRY_VERIFY_WITH_TIMEOUT(!h().meter.isConnected() && !h().core->io(), ConnectTimeoutMs);
    }

    // Fills the composer and presses Send; returns whether a request reached the meter.
    bool send(const QString& kind, const QString& address, int classId, int index, const QString& data,
              int waitMs = ConnectTimeoutMs)
    {
        part<QComboBox>("comboBoxCommand")->setCurrentText(kind);
        part<QLineEdit>("lineEditAddress")->setText(address);
        part<QSpinBox>("spinBoxClass")->setValue(classId);
        part<QSpinBox>("spinBoxParameter")->setValue(index);
        part<QLineEdit>("lineEditHex")->setText(data);
        // The count is taken before the click, so a request that arrives at once is still noticed.
        // Only growth is tested, which lets callers expecting a refusal pass a short wait and
        // demand false.
        const int before = h().server.requests().size();
        part<QPushButton>("pushButtonTransmit")->click();
        return QTest::qWaitFor([&] { return h().server.requests().size() > before; }, waitMs);
    }

private slots:
    // Qt Test runs these slots in the order of declaration. The form test relies on it: it expects
    // the Send button disabled, which holds before the first test that connects.
    void initTestCase();
    void cleanupTestCase();
    void form();
    void frameLines_data();
    void frameLines();
    void paneKeepsTheLimitLogKeepsAll();
    void eventLineIsEscaped();
    void eventTextShowsItsControls_data();
    void eventTextShowsItsControls();
    void composerReachesTheMeter();
    void composerRefusesBadInput_data();
    void composerRefusesBadInput();
    void composerSendsOnlyOneWholeValue_data();
    void composerSendsOnlyOneWholeValue();
    void addressFeedback();
    void passwordNeverReachesTheLog();
    void secretInSegmentsNeverReachesTheLog_data();
    void secretInSegmentsNeverReachesTheLog();
    void objectSecretsNeverReachTheLog();
    void portPasswordsWrittenThroughTheComposerAreMasked();
    void secretSegmentSentAgainNeverReachesTheLog();
    void secretAnsweredLateNeverReachesTheLog_data();
    void secretAnsweredLateNeverReachesTheLog();
};

void WidgetSerialMonitorTest::initTestCase()
{
    m_harness = std::make_unique<MeterHarness>();
    QVERIFY(h().isValid());
    h().pointSettingsAtMeter();
    // Without a collection that matches the client and the meter the core does not become ready,
    // and connectAs would wait in vain. The configurator's collection is added later, by the test
    // that needs it.
    h().addMatchingCollection(MeterHarness::PublicClient);
    h().addMatchingCollection(MeterHarness::ReaderClient);
    // Marks the core as ready as soon as the device information has been read, which is the state
    // connectAs waits for. The core is also the context object, so the connection ends with it.
    QObject::connect(h().core, &DlmsApp::Core::getDeviceInformationSuccess, h().core,
                     [core = h().core] { core->setReady(true); });
    h().server.addData(writable, DLMS::Variant(qint8(0)), SimDlmsServer::ReadWrite);
    h().server.addObject(9, script);
    h().server.setMethod(script, 1);
    m_page = std::make_unique<WidgetConnection>(h().core);
    m_monitor = std::make_unique<WidgetSerialMonitor>(h().core);
    m_monitor->show();
}

void WidgetSerialMonitorTest::cleanupTestCase()
{
    disconnectMeter();
    // The widgets go before the harness, since both were given its core.
    m_monitor.reset();
    m_page.reset();
}

void WidgetSerialMonitorTest::form()
{
    QCOMPARE(part<QComboBox>("comboBoxCommand")->count(), 3);
    // The entry carries the service number, which is one more than its position: the third entry,
    // at index 2, holds 3.
    QCOMPARE(part<QComboBox>("comboBoxCommand")->itemData(2).toInt(), 3);
    QVERIFY(!part<QComboBox>("comboBoxProtocolType")->isEnabled());
    QCOMPARE(part<QLineEdit>("lineEditAddress")->text(), QStringLiteral("0.0.96.1.1.255"));
    // The longest logical name has six numbers of three digits and five dots: 6 * 3 + 5 = 23
    // characters.
    QCOMPARE(part<QLineEdit>("lineEditAddress")->maxLength(), 23);
    // A class id is a 16-bit number, so its largest value is 65535.
    QCOMPARE(part<QSpinBox>("spinBoxClass")->maximum(), 65535);
    QVERIFY(!part<QPushButton>("pushButtonTransmit")->isEnabled());
    QVERIFY(pane()->isReadOnly());
}

void WidgetSerialMonitorTest::frameLines_data()
{
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("written") << true << QByteArray::fromHex("7EA00A") << "2024.05.17 14:03:09  TX:\t7E A0 0A";
    QTest::newRow("received") << false << QByteArray::fromHex("7ea00a") << "2024.05.17 14:03:09  RX:\t7E A0 0A";
    // An empty block still gives a line with its time stamp and direction, and nothing follows the
    // tab.
    QTest::newRow("empty block") << false << QByteArray() << "2024.05.17 14:03:09  RX:\t";
}

void WidgetSerialMonitorTest::frameLines()
{
    QFETCH(bool, transmitted);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    // The 870 milliseconds show that the time is cut and not rounded: the expected text says
    // 14:03:09, while rounding would give 14:03:10.
    const QDateTime time(QDate(2024, 5, 17), QTime(14, 3, 9, 870));
    QCOMPARE(WidgetSerialMonitor::frameLine(time, transmitted, bytes), line);
}

void WidgetSerialMonitorTest::paneKeepsTheLimitLogKeepsAll()
{
    // The limit counts text blocks, one for each line. With a limit of 3, the lines A1 to A4 leave
    // A2, A3 and A4 in the pane, while the log has to keep all four.
    AppSettings::instance()->interfaceSettings()->limitBlocks = 3;
    pane()->clear();
    for (int i = 1; i <= 4; ++i)
        emit h().core->dataTransmit(QSharedPointer<QByteArray>::create(QByteArray(1, char(0xA0 + i))));
    // The last line is awaited because the pane need not be updated when emit returns. Once A4 is
    // there, the earlier lines have been handled too.
    QTRY_VERIFY(pane()->toPlainText().contains(QStringLiteral("TX:\tA4")));
    QCOMPARE(pane()->blockCount(), 3);
    QVERIFY(!pane()->toPlainText().contains(QStringLiteral("TX:\tA1")));
    QVERIFY(pane()->document()->firstBlock().text().endsWith(QStringLiteral("TX:\tA2")));
    const QByteArray log = h().logFile();
    for (const char* bytes : {"TX:\tA1\n", "TX:\tA2\n", "TX:\tA3\n", "TX:\tA4\n"})
        QVERIFY2(log.contains(bytes), bytes);

    // Clearing empties the pane only; without a limit nothing is dropped.
    part<QPushButton>("pushButtonClear")->click();
    QVERIFY(pane()->toPlainText().isEmpty());
    QVERIFY(h().logFile().contains("TX:\tA4\n"));
    // Zero means no limit, not an empty pane: the five lines B1 to B5 all stay.
    AppSettings::instance()->interfaceSettings()->limitBlocks = 0;
    for (int i = 1; i <= 5; ++i)
        emit h().core->dataRecieved(QSharedPointer<QByteArray>::create(QByteArray(1, char(0xB0 + i))));
    QTRY_VERIFY(pane()->toPlainText().contains(QStringLiteral("RX:\tB5")));
    QCOMPARE(pane()->blockCount(), 5);
    // A small limit left behind would drop frames that later tests look for in the pane.
    AppSettings::instance()->interfaceSettings()->limitBlocks = 500000;
}

void WidgetSerialMonitorTest::eventLineIsEscaped()
{
    pane()->clear();
    auto event = QSharedPointer<DLMS::Event>::create();
    event->classId = 3;
    event->logicalName = DLMS::Obis(QStringLiteral("1.0.1.8.0.255"));
    event->attribute = 2;
    // The text holds characters that mean something in HTML. If the pane took them as markup, the
    // tags would vanish from its plain text and the word would turn bold.
    event->value = DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(7)),
                                                        DLMS::Variant(QStringLiteral("<b>x</b>"))},
                                 true);
    emit h().core->eventNotification(event);
    QTRY_VERIFY(!pane()->toPlainText().isEmpty());

    // Shown as text in the pane, without markup of the meter's making.
    const QString shown = pane()->toPlainText().trimmed();
    QVERIFY2(shown.startsWith(QStringLiteral("Event notification. Object: 1.0.1.8.0.255(2), class: Register, data: {")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("<b>x</b>")), qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1Char('\n')));
    // The value is written compactly: no blank stands between a comma and the quoted text after
    // it.
    QVERIFY(!shown.contains(QStringLiteral(", \"")));
    // The widget's own colour must work although the meter's text is escaped. The format of the
    // first fragment shows that the colour markup was applied and not printed.
    QCOMPARE(pane()->document()->firstBlock().begin().fragment().charFormat().foreground().color().name(),
             QStringLiteral("#5dade2"));
    // The log has the line as plain text, as the pane shows it: no markup.
    const QByteArray log = h().logFile();
    // Cuts out the last line of the log. The final newline is dropped first, then everything up to
    // the newline before it: "a\nb\n" becomes "a\nb" and then "b". With a single line lastIndexOf
    // returns -1, and mid(0) keeps the whole of it.
    const QByteArray last = log.left(log.size() - 1).mid(log.left(log.size() - 1).lastIndexOf('\n') + 1);
    QCOMPARE(QString::fromUtf8(last), shown);
    QVERIFY(!last.contains("<font") && !last.contains("&lt;") && !last.contains("&quot;"));
}

// A text of the meter's in an event makes no line of its own, in the pane or
// the log: what JSON leaves raw is escaped as well.
void WidgetSerialMonitorTest::eventTextShowsItsControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The most harmful case: a meter text that imitates a received frame. Both the newline and the
    // tab have to come out as two visible characters.
    QTest::newRow("fake log line") << "x\n2026.01.01 10:00:00 RX:\t7E" << "x\\n2026.01.01 10:00:00 RX:\\t7E";
    QTest::newRow("line feed") << "a\nb" << "a\\nb";
    QTest::newRow("escape") << "\x1B[2J" << "\\u001b[2J";
    QTest::newRow("DEL") << "a\x7F" << "a\\x7F";
    QTest::newRow("C1 next line") << QStringLiteral("a\u0085b") << "a\\x85b";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\\u2029b";
    // A backslash sent by the meter is doubled. Otherwise the four typed characters \x7F would
    // look just like an escaped DEL.
    QTest::newRow("backslash") << "a\\x7F" << "a\\\\x7F";
}

void WidgetSerialMonitorTest::eventTextShowsItsControls()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    pane()->clear();
    auto event = QSharedPointer<DLMS::Event>::create();
    event->classId = 1;
    event->logicalName = DLMS::Obis(QStringLiteral("0.0.96.1.1.255"));
    event->attribute = 2;
    event->value = DLMS::Variant(text);
    emit h().core->eventNotification(event);
    QTRY_VERIFY(!pane()->document()->isEmpty());

    const QString expected = QStringLiteral("\"%1\"").arg(shown);
    // A raw line break or separator in the value would start a second block.
    QCOMPARE(pane()->blockCount(), 1);
    const QString line = pane()->document()->firstBlock().text();
    QVERIFY2(line.contains(expected), qPrintable(line));
    QVERIFY2(std::none_of(line.cbegin(), line.cend(), Utils::isControlCharacter), qPrintable(line));

    const QString log = QString::fromUtf8(h().logFile());
    // The log ends with a newline, so the last field of the split is empty and the last line is
    // field -2: "a\nb\n" splits into "a", "b" and an empty field.
    const QString last = log.section(QLatin1Char('\n'), -2, -2);
    QVERIFY2(last.contains(QStringLiteral("Event notification. Object: 0.0.96.1.1.255(2)")), qPrintable(last));
    QVERIFY2(last.contains(expected), qPrintable(last));
    QVERIFY2(!last.contains(QStringLiteral("&quot;")) && !last.contains(QStringLiteral("<font")), qPrintable(last));
    QVERIFY2(std::none_of(last.cbegin(), last.cend(), Utils::isControlCharacter), qPrintable(last));
}

void WidgetSerialMonitorTest::composerReachesTheMeter()
{
    connectAs(0, QByteArray());
    // Collects message boxes. None is expected here, so at the end its list must be empty.
    Answerer answerer;

    QVERIFY(send(QStringLiteral("GET"), QStringLiteral("0.0.96.1.1.255"), 1, 2, QString()));
    SimDlmsServer::Request last = h().server.requests().last();
    QCOMPARE(last.service, SimDlmsServer::Service::Get);
    QCOMPARE(last.logicalName.toString(), QStringLiteral("0.0.96.1.1.255"));
    QCOMPARE(int(last.classId), 1);
    QCOMPARE(int(last.index), 2);
    QVERIFY(part<QLineEdit>("lineEditHex")->text().isEmpty());

    // The data is typed with and without blanks and must mean the same: 0F is the tag of an 8-bit
    // integer and 01 its value. The object is set back to 0 before each round, or the second one
    // would pass on the value the first one wrote.
    for (const QString& data : {QStringLiteral("0F 01"), QStringLiteral("0F01")}) {
        h().server.setValue(writable, 2, DLMS::Variant(qint8(0)));
        QVERIFY(send(QStringLiteral("SET"), writable.toString(), 1, 2, data));
        last = h().server.requests().last();
        QCOMPARE(last.service, SimDlmsServer::Service::Set);
        // send() returns once the request is noted, which may be before the server has stored the
        // value, so the value is awaited.
        QTRY_COMPARE(h().server.value(writable, 2).toInt(), 1);
        // The fields stay for the next request, the data field is emptied.
        QCOMPARE(part<QLineEdit>("lineEditAddress")->text(), writable.toString());
        QVERIFY(part<QLineEdit>("lineEditHex")->text().isEmpty());
    }

    // The tag 12 stands for a 16-bit unsigned number with the high byte first, so 00 05 arrives at
    // the method as 5.
    QVERIFY(send(QStringLiteral("ACTION"), script.toString(), 9, 1, QStringLiteral("12 00 05")));
    last = h().server.requests().last();
    QCOMPARE(last.service, SimDlmsServer::Service::Action);
    QCOMPARE(int(last.classId), 9);
    QCOMPARE(int(last.index), 1);
    QCOMPARE(last.parameter.toInt(), 5);

    // The frames of the requests are in the pane.
    QTRY_VERIFY(pane()->toPlainText().contains(QStringLiteral("RX:\t7E")));
    QVERIFY(pane()->toPlainText().contains(QStringLiteral("TX:\t7E")));
    QVERIFY(answerer.seen().isEmpty());
}

void WidgetSerialMonitorTest::composerRefusesBadInput_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("warned");
    // A wrong address is refused without a message box; only wrong data raises one.
    QTest::newRow("five numbers") << "0.0.96.1.1" << "" << false;
    QTest::newRow("leading zero") << "00.0.96.1.1.255" << "" << false;
    QTest::newRow("number above 255") << "0.0.96.1.1.256" << "" << false;
    // Blanks are not the same as an empty field. A GET with no data at all is accepted, while one
    // with only blanks is refused.
    QTest::newRow("blanks only") << "0.0.96.1.1.255" << "   " << true;
    QTest::newRow("no hex digits") << "0.0.96.1.1.255" << "zz" << true;
    // The tag 12 needs two bytes after it and only one is there.
    QTest::newRow("value cut short") << "0.0.96.1.1.255" << "12 00" << true;
    QTest::newRow("unknown type") << "0.0.96.1.1.255" << "FF 01" << true;
}

void WidgetSerialMonitorTest::composerRefusesBadInput()
{
    QFETCH(QString, address);
    QFETCH(QString, data);
    QFETCH(bool, warned);
    // Makes a single row runnable on its own: the connection is opened if no earlier test left
    // one.
    if (!h().core->isReady())
        connectAs(0, QByteArray());

    Answerer answerer;
    // The answer has to be arranged before the click, because a modal box blocks the click until
    // someone closes it.
    if (warned)
        answerer.expect(Answerer::clickOk());
    // Nothing goes out: a short look is enough to see that.
    QVERIFY(!send(QStringLiteral("GET"), address, 1, 2, data, 500));
    QCOMPARE(answerer.seen().size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Incorrect data entered!"));
        QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
    }
    // Nothing changes, so the engineer can correct the entry.
    QCOMPARE(part<QLineEdit>("lineEditHex")->text(), data);
    QCOMPARE(part<QLineEdit>("lineEditAddress")->text(), address);
}

void WidgetSerialMonitorTest::composerSendsOnlyOneWholeValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("data");
    // What follows the descriptor in the request (SET: no access selection,
    // then the value; ACTION: whether a parameter follows, then it); null when
    // nothing may be sent.
    QTest::addColumn<QByteArray>("tail");
    const QByteArray refused;
    // The tail starts with 00 for no access selection. The typed bytes follow unchanged: tag 09
    // for an octet string, length 3, three bytes.
    QTest::newRow("string") << "SET" << "09 03 41 42 43" << QByteArray::fromHex("00 09 03 41 42 43");
    QTest::newRow("lower case, no blanks") << "SET" << "0f01" << QByteArray::fromHex("00 0F 01");
    // Read from the left: an array (01) of 2, then twice a structure (02) of 2 that holds an 8-bit
    // unsigned number (11) and an octet string (09). The second string has length 0, so an empty
    // element at the very end must count as complete.
    QTest::newRow("array of structures") << "SET" << "01 02 02 02 11 01 09 01 41 02 02 11 02 09 00"
                                         << QByteArray::fromHex("00 01 02 02 02 11 01 09 01 41 02 02 11 02 09 00");
    // Null data is one whole value, the single byte 00, so a SET may carry it. An empty field is
    // no value, and SET refuses it further down.
    QTest::newRow("null data typed") << "SET" << "00" << QByteArray::fromHex("00 00");
    // For a method the leading 01 says that a parameter follows, and 00 that none does.
    QTest::newRow("method parameter") << "ACTION" << "12 00 05" << QByteArray::fromHex("01 12 00 05");
    QTest::newRow("method without parameter") << "ACTION" << "" << QByteArray::fromHex("00");
    // The service has no other way to say null data.
    QTest::newRow("method with null data") << "ACTION" << "00" << QByteArray::fromHex("00");

    // The length says 3, so the value ends at 43 and the byte 44 is left over. Sending the
    // beginning alone would write something other than what was typed.
    QTest::newRow("a byte after the value") << "SET" << "09 03 41 42 43 44" << refused;
    QTest::newRow("two values") << "SET" << "0F 01 0F 02" << refused;
    // An odd number of digits is refused and not padded, since it cannot be told which digit is
    // missing.
    QTest::newRow("a digit lost") << "SET" << "0F 0" << refused;
    QTest::newRow("one digit") << "SET" << "0" << refused;
    QTest::newRow("nothing to write") << "SET" << "" << refused;
    QTest::newRow("length beyond the bytes") << "SET" << "09 05 41 42" << refused;
    QTest::newRow("structure cut short") << "SET" << "02 02 0F 01" << refused;
    QTest::newRow("not a hex digit") << "SET" << "0F 0G" << refused;
    QTest::newRow("hex prefix") << "SET" << "0x0F01" << refused;
    // 81 03 is a valid BER way to write the length 3, but short lengths are accepted in one byte
    // only.
    QTest::newRow("length in the long form") << "SET" << "09 81 03 41 42 43" << refused;
    // Three bits are announced, so only the top three bits of the byte count. FF sets the five
    // unused ones as well.
    QTest::newRow("bit string with bits beyond its length") << "SET" << "04 03 FF" << refused;
    QTest::newRow("method parameter and more") << "ACTION" << "12 00 05 12" << refused;
    QTest::newRow("method parameter, a digit lost") << "ACTION" << "0F 5" << refused;
    // A GET sends no data, yet what stands in the field must still be one whole value.
    QTest::newRow("read with two values") << "GET" << "0F 01 0F 02" << refused;
}

// The typed bytes go as they stand when they are one whole value; anything
// else is refused and nothing goes.
void WidgetSerialMonitorTest::composerSendsOnlyOneWholeValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, data);
    QFETCH(QByteArray, tail);
    if (!h().core->isReady())
        connectAs(0, QByteArray());
    h().server.setValue(writable, 2, DLMS::Variant(qint8(0)));
    // ACTION rows go to the script object (class 9, method 1), the others to the plain value
    // (class 1, attribute 2).
    const DLMS::Obis& name = kind == QLatin1String("ACTION") ? script : writable;
    const int classId = kind == QLatin1String("ACTION") ? 9 : 1;
    const int index = kind == QLatin1String("ACTION") ? 1 : 2;

    Answerer answerer;
    // isNull() and not isEmpty() separates the refused rows: they carry a default-constructed
    // array, while fromHex of some digits gives one that is not null.
    if (tail.isNull()) {
        answerer.expect(Answerer::clickOk());
        QVERIFY(!send(kind, name.toString(), classId, index, data, 500));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Incorrect data entered!"));
        QCOMPARE(part<QLineEdit>("lineEditHex")->text(), data);
        // The object was set to 0 above, so an unchanged 0 shows that nothing was written by a
        // request the wait might have missed.
        QCOMPARE(h().server.value(writable, 2), DLMS::Variant(qint8(0)));
        return;
    }
    QVERIFY(send(kind, name.toString(), classId, index, data));
    QVERIFY(answerer.seen().isEmpty());
    // The part in front of the tail is 12 bytes long: 3 for request kind and invoke id, then 2 for
    // the class id, 6 for the logical name and 1 for the attribute or method. With blocks or a
    // changed header this offset no longer fits.
    const SimDlmsServer::Request last = h().server.requests().last();
    QCOMPARE(last.logicalName.toString(), name.toString());
    // Request kind, invoke id and the descriptor come first.
    QCOMPARE(last.apdu.mid(12).toHex(' '), tail.toHex(' '));
    QVERIFY(part<QLineEdit>("lineEditHex")->text().isEmpty());
}

void WidgetSerialMonitorTest::addressFeedback()
{
    QLineEdit* address = part<QLineEdit>("lineEditAddress");
    address->clear();
    address->setFocus();
    // Keys are simulated because the feedback reacts to typing. After three of six numbers the
    // field is marked, and with the sixth the mark goes away.
    QTest::keyClicks(address, QStringLiteral("0.0.96"));
    QVERIFY(!address->styleSheet().isEmpty());
    QTest::keyClicks(address, QStringLiteral(".1.1.255"));
    QVERIFY(address->styleSheet().isEmpty());
    // The longest logical name fits.
    address->clear();
    QTest::keyClicks(address, QStringLiteral("255.255.255.255.255.255"));
    QCOMPARE(address->text(), QStringLiteral("255.255.255.255.255.255"));
    QVERIFY(address->hasAcceptableInput());
    // A change by the program leaves the colours alone.
    address->setText(QStringLiteral("1.2"));
    // The text 1.2 is incomplete, but setText is no edit by the user, so no mark appears.
    QVERIFY(address->styleSheet().isEmpty());
}

void WidgetSerialMonitorTest::passwordNeverReachesTheLog()
{
    // The order matters: once the old link is down and the server's request list is empty, the
    // first entry of that list is the new association request.
    disconnectMeter();
    h().server.clearLog();
    connectAs(1, MeterHarness::readerPassword);
    // The association went out with the password: the bytes sent are untouched.
    const SimDlmsServer::Request aarq = h().server.requests().first();
    QCOMPARE(aarq.service, SimDlmsServer::Service::Association);
    QCOMPARE(aarq.parameter.toOctetString(), MeterHarness::readerPassword);

    // The pane and the log write bytes as upper-case hexadecimal with blanks, so the password is
    // searched for in exactly that form.
    const QByteArray hexPassword = MeterHarness::readerPassword.toHex(' ').toUpper();
    const QByteArray log = h().logFile();
    // The masked field as logged: tag AC with 8 bytes, in it tag 80 with 6 bytes, then six mask
    // bytes 2A. Tags and lengths stay readable; only the value is replaced, byte for byte.
    QVERIFY(log.contains("AC 08 80 06 2A 2A 2A 2A 2A 2A"));
    QVERIFY(!log.contains(hexPassword));
    QVERIFY(!log.contains(MeterHarness::readerPassword));
    QVERIFY(!pane()->toPlainText().contains(QString::fromLatin1(hexPassword)));
}

void WidgetSerialMonitorTest::secretInSegmentsNeverReachesTheLog_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QByteArray>("secret");
    QTest::newRow("low level, 16 characters") << 1 << QByteArray("Pa55-w0rd/16char");
    QTest::newRow("low level, short") << 1 << MeterHarness::readerPassword;
    QTest::newRow("high level") << 2 << MeterHarness::configuratorSecret;
}

// A meter with a small receive size gets the association request in several
// segments; the authentication value must be masked in each of them.
void WidgetSerialMonitorTest::secretInSegmentsNeverReachesTheLog()
{
    QFETCH(int, client);
    QFETCH(QByteArray, secret);
    disconnectMeter();
    h().addMatchingCollection(MeterHarness::ConfiguratorClient);
    // Only the reader's password varies between the rows. The configurator row uses the secret the
    // harness already set.
    if (client == 1)
        h().server.setClient(MeterHarness::ReaderClient, SimDlmsServer::LowLevel, secret);
    SimMeter::Settings small = h().meter.settings();
    // The size takes effect when the link is set up, so it is changed while the meter is
    // disconnected and put back after the connection. At 32 bytes the association request no
    // longer fits in one frame.
    small.maxInfoReceive = 32;
    h().meter.setSettings(small);
    h().server.clearLog();
    pane()->clear();
    const QByteArray logBefore = h().logFile();

    connectAs(client, secret);
    small.maxInfoReceive = 128;
    h().meter.setSettings(small);
    // Later tests expect the usual reader password again.
    h().server.setClient(MeterHarness::ReaderClient, SimDlmsServer::LowLevel, MeterHarness::readerPassword);

    const SimDlmsServer::Request aarq = h().server.requests().first();
    QCOMPARE(aarq.service, SimDlmsServer::Service::Association);
    // The value is taken from the request that arrived and not from the row, so the same
    // comparison serves both security levels. The size check keeps the masking below meaningful:
    // an empty value would be found at position 0 and replace nothing.
    const QByteArray value = aarq.parameter.toOctetString();
    QVERIFY(value.size() >= 6);
    QByteArray expected = aarq.apdu;
    // The mask has the length of the value, so the lengths inside the request stay correct and the
    // request can be compared as a whole.
    expected.replace(expected.indexOf(value), value.size(), QByteArray(value.size(), DLMS::MaskByte));

    // The association request as the pane shows it, taken from its segments.
    QByteArray shown;
    int frames = 0;
    bool following = false;
    const QStringList lines = pane()->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int tx = line.indexOf(QStringLiteral("TX:\t"));
        if (tx < 0)
            continue;
        // fromHex skips the blanks. A sent frame has 9 bytes before its information field and 3
        // after it, the two check bytes and the closing flag. Frames below 12 bytes carry no
        // information, and a set lowest bit in the control byte means it is not an information
        // frame.
        const QByteArray frame = QByteArray::fromHex(line.mid(tx + 4).toLatin1());
        // Flag, format, server address (2), client address, control, HCS.
        if (frame.size() < 12 || (quint8(frame.at(6)) & 0x01) != 0)
            continue;
        // Starts behind the header check sequence and leaves out the last three bytes: a frame of
        // 44 bytes gives 44 - 12 = 32 bytes, the segment size set above.
        const QByteArray information = frame.mid(9, frame.size() - 12);
        // The request is recognised by its first segment: the three LLC bytes E6 E6 00 and the tag
        // 60 of an association request. Once it has begun, the next information frames belong to
        // it whatever they start with.
        if (!following && !information.startsWith(QByteArray::fromHex("E6E60060")))
            continue;
        // The LLC bytes stand only in the first segment and are not part of the request, so they
        // are dropped there and nowhere else.
        shown += following ? information : information.mid(3);
        ++frames;
        // Bit 08 of the first format byte is the segmentation bit. It is set while more segments
        // follow, so a frame without it ends the request.
        following = quint8(frame.at(1)) & 0x08;
        if (!following)
            break;
    }
    // In one frame the test would prove nothing about a value split between segments.
    QVERIFY2(frames > 1, "the request went in one frame");
    QCOMPARE(shown.toHex(' '), expected.toHex(' '));

    // The log holds the same lines as the pane.
    const QByteArray log = h().logFile().mid(logBefore.size());
    // The log may hold more text around a line, so each pane line with sent bytes is searched for
    // in the part of the log written since the start of the test.
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("TX:\t")))
            QVERIFY(log.contains(line.toUtf8()));
    }
}

// Secrets of objects written and read, in segments and data blocks: the bytes
// go to the meter and come back as they are, but no four bytes of any of them
// stand in the pane or the log.
void WidgetSerialMonitorTest::objectSecretsNeverReachTheLog()
{
    if (!h().core->isReady())
        connectAs(0, QByteArray());
    const DLMS::Obis modem(QStringLiteral("0.0.128.25.0.255"));
    const DLMS::Obis ipv4(QStringLiteral("0.0.128.25.1.255"));
    const DLMS::Obis gsmSettings(QStringLiteral("0.0.128.25.2.255"));
    const DLMS::Obis gprs(QStringLiteral("0.0.25.4.0.255"));
    const DLMS::Obis port(QStringLiteral("0.0.20.0.0.255"));
    const DLMS::Obis image(QStringLiteral("0.0.44.0.0.255"));
    const QByteArray imageKey("IMG-KEY-7f3a");
    const QByteArray association("ASSOC-SECRET-9d");
    // Long enough to need data blocks. Each step appends five characters holding the current
    // length, so every piece tells its position and a lost or swapped block would change the
    // value.
    QByteArray longSecret;
    while (longSecret.size() < 1500)
        longSecret += QByteArray::number(longSecret.size()).rightJustified(5, 'm');
    const QByteArray ipv4Secret("IPv4-pass-6c21e0");
    const QByteArray gsmSecret("GSM-ext-pass-b4");
    SimDlmsServer& server = h().server;
    // These classes have no helper to set them up, so the objects are registered bare and the one
    // attribute in question is added, empty and writable.
    for (const auto& object : {qMakePair(quint16(8195), modem), qMakePair(quint16(8194), ipv4),
                               qMakePair(quint16(5240), gsmSettings)})
        server.addObject(object.first, object.second);
    server.setAttribute(modem, 21, DLMS::Variant(QByteArray()), SimDlmsServer::ReadWrite);
    server.setAttribute(ipv4, 6, DLMS::Variant(QByteArray()), SimDlmsServer::ReadWrite);
    server.setAttribute(gsmSettings, 3, DLMS::Variant(QByteArray()), SimDlmsServer::ReadWrite);
    SimObjects::addGprsModemSetup(server, gprs);
    SimObjects::addLocalPortSetup(server, port);
    SimObjects::addAssociationSecret(server, association);
    // Adds the image object with its key; the key travels as the parameter of method 7 further
    // down.
    SimObjects::addImageTransfer(server, image, 64, imageKey);
    server.clearLog();
    pane()->clear();
    const QByteArray logBefore = h().logFile();

    // Runs one command to its end and returns its result. The two failures come back as texts that
    // match no expected value, so a failed comparison also shows whether the command never ended
    // or ended badly. A successful SET has an empty result.
    const auto run = [&](quint8 type, const DLMS::Obis& name, quint16 classId, quint8 index,
                         const DLMS::Variant& parameter) {
        auto command = QSharedPointer<DlmsCommand>::create(type, name, index, classId, parameter, quint8(0));
        h().core->dlms()->execute(command);
        if (!QTest::qWaitFor([&] { return command->status() != DlmsCommand::Pending; }, ConnectTimeoutMs))
            return DLMS::Variant(QStringLiteral("no end"));
        // The blocks of the last exchange reach the pane.
        QTest::qWait(50);
        return command->status() == DlmsCommand::Success ? command->result() : DLMS::Variant(QStringLiteral("failed"));
    };
    const QByteArray pin = QByteArray::fromHex("5A3C");
    // The same two bytes as the line above, as the number the meter stores: 5A is the high byte.
    const DLMS::Variant pinValue(quint16(0x5A3C));
    QCOMPARE(run(DlmsCommand::Set, modem, 8195, 21, DLMS::Variant(longSecret)), DLMS::Variant());
    QCOMPARE(run(DlmsCommand::Get, modem, 8195, 21, DLMS::Variant()), DLMS::Variant(longSecret));
    QCOMPARE(run(DlmsCommand::Set, ipv4, 8194, 6, DLMS::Variant(ipv4Secret)), DLMS::Variant());
    QCOMPARE(run(DlmsCommand::Get, ipv4, 8194, 6, DLMS::Variant()), DLMS::Variant(ipv4Secret));
    QCOMPARE(run(DlmsCommand::Set, gsmSettings, 5240, 3, DLMS::Variant(gsmSecret)), DLMS::Variant());
    QCOMPARE(run(DlmsCommand::Get, gsmSettings, 5240, 3, DLMS::Variant()), DLMS::Variant(gsmSecret));
    QCOMPARE(run(DlmsCommand::Set, gprs, 45, 3, pinValue), DLMS::Variant());
    QCOMPARE(run(DlmsCommand::Get, gprs, 45, 3, DLMS::Variant()), pinValue);
    // These three attributes hold the passwords of the port. They are compared with what the
    // server has, so the reader gets them unmasked.
    for (quint8 attr : {7, 8, 9})
        QCOMPARE(run(DlmsCommand::Get, port, 19, attr, DLMS::Variant()), server.value(port, attr));
    QCOMPARE(run(DlmsCommand::Get, SimDlmsServer::associationName, 15, 7, DLMS::Variant()),
             DLMS::Variant(association));
    QCOMPARE(run(DlmsCommand::Action, image, 18, 7, DLMS::Variant(imageKey)), DLMS::Variant());
    // Not secret: shown as they are.
    QCOMPARE(run(DlmsCommand::Get, gprs, 45, 2, DLMS::Variant()), DLMS::Variant(SimObjects::gprsApn));

    // The long one went in blocks both ways, and the meter got every secret whole.
    bool setBlocks = false;
    // Seen from the requests: a SetBlock proves that the write was divided, a GetNext that the
    // read was.
    bool getBlocks = false;
    for (const SimDlmsServer::Request& r : server.requests()) {
        setBlocks = setBlocks || r.service == SimDlmsServer::Service::SetBlock;
        getBlocks = getBlocks || r.service == SimDlmsServer::Service::GetNext;
    }
    QVERIFY(setBlocks && getBlocks);
    QCOMPARE(server.value(modem, 21), DLMS::Variant(longSecret));
    QCOMPARE(server.value(gprs, 3), pinValue);

    const QByteArray log = h().logFile().mid(logBefore.size());
    const QByteArray shown = pane()->toPlainText().toLatin1();
    // The APN text holds the APN password: masked as well.
    QVERIFY(!shown.contains(SimObjects::gprsApn.toHex(' ').toUpper()));
    QVERIFY(!log.contains(SimObjects::gprsApn.toHex(' ').toUpper()));
    // The PIN has only two bytes, which could turn up by chance in any frame. Its tag 12 is put in
    // front, so three bytes have to match.
    const QList<QByteArray> secrets = {longSecret, ipv4Secret, gsmSecret, QByteArray::fromHex("12") + pin,
                                       SimObjects::localPortP1, SimObjects::localPortP2, SimObjects::localPortW5,
                                       association, imageKey};
    for (const QByteArray& secret : secrets) {
        // A window of four bytes slides over the secret one byte at a time, and at the end it
        // shrinks to three. A secret of 3 bytes gives one piece, one of 16 gives 14. A mask that
        // misses the edge of a segment or block is caught this way.
        for (int at = 0; at + 3 <= secret.size(); ++at) {
            const QByteArray piece = secret.mid(at, qMin(4, secret.size() - at)).toHex(' ').toUpper();
            QVERIFY2(!shown.contains(piece), piece.constData());
            QVERIFY2(!log.contains(piece), piece.constData());
        }
    }
}

// The local port's passwords written through the composer, as the engineer
// types them: the meter gets them, and no three bytes of any of them stand in
// the pane, the composer or the log, in hexadecimal or as text.
void WidgetSerialMonitorTest::portPasswordsWrittenThroughTheComposerAreMasked()
{
    if (!h().core->isReady())
        connectAs(0, QByteArray());
    const DLMS::Obis port(QStringLiteral("0.0.20.0.0.255"));
    // Puts the object back to its initial values, whatever an earlier test wrote.
    SimObjects::addLocalPortSetup(h().server, port);
    Answerer answerer;
    const QList<QByteArray> secrets = {"Qz7#P1xv-u4", "Kd9%P2wj-e8", "Hy3!W5kb-o2"};
    // Each attribute is set again with its own value, only to make it writable. Otherwise the
    // meter would refuse the SET.
    for (quint8 attr : {7, 8, 9})
        h().server.setAttribute(port, attr, h().server.value(port, attr), SimDlmsServer::ReadWrite);
    pane()->clear();
    const QByteArray logBefore = h().logFile();
    // The bytes the meter sent, and those the pane got: counted in the pane's
    // thread and order, after the pane's own slot.
    h().meter.clearLog();
    const auto meterSent = [this] {
        qint64 bytes = 0;
        for (const QByteArray& frame : h().meter.framesSent())
            bytes += frame.size();
        return bytes;
    };
    // Counts the frames that hold the LLC bytes of a reply and the start of a SET response, C5 01.
    // The log was cleared above, so the count starts at zero.
    const auto setAnswers = [this] {
        const QList<QByteArray> frames = h().meter.framesSent();
        return int(std::count_if(frames.cbegin(), frames.cend(), [](const QByteArray& frame) {
            return frame.contains(QByteArray::fromHex("E6E700C501"));
        }));
    };
    qint64 received = 0;
    const QMetaObject::Connection counter =
        connect(h().core, &DlmsApp::Core::dataRecieved, m_monitor.get(),
                [&received](QSharedPointer<QByteArray> data) { received += data ? data->size() : 0; },
                Qt::QueuedConnection);

    // The attributes 7, 8 and 9 take the three passwords in turn.
    for (int i = 0; i < secrets.size(); ++i) {
        const quint8 attr = quint8(7 + i);
        part<QComboBox>("comboBoxCommand")->setCurrentText(QStringLiteral("SET"));
        auto* address = part<QLineEdit>("lineEditAddress");
        address->clear();
        QTest::keyClicks(address, port.toString());
        part<QSpinBox>("spinBoxClass")->setValue(19);
        part<QSpinBox>("spinBoxParameter")->setValue(attr);
        // Octet string tag, length, bytes: for 11 characters the text starts with 09 0B. The one
        // length byte is enough because the passwords are shorter than 128.
        const QByteArray value = QByteArray::fromHex("09") + char(secrets.at(i).size()) + secrets.at(i);
        // A refused entry stays in the field.
        part<QLineEdit>("lineEditHex")->clear();
        QTest::keyClicks(part<QLineEdit>("lineEditHex"), QString::fromLatin1(value.toHex(' ').toUpper()));
        QTest::mouseClick(part<QPushButton>("pushButtonTransmit"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(h().server.value(port, attr), DLMS::Variant(secrets.at(i)), ConnectTimeoutMs);
        // The meter's answer to the SET is in the pane.
        QTRY_COMPARE_WITH_TIMEOUT(setAnswers(), i + 1, ConnectTimeoutMs);
        // First the value has arrived, then the answer has left the meter, and now the pane has
        // received as many bytes as were sent. Searching the pane earlier could miss the last
        // frames and pass too easily.
        QTRY_VERIFY_WITH_TIMEOUT(received >= meterSent(), ConnectTimeoutMs);
    }
    // The lambda writes to a local variable, so the connection is dropped once the count has
    // served its purpose.
    disconnect(counter);
    QVERIFY(answerer.seen().isEmpty());

    const QByteArray shown = pane()->toPlainText().toLatin1();
    const QByteArray log = h().logFile().mid(logBefore.size());
    QVERIFY(shown.contains("TX:"));
    QVERIFY(log.contains("TX:"));
    const QByteArray composer = part<QLineEdit>("lineEditHex")->text().toLatin1();
    for (const QByteArray& secret : secrets) {
        for (int at = 0; at + 3 <= secret.size(); ++at) {
            // Each window of three bytes is searched twice, as hexadecimal and as the characters
            // themselves, since the composer or a message could hold either form.
            for (const QByteArray& piece : {secret.mid(at, 3).toHex(' ').toUpper(), secret.mid(at, 3)}) {
                QVERIFY2(!shown.contains(piece), piece.constData());
                QVERIFY2(!log.contains(piece), piece.constData());
                QVERIFY2(!composer.contains(piece), piece.constData());
            }
        }
    }
}

// The meter answers a poll by sending the first segment of a secret reply
// again (the same N(S)): the repeat is masked as the first one was.
void WidgetSerialMonitorTest::secretSegmentSentAgainNeverReachesTheLog()
{
    disconnectMeter();
    SimMeter::Settings small = h().meter.settings();
    const quint16 transmit = small.maxInfoTransmit;
    // At 16 bytes the reply with the password needs more than one segment, and only then does the
    // reader poll for the rest. The size counts when the link is set up, so the old one is put
    // back right after connecting.
    small.maxInfoTransmit = 16;
    h().meter.setSettings(small);
    connectAs(0, QByteArray());
    small.maxInfoTransmit = transmit;
    h().meter.setSettings(small);
    const DLMS::Obis port(QStringLiteral("0.0.20.0.0.255"));
    SimObjects::addLocalPortSetup(h().server, port);
    pane()->clear();
    const QByteArray logBefore = h().logFile();

    // The request, then the poll for the second segment.
    h().meter.addFaults({SimMeter::Fault::None, SimMeter::Fault::RepeatIFrame});
    auto command = QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, port, quint8(7), quint16(19), DLMS::Variant(),
                                                       quint8(0));
    h().core->dlms()->execute(command);
    QTRY_VERIFY_WITH_TIMEOUT(command->status() != DlmsCommand::Pending, ConnectTimeoutMs);
    // The repeated segment must be ignored by the reader: the value arrives once and whole.
    QCOMPARE(command->result(), DLMS::Variant(SimObjects::localPortP1));
    // Both entries were used, and the log note below confirms that the repeat really happened.
    // Without these checks the test could pass on an ordinary exchange.
    QCOMPARE(h().meter.pendingFaults(), 0);
    bool repeated = false;
    for (const SimMeter::LogEntry& entry : h().meter.log())
        repeated = repeated || entry.note == QLatin1String("repeat");
    QVERIFY(repeated);
    QTest::qWait(50);

    const QByteArray shown = pane()->toPlainText().toLatin1();
    const QByteArray log = h().logFile().mid(logBefore.size());
    const QByteArray secret = SimObjects::localPortP1;
    for (int at = 0; at + 3 <= secret.size(); ++at) {
        const QByteArray piece = secret.mid(at, 3).toHex(' ').toUpper();
        QVERIFY2(!shown.contains(piece), piece.constData());
        QVERIFY2(!log.contains(piece), piece.constData());
    }
}

void WidgetSerialMonitorTest::secretAnsweredLateNeverReachesTheLog_data()
{
    QTest::addColumn<bool>("disconnects");
    QTest::addColumn<int>("segment");
    // 128 bytes hold the whole reply in one frame, 16 divide it, so each way of being late is
    // tried with and without segments.
    QTest::newRow("after DISC") << true << 128;
    QTest::newRow("after DISC, in segments") << true << 16;
    QTest::newRow("after the next request") << false << 128;
    QTest::newRow("after the next request, in segments") << false << 16;
}

// The composer reads the association's secret and the meter answers late:
// after the link gave the read up and sent DISC, or after the next request
// went. The pane and the log hold no three bytes of the secret.
void WidgetSerialMonitorTest::secretAnsweredLateNeverReachesTheLog()
{
    QFETCH(bool, disconnects);
    QFETCH(int, segment);
    disconnectMeter();
    SimMeter::Settings settings = h().meter.settings();
    const quint16 transmit = settings.maxInfoTransmit;
    settings.maxInfoTransmit = quint16(segment);
    h().meter.setSettings(settings);
    connectAs(0, QByteArray());
    settings.maxInfoTransmit = transmit;
    h().meter.setSettings(settings);
    // Sixteen bytes. The reply puts 9 bytes before them: 3 of LLC, 4 of response header, tag and
    // length. With segments of 16 bytes the first one therefore ends after 16 - 9 = 7 bytes of the
    // secret, which is why the check at the end looks for those seven only.
    const QByteArray secret("Late/Secret-Q7x!");
    SimObjects::addAssociationSecret(h().server, secret);
    Answerer answerer;
    pane()->clear();
    const QByteArray logBefore = h().logFile();
    h().meter.clearLog();
    const QSharedPointer<HDLC::Core> hdlc = h().core->hdlc();
    // Queued, not blocking: the link's thread may be waiting on this one.
    const auto setTimeouts = [hdlc](int ms) {
        // The flag is shared, not a local captured by reference: if the wait gives up, the queued
        // call may still run later and must find it alive.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(hdlc.data(), [hdlc, ms, done] {
            hdlc->setTimeouts(HDLC::Timeouts{ms, ms, 0});
            *done = true;
        }, Qt::QueuedConnection);
        return QTest::qWaitFor([done] { return done->load(); }, ConnectTimeoutMs);
    };
    // Looks for a received line with the start of a GET response, C4 01, which stays readable.
    // Without it the secret might be absent merely because the late reply was never shown.
    const auto lateReplyShown = [this] {
        const QStringList lines = pane()->toPlainText().split(QLatin1Char('\n'));
        return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.contains(QStringLiteral("RX:\t")) && line.contains(QStringLiteral("E6 E7 00 C4 01"));
        });
    };

    if (disconnects) {
        // The meter holds its answer until the link gives the read up: the
        // answer comes right behind the DISC, before its UA.
        bool disconnected = false;
        const QMetaObject::Connection release =
            connect(&h().meter, &SimMeter::frameReceived, this, [this, &disconnected](const QByteArray& bytes) {
                const std::optional<SimHdlc::Frame> frame = SimHdlc::decode(bytes);
                if (frame && frame->type() == SimHdlc::DISC && !disconnected) {
                    disconnected = true;
                    h().meter.releaseAnswers();
                }
            }, Qt::DirectConnection);
        // Answers are held back before the read is sent, or the meter could reply in time.
        h().meter.holdAnswers();
        // The read's exchange ends soon; the closing link waits long for its UA.
        QVERIFY(setTimeouts(300));
        QVERIFY(send(QStringLiteral("GET"), SimDlmsServer::associationName.toString(), 15, 7, QString()));
        QVERIFY(setTimeouts(ConnectTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(disconnected, ConnectTimeoutMs);
        disconnect(release);
        // When the transport is gone the link has finished closing, so what came behind the DISC
        // has been received.
        QTRY_VERIFY_WITH_TIMEOUT(!h().core->io(), ConnectTimeoutMs);
        QVERIFY(lateReplyShown());
    } else {
        // The read ends with an exception-response; its answer goes out in
        // place of the answer to the next request.
        h().meter.answerLate(QByteArray::fromHex("E6E700D80203"));
        QVERIFY(send(QStringLiteral("GET"), SimDlmsServer::associationName.toString(), 15, 7, QString()));
        // The first read must be over before the next request goes, because the late answer takes
        // the place of the reply to that one.
        QTRY_VERIFY_WITH_TIMEOUT(pane()->toPlainText().contains(QStringLiteral("E6 E7 00 D8 02 03")), ConnectTimeoutMs);
        // Counted in the pane's thread and order, after the pane's own slot.
        qint64 received = 0;
        const QMetaObject::Connection counter =
            connect(h().core, &DlmsApp::Core::dataRecieved, m_monitor.get(),
                    [&received](QSharedPointer<QByteArray> data) { received += data ? data->size() : 0; },
                    Qt::QueuedConnection);
        // From here the frame list and the byte counter cover the same stretch, starting with the
        // next request.
        h().meter.clearLog();
        auto next = QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, SimDlmsServer::serialNumberName,
                                                        quint8(2), quint16(1), DLMS::Variant(), quint8(0));
        QVERIFY(h().core->dlms()->execute(next));
        // What the meter sent since the next request: the late answer's
        // segments, the last one without the S bit.
        const auto lateReplySent = [this] {
            const QList<QByteArray> frames = h().meter.framesSent();
            return std::any_of(frames.cbegin(), frames.cend(), [](const QByteArray& bytes) {
                const std::optional<SimHdlc::Frame> frame = SimHdlc::decode(bytes);
                return frame && frame->isI() && !frame->segmented;
            });
        };
        const auto sentBytes = [this] {
            qint64 bytes = 0;
            for (const QByteArray& frame : h().meter.framesSent())
                bytes += frame.size();
            return bytes;
        };
        // Two conditions: the last segment has left the meter, and the pane has got at least as
        // many bytes as were sent.
        QTRY_VERIFY_WITH_TIMEOUT(lateReplySent() && received >= sentBytes(), ConnectTimeoutMs);
        disconnect(counter);
        QVERIFY(lateReplyShown());
        // The other branch has already ended without a connection, so both leave the same state
        // behind.
        disconnectMeter();
    }

    // The meter did send the secret.
    QVERIFY(h().meter.framesSent().join().contains(secret.left(7)));
    const QByteArray shown = pane()->toPlainText().toLatin1();
    const QByteArray log = h().logFile().mid(logBefore.size());
    // Shows that the examined part of the log does hold received frames and the search below is
    // not run on an empty text.
    QVERIFY(log.contains("RX:\t"));
    // A window of three bytes moves over the secret, 14 positions for 16 bytes, so a short piece
    // left at the end of a segment is found as well.
    for (int at = 0; at + 3 <= secret.size(); ++at) {
        const QByteArray piece = secret.mid(at, 3).toHex(' ').toUpper();
        QVERIFY2(!shown.contains(piece), piece.constData());
        QVERIFY2(!log.contains(piece), piece.constData());
    }
}

KALVIO_TEST(WidgetSerialMonitorTest)
#include "tst_WidgetSerialMonitorTest.moc"
