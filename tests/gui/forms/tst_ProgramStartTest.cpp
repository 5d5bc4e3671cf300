#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The program itself, started offscreen in an empty folder: it comes up with
// its window and stays up; a stored theme it does not know is put right.
class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAndStaysUp();
};

void ProgramStartTest::startsAndStaysUp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QSettings ini(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("InterfaceSettings/theme"), QStringLiteral(":skins/Dark"));
        ini.setValue(QStringLiteral("InterfaceSettings/language"), QStringLiteral("en_EN"));
    }

    QProcess program;
    // Never left running, whatever fails below.
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(TestSupport::programExe(), QStringList());
    QVERIFY(program.waitForStarted());

    // The dictionaries folder comes after the theme, the window after it.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(dir.path()).exists(QStringLiteral("dictionaries")), 30000);
    QSettings ini(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("InterfaceSettings/theme")).toString(), QStringLiteral(":skins/dark"));
    QVERIFY(!program.waitForFinished(1000));
    QCOMPARE(program.state(), QProcess::Running);
}

KALVIO_TEST(ProgramStartTest)
#include "tst_ProgramStartTest.moc"
