#include "AppSettings.h"
#include "CoreThread.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "MainWindow.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// The steps the README gives a newcomer, against the simmeter program itself:
// the fixture collection in "dictionaries", TCP to 127.0.0.1 and the meter's
// port, the public client, "Read" for the physical address, "Open".
class ReadmeWalkthroughTest : public QObject
{
    Q_OBJECT

private slots:
    void connectAsTheReadmeSays();
};

void ReadmeWalkthroughTest::connectAsTheReadmeSays()
{
    QProcess simmeter;
    simmeter.start(TestSupport::simmeterExe(), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(simmeter.waitForStarted());
    QVERIFY(simmeter.waitForReadyRead(30000));
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(simmeter.readLine()));
    QVERIFY(listening.hasMatch());

    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    AppSettings::reloadForTests();
    QVERIFY(QDir().mkpath(QStringLiteral("dictionaries")));
    QVERIFY(QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")),
                        QStringLiteral("dictionaries/simulated-meter.xml")));

    auto* control = new Dictionary::DictionaryControl;
    control->loadCollections();
    auto* core = new DlmsApp::Core(control);
    QThread* thread = CoreThread::start(core);
    {
        MainWindow window(core);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        const auto field = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        const auto button = [page](const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); };
        const auto label = [page](const char* name) { return page->findChild<QLabel*>(QString::fromLatin1(name)); };

        page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"))->setCurrentText(QStringLiteral("TCP connection"));
        field("lineEditIpAddress")->setText(QStringLiteral("127.0.0.1"));
        field("lineEditIpPort")->setText(listening.captured(1));
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))
            ->setCurrentText(QStringLiteral("Public client (without password)"));
        QCOMPARE(field("lineEditLogicalAddress")->text(), QStringLiteral("1"));
        page->findChild<QComboBox*>(QStringLiteral("comboBoxTypeAddress"))->setCurrentText(QStringLiteral("Physical"));
        button("pushButtDetectAddress")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 30000);
        QCOMPARE(field("lineEditAddress")->text(), QStringLiteral("0011"));

        button("pushButtonOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(core->isReady(), 30000);
        QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("LLC Velmar"));
        QCOMPARE(label("labelProduct")->text(), QStringLiteral("SIM-3PH"));
        QCOMPARE(label("labelFirmware")->text(), QStringLiteral("2.2.0"));
        QCOMPARE(label("labelSerialNumber")->text(), QStringLiteral("00012345"));
        QTRY_COMPARE(window.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Ready!"));

        QTRY_VERIFY(button("pushButtonClose")->isEnabled());
        button("pushButtonClose")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!core->io() && !button("pushButtonOpen")->isHidden(), 30000);
        QVERIFY(CoreThread::stop(thread, core));
    }
    simmeter.kill();
    simmeter.waitForFinished();
    QDir::setCurrent(previous);
}

KALVIO_TEST(ReadmeWalkthroughTest)
#include "tst_ReadmeWalkthroughTest.moc"
