/*
 * Drives the error-logging widget through its static append() and checks each line in two places:
 * the text area of a live pane and the log file on disk. The test functions share one temporary
 * folder and one growing log, and Qt Test runs them in the order declared. The first can therefore
 * compare the whole log, while later ones look only at its end or search within it. Lines are
 * appended before, during and after a pane's life, from the GUI thread and from worker threads.
 */
#include "TestMain.h"
#include "WidgetErrorLogging.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QtTest>

// The process-wide log opens at its first entry, in the working directory of
// that moment: this whole class runs in one temporary folder.
class WidgetErrorLoggingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousDir;

    // Gives an empty array unless the folder holds exactly one file, so a missing or second log
    // fails the comparisons instead of being read by mistake.
    QByteArray log() const
    {
        const QStringList names = QDir(m_dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files);
        if (names.size() != 1)
            return {};
        QFile entries(m_dir.filePath(QStringLiteral("logs/") + names.first()));
        return entries.open(QIODevice::ReadOnly) ? entries.readAll() : QByteArray();
    }

    static QPlainTextEdit* area(WidgetErrorLogging& pane) { return pane.findChild<QPlainTextEdit*>(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    // Runs before m_dir is destroyed, so the process has left the folder by the time it is
    // removed; some platforms refuse to delete a current directory.
    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    // Start-up warnings come before the window: logged at once, shown when the pane appears.
    void lineBeforeThePaneIsKept()
    {
        WidgetErrorLogging::append(QStringLiteral("early one"));
        QThread* worker = QThread::create([] { WidgetErrorLogging::append(QStringLiteral("early two")); });
        worker->start();
        // Waiting here fixes the order of the two lines and proves the worker's append has
        // returned before the log is read.
        QVERIFY(worker->wait(60000));
        delete worker;
        QCOMPARE(log(), QByteArray("early one\nearly two\n"));
        {
            WidgetErrorLogging pane;
            QCOMPARE(area(pane)->toPlainText(), QStringLiteral("early one\nearly two"));
            pane.findChild<QPushButton*>(QStringLiteral("pushButtonClear"))->click();
        }
        // Shown once only.
        WidgetErrorLogging pane;
        QCOMPARE(area(pane)->toPlainText(), QString());
        QCOMPARE(log(), QByteArray("early one\nearly two\n"));
    }

    void paneShowsAndLogs()
    {
        WidgetErrorLogging pane;
        QCOMPARE(pane.objectName(), QStringLiteral("WidgetErrorLogging"));
        auto* button = pane.findChild<QPushButton*>(QStringLiteral("pushButtonClear"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Clear"));
        QVERIFY(area(pane));

        WidgetErrorLogging::append(QStringLiteral("first"));
        WidgetErrorLogging::append(QStringLiteral("second \u26A0"));
        QCOMPARE(area(pane)->toPlainText(), QStringLiteral("first\nsecond \u26A0"));

        // Clearing empties the pane only.
        button->click();
        WidgetErrorLogging::append(QStringLiteral("third"));
        QCOMPARE(area(pane)->toPlainText(), QStringLiteral("third"));
        // The file is UTF-8: U+26A0 is the three bytes E2 9A A0. "third" directly after "second"
        // shows that the click wrote and removed nothing there.
        QVERIFY(log().endsWith("first\nsecond \xE2\x9A\xA0\nthird\n"));
    }

    void lineFromAnotherThreadReachesThePane()
    {
        WidgetErrorLogging pane;
        QThread* worker = QThread::create([] { WidgetErrorLogging::append(QStringLiteral("from worker")); });
        worker->start();
        QVERIFY(worker->wait(60000));
        delete worker;
        // Logged at once, shown once the GUI thread runs its events.
        QVERIFY(log().endsWith("from worker\n"));
        QTRY_COMPARE(area(pane)->toPlainText(), QStringLiteral("from worker"));
    }

    // A flood keeps the newest lines in the pane, which says that the oldest
    // went until it is cleared; the daily log has every line.
    void paneKeepsTheNewestLines_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("this thread") << false;
        QTest::newRow("another thread") << true;
    }
    void paneKeepsTheNewestLines()
    {
        QFETCH(bool, fromWorker);
        WidgetErrorLogging pane;
        // A child of a hidden window always reports isVisible() as false, so without this the
        // checks on the note would prove nothing.
        pane.show();
        auto* note = pane.findChild<QLabel*>(QStringLiteral("labelLinesRemoved"));
        QVERIFY(note);
        QVERIFY(!note->isVisible());
        const int bound = WidgetErrorLogging::MaxLines;
        QVERIFY(bound >= 1000);
        const auto line = [](int i) { return QStringLiteral("flood %1").arg(i); };
        for (int i = 1; i <= bound; ++i)
            WidgetErrorLogging::append(line(i));
        // An empty document already has one block, which the first line fills, so exactly MaxLines
        // lines fit before anything is dropped.
        QCOMPARE(area(pane)->blockCount(), bound);
        QVERIFY(!note->isVisible());

        // Two calls add three blocks, because the line break inside the second entry starts a
        // block of its own.
        const auto overflow = [&] {
            WidgetErrorLogging::append(line(bound + 1));
            WidgetErrorLogging::append(line(bound + 2) + QStringLiteral("\nits second line"));
        };
        if (fromWorker) {
            QThread* worker = QThread::create(overflow);
            worker->start();
            QVERIFY(worker->wait(60000));
            delete worker;
        } else {
            overflow();
        }
        // Lines from the worker arrive only as events run, so this waits for the very last block;
        // the checks below rely on all three having landed.
        QTRY_COMPARE(area(pane)->document()->lastBlock().text(), QStringLiteral("its second line"));
        QVERIFY(note->isVisible());
        QCOMPARE(area(pane)->blockCount(), bound);
        // With a bound of 1000, 1003 blocks were added, so flood 1 to 3 are gone and flood 4 comes
        // first.
        QCOMPARE(area(pane)->document()->firstBlock().text(), line(4));
        QVERIFY(!note->text().isEmpty());
        const QByteArray logged = log();
        // The closing newline keeps "flood 10" from matching; the leading one needs an entry
        // before it, which the earlier tests have left in the log.
        QVERIFY(logged.contains("\nflood 1\n"));
        QVERIFY(logged.endsWith(line(bound + 2).toUtf8() + "\nits second line\n"));

        // Clearing takes the note away with the lines; new lines bring it no more.
        pane.findChild<QPushButton*>(QStringLiteral("pushButtonClear"))->click();
        QVERIFY(!note->isVisible());
        WidgetErrorLogging::append(QStringLiteral("after"));
        WidgetErrorLogging::append(QStringLiteral("and after"));
        QCOMPARE(area(pane)->toPlainText(), QStringLiteral("after\nand after"));
        QVERIFY(!note->isVisible());
    }

    void lineAfterThePaneIsLogged()
    {
        {
            // Created and destroyed at once, so the append below comes when a pane has existed but
            // is gone.
            WidgetErrorLogging pane;
        }
        WidgetErrorLogging::append(QStringLiteral("too late"));
        QVERIFY(log().endsWith("too late\n"));
    }
};

KALVIO_TEST(WidgetErrorLoggingTest)
#include "tst_WidgetErrorLoggingTest.moc"
