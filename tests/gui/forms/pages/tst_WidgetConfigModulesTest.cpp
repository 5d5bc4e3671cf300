/*
 * Tests the page that heads the communication modules, and the RF page under it, against a
 * simulated meter: when the sub-pages are built and replaced, and how two binary records and a
 * route value travel from the meter into fields and back. The tests that exchange RF data go
 * through openRf(), which fills the server, connects and shows the page, and press(), which clicks
 * a button and waits for the page to be enabled. What was written is checked in the server's log
 * byte for byte. Page and meter are both members, and the page must be destroyed before the meter
 * whose core it uses.
 */
#include "editors/EditorMeter.h"
#include "EditedFields.h"
#include "SimDefaultMeter.h"
#include "SimModemObjects.h"
#include "TestMain.h"
#include "WidgetConfigModules.h"
#include "WidgetConfigurationRF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

using SimDefaultMeter::moduleModemSetup;
using SimDefaultMeter::rfNetworkSetting;
using SimDefaultMeter::rfSetting;

// Which kind of object carries the route. Modem setup and IPv4 setup are added under the same
// name, so a meter in these tests has one or the other, or with None neither.
enum class Route { ModemSetup, IPv4Setup, None };

// Builds a SET entry as the server logs it, attribute number first and then the value as text, so
// a test can compare a whole request in one string.
QString setText(quint16 attr, const DLMS::Variant& value)
{
    return QStringLiteral("SET %1 %2").arg(attr).arg(EditorMeter::text(value));
}

} // namespace

// QtTest keeps the data columns in its own table by meta type, so Route must be declared to it.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Route)

