/*
 * Checks how log messages are formatted and where they end up: the log file, the error pane,
 * standard output and, for a fatal message in the GUI thread, a box. Tests in this process install
 * messageHandler around the messages they send, then compare the pane's text with the log that
 * readLog returns. Fatal messages end the process, so those cases run in a helper program through
 * runProbe and are judged by its exit status, its output and the log in its own folder. Qt Test
 * runs the slots in declared order, and the in-process tests add to one shared log, so they check
 * how it ends.
 */
#include "MessageHandler.h"
#include "TestMain.h"
#include "WidgetErrorLogging.h"
#include "TestPaths.h"

#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Gives an empty array unless "logs" holds exactly one file, so a missing log or a second one
// fails the caller's endsWith check. The file is read without text translation, so line ends are
// compared as stored.
QByteArray readLog(const QString& folder)
{
    const QDir logs(QDir(folder).filePath(QStringLiteral("logs")));
    const QStringList names = logs.entryList(QDir::Files);
    if (names.size() != 1)
        return {};
    QFile file(logs.filePath(names.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Probe {
    QProcess::ExitStatus status = QProcess::NormalExit;
    QByteArray out;
    QByteArray err;
};

// Blocks until the helper ends. The working directory is set before the start because it decides
// where the helper's log goes.
Probe runProbe(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(TestSupport::messageprobeExe(), arguments);
    Probe probe;
    // After 60 seconds the helper is killed and waited for, so its status and output are final
    // when read. A killed process also counts as CrashExit, which is why the fatal tests look at
    // the output or log too.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    probe.status = process.exitStatus();
    probe.out = process.readAllStandardOutput();
    probe.err = process.readAllStandardError();
    return probe;
}

// In UTF-8 this character is the bytes E2 9A A0, the form in which the log checks spell it.
const QString sign = QStringLiteral("\u26A0");

} // namespace

// The process-wide log opens in the working directory of its first entry: the
// whole class runs in one temporary folder.
class MessageHandlerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousDir;
    QtMessageHandler m_previousHandler = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lineFormat_data();
    void lineFormat();
    void messagesBeforeThePaneAreKept();
    void messagesReachHistoryAndLog();
    void workerMessageReachesThePane();
    void textAloneOnStandardOutput();
    void fatalInGuiThreadShowsBoxThenAborts();
    void fatalInWorkerIsLoggedWithoutBox();
};

// The folder has to change before the first message passes through messageHandler; otherwise
// readLog would look in a folder without the log.
void MessageHandlerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

// Leaves the temporary folder before m_dir's destructor deletes it, since some platforms refuse to
// remove a process's current directory.
void MessageHandlerTest::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void MessageHandlerTest::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    const QString warned = QStringLiteral("2026.12.12 09:05:03 \u26A0 it happened");
    const QString plain = QStringLiteral("2026.12.12 09:05:03 it happened");
    QTest::newRow("debug") << int(QtDebugMsg) << plain;
    QTest::newRow("info") << int(QtInfoMsg) << plain;
    QTest::newRow("warning") << int(QtWarningMsg) << warned;
    QTest::newRow("critical") << int(QtCriticalMsg) << warned;
    QTest::newRow("fatal") << int(QtFatalMsg) << warned;
}

void MessageHandlerTest::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    // Single-digit parts must be padded and the milliseconds dropped, not rounded: 9:05:03.999
    // becomes 09:05:03.
    const QDateTime time(QDate(2026, 12, 12), QTime(9, 5, 3, 999));
    QCOMPARE(messageLine(QtMsgType(type), time, QStringLiteral("it happened")), line);
}

void MessageHandlerTest::messagesBeforeThePaneAreKept()
{
    m_previousHandler = qInstallMessageHandler(messageHandler);
    qWarning("while the dictionaries load");
    qInstallMessageHandler(m_previousHandler);
    QVERIFY(readLog(m_dir.path()).endsWith("while the dictionaries load\n"));
    // Built after the message was sent, so the text can come only from what was kept until a pane
    // existed.
    WidgetErrorLogging pane;
    QVERIFY(pane.findChild<QPlainTextEdit*>()->toPlainText().endsWith(QStringLiteral("while the dictionaries load")));
}

