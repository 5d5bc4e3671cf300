/*
 * Runs three modem editors against one simulated meter and searches the traffic records for their
 * passwords. The meter gets the three objects, a monitor starts listening, and the editors read
 * the passwords it holds and write new ones. Only then are the monitor's text and the log file
 * examined, for the old passwords as well as the new.
 */
#include "DlmsExtendedGSMSettings.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "MakerModemTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"
#include "WidgetSerialMonitor.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

using namespace MakerModemTest;

// The passwords of the maker's modem editors, read and written, never reach
// the serial monitor or the daily log. One case only: the daily log opens
// in the working directory of the first entry of the process.
class ModemEditorSecretsTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordsNeverReachMonitorOrLog()
    {
        const DLMS::Obis modem(QStringLiteral("0.0.128.10.0.255"));
        const DLMS::Obis ipv4(QStringLiteral("0.0.128.10.1.255"));
        const DLMS::Obis gsm(QStringLiteral("0.0.128.10.2.255"));
        EditorMeter m;
        QVERIFY(m.isValid());
        SimObjects::addModemSetup(m.server(), modem);
        SimObjects::addIPv4Setup(m.server(), ipv4);
        SimObjects::addExtendedGsmSettings(m.server(), gsm);
        // Created before connect(), so that it is there for the traffic from the first frame on.
        WidgetSerialMonitor monitor(m.core());
        QVERIFY(m.connect());

        EditorQuarnModemSetup modemEditor(m.core(), modem);
        EditorQuarnIPv4Setup ipv4Editor(m.core(), ipv4);
        EditorExtendedGSMSettings gsmEditor(m.core(), gsm);
        QVERIFY(readAll(m, modem, &modemEditor, modemEditor.object(), 22));
        QVERIFY(readAll(m, ipv4, &ipv4Editor, ipv4Editor.object(), 11));
        QVERIFY(readAll(m, gsm, &gsmEditor, gsmEditor.object(), 7));
        // Goes with `written` by position: the password at i is typed into the field at i, so the
        // two lists must keep the same order and length.
        const QList<QPair<QWidget*, const char*>> fields{{&modemEditor, "lineEditSmsPassword"},
                                                         {&ipv4Editor, "lineEditPassword"},
                                                         {&gsmEditor, "lineEditAPNPassword"}};
        const QStringList written{"604153", "tcp-secret-71d2", "apn-secret-93c8"};
        for (int i = 0; i < fields.size(); ++i)
            field<QLineEdit>(fields.at(i).first, fields.at(i).second)->setText(written.at(i));
        QCOMPARE(write(m, modem, &modemEditor, modemEditor.object(), 1).size(), 1);
        QCOMPARE(write(m, ipv4, &ipv4Editor, ipv4Editor.object(), 1).size(), 1);
        QCOMPARE(write(m, gsm, &gsmEditor, gsmEditor.object(), 1).size(), 1);
        // The meter holding the new passwords proves that they were really sent; only then does
        // their absence from the records mean anything.
        QCOMPARE(m.server().value(modem, 21), DLMS::Variant(written.at(0)));
        QCOMPARE(m.server().value(ipv4, 6), DLMS::Variant(written.at(1)));
        QCOMPARE(m.server().value(gsm, 3), DLMS::Variant(written.at(2)));
        // The monitor has seen the last frames too.
        QTest::qWait(200);

        const QString pane = monitor.findChild<QPlainTextEdit*>(QStringLiteral("textEditMonitor"))->toPlainText();
        // Guards against an empty pane, in which no password could be found either. The log gets
        // the same check below.
        QVERIFY(pane.contains(QStringLiteral("TX:")));
        const QDir logs(QDir::current().filePath(QStringLiteral("logs")));
        const QStringList names = logs.entryList(QDir::Files);
        // With exactly one file, the one opened is sure to be the log of this run.
        QCOMPARE(names.size(), 1);
        QFile file(logs.filePath(names.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY(log.contains(QStringLiteral("TX:")));
        const QStringList secrets = written + QStringList{QString::fromLatin1(SimObjects::modemSmsPassword),
                                                          QString::fromLatin1(SimObjects::ipv4TcpPassword),
                                                          QString::fromLatin1(SimObjects::gsmApnPassword)};
        for (const QString& secret : secrets) {
            // The bytes as upper-case pairs with spaces between: "604153" becomes "36 30 34 31 35
            // 33". contains() matches exactly, so this has to stay the form in which the pane and
            // the log print their frames.
            const QString hex = QString::fromLatin1(secret.toLatin1().toHex(' ').toUpper());
            QVERIFY2(!pane.contains(hex), qPrintable(secret));
            QVERIFY2(!log.contains(hex), qPrintable(secret));
        }
    }
};

KALVIO_TEST(ModemEditorSecretsTest)
#include "tst_ModemEditorSecretsTest.moc"
