#include "TestMain.h"
#include "WidgetErrorLogging.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// The process-wide log opens at its first entry, in the working directory of
// that moment: this whole class runs in one temporary folder.
class WidgetErrorLoggingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousDir;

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

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    // Start-up warnings come before the window: logged at once, shown when the pane appears.
    void lineBeforeThePaneIsKept()
    {
        WidgetErrorLogging::append(QStringLiteral("early one"));
        QThread* worker = QThread::create([] { WidgetErrorLogging::append(QStringLiteral("early two")); });
        worker->start();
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

    void lineAfterThePaneIsLogged()
    {
        {
            WidgetErrorLogging pane;
        }
        WidgetErrorLogging::append(QStringLiteral("too late"));
        QVERIFY(log().endsWith("too late\n"));
    }
};

KALVIO_TEST(WidgetErrorLoggingTest)
#include "tst_WidgetErrorLoggingTest.moc"
