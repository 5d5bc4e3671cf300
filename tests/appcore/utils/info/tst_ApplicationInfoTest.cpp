/*
 * Checks the texts that ApplicationInfo hands out: the fixed names, the shape of the version and
 * build date, and the window title with the user's name in it. The title test drives the name
 * through USER and USERNAME, which ScopedEnv changes and puts back.
 */
#include "ApplicationInfo.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Sets or (for a null value) unsets a variable for one scope.
class ScopedEnv
{
public:
    // The old state is saved in the initializers, before the body changes the variable. The name
    // is kept as a pointer, so it must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // The flag keeps a variable that was set but empty apart from one that was not set at all.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};
} // namespace

class ApplicationInfoTest : public QObject
{
    Q_OBJECT
private slots:
    void fixedTexts()
    {
        QCOMPARE(Utils::applicationTitle(), QString("Конфигуратор счетчиков Кварн DLMS"));
        QCOMPARE(Utils::productName(), QString("Kalvio"));
        QCOMPARE(Utils::companyName(), QString("ООО «Велмар»"));
        QCOMPARE(Utils::userManualPath(), QString("/docs/kalvio_user_manual.pdf"));
        QVERIFY(Utils::websiteUrl().startsWith("https://"));
        QVERIFY(!Utils::legalNotice().isEmpty());
        QVERIFY(!Utils::legalNotice().contains('\n'));
    }

    void versionAndBuildForms()
    {
        QVERIFY2(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(Utils::version()).hasMatch(),
                 qPrintable(Utils::version()));
        QCOMPARE(Utils::softwareVersion(), Utils::version());
        const QString built = Utils::buildDate();
        // Checks the shape alone: a month of 99 would match.
        QVERIFY2(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d,\\d\\d$").match(built).hasMatch(),
                 qPrintable(built));
    }

    void windowTitle_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("userName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("USER") << QByteArray("engineer") << QByteArray("other") << "engineer";
        // An empty array sets the variable to an empty text, a null one in the next row unsets it;
        // both must fall back to USERNAME.
        QTest::newRow("USER empty") << QByteArray("") << QByteArray("Иван") << "Иван";
        QTest::newRow("USER unset") << QByteArray() << QByteArray("Иван") << "Иван";
        QTest::newRow("neither") << QByteArray() << QByteArray() << "";
        // Filling the title by chained arg() calls would replace markers that came in with the
        // name.
        QTest::newRow("markers stay text") << QByteArray("%1 %2") << QByteArray() << "%1 %2";
    }
    void windowTitle()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, userName);
        QFETCH(QString, shown);
        // Both guards must stand before the calls below. A failed QCOMPARE returns early, and
        // their destructors still restore the environment.
        ScopedEnv userEnv("USER", user);
        ScopedEnv userNameEnv("USERNAME", userName);

        QCOMPARE(Utils::userName(), shown);
        // English here: no translation is installed.
        QCOMPARE(Utils::windowTitle(), "Quarn DLMS meter configurator - " + Utils::version() + " [" + shown + "]");
    }
};

KALVIO_TEST(ApplicationInfoTest)
#include "tst_ApplicationInfoTest.moc"
