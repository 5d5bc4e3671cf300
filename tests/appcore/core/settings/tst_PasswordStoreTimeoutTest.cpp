#include "AppSettings.h"
#include "SettingsFixture.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

// A session bus that accepts connections and never says a word: the store
// must give up on its own instead of waiting for ever.
class PasswordStoreTimeoutTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_socketDir.isValid());
        const QString path = m_socketDir.filePath("bus");
        QVERIFY(m_silentBus.listen(path));
        connect(&m_silentBus, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_silentBus.nextPendingConnection())
                socket->setParent(&m_silentBus);
        });
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.toUtf8());
        // The program waits 10 s; the same give-up, sooner.
        QCOMPARE(AppSettings::passwordStoreTimeout(), 10000);
        AppSettings::setPasswordStoreTimeoutForTests(shortWaitMs);
    }

    void cleanupTestCase()
    {
        AppSettings::setPasswordStoreTimeoutForTests(0);
        QCOMPARE(AppSettings::passwordStoreTimeout(), 10000);
    }

    void silentServiceTimesOut()
    {
        SettingsFixture fixture;
        fixture.writeIni("[AccessSettings]\npasswordHistoryLL=waiting-secret\n");
        QElapsedTimer waited;
        waited.start();
        AppSettings* settings = fixture.load();
        // It waited the configured time for the store, and no longer.
        QVERIFY2(waited.elapsed() >= shortWaitMs, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!settings->passwordStoreAvailable());
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, QStringList({"waiting-secret"}));

        // Once silent, the store is not asked again in this session.
        settings->saveAccessSettings();
        QCOMPARE(fixture.warnings().size(), 1);
        QCOMPARE(fixture.warningsContaining("did not answer in time"), 1);
        QVERIFY(fixture.iniText().contains("waiting-secret"));
    }

    // Waiting for the store delivers none of the caller's queued events: a
    // handler that reached the settings while they were being built
    // deadlocked on their construction.
    void waitingRunsNoQueuedHandler()
    {
        SettingsFixture fixture;
        fixture.writeIni("[AccessSettings]\npasswordHistoryLL=queued-secret\n");
        bool handled = false;
        QTimer::singleShot(0, this, [&] {
            handled = true;
            AppSettings::instance();
        });
        AppSettings* settings = fixture.load();
        QVERIFY(!handled);
        QVERIFY(!settings->passwordStoreAvailable());
        QTRY_VERIFY(handled);
    }

private:
    static constexpr int shortWaitMs = 500;
    QTemporaryDir m_socketDir;
    QLocalServer m_silentBus;
};

KALVIO_TEST(PasswordStoreTimeoutTest)
#include "tst_PasswordStoreTimeoutTest.moc"
