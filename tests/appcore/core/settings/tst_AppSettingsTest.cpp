/*
 * Checks how the settings store turns an INI file into typed records and back: defaults, unusable
 * values, legacy groups, and saves made beside another running copy. A test usually writes the
 * file through a SettingsFixture, calls load() to build the store from it, changes records in
 * memory, saves single groups, and compares the records, the file parsed by readBack() and the
 * captured warnings. RecordFields reaches a field by its "Group/key" text, which lets the tables
 * name fields as data. Each load() replaces the store, so record pointers and the settings pointer
 * have to be taken again after it.
 */
#include "AppSettings.h"
#include "OtherCopy.h"
#include "RecordFields.h"
#include "SettingsFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The group names RecordFields::save() is called with when a test wants every key in the file. A
// save fills in the missing keys of its own group only, so a group absent from this list would
// leave its keys out of the starting file of twoCopies().
const QStringList allGroups = {"DlmsSettings", "HdlcSettings", "AccessSettings",
                               "SerialPortSettings", "TCPSettings", "ProfileGeneric",
                               "InterfaceSettings", "MainWindow", "PathSettings"};

// "Group/key=value" as the key and the field's value.
QPair<QString, QVariant> change(const QString& text)
{
    // The key ends at the first '=', and the value is everything after it, so a value may contain
    // '=' itself. "TCPSettings/readTimeOut=120000" splits into that key and "120000". The key goes
    // along to RecordFields::typed() because the text alone does not tell a number from a string
    // or a list.
    const QString key = text.section('=', 0, 0);
    return {key, RecordFields::typed(key, text.section('=', 1))};
}

} // namespace

