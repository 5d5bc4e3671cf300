/*
 * Drives the GSM page against a simulated meter with a serial monitor attached, reads the access
 * point and SMS groups, writes a new password in each, then searches the log file on disk for old
 * and new secrets. The meter's values are compared before the search, so absence from the log
 * can't merely mean that nothing was sent.
 */
#include "PageMeter.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetSerialMonitor.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The GSM page's passwords, read and written, never reach the daily log.
// One case only: the daily log opens in the working directory of the first
// entry of the process.
class WidgetConfigurationGSMSecretsTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordsNeverReachTheLog()
    {
        auto meter = pageMeter();
        QVERIFY(meter);
        // Built before connect(), so it exists for the whole exchange.
        WidgetSerialMonitor monitor(meter->core());
        QVERIFY(meter->connect());
        WidgetConfigurationGSM page(meter->core());
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        const auto press = [&](const char* name) {
            page.findChild<QPushButton*>(QLatin1String(name))->click();
            QCoreApplication::processEvents();
            return editorWait([&] {
                return !page.isBusy() && page.findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->isEnabled();
            });
        };
        QVERIFY(press("pushButtonReadAccessPoint"));
        QVERIFY(press("pushButtonReadSmsCommands"));
        // Shows the old password really was read, which gives the later search for it a meaning.
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("lineEditAPNPassword"))->text(), QStringLiteral("pass"));
        page.findChild<QLineEdit*>(QStringLiteral("lineEditAPNPassword"))->setText(QStringLiteral("apn-secret-93c8"));
        page.findChild<QLineEdit*>(QStringLiteral("lineEditSmsPassword"))->setText(QStringLiteral("604153"));
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QVERIFY(press("pushButtonWriteSmsCommands"));
        // Name and login were not edited, yet they share one attribute with the password and go
        // back with it.
        QTRY_COMPARE(meter->server().value(SimDefaultMeter::moduleGprsSetup, 2),
                     DLMS::Variant(QByteArray(R"("apn","user","apn-secret-93c8")")));
        QTRY_COMPARE(meter->server().value(SimDefaultMeter::moduleModemSetup, 21),
                     DLMS::Variant(QStringLiteral("604153")));
        QTest::qWait(200);

        const QDir logs(QDir::current().filePath(QStringLiteral("logs")));
        const QStringList names = logs.entryList(QDir::Files);
        // With a second file, names.first() could pick the wrong log.
        QCOMPARE(names.size(), 1);
        QFile file(logs.filePath(names.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        // An empty log would pass the absence checks below.
        QVERIFY(log.contains(QStringLiteral("TX:")));
        for (const char* secret : {"\"pass\"", "apn-secret-93c8", "604153"}) {
            // Frames may be logged as spaced hex: "604153" becomes "36 30 34 31 35 33".
            const QString hex = QString::fromLatin1(QByteArray(secret).toHex(' ').toUpper());
            QVERIFY2(!log.contains(hex), secret);
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
        }
    }
};

KALVIO_TEST(WidgetConfigurationGSMSecretsTest)
#include "tst_WidgetConfigurationGSMSecretsTest.moc"