void MessageHandlerTest::messagesReachHistoryAndLog()
{
    WidgetErrorLogging pane;
    m_previousHandler = qInstallMessageHandler(messageHandler);
    qInfo("connected");
    qCritical("link lost");
    qInstallMessageHandler(m_previousHandler);

    const QStringList lines = pane.findChild<QPlainTextEdit*>()->toPlainText().split(QLatin1Char('\n'));
    // Exactly two: the warning that the previous test already showed in its pane must not come
    // back here.
    QCOMPARE(lines.size(), 2);
    const QRegularExpression info(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d connected$"));
    const QRegularExpression critical(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d \u26A0 link lost$"));
    QVERIFY2(info.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QVERIFY2(critical.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    // The log also holds lines of earlier tests, so its end is compared with the pane's two lines,
    // which must match to the character.
    QVERIFY(QString::fromUtf8(readLog(m_dir.path())).endsWith(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
}

void MessageHandlerTest::workerMessageReachesThePane()
{
    WidgetErrorLogging pane;
    m_previousHandler = qInstallMessageHandler(messageHandler);
    QThread* worker = QThread::create([] { qWarning("from the core thread"); });
    worker->start();
    // The handler is process-wide and stays installed until the worker has finished, so its
    // warning cannot reach the previous handler.
    QVERIFY(worker->wait(60000));
    delete worker;
    qInstallMessageHandler(m_previousHandler);
    // Retried while events are processed, because text from another thread may reach the pane only
    // after this thread returns to its event loop.
    QTRY_VERIFY(pane.findChild<QPlainTextEdit*>()->toPlainText().endsWith(sign + QStringLiteral(" from the core thread")));
    QVERIFY(readLog(m_dir.path()).endsWith("\xE2\x9A\xA0 from the core thread\n"));
}

void MessageHandlerTest::textAloneOnStandardOutput()
{
    QTemporaryDir folder;
    const Probe probe = runProbe(folder.path(), {QStringLiteral("print"), QStringLiteral("port busy")});
    QCOMPARE(probe.status, QProcess::NormalExit);
    // The whole output is compared, so a date or sign in front of the text would fail.
    QCOMPARE(probe.out, QByteArray("port busy\n"));
}

void MessageHandlerTest::fatalInGuiThreadShowsBoxThenAborts()
{
    QTemporaryDir folder;
    const Probe probe = runProbe(folder.path(), {QStringLiteral("fatal"), QStringLiteral("no way on")});
    QCOMPARE(probe.status, QProcess::CrashExit);
    QCOMPARE(probe.out, QByteArray("no way on\n"));
    // The helper reports a box on standard error as icon, title and text; QMessageBox::Critical is
    // 3, so the line sought is "box 3|Error|no way on".
    QVERIFY2(probe.err.contains(QByteArray("box ") + QByteArray::number(QMessageBox::Critical) + "|Error|no way on\n"),
             probe.err.constData());
    // Logged before the box.
    QVERIFY(readLog(folder.path()).endsWith("\xE2\x9A\xA0 no way on\n"));
}

void MessageHandlerTest::fatalInWorkerIsLoggedWithoutBox()
{
    QTemporaryDir folder;
    const Probe probe = runProbe(folder.path(), {QStringLiteral("thread-fatal"), QStringLiteral("worker gave up")});
    QCOMPARE(probe.status, QProcess::CrashExit);
    // Widgets may be used only in the GUI thread, so a worker's fatal message must leave no box
    // line, yet still be logged before the abort.
    QVERIFY2(!probe.err.contains("box "), probe.err.constData());
    QVERIFY(readLog(folder.path()).endsWith("\xE2\x9A\xA0 worker gave up\n"));
}

KALVIO_TEST(MessageHandlerTest)
#include "tst_MessageHandlerTest.moc"
