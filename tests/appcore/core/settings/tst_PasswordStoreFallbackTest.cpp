/*
 * Checks the password histories when no credential store can take them: new ones last only as long
 * as the store object and stay out of the file, while those already in the file are read and left
 * there. The other access settings are saved as usual.
 */
#include "AppSettings.h"
#include "SettingsFixture.h"
#include "TestMain.h"

#include <QtTest>

// No credential store answers: the session bus points nowhere.
class PasswordStoreFallbackTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Test runs this before the test functions, so the address is in place before the first
        // load() could look for the bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kalvio-no-bus");
    }

    void historiesLiveForTheSessionOnly()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(!settings->passwordStoreAvailable());

        AccessSettings* access = settings->accessSettings();
        access->passwordHistoryHL = QStringList{"high-secret"};
        access->lastInterface = 1;
        settings->saveAccessSettings();
        // The second save has a changed history again, yet the warning count below must still be
        // 1.
        access->passwordHistoryHL.prepend("newer-secret");
        settings->saveAccessSettings();

        QCOMPARE(access->passwordHistoryHL, QStringList({"newer-secret", "high-secret"}));
        const QByteArray text = fixture.iniText();
        QVERIFY2(!text.contains("secret") && !text.contains("passwordHistory"), text.constData());
        QCOMPARE(fixture.readBack()->value("AccessSettings/lastInterface").toInt(), 1);
        QCOMPARE(fixture.warnings().size(), 1);
        QCOMPARE(fixture.warningsContaining("credential store"), 1);

        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList());
        QCOMPARE(int(settings->accessSettings()->lastInterface), 1);
    }

    void historiesInTheFileAreNotLost()
    {
        SettingsFixture fixture;
        fixture.writeIni("[AccessSettings]\nlastInterface=1\npasswordHistoryHL=kept-secret\n");
        AppSettings* settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList({"kept-secret"}));

        settings->accessSettings()->passwordHistoryHL.prepend("session-secret");
        settings->saveAccessSettings();
        const QByteArray text = fixture.iniText();
        // The old entry is the only lasting copy, so the save must neither remove it nor add the
        // new password to it.
        QVERIFY(text.contains("kept-secret"));
        QVERIFY(!text.contains("session-secret"));
        QCOMPARE(fixture.warningsContaining("credential store"), 1);
    }
};

KALVIO_TEST(PasswordStoreFallbackTest)
#include "tst_PasswordStoreFallbackTest.moc"