// The communication modules heading and its RF sub-page against the
// simulated meter.
class WidgetConfigModulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Declared after m_meter, so that it is also destroyed before it when the test object goes.
    std::unique_ptr<WidgetConfigurationRF> m_page;

    // The RF objects and the route object; the meter's log starts empty.
    bool openRf(Route route = Route::ModemSetup, const QByteArray& rf = SimDefaultMeter::rfSettingRecord,
                const QByteArray& network = SimDefaultMeter::rfNetworkRecord)
    {
        // The objects have to be complete before connect(), and the page comes last, since it
        // takes the connected core. The default arguments give a meter with good records; a test
        // replaces only the one it is about.
        m_meter = std::make_unique<EditorMeter>();
        SimDlmsServer& server = m_meter->server();
        server.addData(rfSetting, DLMS::Variant(rf), SimDlmsServer::ReadWrite);
        server.addData(rfNetworkSetting, DLMS::Variant(network), SimDlmsServer::ReadWrite);
        if (route == Route::ModemSetup) {
            SimObjects::addModemSetup(server, moduleModemSetup);
            // 0x34 is 0011 0100 in binary. The tests clear RS-485 <-> RF and expect 0x30, so the
            // bit 0x04 belongs to that box and the others must survive.
            server.setValue(moduleModemSetup, 10, DLMS::Variant(quint16(0x34)));
        } else if (route == Route::IPv4Setup) {
            SimObjects::addIPv4Setup(server, moduleModemSetup);
        }
        if (!m_meter->connect())
            return false;
        m_page = std::make_unique<WidgetConfigurationRF>(m_meter->core(), WidgetConfigModules::rfSettingName,
                                                         WidgetConfigModules::rfNetworkSettingName);
        m_page->show();
        // The page is ready for a test only when it is enabled; a page that never gets there makes
        // openRf() return false and the caller's QVERIFY stop the test.
        return QTest::qWaitFor([this] { return m_page->isEnabled(); });
    }

    // Looks below m_page at any depth, so it can be used only after openRf() has made the page.
    template <class T>
    T* child(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Clicks and waits for the page to take input again.
    bool press(const char* name)
    {
        // A click on a disabled button does nothing, and the wait then ends at once with true. The
        // result of press() therefore shows only that the page takes input; whether something was
        // sent has to be checked in the log.
        button(name)->click();
        return editorWait([this] { return m_page->isEnabled(); });
    }

private slots:
    void cleanup()
    {
        // A message box no test asked for fails the test here, even when all its own checks
        // passed. The meter is null after tests that need none, such as percentTable().
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        // The page goes first, as it still works on the meter's core.
        m_page.reset();
        m_meter.reset();
    }

    // "subPages" is the number of sub-pages expected, and 0 also means that the heading stays
    // hidden. The rows after the first each change one condition of it: the firmware, the maker,
    // or the presence of the RF objects.
    void modulesPageGates_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("rfObjects");
        QTest::addColumn<int>("subPages");
        QTest::newRow("maker's 2.2.0 with RF") << QString::fromLatin1(EditorMeter::maker) << "2.2.0" << true << 3;
        QTest::newRow("maker's 1.18.0") << QString::fromLatin1(EditorMeter::maker) << "1.18.0" << true << 0;
        QTest::newRow("another maker") << "LLC Other" << "2.2.0" << true << 0;
        QTest::newRow("without RF objects") << QString::fromLatin1(EditorMeter::maker) << "2.2.0" << false << 0;
    }
    void modulesPageGates()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(bool, rfObjects);
        QFETCH(int, subPages);
        const bool built = subPages > 0;
        m_meter = std::make_unique<EditorMeter>(maker, firmware);
        if (rfObjects) {
            SimDefaultMeter::addObjects(m_meter->server());
        } else {
            // The GSM objects alone do not make the heading.
            SimObjects::addModemSetup(m_meter->server(), moduleModemSetup);
        }
        QVERIFY(m_meter->connect());
        WidgetConfigModules modules(m_meter->core());
        // The meter is already connected here, but the heading stays hidden until it sees the
        // meter become ready.
        QCOMPARE(modules.isTabHidden(), true);
        QCOMPARE(modules.isTabAvailable(), false);
        QSignalSpy rebuilt(&modules, &AwesomeTab::changeSubTab);
        // The page is built before the meter is ready, as in the main window.
        m_meter->setReady(false);
        m_meter->setReady(true);
        // A fixed wait instead of QTRY: the rows that expect no sub-pages would pass at once,
        // before a page built late could show up.
        QTest::qWait(200);
        QCOMPARE(modules.subTabs().size(), subPages);
        QCOMPARE(modules.isTabHidden(), !built);
        if (built) {
            QCOMPARE(modules.subTabs().first()->title(), QStringLiteral("RF"));
            QCOMPARE(modules.subTabs().at(1)->title(), QStringLiteral("GSM"));
            QCOMPARE(modules.subTabs().at(2)->title(), QStringLiteral("Nb-IoT"));
            // The RF page may come out of hiding later than the heading does, so this check is
            // repeated for a while and not made once.
            QTRY_VERIFY(!modules.subTabs().first()->isTabHidden());
            QVERIFY(!rebuilt.isEmpty());
        }
    }

    void reconnectionRebuildsTheSubPages()
    {
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"));
        SimDefaultMeter::addObjects(m_meter->server());
        QVERIFY(m_meter->connect());
        WidgetConfigModules modules(m_meter->core());
        m_meter->setReady(false);
        m_meter->setReady(true);
        QTRY_COMPARE(modules.subTabs().size(), 3);
        // Every sub-page the page builds goes at a reconnection, replaced by a new one.
        QVector<QPointer<AwesomeTab>> previous;
        // QPointer turns null when its object is deleted, which a plain pointer cannot tell, so
        // the old pages can be followed through the reconnection.
        for (AwesomeTab* page : modules.subTabs())
            previous << page;
        QVERIFY(m_meter->reconnect());
        // QTRY keeps the event loop running between its checks, which a deferred deletion needs in
        // order to happen.
        for (const QPointer<AwesomeTab>& page : previous)
            QTRY_VERIFY(page.isNull());
        QCOMPARE(modules.subTabs().size(), previous.size());
        // The list of sub-tabs could be right while a replaced page lingered as a child of the
        // heading, so the direct children are counted too.
        QCOMPARE(modules.findChildren<AwesomeTab*>(QString(), Qt::FindDirectChildrenOnly).size(), previous.size());
        QVERIFY(!modules.isTabHidden());

        // Lost readiness hides the heading and keeps the sub-pages.
        m_meter->setReady(false);
        QTRY_VERIFY(modules.isTabHidden());
        // Only the heading's visibility follows the loss of readiness; the pages are replaced at
        // the next connection, as checked above.
        QCOMPARE(modules.subTabs().size(), previous.size());
    }

    void recordsRoundTripAsWorkedExamples()
    {
        QVERIFY(openRf());
        // Nothing is written before a read.
        QVERIFY(!button("pushButtonWriteBaseSettings")->isEnabled());
        QVERIFY(!button("pushButtonWriteAll")->isEnabled());
        QVERIFY(press("pushButtonReadAll"));
        // These numbers are the simulator's default records as the fields must show them,
        // frequencies and delay as plain numbers and the power as a percentage.
        QCOMPARE(child<QSpinBox>("spinBoxFrequency1")->value(), 433500);
        QCOMPARE(child<QSpinBox>("spinBoxFrequency2")->value(), 434000);
        QCOMPARE(child<QSpinBox>("spinBoxPower2")->value(), 100);
        QCOMPARE(child<QSpinBox>("spinBoxretranslationDelay")->value(), 200);
        QVERIFY(child<QCheckBox>("checkBoxRS_RF")->isChecked());

        // The edits use the ends of the ranges where they can: 433075 and 434776 are the limits of
        // a frequency box, and 100 and 1 the ends of the power scale.
        child<QSpinBox>("spinBoxFrequency1")->setValue(433075);
        child<QSpinBox>("spinBoxPower1")->setValue(100);
        child<QSpinBox>("spinBoxFrequency2")->setValue(434776);
        child<QSpinBox>("spinBoxPower2")->setValue(1);
        child<QComboBox>("comboBoxActiveChannel")->setCurrentText(QStringLiteral("2"));
        child<QSpinBox>("spinBoxretranslationDelay")->setValue(50);
        child<QSpinBox>("spinBoxRetranslationLevel")->setValue(1);
        child<QCheckBox>("checkBoxRetranslation")->setChecked(true);
        // RS-485 <-> RF off keeps the GSM bits of 0x34.
        child<QCheckBox>("checkBoxRS_RF")->setChecked(false);
        QVERIFY(press("pushButtonWriteAll"));
        // The record in bytes: 01 version, 21 the power code 33 for 100 %, 069BB3 the frequency
        // 433075, 00 the code for 1 %, 06A258 the frequency 434776, and 01 for channel "2", as the
        // channels are counted from 0.
        QTRY_COMPARE(m_meter->log(rfSetting),
                     QStringList{setText(2, DLMS::Variant(QByteArray::fromHex("0121069BB30006A25801")))});
        // 01 version, 0032 the delay of 50 in two bytes with the high one first, 01 the level, and
        // 01 for retranslation switched on.
        QTRY_COMPARE(m_meter->log(rfNetworkSetting),
                     QStringList{setText(2, DLMS::Variant(QByteArray::fromHex("0100320101")))});
        // 0x34 without the bit 0x04 is 0x30. The value is sent as the 16-bit unsigned type it was
        // read in.
        QTRY_COMPARE(m_meter->log(moduleModemSetup), QStringList{setText(10, DLMS::Variant(quint16(0x30)))});
    }

    // The same route value lies in attribute 10 of a modem setup and in attribute 12 of an IPv4
    // setup. The row without either gives 0, which is not used, as the test ends once the group is
    // seen hidden.
    void routeThroughEitherSetup_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<quint16>("attr");
        QTest::addColumn<bool>("shown");
        QTest::newRow("modem setup") << Route::ModemSetup << quint16(10) << true;
        QTest::newRow("IPv4 setup") << Route::IPv4Setup << quint16(12) << true;
        QTest::newRow("none") << Route::None << quint16(0) << false;
    }
    void routeThroughEitherSetup()
    {
        QFETCH(Route, route);
        QFETCH(quint16, attr);
        QFETCH(bool, shown);
        QVERIFY(openRf(route));
        // isHidden() asks about the group's own flag and not about its parents, so the result is
        // the page's decision alone.
        QCOMPARE(child<QWidget>("groupBoxRoute")->isHidden(), !shown);
        if (!shown)
            return;
        QVERIFY(press("pushButtonReadRouteDirection"));
        QVERIFY(child<QCheckBox>("checkBoxRS_RF")->isChecked());
        child<QCheckBox>("checkBoxRS_RF")->setChecked(false);
        QVERIFY(press("pushButtonWriteRouteDirection"));
        // Both rows end at 0x30. openRf() sets the starting value for the modem setup only; the
        // IPv4 row builds on the one that addIPv4Setup() gives.
        QTRY_COMPARE(m_meter->log(moduleModemSetup), QStringList{setText(attr, DLMS::Variant(quint16(0x30)))});
    }

    void badRecordsChangeNothing_data()
    {
        QTest::addColumn<DLMS::Variant>("value");
        // A good record has 10 bytes and begins with 01. The rows miss this one way at a time: one
        // byte short, one byte long, and the right length with another version.
        QTest::newRow("9 bytes") << DLMS::Variant(QByteArray::fromHex("0110069d5c21069f50"));
        QTest::newRow("11 bytes") << DLMS::Variant(QByteArray::fromHex("0110069d5c21069f500000"));
        QTest::newRow("version 2") << DLMS::Variant(QByteArray::fromHex("0210069d5c21069f5000"));
        // The text has ten characters, so a check of the length alone would let it through; the
        // type has to be looked at as well.
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("0110069d5c"));
    }
    // A record the page cannot read empties the fields it fed and holds
    // their Write, with a message that names it.
    void badRecordsChangeNothing()
    {
        QFETCH(DLMS::Variant, value);
        QVERIFY(openRf());
        // A good read comes first, so there are values on screen to be emptied and an enabled
        // Write to be taken away again.
        QVERIFY(press("pushButtonReadAll"));
        QVERIFY(button("pushButtonWriteBaseSettings")->isEnabled());
        m_meter->server().setValue(rfSetting, 2, value);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(press("pushButtonReadBaseSettings"));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        // The box has to name the object that could not be read, so the engineer knows which of
        // the records it was.
        QVERIFY2(m_meter->boxes.seen().last().text.contains(rfSetting.toString()),
                 qPrintable(m_meter->boxes.seen().last().text));
        for (const char* name : {"spinBoxFrequency1", "spinBoxFrequency2", "spinBoxPower1", "spinBoxPower2"})
            QVERIFY2(showsNotRead(child<QSpinBox>(name)), name);
        // Index -1 is a combo box with nothing selected, its way of showing no channel.
        QCOMPARE(child<QComboBox>("comboBoxActiveChannel")->currentIndex(), -1);
        QVERIFY(!button("pushButtonWriteBaseSettings")->isEnabled());
        // Write All sends the records that were read and changed, not the
        // emptied one.
        m_meter->server().clearLog();
        auto* level = child<QSpinBox>("spinBoxRetranslationLevel");
        // Moves the level to whichever end of its range it is not at, so the network record is
        // changed whatever was read.
        level->setValue(level->value() == level->minimum() ? level->maximum() : level->minimum());
        QVERIFY(press("pushButtonWriteAll"));
        QTRY_COMPARE(m_meter->log(rfNetworkSetting).size(), 1);
        QVERIFY(m_meter->log(rfSetting).isEmpty());
        // The meter still holds the value it was given, so no record rebuilt from the emptied
        // fields has replaced it.
        QCOMPARE(m_meter->server().value(rfSetting, 2), value);
    }

    // "fields" lists the fields the refused object feeds, and "read" and "write" are the buttons
    // of its own group. The route appears twice because its attribute depends on the object that
    // carries it.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("attr");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("base record") << Route::ModemSetup << rfSetting.toString() << 2 << "pushButtonReadBaseSettings"
                                     << "pushButtonWriteBaseSettings"
                                     << QStringList{"spinBoxFrequency1", "spinBoxFrequency2", "spinBoxPower1",
                                                    "spinBoxPower2", "comboBoxActiveChannel"};
        QTest::newRow("network record") << Route::ModemSetup << rfNetworkSetting.toString() << 2
                                        << "pushButtonReadRetranslationSettings"
                                        << "pushButtonWriteRetranslationSettings"
                                        << QStringList{"spinBoxretranslationDelay", "spinBoxRetranslationLevel",
                                                       "checkBoxRetranslation"};
        QTest::newRow("route, modem setup") << Route::ModemSetup << moduleModemSetup.toString() << 10
                                            << "pushButtonReadRouteDirection" << "pushButtonWriteRouteDirection"
                                            << QStringList{"checkBoxRS_RF"};
        QTest::newRow("route, IPv4 setup") << Route::IPv4Setup << moduleModemSetup.toString() << 12
                                           << "pushButtonReadRouteDirection" << "pushButtonWriteRouteDirection"
                                           << QStringList{"checkBoxRS_RF"};
    }
    // A re-read the meter refuses leaves its fields showing no value, and
    // neither its own Write nor Write All sends what was shown before.
    void refusedReReadShowsNotRead()
    {
        QFETCH(Route, route);
        QFETCH(QString, object);
        QFETCH(int, attr);
        QFETCH(QString, read);
        QFETCH(QString, write);
        QFETCH(QStringList, fields);
        const DLMS::Obis name(object);
        QVERIFY(openRf(route));
        // Everything is read once without refusal, so the fields hold values that the refused read
        // then has to remove.
        QVERIFY(press("pushButtonReadAll"));
        // The array made by toLatin1() lives until the end of the whole expression, so the pointer
        // into it is good for the duration of the call.
        QVERIFY(button(write.toLatin1().constData())->isEnabled());
        m_meter->server().refuseRead(name, quint8(attr), 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(press(read.toLatin1().constData()));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        for (const QString& field : fields)
            QVERIFY2(showsNotRead(m_page->findChild<QWidget*>(field)), qPrintable(field));
        QVERIFY(!button(write.toLatin1().constData())->isEnabled());
        m_meter->server().clearLog();
        // The group's button is disabled and its click does nothing. Write All stays in reach and
        // has to leave this group out by itself.
        button(write.toLatin1().constData())->click();
        QVERIFY(press("pushButtonWriteAll"));
        // Gives a request sent late the time to reach the log, as an empty log would otherwise
        // prove little.
        QTest::qWait(200);
        QCOMPARE(m_meter->log(name), QStringList());
    }

    // Before any read, and again after a new connection, no field shows a
    // value the page did not read, and nothing can be written.
    void newActivationShowsNotRead()
    {
        const QStringList fields{"spinBoxFrequency1",         "spinBoxFrequency2",          "spinBoxPower1",
                                 "spinBoxPower2",             "spinBoxretranslationDelay",  "spinBoxRetranslationLevel",
                                 "comboBoxActiveChannel",     "checkBoxRetranslation",      "checkBoxRS_RF"};
        QVERIFY(openRf());
        // The first pass looks at a page that has read nothing. It then reads all and lets the
        // meter lose and regain readiness, so the second pass looks at fields that did hold
        // values.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString& field : fields)
                QVERIFY2(showsNotRead(m_page->findChild<QWidget*>(field)), qPrintable(field));
            for (const char* write : {"pushButtonWriteBaseSettings", "pushButtonWriteRetranslationSettings",
                                      "pushButtonWriteRouteDirection", "pushButtonWriteAll"})
                QVERIFY2(!button(write)->isEnabled(), write);
            QVERIFY(press("pushButtonReadAll"));
            // Shows that the read reached a field; without it the second pass could find the
            // fields unread simply because they never were filled.
            QVERIFY(child<QCheckBox>("checkBoxRS_RF")->checkState() == Qt::Checked);
            m_meter->setReady(false);
            m_meter->setReady(true);
            QTRY_VERIFY(m_page->isEnabled());
        }
    }

    // A value read outside its field shows not read, red, and stays the
    // baseline: with another field of the record edited, the record goes
    // with that value's bytes exactly as the meter sent them, and no box.
    void unshownValueGoesBackAsRead_data()
    {
        // "base" selects the base record or the network record. "unshown" is the field whose value
        // lies out of range, "edited" the one the test raises by 1, and "sent" the record that
        // must come out of it.
        QTest::addColumn<bool>("base");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("unshown");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QByteArray>("sent");
        const auto hex = [](const char* digits) { return QByteArray::fromHex(digits); };
        // The three zero bytes of the first frequency come back untouched, while the second goes
        // from 069f50, which is 434000, to 069f51.
        QTest::newRow("frequency 0") << true << hex("011000000021069f5000") << "spinBoxFrequency1"
                                     << "spinBoxFrequency2" << hex("011000000021069f5100");
        // 07a120 is 500000, above the upper limit of 434776. Only the first frequency moves, from
        // 069d5c to 069d5d.
        QTest::newRow("frequency 500000") << true << hex("0110069d5c2107a12000") << "spinBoxFrequency2"
                                          << "spinBoxFrequency1" << hex("0110069d5d2107a12000");
        // 0x28 is 40, above 33, the code that stands for 100 %, so no percentage can show it.
        QTest::newRow("power code 40") << true << hex("0128069d5c21069f5000") << "spinBoxPower1"
                                       << "spinBoxFrequency2" << hex("0128069d5c21069f5100");
        // 000a is a delay of 10, which the box cannot show; the level goes from 3 to 4 beside it.
        QTest::newRow("delay 10") << false << hex("01000a0301") << "spinBoxretranslationDelay"
                                  << "spinBoxRetranslationLevel" << hex("01000a0401");
        QTest::newRow("level 0") << false << hex("0100c80001") << "spinBoxRetranslationLevel"
                                 << "spinBoxretranslationDelay" << hex("0100c90001");
    }
    void unshownValueGoesBackAsRead()
    {
        QFETCH(bool, base);
        QFETCH(QByteArray, record);
        QFETCH(QString, unshown);
        QFETCH(QString, edited);
        QFETCH(QByteArray, sent);
        // The record under test replaces the default of its own object, and the other object keeps
        // the good one.
        QVERIFY(base ? openRf(Route::ModemSetup, record)
                     : openRf(Route::ModemSetup, SimDefaultMeter::rfSettingRecord, record));
        QVERIFY(press(base ? "pushButtonReadBaseSettings" : "pushButtonReadRetranslationSettings"));
        auto* held = child<QSpinBox>(qPrintable(unshown));
        QVERIFY(EditedFields::showsNotRead(held));
        QVERIFY(held->styleSheet().contains(QStringLiteral("red")));
        auto* other = child<QSpinBox>(qPrintable(edited));
        // One step up is enough to make the record differ from the one read, which is what gets it
        // sent at all.
        other->setValue(other->value() + 1);
        m_meter->server().clearLog();
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press(base ? "pushButtonWriteBaseSettings" : "pushButtonWriteRetranslationSettings"));
        const DLMS::Obis name = base ? rfSetting : rfNetworkSetting;
        // The full request is compared, so a held value replaced by a limit or by 0 would show in
        // its bytes.
        QTRY_COMPARE(m_meter->log(name), QStringList{setText(2, DLMS::Variant(sent))});
        QCOMPARE(m_meter->server().value(name, 2), DLMS::Variant(sent));
        QTRY_VERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().first().toString().endsWith(QStringLiteral("written to the meter.")),
                 qPrintable(lines.last().first().toString()));
        QVERIFY(m_meter->boxes.seen().isEmpty());
        // The field still holds the meter's value unseen, and says so.
        QVERIFY(EditedFields::showsNotRead(held));
        // Still marked after a successful Write: sending the value back does not make it one the
        // box can show.
        QVERIFY(held->styleSheet().contains(QStringLiteral("red")));
    }

    // A frequency outside the box shows not read, red, never as the nearest
    // limit: the frequency read stays the baseline, so the limit the engineer
    // types goes to the meter, and the Write says so.
    void frequencyOutsideItsBoxIsSentWhenTyped_data()
    {
        // The rows lie on either side of the box's range, 433075 to 434776; 07a120 is 500000.
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("0") << QByteArray::fromHex("011000000021069f5000");
        QTest::newRow("500000") << QByteArray::fromHex("011007a12021069f5000");
    }
    void frequencyOutsideItsBoxIsSentWhenTyped()
    {
        QFETCH(QByteArray, record);
        QVERIFY(openRf(Route::ModemSetup, record));
        QVERIFY(press("pushButtonReadBaseSettings"));
        auto* box = child<QSpinBox>("spinBoxFrequency1");
        QVERIFY(EditedFields::showsNotRead(box));
        // Neither limit may appear in the text. If the box took the nearest one as its value,
        // typing 433075 would be no change and the record would not be sent.
        QVERIFY(!box->text().contains(QStringLiteral("433075")) && !box->text().contains(QStringLiteral("434776")));
        QVERIFY(box->styleSheet().contains(QStringLiteral("red")));
        // The whole text is selected first, so the keys replace what the box shows instead of
        // being added to it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("433075"));
        QCOMPARE(box->value(), 433075);
        // The red mark goes as soon as the typed number is in range, without waiting for the
        // Write.
        QVERIFY(box->styleSheet().isEmpty());
        m_meter->server().clearLog();
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWriteBaseSettings"));
        // 069bb3 is the typed 433075. The power before it and everything after it are the bytes
        // that were read.
        QTRY_COMPARE(m_meter->log(rfSetting),
                     QStringList{setText(2, DLMS::Variant(QByteArray::fromHex("0110069bb321069f5000")))});
        QTRY_VERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().first().toString().endsWith(QStringLiteral("written to the meter.")),
                 qPrintable(lines.last().first().toString()));
    }

    void unknownActiveChannelGoesBackUnchanged()
    {
        // The last byte is the channel, counted from 0, so 05 is channel 6, which is not among the
        // two the box normally offers.
        QVERIFY(openRf(Route::ModemSetup, QByteArray::fromHex("0110069d5c21069f5005")));
        QVERIFY(press("pushButtonReadBaseSettings"));
        // Read twice on purpose: the entry added for channel 6 must not be added a second time, so
        // the count below stays at 3.
        QVERIFY(press("pushButtonReadBaseSettings"));
        auto* combo = child<QComboBox>("comboBoxActiveChannel");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("6"));
        // Unedited, the record is not sent; with another field changed, the
        // channel goes back as it came.
        QVERIFY(press("pushButtonWriteBaseSettings"));
        QVERIFY(m_meter->log(rfSetting).isEmpty());
        child<QSpinBox>("spinBoxFrequency1")->setValue(433075);
        QVERIFY(press("pushButtonWriteBaseSettings"));
        // The record goes out with the new frequency and its last byte still 05.
        QTRY_COMPARE(m_meter->log(rfSetting),
                     QStringList{setText(2, DLMS::Variant(QByteArray::fromHex("0110069bb321069f5005")))});
    }

    // "reads" are the buttons pressed first, "edits" the fields changed afterwards, "written" the
    // objects that may receive a request, and "status" the part of the line that names the group
    // left out. Each row edits one group that was read and one that was not.
    void changedUnreadGroupIsNamed_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("status");
        QTest::newRow("a group changed unread") << QStringList{"pushButtonReadBaseSettings"}
                                                << QStringList{"spinBoxFrequency1", "spinBoxRetranslationLevel"}
                                                << QStringList{rfSetting.toString()}
                                                << "except: Retranslation settings";
        QTest::newRow("the route changed unread") << QStringList{"pushButtonReadRetranslationSettings"}
                                                  << QStringList{"spinBoxRetranslationLevel", "checkBoxRS_RF"}
                                                  << QStringList{rfNetworkSetting.toString()}
                                                  << "except: Route direction";
    }
    // A group changed but never read goes whole or not at all: Write All
    // sends the groups read and names the other in the status line.
    void changedUnreadGroupIsNamed()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, written);
        QFETCH(QString, status);
        QVERIFY(openRf());
        for (const QString& read : reads)
            QVERIFY(press(read.toLatin1().constData()));
        for (const QString& edit : edits) {
            // A spin box is raised by 1. When no spin box has the name, the field is a check box
            // and is clicked instead, so its state changes either way.
            if (auto* box = m_page->findChild<QSpinBox*>(edit))
                box->setValue(box->value() + 1);
            else
                m_page->findChild<QCheckBox*>(edit)->click();
        }
        m_meter->server().clearLog();
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWriteAll"));
        QTRY_VERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().first().toString().contains(status), qPrintable(lines.last().first().toString()));
        // All three objects are checked: one request for each listed as written and none for the
        // others, so the unread group is shown to be both named and left alone.
        for (const DLMS::Obis& name : {rfSetting, rfNetworkSetting, moduleModemSetup})
            QCOMPARE(m_meter->log(name).size(), written.contains(name.toString()) ? 1 : 0);
    }

    void percentTable_data()
    {
        // From 1 to 100 the rows agree with percent * 33 / 100 rounded down: 3 gives 0.99 and so
        // 0, 4 gives 1.32 and so 1, 50 gives 16.5 and so 16. Outside that range 0 gives 1 and 101
        // gives 33, the code of 100.
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("4") << 4 << 1;
        QTest::newRow("50") << 50 << 16;
        QTest::newRow("99") << 99 << 32;
        QTest::newRow("100") << 100 << 33;
        QTest::newRow("101") << 101 << 33;
    }
    void percentTable()
    {
        QFETCH(int, percent);
        QFETCH(int, code);
        // No core is needed, as only the two conversions are called, and no meter is made for this
        // test.
        WidgetConfigurationRF page(nullptr, rfSetting, rfNetworkSetting);
        QCOMPARE(int(page.percentToPower(percent)), code);
        // The way back is tested from the code: turned into a percentage and back it must be the
        // same code, or a power that was only read would change when its record is sent. The
        // percentage itself need not survive, since 1 and 3 both give code 0.
        if (percent >= 1 && percent <= 100)
            QCOMPARE(int(page.percentToPower(page.powerToPercent(quint8(code)))), code);
    }
};

KALVIO_TEST(WidgetConfigModulesTest)
#include "tst_WidgetConfigModulesTest.moc"
