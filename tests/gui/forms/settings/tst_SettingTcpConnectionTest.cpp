#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingTcpConnection.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QCheckBox>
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
        QTest::newRow("seconds rounded down") << QByteArray("readTimeOut=2500\nuseProxy=true") << 2 << false;
        QTest::newRow("beyond the range") << QByteArray("readTimeOut=31000\nuseProxy=true") << 30 << false;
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
        QTest::newRow("clear the box") << 0 << false;
    }
    void save()
    {
        QFETCH(int, seconds);
        QFETCH(bool, bypassProxy);
        GuiFixture fixture;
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
        QCOMPARE(file.value("TCPSettings/ipAddressesHistory").toStringList(), QStringList({"10.0.0.7", "10.0.0.8"}));
        QCOMPARE(file.value("TCPSettings/ipPortsHistory").toString(), QString("4059"));
    }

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

        tab.save();
        QCOMPARE(settings->tcpSettings()->readTimeOut, defaults.readTimeOut);
        QCOMPARE(settings->tcpSettings()->useProxy, defaults.useProxy);
    }
};

KALVIO_TEST(SettingTcpConnectionTest)
#include "tst_SettingTcpConnectionTest.moc"
