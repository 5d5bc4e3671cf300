/*
 * Checks the TCP connection tab, which shows a time-out stored in milliseconds as seconds and a
 * proxy flag as its inverse. Each test writes an ini file, loads it and then builds the tab, so
 * the widgets start from stored values. The tests then type, save or restore defaults and compare
 * the box, the file and the loaded settings, with most care for values that whole seconds cannot
 * express.
 */
#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingTcpConnection.h"
#include "TabWidgets.h"
#include "TestMain.h"
#include "TypedEntry.h"

#include <QCheckBox>
#include <QLocale>
#include <QSpinBox>
#include <QtTest>

class SettingTcpConnectionTest : public QObject
{
    Q_OBJECT
private slots:
    // The box says "Don't use system proxy settings": the inverse of useProxy.
    void shows_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("bypassProxy");
        QTest::newRow("proxy used") << QByteArray("readTimeOut=10000\nuseProxy=true") << 10 << false;
        QTest::newRow("proxy bypassed") << QByteArray("readTimeOut=10000\nuseProxy=false") << 10 << true;
        // 2500 ms is 2.5 s and shows as 2, not 3.
        QTest::newRow("seconds rounded down") << QByteArray("readTimeOut=2500\nuseProxy=true") << 2 << false;
        // 31 s lies one past the box's bound of 30 and must still show as 31, since a clamped box
        // would misreport the stored value.
        QTest::newRow("beyond the range") << QByteArray("readTimeOut=31000\nuseProxy=true") << 31 << false;
    }
    void shows()
    {
        QFETCH(QByteArray, group);
        QFETCH(int, seconds);
        QFETCH(bool, bypassProxy);
        GuiFixture fixture;
        fixture.writeIni("[TCPSettings]\n" + group + "\n");
        fixture.load();
        SettingTcpConnection tab;
        QCOMPARE(tab.title(), QString("TCP connection settings"));
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->value(), seconds);
        QCOMPARE(widget<QCheckBox>(&tab, "checkBoxProxyState")->isChecked(), bypassProxy);
    }

    void save_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("bypassProxy");
        QTest::newRow("tick the box") << 7 << true;
        QTest::newRow("clear the box") << 1 << false;
    }
    void save()
    {
        QFETCH(int, seconds);
        QFETCH(bool, bypassProxy);
        GuiFixture fixture;
        // The file starts with useProxy equal to bypassProxy, the opposite of what must be saved.
        // With bypassProxy true it holds true and has to end as false, so a save that skipped the
        // flag would fail.
        fixture.writeIni("[TCPSettings]\nreadTimeOut=2500\nuseProxy=" + QByteArray(bypassProxy ? "true" : "false")
                         + "\nipAddressesHistory=10.0.0.7, 10.0.0.8\nipPortsHistory=4059\n");
        AppSettings* settings = fixture.load();
        SettingTcpConnection tab;
        widget<QSpinBox>(&tab, "spinBoxReadTimeout")->setValue(seconds);
        widget<QCheckBox>(&tab, "checkBoxProxyState")->setChecked(bypassProxy);
        tab.save();

        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("TCPSettings/readTimeOut").toInt(), seconds * 1000);
        QCOMPARE(file.value("TCPSettings/useProxy").toBool(), !bypassProxy);
        QCOMPARE(settings->tcpSettings()->useProxy, !bypassProxy);
        // The histories share the group with the time-out and must come through the save
        // unchanged, the first as a list of two and the second as a single text.
        QCOMPARE(file.value("TCPSettings/ipAddressesHistory").toStringList(), QStringList({"10.0.0.7", "10.0.0.8"}));
        QCOMPARE(file.value("TCPSettings/ipPortsHistory").toString(), QString("4059"));
    }

    // A number typed key by key, the box left with Tab: what the box shows
    // then is what Apply saves and what the next start reads; a stored
    // number beyond the box's range shows as it is, and a time-out the
    // store would not keep is not taken.
    void boxSavesWhatItShows_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shownAtFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<int>("saved");
        QTest::newRow("beyond the range, the bound typed") << 45000 << "45" << "30" << "30" << 30000;
        QTest::newRow("beyond the range, retyped") << 45000 << "45" << "45" << "45" << 45000;
        QTest::newRow("beyond the range, one less") << 45000 << "45" << "44" << "44" << 44000;
        // 0 is refused and the box goes back to the 7 it showed before.
        QTest::newRow("0 typed") << 7000 << "7" << "0" << "7" << 7000;
        // A time-out under one second shows its fraction, as a rounded 0 would be a value the box
        // refuses. After the refused 0 the full 900 ms is still there to save.
        QTest::newRow("0 typed over a fraction") << 900 << "0.9" << "0" << "0.9" << 900;
        QTest::newRow("1 typed") << 7000 << "7" << "1" << "1" << 1000;
        // Typing the 2 already shown counts as an edit, so 2500 becomes 2000. Compare
        // untouchedSaveKeepsMilliseconds(), where nothing is typed and 2500 stays.
        QTest::newRow("a fraction, the whole seconds shown typed") << 2500 << "2" << "2" << "2" << 2000;
    }
    void boxSavesWhatItShows()
    {
        QFETCH(int, stored);
        QFETCH(QString, shownAtFirst);
        QFETCH(QString, typed);
        QFETCH(QString, shownAfter);
        QFETCH(int, saved);
        GuiFixture fixture;
        fixture.writeIni("[TCPSettings]\nreadTimeOut=" + QByteArray::number(stored) + "\n");
        fixture.load();
        SettingTcpConnection tab;
        auto* box = widget<QSpinBox>(&tab, "spinBoxReadTimeout");
        // The expected text is formatted with the box's own locale, so 0.9 also matches where the
        // decimal sign is a comma.
        QCOMPARE(box->text(), box->locale().toString(shownAtFirst.toDouble()));
        QVERIFY(TypedEntry::typeInto(box, typed));
        // A spin box settles its typed text when it loses the focus, so the text is compared only
        // once the focus has moved on.
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(!box->hasFocus());
        QCOMPARE(box->text(), box->locale().toString(shownAfter.toDouble()));
        tab.save();
        QCOMPARE(fixture.iniValues().value("TCPSettings/readTimeOut").toInt(), saved);
        // The next start reads what was saved.
        QCOMPARE(fixture.load()->tcpSettings()->readTimeOut, saved);
    }

    // The box shows 2 for 2500 ms. Saving the shown number would write 2000, so the stored value
    // may change only after an edit.
    void untouchedSaveKeepsMilliseconds()
    {
        GuiFixture fixture;
        fixture.writeIni("[TCPSettings]\nreadTimeOut=2500\n");
        fixture.load();
        SettingTcpConnection tab;
        tab.save();
        QCOMPARE(fixture.iniValues().value("TCPSettings/readTimeOut").toInt(), 2500);
    }

    void restoreDefaultsChangesOnlyTheWidgets()
    {
        GuiFixture fixture;
        // The stored flag is the opposite of whatever the default is, so restoreDefaults() must
        // flip the box on every platform or build.
        fixture.writeIni("[TCPSettings]\nreadTimeOut=20000\nuseProxy=" +
                         QByteArray(AppSettings::defaultTcpSettings().useProxy ? "false" : "true") + "\n");
        AppSettings* settings = fixture.load();
        const QByteArray before = fixture.iniText();
        SettingTcpConnection tab;
        tab.restoreDefaults();

        const TCPSettings defaults = AppSettings::defaultTcpSettings();
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxReadTimeout")->value(), defaults.readTimeOut / 1000);
        QCOMPARE(widget<QCheckBox>(&tab, "checkBoxProxyState")->isChecked(), !defaults.useProxy);
        QCOMPARE(fixture.iniText(), before);
        QCOMPARE(settings->tcpSettings()->readTimeOut, 20000);

        // Only now do the defaults reach the settings, and to the exact millisecond although the
        // box shows whole seconds.
        tab.save();
        QCOMPARE(settings->tcpSettings()->readTimeOut, defaults.readTimeOut);
        QCOMPARE(settings->tcpSettings()->useProxy, defaults.useProxy);
    }
};

KALVIO_TEST(SettingTcpConnectionTest)
#include "tst_SettingTcpConnectionTest.moc"
