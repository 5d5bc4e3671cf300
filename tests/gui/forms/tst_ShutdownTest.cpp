#include "AppSettings.h"
#include "CoreThread.h"
#include "DictionaryControl.h"
#include "DlmsCore.h"
#include "DictionaryCollection.h"
#include "MainWindow.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "HdlcCore.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "WidgetConnection.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// The end of the program with a meter connected and commands queued: the core
// thread stops without a forced termination, nothing more reaches the meter,
// and the window still saves its settings.
class ShutdownTest : public QObject
{
    Q_OBJECT

private slots:
    void exitWithConnectionOpen();
};

void ShutdownTest::exitWithConnectionOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    AppSettings::reloadForTests();
    AppSettings* settings = AppSettings::instance();
    settings->tcpSettings()->readTimeOut = 10000;

    SimMeter meter;
    SimDlmsServer server;
    attachDlmsServer(&meter, &server);
    QVERIFY(meter.listen());
    settings->tcpSettings()->ipAddressesHistory = QStringList{QStringLiteral("127.0.0.1")};
    settings->tcpSettings()->ipPortsHistory = QStringList{QString::number(meter.port())};
    settings->accessSettings()->lastInterface = 1;

    auto* control = new Dictionary::DictionaryControl;
    control->loadCollections();
    // A collection for the meter, so that no builder opens after identification.
    Dictionary::DictionaryCollection collection;
    collection.setName(QStringLiteral("Simulated meter"));
    collection.setDeveloper(QStringLiteral("^LLC Velmar$"));
    collection.setProduct(QStringLiteral("^Z43M\\.10\\-GK$"));
    collection.setVersion(QStringLiteral("^2\\.2\\.0$"));
    collection.setAccess(16);
    QVERIFY(control->addCollection(collection));
    auto* core = new DlmsApp::Core(control);
    QThread* thread = CoreThread::start(core);
    QCOMPARE(core->thread(), thread);
    QCOMPARE(core->dlms()->thread(), thread);
    QCOMPARE(core->hdlc()->thread(), thread);

    {
        MainWindow window(core);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
        page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
        page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(server.count(SimDlmsServer::Service::Get), 4, 30000);
        QTRY_COMPARE(core->dlms()->status(), quint8(DLMS::Core::Associated));

        // One request waits for a slow answer while more are queued behind it.
        meter.setDelay(2000);
        meter.addFault(SimMeter::Fault::Delay);
        for (int i = 0; i < 3; ++i)
            QVERIFY(core->dlms()->execute(QSharedPointer<DlmsCommand>::create(
                quint8(DlmsCommand::Get), DLMS::Obis(QStringLiteral("0.0.96.1.0.255")), quint8(2), quint16(1))));
        QTRY_COMPARE(server.count(SimDlmsServer::Service::Get), 5);
        window.close();

        QVERIFY(CoreThread::stop(thread, core));
        QVERIFY(thread->isFinished());
        const int framesAtShutdown = meter.framesReceived().size();
        // Long enough for the delayed answer to arrive and the next request to go out, if anything ran.
        QTest::qWait(3000);
        QCOMPARE(meter.framesReceived().size(), framesAtShutdown);
        QCOMPARE(server.count(SimDlmsServer::Service::Get), 5);
        QVERIFY(meter.isConnected());
        settings->mainWindowSettings()->width = 0;
    }
    // The window saved its size on the way out.
    QVERIFY(settings->mainWindowSettings()->width > 0);
    QDir::setCurrent(previous);
}

KALVIO_TEST(ShutdownTest)
#include "tst_ShutdownTest.moc"