// Runs with the session bus pointing nowhere (see tests/CMakeLists.txt), so
// the password histories are session-only here; the credential store has
// tests of its own.
class AppSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    // The values are those of the record, not of the file. Stop bits 1 and parity 0 are numbers
    // here, while the file holds the texts "1" and "none" for them.
    void defaultsWithoutFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const QList<QPair<QString, QVariant>> table = {
            {"DlmsSettings/maximumApduSize", 1024},
            {"DlmsSettings/keepAliveEnabled", true},
            {"DlmsSettings/keepAliveTimeout", 30000},
            {"HdlcSettings/payloadSizeTx", 128},
            {"HdlcSettings/payloadSizeRx", 128},
            {"HdlcSettings/windowsSizeTx", 1},
            {"HdlcSettings/windowsSizeRx", 1},
            {"HdlcSettings/readNotReadyTimeout", 10},
            {"HdlcSettings/repeatCount", 3},
            {"AccessSettings/lastInterface", 0},
            {"AccessSettings/passwordHistoryLL", QStringList()},
            {"AccessSettings/passwordHistoryHL", QStringList()},
            {"AccessSettings/passwordHistoryHLDev", QStringList()},
            {"SerialPortSettings/COMPort", QString()},
            {"SerialPortSettings/readTimeOut", 3000},
            {"SerialPortSettings/stopBits", 1},
            {"SerialPortSettings/parity", 0},
            {"SerialPortSettings/baudRate", 9600},
            {"SerialPortSettings/dataBits", 8},
            {"TCPSettings/ipAddressesHistory", QStringList()},
            {"TCPSettings/ipPortsHistory", QStringList()},
            {"TCPSettings/readTimeOut", 10000},
            {"TCPSettings/useProxy", true},
            {"ProfileGeneric/captureObjectRead", false},
            {"ProfileGeneric/depthRead", true},
            {"ProfileGeneric/countRead", true},
            {"ProfileGeneric/blockRead", true},
            {"ProfileGeneric/blockSize", 5},
            {"InterfaceSettings/theme", QString(":skins/dark")},
            {"InterfaceSettings/language", QString("system")},
            {"InterfaceSettings/displayObis", false},
            {"InterfaceSettings/displaySerialNumberName", false},
            {"InterfaceSettings/limitBlocks", 500000},
            {"MainWindow/x", 289},
            {"MainWindow/y", 128},
            {"MainWindow/width", 1498},
            {"MainWindow/height", 770},
            {"MainWindow/fullscreen", true},
            {"MainWindow/splitter1", QSize(548, 177)},
            {"MainWindow/splitter2", QSize(250, 1244)},
            {"MainWindow/splitter3", QSize(980, 240)},
            {"PathSettings/lastEmbeddedSoftware", QString()},
        };
        // Ties the table to the list of defaults: a field added there without a row here fails at
        // once instead of going untested.
        QCOMPARE(table.size(), RecordFields::defaults().size());
        for (const auto& row : table)
            QTest::newRow(qPrintable(row.first)) << row.first << row.second;
    }
    // No file is written before load(), so each value comes from the built-in defaults. The
    // literal is held against both the loaded record and RecordFields::defaults(); comparing only
    // those two with each other would not notice a default that changed in both.
    void defaultsWithoutFile()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        SettingsFixture fixture;
        QVERIFY(fixture.isValid());
        AppSettings* settings = fixture.load();

        QCOMPARE(RecordFields::of(settings).value(key), value);
        QCOMPARE(RecordFields::defaults().value(key), value);
        // A missing file is the normal first start, so no warning may mention it.
        QCOMPARE(fixture.warningsContaining("settings.ini"), 0);
    }

    // The directory starts without a file, so the value can be read back only if the save itself
    // created one.
    void fileCreatedOnFirstSave()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        settings->mainWindowSettings()->width = 800;
        settings->saveMainWindowSettings();

        QCOMPARE(fixture.readBack()->value("MainWindow/width").toInt(), 800);
    }

    void startMode_data()
    {
        // Mode 0 is the plain start, 1 comes from "update" and 2 from "develop". An argument
        // counts only as a whole word in exact case, so "--develop", "Develop" and "developer" all
        // give 0. When both words are present the result is 2 in either order, which is why the
        // pair appears twice.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::newRow("none") << QStringList{"kalvio"} << 0;
        QTest::newRow("develop") << QStringList{"kalvio", "develop"} << 2;
        QTest::newRow("update") << QStringList{"kalvio", "update"} << 1;
        QTest::newRow("both, develop wins") << QStringList{"kalvio", "update", "develop"} << 2;
        QTest::newRow("both, other order") << QStringList{"kalvio", "develop", "update"} << 2;
        QTest::newRow("case differs") << QStringList{"kalvio", "Develop"} << 0;
        QTest::newRow("with dashes") << QStringList{"kalvio", "--develop"} << 0;
        QTest::newRow("contains the word") << QStringList{"kalvio", "developer", "autoupdate"} << 0;
    }
    void startMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QCOMPARE(AppSettings::startModeFromArguments(arguments), mode);
    }

    // Compares with the result for this process's own command line instead of a fixed mode, so the
    // test holds whatever arguments the test program was started with.
    void startModeFollowsApplicationArguments()
    {
        SettingsFixture fixture;
        QCOMPARE(fixture.load()->startMode(),
                 AppSettings::startModeFromArguments(QCoreApplication::arguments()));
    }

    // What the file holds, what the record reads, and what the next save writes.
    void serialTextForms_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("written");
        // The number is the QSerialPort value, not the count of bits: OneAndHalfStop is 3 and
        // TwoStop is 2. That is why the text "1.5" and the number 3 belong together.
        QTest::newRow("one and a half") << "stopBits" << "1.5" << 3 << "1.5";
        QTest::newRow("two stop bits") << "stopBits" << "2" << 2 << "2";
        // The text is looked up, not converted. "3" is no known stop bits text, so it reads as the
        // default 1 although 3 is the number for one and a half. The save then replaces the
        // unusable text with "1".
        QTest::newRow("unknown stop bits") << "stopBits" << "3" << 1 << "1";
        QTest::newRow("empty stop bits") << "stopBits" << "" << 1 << "1";
        QTest::newRow("odd") << "parity" << "odd" << 3 << "odd";
        QTest::newRow("even") << "parity" << "even" << 2 << "even";
        QTest::newRow("space") << "parity" << "space" << 4 << "space";
        QTest::newRow("mark") << "parity" << "mark" << 5 << "mark";
        // "ODD" does not match "odd", so it reads as parity 0, and the save writes that as "none".
        QTest::newRow("case-sensitive") << "parity" << "ODD" << 0 << "none";
    }
    // Follows one value through a load and a save with nothing changed in between. The number
    // proves the reading direction, the text in the file the writing one.
    void serialTextForms()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, number);
        QFETCH(QString, written);
        SettingsFixture fixture;
        fixture.writeIni("[SerialPortSettings]\n" + key.toUtf8() + "=" + stored.toUtf8() + "\n");
        AppSettings* settings = fixture.load();

        QCOMPARE(RecordFields::of(settings).value("SerialPortSettings/" + key).toInt(), number);
        settings->saveSerialPortSettings();
        QCOMPARE(fixture.readBack()->value("SerialPortSettings/" + key).toString(), written);
    }

    // A number that has no text is saved as an empty value, not as its digits. The next load
    // cannot use an empty text and falls back to parity 0 and stop bits 1, so an impossible number
    // does not outlive the session.
    void numberWithoutTextFormWritesEmpty()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        settings->serialPortSettings()->parity = 1; // QSerialPort has no parity 1
        settings->serialPortSettings()->stopBits = 7;
        settings->saveSerialPortSettings();
        const auto file = fixture.readBack();
        QCOMPARE(file->value("SerialPortSettings/parity").toString(), QString());
        QCOMPARE(file->value("SerialPortSettings/stopBits").toString(), QString());

        settings = fixture.load();
        QCOMPARE(settings->serialPortSettings()->parity, 0);
        QCOMPARE(settings->serialPortSettings()->stopBits, 1);
    }

    // Present values: usable ones win, unusable ones read as the default with a warning.
    void presentValues_data()
    {
        // "stored" is the raw text after the equals sign, "value" what the record must hold after
        // the load, and "warns" whether the load must complain about that key.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("warns");
        // An empty value is not the same as a missing key: both read as 1024, but the empty one is
        // reported.
        QTest::newRow("empty APDU size") << "DlmsSettings/maximumApduSize" << QByteArray() << QVariant(1024) << true;
        QTest::newRow("APDU size not a number") << "DlmsSettings/maximumApduSize" << QByteArray("1k") << QVariant(1024) << true;
        QTest::newRow("APDU size zero") << "DlmsSettings/maximumApduSize" << QByteArray("0") << QVariant(1024) << true;
        // The load is wider than the settings tab: 2048 is kept as it stands. The limit is the
        // 16-bit field, and 70000 is refused rather than cut down to 70000 - 65536 = 4464.
        QTest::newRow("APDU size above the tab's range") << "DlmsSettings/maximumApduSize" << QByteArray("2048") << QVariant(2048) << false;
        QTest::newRow("APDU size beyond 16 bits") << "DlmsSettings/maximumApduSize" << QByteArray("70000") << QVariant(1024) << true;
        QTest::newRow("short keep-alive") << "DlmsSettings/keepAliveTimeout" << QByteArray("500") << QVariant(500) << false;
        QTest::newRow("keep-alive off") << "DlmsSettings/keepAliveEnabled" << QByteArray("false") << QVariant(false) << false;
        QTest::newRow("keep-alive garbage") << "DlmsSettings/keepAliveEnabled" << QByteArray("maybe") << QVariant(true) << true;
        // HDLC with three-bit sequence numbers allows at most 7 unacknowledged frames, so 8 is the
        // first value refused; roundTrip() stores 7.
        QTest::newRow("window too large") << "HdlcSettings/windowsSizeTx" << QByteArray("8") << QVariant(1) << true;
        // Zero is a real choice for the repeats, unlike for the time-outs and sizes in this table,
        // where it gives the default and a warning. The rows around it mark the ends: -1 and 70000
        // are refused, 65535 is still accepted.
        QTest::newRow("no repeats") << "HdlcSettings/repeatCount" << QByteArray("0") << QVariant(0) << false;
        QTest::newRow("negative repeats") << "HdlcSettings/repeatCount" << QByteArray("-1") << QVariant(3) << true;
        QTest::newRow("repeats beyond 16 bits") << "HdlcSettings/repeatCount" << QByteArray("70000") << QVariant(3) << true;
        QTest::newRow("most repeats a link holds") << "HdlcSettings/repeatCount" << QByteArray("65535") << QVariant(65535) << false;
        QTest::newRow("TCP time-out zero") << "TCPSettings/readTimeOut" << QByteArray("0") << QVariant(10000) << true;
        QTest::newRow("serial time-out negative") << "SerialPortSettings/readTimeOut" << QByteArray("-5") << QVariant(3000) << true;
        // Blanks around a number do no harm: " 4000 " reads as 4000 without a warning.
        QTest::newRow("serial time-out with blanks") << "SerialPortSettings/readTimeOut" << QByteArray(" 4000 ") << QVariant(4000) << false;
        // QSerialPort offers 5 to 8 data bits, so 9 gives the default 8.
        QTest::newRow("data bits 9") << "SerialPortSettings/dataBits" << QByteArray("9") << QVariant(8) << true;
        QTest::newRow("data bits 7") << "SerialPortSettings/dataBits" << QByteArray("7") << QVariant(7) << false;
        QTest::newRow("block size zero") << "ProfileGeneric/blockSize" << QByteArray("0") << QVariant(5) << true;
        QTest::newRow("block size 12") << "ProfileGeneric/blockSize" << QByteArray("12") << QVariant(12) << false;
        // Here zero is kept, unlike for the block size above, where it gives the default 5.
        QTest::newRow("no block limit") << "InterfaceSettings/limitBlocks" << QByteArray("0") << QVariant(0) << false;
        QTest::newRow("display obis") << "InterfaceSettings/displayObis" << QByteArray("true") << QVariant(true) << false;
        // The range has to be checked before the value is narrowed: 257 cut to 8 bits would be 1,
        // which is the TCP interface of the next row, and the wrong interface would be chosen
        // silently.
        QTest::newRow("interface beyond 8 bits") << "AccessSettings/lastInterface" << QByteArray("257") << QVariant(0) << true;
        QTest::newRow("TCP interface") << "AccessSettings/lastInterface" << QByteArray("1") << QVariant(1) << false;
        // Negative positions are valid because a screen may lie to the left of the main one.
        QTest::newRow("window left of the screen") << "MainWindow/x" << QByteArray("-200") << QVariant(-200) << false;
        QTest::newRow("empty width") << "MainWindow/width" << QByteArray() << QVariant(1498) << true;
        // "@Size(300 900)" is the form in which QSettings writes a QSize to an INI file. Any other
        // text, such as "300x900", does not become a size and gives the default.
        QTest::newRow("splitter") << "MainWindow/splitter2" << QByteArray("@Size(300 900)") << QVariant(QSize(300, 900)) << false;
        QTest::newRow("splitter not a size") << "MainWindow/splitter2" << QByteArray("300x900") << QVariant(QSize(250, 1244)) << true;
        // Any text is usable for a string field, so the empty one replaces the default
        // ":skins/dark" and causes no warning.
        QTest::newRow("empty theme is kept") << "InterfaceSettings/theme" << QByteArray() << QVariant(QString()) << false;
    }
    void presentValues()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, value);
        QFETCH(bool, warns);
        const QStringList parts = key.split('/');
        SettingsFixture fixture;
        // Builds a file with a single key: "MainWindow/x" and "-200" become a [MainWindow] section
        // with the line x=-200.
        fixture.writeIni("[" + parts[0].toUtf8() + "]\n" + parts[1].toUtf8() + "=" + stored + "\n");
        AppSettings* settings = fixture.load();

        QCOMPARE(RecordFields::of(settings).value(key), value);
        // The count is exact, so a value reported twice fails as well as one not reported at all.
        QCOMPARE(fixture.warningsContaining(key), warns ? 1 : 0);
    }

    // Fills the records, saves each group and expects a new store to read the same values. The
    // braced lists assign the fields in the order the record declares them, so a reordered or
    // inserted field has to be followed here.
    void roundTrip()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        *settings->dlmsSettings() = {512, false, 45000};
        *settings->hdlcSettings() = {256, 200, 7, 2, 2000, 5};
        settings->accessSettings()->lastInterface = 1;
        *settings->serialPortSettings() = {"/dev/ttyUSB0", 7000, 3, 3, 19200, 7};
        *settings->tcpSettings() = {{"10.0.0.2", "10.0.0.1"}, {"4059", "4061"}, 9000, true};
        *settings->profileGenericSettings() = {true, false, false, false, 17};
        *settings->interfaceSettings() = {":skins/pink", "ru_RU", true, true, 1000};
        *settings->mainWindowSettings() = {-10, 20, 1024, 600, false, {1, 2}, {3, 4}, {5, 6}};
        // The comma matters: QSettings reads an unquoted comma in an INI value as a list
        // separator, and the path must come back as one string.
        settings->pathSettings()->lastEmbeddedSoftware = "/home/engineer/firmware, v2";
        settings->saveDlmsSettings();
        settings->saveHdlcSettings();
        settings->saveAccessSettings();
        settings->saveSerialPortSettings();
        settings->saveTcpSettings();
        settings->saveProfileGenericSettings();
        settings->saveInterfaceSettings();
        settings->saveMainWindowSettings();
        settings->savePathSettings();
        // Taken by value before the next load(), which drops the store that settings points to.
        const QVariantMap saved = RecordFields::of(settings);

        const QVariantMap loaded = RecordFields::of(fixture.load());
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            if (it.key().startsWith("AccessSettings/passwordHistory"))
                continue; // session-only without a credential store
            QVERIFY2(loaded.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // The store must accept everything it wrote itself, so reading its own file may not cause
        // a warning about it.
        QVERIFY(fixture.warnings().filter("settings.ini").isEmpty());
    }

    // Callers may keep a record pointer while the store lives: a change made through it is seen at
    // once through instance(), without a save.
    void recordPointersAreTheLiveRecords()
    {
        SettingsFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ndisplayObis=true\n");
        AppSettings* settings = fixture.load();
        QCOMPARE(AppSettings::instance(), settings);
        InterfaceSettings* record = settings->interfaceSettings();
        QVERIFY(record->displayObis);
        record->displayObis = false;
        QCOMPARE(AppSettings::instance()->interfaceSettings()->displayObis, false);
    }

    void savingOneGroupLeavesTheOthers()
    {
        SettingsFixture fixture;
        // One group the program does not know, one with a number it cannot read, and one that
        // lacks two of its keys. Saving the last one must leave the first two as they are.
        fixture.writeIni("[Custom]\nnote=hand written\nlist=a, b\n"
                         "[HdlcSettings]\nrepeatCount=0x10\n"
                         "[DlmsSettings]\nmaximumApduSize=512\n");
        AppSettings* settings = fixture.load();
        settings->dlmsSettings()->keepAliveEnabled = false;
        settings->saveDlmsSettings();

        const auto file = fixture.readBack();
        QCOMPARE(file->value("Custom/note").toString(), QString("hand written"));
        QCOMPARE(file->value("Custom/list").toStringList(), QStringList({"a", "b"}));
        // An unusable value read as the default is not written back unasked.
        QCOMPARE(file->value("HdlcSettings/repeatCount").toString(), QString("0x10"));
        // The group still has its single key, so saving the DLMS group did not fill in the
        // defaults of another group.
        QCOMPARE(file->allKeys().filter("HdlcSettings").size(), 1);
        QCOMPARE(file->value("DlmsSettings/maximumApduSize").toInt(), 512);
        QCOMPARE(file->value("DlmsSettings/keepAliveEnabled").toBool(), false);
        // This key was missing from the saved group, so the save added it with its default.
        QCOMPARE(file->value("DlmsSettings/keepAliveTimeout").toInt(), 30000);
    }

    // Two copies of the program open at once, each saving a key of its own
    // in one group: neither puts back what the other saved, and of one key
    // the later save wins. Each copy's changes alter the file's length: a
    // copy notices another's save by the file's length and time, and two saves
    // in a test may fall in one tick of the file system's clock.
    void twoCopies_data()
    {
        // "mine" holds the changes made in this process, "group" the one group it then saves,
        // "other" the changes of the second copy, and "otherLast" which of the two saves comes
        // second.
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<bool>("otherLast");
        // A new case has to change the length of the file for each copy taken alone. In the first
        // one 1024 to 512 drops a byte and 30000 to 120000 adds one, so each save is noticeable to
        // the other copy even within one clock tick.
        const struct
        {
            const char* name;
            QStringList mine;
            QString group;
            QStringList other;
        } cases[] = {
            {"DLMS", {"DlmsSettings/maximumApduSize=512"}, "DlmsSettings", {"DlmsSettings/keepAliveTimeout=120000"}},
            {"HDLC", {"HdlcSettings/payloadSizeTx=1024"}, "HdlcSettings", {"HdlcSettings/repeatCount=10"}},
            // A client change saves the group with nothing changed.
            {"access, nothing changed here", {}, "AccessSettings",
             {"AccessSettings/lastInterface=1", "PathSettings/lastEmbeddedSoftware=/srv/firmware"}},
            {"serial port, the port of an Open", {"SerialPortSettings/COMPort=/dev/ttyUSB1"}, "SerialPortSettings",
             {"SerialPortSettings/baudRate=115200", "SerialPortSettings/parity=2"}},
            {"TCP, the addresses of an Open", {"TCPSettings/ipAddressesHistory=10.0.0.7|127.0.0.1"}, "TCPSettings",
             {"TCPSettings/readTimeOut=120000", "TCPSettings/useProxy=false"}},
            {"TCP, the time-out of an Apply", {"TCPSettings/readTimeOut=120000"}, "TCPSettings",
             {"TCPSettings/ipAddressesHistory=10.0.0.9", "TCPSettings/ipPortsHistory=4061|4059"}},
            {"profile generic", {"ProfileGeneric/blockSize=50"}, "ProfileGeneric",
             {"ProfileGeneric/captureObjectRead=true"}},
            {"interface, the address kind", {"InterfaceSettings/displaySerialNumberName=true"}, "InterfaceSettings",
             {"InterfaceSettings/theme=:skins/light", "InterfaceSettings/limitBlocks=7000"}},
            {"main window", {"MainWindow/width=800"}, "MainWindow", {"MainWindow/x=1000"}},
            {"path, nothing changed here", {}, "PathSettings", {"PathSettings/lastEmbeddedSoftware=/srv/firmware"}},
            {"one key in both", {"PathSettings/lastEmbeddedSoftware=/home/mine"}, "PathSettings",
             {"PathSettings/lastEmbeddedSoftware=/srv/other/firmware"}},
            {"one list in both", {"TCPSettings/ipAddressesHistory=10.0.0.7"}, "TCPSettings",
             {"TCPSettings/ipAddressesHistory=10.0.0.9|10.0.0.8"}},
        };
        // Each case runs in both orders. For cases with different keys the order must make no
        // difference; for the last two it decides which value stays.
        for (const auto& c : cases) {
            for (const bool otherLast : {false, true}) {
                QTest::newRow(qPrintable(QString("%1, %2 saves last").arg(c.name, otherLast ? "other" : "this")))
                    << c.mine << c.group << c.other << otherLast;
            }
        }
    }
    // Both copies start from the same full file, each changes its own fields, and they save one
    // after the other. The expected file is worked out from the values first read plus the changes
    // in save order, and compared with what a new store reads.
    void twoCopies()
    {
        QFETCH(QStringList, mine);
        QFETCH(QString, group);
        QFETCH(QStringList, other);
        QFETCH(bool, otherLast);
        SettingsFixture fixture;
        // The first store only serves to fill the file. The second load then reads every key from
        // it, so later saves find no missing keys to add and write only real changes.
        AppSettings* settings = fixture.load();
        // Every key in the file, as after a while of use.
        for (const QString& name : allGroups)
            QVERIFY(RecordFields::save(settings, name));
        settings = fixture.load();
        const QVariantMap read = RecordFields::of(settings);
        // The fixture works in a directory of its own, and the second copy has to run there to use
        // the same file.
        const QString folder = QDir::currentPath();

        TestSupport::OtherCopy otherCopy(folder, other);
        // Started before either copy saves, so that both are open over the unchanged file.
        QVERIFY(otherCopy.start());
        if (!otherLast)
            QVERIFY2(otherCopy.save(), qPrintable(otherCopy.errors()));
        for (const QString& text : mine) {
            const auto field = change(text);
            QVERIFY2(RecordFields::assign(settings, field.first, field.second), qPrintable(text));
        }
        // The group is saved even when "mine" is empty, the case in which a save that wrote all
        // its fields would put old values over those of the other copy.
        QVERIFY(RecordFields::save(settings, group));
        if (otherLast)
            QVERIFY2(otherCopy.save(), qPrintable(otherCopy.errors()));
        // Saved again (Apply twice, a second Open), it still puts nothing back.
        QVERIFY(RecordFields::save(settings, group));

        QVariantMap expected = read;
        QStringList mineKeys;
        // The changes are laid over the starting values in the order of the saves, and insert()
        // replaces an earlier value of the same key. For "one key in both" with the other copy
        // last, "/home/mine" goes in first and "/srv/other/firmware" replaces it.
        for (const QString& text : otherLast ? mine + other : other + mine) {
            const auto field = change(text);
            expected.insert(field.first, field.second);
            if (mine.contains(text))
                mineKeys.append(field.first);
        }
        // This copy goes on with what it read for the keys it left alone.
        const QVariantMap held = RecordFields::of(settings);
        for (const QString& text : other) {
            const QString key = change(text).first;
            // A key changed by both is passed over, since this copy then holds its own value. For
            // a key changed only by the other one, such as baudRate, the record must still say
            // 9600 while the file says 115200.
            if (!mineKeys.contains(key))
                QVERIFY2(held.value(key) == read.value(key), qPrintable(key));
        }

        // The file as a fresh start of the program reads it.
        const QByteArray text = fixture.iniText();
        // A second directory with a copy of the text, so the check depends on nothing but the
        // file's content. Its load() replaces the store, so settings must not be used from here
        // on.
        SettingsFixture fresh;
        fresh.writeIni(text);
        const QVariantMap loaded = RecordFields::of(fresh.load());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (it.key().startsWith("AccessSettings/passwordHistory"))
                continue; // session-only without a credential store
            QVERIFY2(loaded.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + loaded.value(it.key()).toString() + "\n" + text));
        }
    }

    // A save writes the keys this copy changed and those the file lacks; a
    // change made to the file since it was read stays.
    void saveWritesOnlyWhatChangedOrIsMissing()
    {
        // Only the baud rate is in the file, and it differs from the default 9600. The save must
        // add the other five keys of the group and leave 19200 alone.
        SettingsFixture fixture;
        fixture.writeIni("[SerialPortSettings]\nbaudRate=19200\n");
        AppSettings* settings = fixture.load();
        settings->saveSerialPortSettings();
        const auto file = fixture.readBack();
        QCOMPARE(file->allKeys().filter("SerialPortSettings/").size(), 6);
        QCOMPARE(file->value("SerialPortSettings/baudRate").toString(), QString("19200"));
        QCOMPARE(file->value("SerialPortSettings/parity").toString(), QString("none"));

        const QByteArray before = fixture.iniText();
        // Once every group is complete no key is missing, so the saves further down have no reason
        // of their own to write anything.
        for (const QString& name : allGroups)
            QVERIFY(RecordFields::save(settings, name));
        settings = fixture.load();
        const QByteArray full = fixture.iniText();
        // Makes sure the file really was filled, without which the rest would prove nothing. The
        // edit that follows happens after the load, so the record still holds 19200 while the file
        // says 2400; the shorter number also changes the file's length.
        QVERIFY(full != before);
        // A hand-made change is not undone by a save that did not touch it.
        fixture.writeIni(QByteArray(full).replace("baudRate=19200", "baudRate=2400"));
        settings->saveSerialPortSettings();
        settings->saveDlmsSettings();
        QCOMPARE(fixture.readBack()->value("SerialPortSettings/baudRate").toString(), QString("2400"));
    }

    // The move out of the legacy groups happens in load() alone: no save is called, yet the file
    // read back already has the new layout.
    void legacyFile()
    {
        SettingsFixture fixture;
        QVERIFY(fixture.copyFixture("legacy.ini"));
        AppSettings* settings = fixture.load();
        // The expectations below hold only without a credential store; with one, the histories
        // would leave the file.
        QVERIFY(!settings->passwordStoreAvailable());

        const AccessSettings* access = settings->accessSettings();
        QCOMPARE(int(access->lastInterface), 1);
        QCOMPARE(access->passwordHistoryHL, QStringList({"hl-secret-1", "hl-secret-2"}));
        // The legacy group wins over the current one.
        QCOMPARE(access->passwordHistoryLL, QStringList({"ll-secret"}));
        QCOMPARE(access->passwordHistoryHLDev, QStringList());

        const SerialPortSettings* port = settings->serialPortSettings();
        QCOMPARE(port->COMPort, QString("/dev/ttyUSB3"));
        QCOMPARE(port->readTimeOut, 5000);
        QCOMPARE(port->baudRate, 9600);
        QCOMPARE(port->stopBits, 1);
        QCOMPARE(port->parity, 0);
        QCOMPARE(port->dataBits, 8);

        const auto file = fixture.readBack();
        // The old group differs from the current one only in the case of its first letter. The
        // comparison is case-sensitive, so it proves the old group gone without objecting to the
        // new one.
        QVERIFY(!file->childGroups().contains("serialPortSettings"));
        QCOMPARE(file->value("SerialPortSettings/COMPort").toString(), QString("/dev/ttyUSB3"));
        QCOMPARE(file->value("SerialPortSettings/readTimeOut").toInt(), 5000);
        QCOMPARE(file->value("SerialPortSettings/baudRate").toInt(), 9600);
        QCOMPARE(file->value("SerialPortSettings/stopBits").toString(), QString("1"));
        QCOMPARE(file->value("SerialPortSettings/parity").toString(), QString("none"));
        QCOMPARE(file->value("SerialPortSettings/dataBits").toInt(), 8);
        QCOMPARE(file->value("AccessSettings/lastInterface").toInt(), 1);
        QCOMPARE(file->value("Custom/note").toString(), QString("kept as it is"));
        QCOMPARE(file->value("DlmsSettings/maximumApduSize").toInt(), 512);

        // No store took the histories, so they stay where they were; the
        // rest of the legacy group is gone.
        file->beginGroup("ConnectSettings");
        QCOMPARE(file->allKeys(), QStringList({"passwordHistoryHL", "passwordHistoryLL"}));
        // Without leaving the group, the next key would be looked up below ConnectSettings.
        file->endGroup();
        // The current group's history stays in the file too, although the legacy one was preferred
        // when reading.
        QCOMPARE(file->value("AccessSettings/passwordHistoryLL").toString(), QString("stale-low"));
    }

    // Legacy groups: what a legacy group lacks keeps the current group's value.
    void legacyGroups_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("lastInterface");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("readTimeOut");
        QTest::addColumn<int>("baudRate");
        // Without a legacy port group the port in the connection group is not used: /dev/ttyS1
        // stays. The interface is still taken over.
        QTest::newRow("connection group only")
            << QByteArray("[ConnectSettings]\nlastInterface=1\nconnectCOMPort=/dev/ttyUSB3\n"
                          "[SerialPortSettings]\nCOMPort=/dev/ttyS1\nbaudRate=38400\n")
            << 1 << "/dev/ttyS1" << 3000 << 38400;
        QTest::newRow("connection group without access keys")
            << QByteArray("[ConnectSettings]\nconnectCOMPort=/dev/ttyUSB3\n"
                          "[AccessSettings]\nlastInterface=1\n")
            << 1 << "" << 3000 << 9600;
        // Of the old port group only the time-out would count. Its baud rate 19200 is ignored in
        // favour of the current 38400, and since it has no time-out, 7000 stays.
        QTest::newRow("legacy port group without time-out")
            << QByteArray("[serialPortSettings]\nbaudRate=19200\n"
                          "[SerialPortSettings]\nCOMPort=/dev/ttyS2\nreadTimeOut=7000\nbaudRate=38400\n")
            << 0 << "/dev/ttyS2" << 7000 << 38400;
        // With a legacy port group present, the port of the connection group replaces the current
        // /dev/ttyS2.
        QTest::newRow("legacy port group, port from the connection group")
            << QByteArray("[serialPortSettings]\nreadTimeOut=4000\n"
                          "[ConnectSettings]\nconnectCOMPort=/dev/ttyUSB3\n"
                          "[SerialPortSettings]\nCOMPort=/dev/ttyS2\n")
            << 0 << "/dev/ttyUSB3" << 4000 << 9600;
        // A key that is present but empty still takes precedence over the current group. It is
        // unusable, so the result is the default 3000 and not 7000.
        QTest::newRow("legacy port group with an empty time-out")
            << QByteArray("[serialPortSettings]\nreadTimeOut=\n"
                          "[SerialPortSettings]\nreadTimeOut=7000\n")
            << 0 << "" << 3000 << 9600;
    }
    void legacyGroups()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, lastInterface);
        QFETCH(QString, port);
        QFETCH(int, readTimeOut);
        QFETCH(int, baudRate);
        SettingsFixture fixture;
        fixture.writeIni(ini);
        AppSettings* settings = fixture.load();

        QCOMPARE(int(settings->accessSettings()->lastInterface), lastInterface);
        QCOMPARE(settings->serialPortSettings()->COMPort, port);
        QCOMPARE(settings->serialPortSettings()->readTimeOut, readTimeOut);
        QCOMPARE(settings->serialPortSettings()->baudRate, baudRate);

        const auto file = fixture.readBack();
        QVERIFY(!file->childGroups().contains("ConnectSettings"));
        QVERIFY(!file->childGroups().contains("serialPortSettings"));
        // The fallbacks stand for keys that neither group had, which the move need not write. The
        // port needs none, since a missing key reads as an empty string.
        QCOMPARE(file->value("AccessSettings/lastInterface", 0).toInt(), lastInterface);
        QCOMPARE(file->value("SerialPortSettings/COMPort").toString(), port);
        QCOMPARE(file->value("SerialPortSettings/readTimeOut", 3000).toInt(), readTimeOut);
        QCOMPARE(file->value("SerialPortSettings/baudRate", 9600).toInt(), baudRate);
    }
};

// The moc output has to be included after the class, because a class with Q_OBJECT is defined in
// this source file and not in a header.
KALVIO_TEST(AppSettingsTest)
#include "tst_AppSettingsTest.moc"
