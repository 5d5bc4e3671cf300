/*
 * Checks the password histories when a credential store keeps them: the move out of a legacy file,
 * the reading at first use, the merging of saves by two copies, and the replacement of an
 * unreadable entry. Tests change the histories through AppSettings and then look at the INI text,
 * which must not contain them, at the entry itself through storedHistories(), and at a store built
 * anew by load(). The entry is found by a key that the settings supply, so storedHistories() needs
 * the pointer from the latest load().
 */
#include "AppSettings.h"
#include "OtherCopy.h"
#include "SecretStore.h"
#include "SettingsFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Reads the entry straight from the credential store, bypassing the settings.
QJsonObject storedHistories(AppSettings* settings)
{
    // Uses the service and key of the settings, so it reaches the entry they use. If the read
    // fails, the object holds only "error": listOf() then gives empty lists, and comparisons with
    // filled lists or with the three key names fail.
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

// A missing key or a value that is not an array gives an empty list, so callers need not test for
// the key first.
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
        // A skip in initTestCase() skips all tests of the class, so a run without the private
        // service does not touch another credential store.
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

        // Once the histories are in the store, neither the legacy passwords nor the outdated
        // "stale-low" of the current group may remain in the file.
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
        // The fixture collects warnings from its start, so this covers the move as well as the
        // second load.
        QVERIFY(fixture.warnings().isEmpty());
    }

    void savedHistoriesStayOutOfTheFile()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(settings->passwordStoreAvailable());
        settings->accessSettings()->lastInterface = 1;
        // A percent sign, a comma and a non-ASCII letter could each suffer from quoting or
        // encoding on the way, so both passwords must come back unchanged.
        settings->accessSettings()->passwordHistoryHLDev = QStringList{"Dev-Pass%1", "wörd, with comma"};
        settings->saveAccessSettings();

        const QByteArray text = fixture.iniText();
        // Searches for plain ASCII parts, because an INI file may hold the other letters in
        // escaped form and a search for the whole password would miss them.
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
        // lastInterface() answers without touching the store, whereas accessSettings() reads the
        // histories, as the last lines of this test show.
        QCOMPARE(int(settings->lastInterface()), 0);
        QVERIFY(!settings->passwordHistoriesRead());
        // The histories are still unread here. Writing the empty lists in memory would wipe
        // "kept-1" and "kept-2" from the entry.
        settings->saveAccessSettings();
        QCOMPARE(listOf(storedHistories(settings), "passwordHistoryHL"), QStringList({"kept-1", "kept-2"}));

        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, QStringList({"kept-1", "kept-2"}));
        QVERIFY(settings->passwordHistoriesRead());
    }

    // Two copies of the program, each putting a password its meter accepted
    // in front of a history: a history one copy did not change keeps what the
    // other stored; of one history the later save wins.
    void twoCopies_data()
    {
        QTest::addColumn<int>("mine"); // the history this copy adds to; -1 a client change
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("otherLast");
        QTest::addColumn<QStringList>("ll");
        QTest::addColumn<QStringList>("hl");
        QTest::addColumn<QStringList>("dev");
        // The starting histories, which must match those twoCopies() stores first. "+=" in the
        // other copy's change puts a password in front, so "b-hl" turns {"hl-0"} into {"b-hl",
        // "hl-0"}.
        const QStringList ll{"ll-0"}, hl{"hl-0"}, dev{"dev-0"};
        for (const bool otherLast : {false, true}) {
            const QString last = otherLast ? ", other saves last" : ", this saves last";
            QTest::newRow(qPrintable("low here, high there" + last))
                << 0 << "AccessSettings/passwordHistoryHL+=b-hl" << otherLast
                << QStringList{"a-ll", "ll-0"} << QStringList{"b-hl", "hl-0"} << dev;
            QTest::newRow(qPrintable("high here, developer there" + last))
                << 1 << "AccessSettings/passwordHistoryHLDev+=b-dev" << otherLast
                << ll << QStringList{"a-hl", "hl-0"} << QStringList{"b-dev", "dev-0"};
            QTest::newRow(qPrintable("client change here, low there" + last))
                << -1 << "AccessSettings/passwordHistoryLL+=b-ll" << otherLast
                << QStringList{"b-ll", "ll-0"} << hl << dev;
            // Both copies change the same history, and the two lists are not merged: the later
            // save leaves its own password in front of "ll-0" and the other one is gone.
            QTest::newRow(qPrintable("low in both" + last))
                << 0 << "AccessSettings/passwordHistoryLL+=b-ll" << otherLast
                << QStringList{otherLast ? "b-ll" : "a-ll", "ll-0"} << hl << dev;
        }
    }
    void twoCopies()
    {
        QFETCH(int, mine);
        QFETCH(QString, other);
        QFETCH(bool, otherLast);
        QFETCH(QStringList, ll);
        QFETCH(QStringList, hl);
        QFETCH(QStringList, dev);
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(settings->passwordStoreAvailable());
        *settings->accessSettings() = {1, {"ll-0"}, {"hl-0"}, {"dev-0"}};
        // Stores the common starting point. The reload then makes this copy begin with histories
        // read from the store rather than set by hand.
        settings->saveAccessSettings();
        settings = fixture.load();
        // This call reads the histories, and it has to come before the other copy saves: only then
        // does this copy hold outdated lists that a careless save would write back.
        AccessSettings* access = settings->accessSettings();

        TestSupport::OtherCopy otherCopy(QDir::currentPath(), {other});
        QVERIFY(otherCopy.start());
        if (!otherLast)
            QVERIFY2(otherCopy.save(), qPrintable(otherCopy.errors()));
        // The order here and in added must follow the numbers in "mine": 0 low, 1 high, 2
        // developer. With 1, "a-hl" goes in front of "hl-0"; with -1 nothing changes and the save
        // has to leave all three alone.
        QStringList* histories[] = {&access->passwordHistoryLL, &access->passwordHistoryHL,
                                    &access->passwordHistoryHLDev};
        const char* added[] = {"a-ll", "a-hl", "a-dev"};
        if (mine >= 0)
            histories[mine]->prepend(added[mine]);
        settings->saveAccessSettings();
        if (otherLast)
            QVERIFY2(otherCopy.save(), qPrintable(otherCopy.errors()));
        // The next Open or client change puts nothing back either.
        settings->saveAccessSettings();

        const QJsonObject stored = storedHistories(settings);
        QCOMPARE(listOf(stored, "passwordHistoryLL"), ll);
        QCOMPARE(listOf(stored, "passwordHistoryHL"), hl);
        QCOMPARE(listOf(stored, "passwordHistoryHLDev"), dev);
        // The entry keeps its form: the three histories and nothing else.
        QCOMPARE(stored.keys(), QStringList({"passwordHistoryHL", "passwordHistoryHLDev", "passwordHistoryLL"}));

        settings = fixture.load();
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, ll);
        QCOMPARE(settings->accessSettings()->passwordHistoryHL, hl);
        QCOMPARE(settings->accessSettings()->passwordHistoryHLDev, dev);
    }

    // An entry no history can be read from is replaced at the next save,
    // whether or not a history changed.
    void unreadableEntryIsReplaced()
    {
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        // Writes straight to the entry these settings use, since they would store only well-formed
        // histories themselves.
        SecretStore store(AppSettings::passwordStoreService(), settings->passwordStoreKey(), 30000);
        QString error;
        QCOMPARE(store.write("not a history", &error), SecretStore::Outcome::Done);

        settings = fixture.load();
        // The warning comes from reading the entry, which accessSettings() triggers, so this line
        // has to precede the count.
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, QStringList());
        QCOMPARE(fixture.warningsContaining("unreadable"), 1);
        settings->saveAccessSettings();
        const QJsonObject stored = storedHistories(settings);
        // QJsonObject returns its keys sorted, hence HL, HLDev, LL. All three are present even
        // though the histories are empty.
        QCOMPARE(stored.keys(), QStringList({"passwordHistoryHL", "passwordHistoryHLDev", "passwordHistoryLL"}));
        QCOMPARE(listOf(stored, "passwordHistoryLL"), QStringList());
    }

    void eachSettingsFileHasItsOwnEntry()
    {
        QString firstKey;
        {
            // The inner block ends the first fixture before the second begins, so the two never
            // share a directory. The key is copied out because the store it came from is replaced
            // by the next load().
            SettingsFixture fixture;
            AppSettings* settings = fixture.load();
            settings->accessSettings()->passwordHistoryLL = QStringList{"first"};
            settings->saveAccessSettings();
            firstKey = settings->passwordStoreKey();
        }
        SettingsFixture fixture;
        AppSettings* settings = fixture.load();
        QVERIFY(settings->passwordStoreKey() != firstKey);
        // The password saved for the first file must not show up for the second.
        QCOMPARE(settings->accessSettings()->passwordHistoryLL, QStringList());
    }
};

KALVIO_TEST(PasswordStoreTest)
#include "tst_PasswordStoreTest.moc"
