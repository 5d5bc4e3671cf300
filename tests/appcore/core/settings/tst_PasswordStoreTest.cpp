#include "AppSettings.h"
#include "SecretStore.h"
#include "SettingsFixture.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Reads the entry straight from the credential store, bypassing the settings.
QJsonObject storedHistories(AppSettings* settings)
{
    SecretStore store(AppSettings::passwordStoreService(), settings->passwordStoreKey(), 30000);
    QByteArray data;
    QString error;
    switch (store.read(&data, &error)) {
    case SecretStore::Outcome::Done:
        return QJsonDocument::fromJson(data).object();
    case SecretStore::Outcome::NotFound:
        return {{"error", QStringLiteral("not found")}};
    case SecretStore::Outcome::NoAnswer:
        break;
    }
    return {{"error", error}};
}

QStringList listOf(const QJsonObject& object, const char* key)
{
    QStringList list;
    for (const QJsonValue& value : object.value(QLatin1String(key)).toArray())
        list.append(value.toString());
    return list;
}

} // namespace

// Runs under a private session bus with an unlocked secret service
// (tests/support/with-secret-service.sh).
class PasswordStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qgetenv("KALVIO_SECRET_SERVICE") != "1")
            QSKIP("needs the private secret service that ctest starts");
    }

    void legacyHistoriesMoveIntoTheStore()
    {
        SettingsFixture fixture;
        QVERIFY(fixture.copyFixture("legacy.ini"));
        AppSettings* settings = fixture.load();
        QVERIFY2(settings->passwordStoreAvailable(), qPrintable(fixture.warnings().join('\n')));

        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList({"hl-secret-1", "hl-secret-2"}));
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, QStringList({"ll-secret"}));

        const QByteArray text = fixture.iniText();
        QVERIFY2(!text.contains("secret") && !text.contains("stale-low") && !text.contains("passwordHistory"),
                 text.constData());
        const auto file = fixture.readBack();
        QVERIFY(!file->childGroups().contains("ConnectSettings"));
        QCOMPARE(file->value("AccessSettings/lastInterface").toInt(), 1);
        QCOMPARE(file->value("SerialPortSettings/COMPort").toString(), QString("/dev/ttyUSB3"));

        const QJsonObject stored = storedHistories(settings);
        QCOMPARE(listOf(stored, "passwordHistoryHL"), QStringList({"hl-secret-1", "hl-secret-2"}));
        QCOMPARE(listOf(stored, "passwordHistoryLL"), QStringList({"ll-secret"}));
        QCOMPARE(listOf(stored, "passwordHistoryHLDev"), QStringList());

        // Read back from the store on the next start.
        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList({"hl-secret-1", "hl-secret-2"}));
        QVERIFY(fixture.warnings().isEmpty());
    }

    void savedHistoriesStayOutOfTheFile()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(settings->passwordStoreAvailable());
        settings->accessSettings()->lastInterface = 1;
        settings->accessSettings()->passwordHistoryHLDev = QStringList{"Dev-Pass%1", "wörd, with comma"};
        settings->saveAccessSettings();

        const QByteArray text = fixture.iniText();
        QVERIFY2(!text.contains("Dev-Pass") && !text.contains("comma"), text.constData());
        QCOMPARE(fixture.readBack()->value("AccessSettings/lastInterface").toInt(), 1);
        QCOMPARE(listOf(storedHistories(settings), "passwordHistoryHLDev"),
                 QStringList({"Dev-Pass%1", "wörd, with comma"}));

        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHLDev, QStringList({"Dev-Pass%1", "wörd, with comma"}));
        QCOMPARE(int(settings->accessSettings()->lastInterface), 1);
    }

    // The store is asked when the histories are first used, not at start; a
    // save before that keeps what the store holds.
    void storeIsReadOnFirstUse()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        settings->accessSettings()->passwordHistoryHL = QStringList{"kept-1", "kept-2"};
        settings->saveAccessSettings();

        settings = fixture.load();
        QVERIFY(!settings->passwordHistoriesRead());
        QCOMPARE(int(settings->lastInterface()), 0);
        QVERIFY(!settings->passwordHistoriesRead());
        settings->saveAccessSettings();
        QCOMPARE(listOf(storedHistories(settings), "passwordHistoryHL"), QStringList({"kept-1", "kept-2"}));

        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList({"kept-1", "kept-2"}));
        QVERIFY(settings->passwordHistoriesRead());
    }

    void eachSettingsFileHasItsOwnEntry()
    {
        QString firstKey;
        {
            SettingsFixture fixture;
            AppSettings* settings = fixture.load();
            settings->accessSettings()->passwordHistoryLL = QStringList{"first"};
            settings->saveAccessSettings();
            firstKey = settings->passwordStoreKey();
        }
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(settings->passwordStoreKey() != firstKey);
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, QStringList());
    }
};

KALVIO_TEST(PasswordStoreTest)
#include "tst_PasswordStoreTest.moc"
