/*
 * Exercises the connection settings page through an ini file in place of a device. A case writes a
 * [SerialPortSettings] group with the fixture, loads it, builds the page and then looks up the
 * widgets by object name. The page takes no arguments, so load() has to come before it is
 * constructed. The file holds the time-out in milliseconds while the spin box shows whole seconds,
 * and much of the checking concerns values that do not survive that conversion. Saving is checked
 * in both places it must reach: the file and the settings object returned by load().
 */
#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingConnection.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

class SettingConnectionTest : public QObject
{
    Q_OBJECT
private slots:
    // Pins the fixed parts of the form with default settings. The limits checked here are what
    // make other rows of this class out of range.
    void form()
    {
        GuiFixture fixture;
        fixture.load();
        SettingConnection tab;
        QCOMPARE(tab.title(), QString("COM port settings"));
        QVERIFY(!tab.icon().isNull());
        // The range is in seconds, 1 to 30. It limits what can be entered, not what can be shown:
        // a stored 45000 ms still appears as 45 in shows().
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->maximum(), 30);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->minimum(), 1);
        auto* baud = widget<QComboBox>(&tab, "comboBoxBaudRate");
        QVERIFY(baud->isEnabled());
        QVERIFY(!baud->isEditable());
        QCOMPARE(baud->count(), 8);
        // The three line settings are displayed but cannot be edited by hand. They still follow
        // the stored group, and restoreDefaults() still resets them.
        QVERIFY(!widget<QComboBox>(&tab, "comboBoxDataBits")->isEnabled());
        QVERIFY(!widget<QComboBox>(&tab, "comboBoxParity")->isEnabled());
        QVERIFY(!widget<QComboBox>(&tab, "comboBoxStopBits")->isEnabled());
        // Row number and item data differ: row 1 carries 2. Code that took currentIndex() for the
        // parity value would get it wrong.
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxParity")->itemData(1).toInt(), 2);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxStopBits")->itemText(2), QString("1.5"));
    }

    // What a stored group shows; values the lists lack are added in order.
    void shows_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("baudRate");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("stopBits");
        // An empty group stands for no ini file, so this row spells out the defaults: 3 s, 9600 in
        // row 3, 8 data bits, no parity and 1 stop bit.
        QTest::newRow("no file") << QByteArray() << 3 << "9600" << 3 << "8" << "none" << "1";
        // 2500 / 1000 gives 2; the odd 500 ms is dropped from the display.
        QTest::newRow("seconds rounded down") << QByteArray("readTimeOut=2500") << 2 << "9600" << 3 << "8" << "none"
                                              << "1";
        // 45 lies above the box's maximum of 30, and clamping it would show 30 and hide the stored
        // value.
        QTest::newRow("beyond the range") << QByteArray("readTimeOut=45000") << 45 << "9600" << 3 << "8" << "none"
                                          << "1";
        // 900 / 1000 gives 0, which is below the box's minimum of 1.
        QTest::newRow("under a second") << QByteArray("readTimeOut=900") << 0 << "9600" << 3 << "8" << "none" << "1";
        // 14400 goes in right after 9600, which sits in row 3, so it lands in row 4.
        QTest::newRow("baud rate not offered") << QByteArray("baudRate=14400") << 3 << "14400" << 4 << "8" << "none"
                                               << "1";
        // 300 is slower than the offered rates and goes in at row 0. An entry appended at the end
        // would fail here.
        QTest::newRow("slow baud rate not offered") << QByteArray("baudRate=300") << 3 << "300" << 0 << "8" << "none"
                                                    << "1";
        QTest::newRow("other line settings") << QByteArray("dataBits=7\nparity=even\nstopBits=2") << 3 << "9600" << 3
                                             << "7" << "even" << "2";
        QTest::newRow("one and a half stop bits") << QByteArray("parity=mark\nstopBits=1.5") << 3 << "9600" << 3 << "8"
                                                  << "mark" << "1.5";
    }
    void shows()
    {
        QFETCH(QByteArray, group);
        QFETCH(int, seconds);
        QFETCH(QString, baudRate);
        QFETCH(int, baudIndex);
        QFETCH(QString, dataBits);
        QFETCH(QString, parity);
        QFETCH(QString, stopBits);
        GuiFixture fixture;
        // With no group the file is left unwritten, which tests the defaults and not an empty
        // section.
        if (!group.isEmpty())
            fixture.writeIni("[SerialPortSettings]\n" + group + "\n");
        fixture.load();
        SettingConnection tab;

        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->value(), seconds);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxBaudRate")->currentText(), baudRate);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxBaudRate")->currentIndex(), baudIndex);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxDataBits")->currentText(), dataBits);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxParity")->currentText(), parity);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxStopBits")->currentText(), stopBits);
    }

    void saveTakesWhatTheEngineerChanged_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("baudRate");
        // The next two rows, 1 and 30, are the ends of the spin box's range.
        QTest::newRow("time-out and baud rate") << 5 << "19200";
        QTest::newRow("shortest") << 1 << "115200";
        QTest::newRow("longest") << 30 << "1200";
    }
    void saveTakesWhatTheEngineerChanged()
    {
        QFETCH(int, seconds);
        QFETCH(QString, baudRate);
        GuiFixture fixture;
        // Neither starting value fits the widgets: 2500 ms is no whole second and 14400 is an
        // added list entry. A changed field must still replace them completely.
        fixture.writeIni("[SerialPortSettings]\nCOMPort=/dev/ttyS4\nreadTimeOut=2500\nbaudRate=14400\n"
                         "dataBits=7\nparity=odd\nstopBits=2\n");
        AppSettings* settings = fixture.load();
        SettingConnection tab;
        widget<QSpinBox>(&tab, "spinBoxReadTimeout")->setValue(seconds);
        // On a combo box that is not editable, setCurrentText() selects the row with that text and
        // does nothing if there is none, so the rates in the data rows must be on offer.
        widget<QComboBox>(&tab, "comboBoxBaudRate")->setCurrentText(baudRate);
        tab.save();

        const QVariantMap file = fixture.iniValues();
        // Seconds go back to milliseconds, for example 5 becomes 5000, with nothing left of the
        // old 2500.
        QCOMPARE(file.value("SerialPortSettings/readTimeOut").toInt(), seconds * 1000);
        QCOMPARE(file.value("SerialPortSettings/baudRate").toInt(), baudRate.toInt());
        QCOMPARE(settings->serialPortSettings()->readTimeOut, seconds * 1000);
        QCOMPARE(settings->serialPortSettings()->baudRate, baudRate.toInt());
        // Untouched: the line settings and the port name.
        QCOMPARE(file.value("SerialPortSettings/dataBits").toInt(), 7);
        QCOMPARE(file.value("SerialPortSettings/parity").toString(), QString("odd"));
        QCOMPARE(file.value("SerialPortSettings/stopBits").toString(), QString("2"));
        QCOMPARE(file.value("SerialPortSettings/COMPort").toString(), QString("/dev/ttyS4"));
    }

    // The box shows 2 for 2500 ms, so a save that wrote back what is displayed would store 2000.
    // An unchanged field has to keep its stored value.
    void untouchedSaveKeepsWhatTheWidgetsCannotShow()
    {
        GuiFixture fixture;
        fixture.writeIni("[SerialPortSettings]\nreadTimeOut=2500\nbaudRate=14400\ndataBits=7\nparity=even\nstopBits=2\n");
        AppSettings* settings = fixture.load();
        SettingConnection tab;
        tab.save();

        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("SerialPortSettings/readTimeOut").toInt(), 2500);
        QCOMPARE(file.value("SerialPortSettings/baudRate").toInt(), 14400);
        QCOMPARE(file.value("SerialPortSettings/dataBits").toInt(), 7);
        QCOMPARE(file.value("SerialPortSettings/parity").toString(), QString("even"));
        QCOMPARE(file.value("SerialPortSettings/stopBits").toString(), QString("2"));
        // Stop bits are text in the file but a number in the settings object.
        QCOMPARE(settings->serialPortSettings()->stopBits, 2);
    }

    // Restoring defaults is a proposal on screen; it takes effect with the save() that follows.
    void restoreDefaultsChangesOnlyTheWidgets()
    {
        GuiFixture fixture;
        fixture.writeIni("[SerialPortSettings]\nreadTimeOut=7000\nbaudRate=14400\ndataBits=7\nparity=even\nstopBits=2\n");
        AppSettings* settings = fixture.load();
        // Taken after load(), so that anything loading itself might write is not mistaken for a
        // change by restoreDefaults().
        const QByteArray before = fixture.iniText();
        SettingConnection tab;
        tab.restoreDefaults();

        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->value(), 3);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxBaudRate")->currentText(), QString("9600"));
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxDataBits")->currentText(), QString("8"));
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxParity")->currentText(), QString("none"));
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxStopBits")->currentText(), QString("1"));
        QCOMPARE(fixture.iniText(), before);
        // The settings object must also still hold the old rate, or the rest of the program would
        // see defaults nobody has saved.
        QCOMPARE(settings->serialPortSettings()->baudRate, 14400);

        tab.save();
        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("SerialPortSettings/readTimeOut").toInt(), 3000);
        QCOMPARE(file.value("SerialPortSettings/baudRate").toInt(), 9600);
        // The line settings are disabled on the form, yet their restored values must be written
        // like the others.
        QCOMPARE(file.value("SerialPortSettings/dataBits").toInt(), 8);
        QCOMPARE(file.value("SerialPortSettings/parity").toString(), QString("none"));
        QCOMPARE(file.value("SerialPortSettings/stopBits").toString(), QString("1"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output included below is needed to supply
// its meta-object.
KALVIO_TEST(SettingConnectionTest)
#include "tst_SettingConnectionTest.moc"
