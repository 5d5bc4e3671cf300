#include "TestMain.h"
#include "WidgetErrorLogging.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Stands in for the program's message handler: every message becomes a line
// of the error history.
void toHistory(QtMsgType, const QMessageLogContext&, const QString& message)
{
    WidgetErrorLogging::append(QStringLiteral("\u26A0 ") + message);
}
} // namespace

// A log whose writes fail (a full disk) is reported once in the pane, and the
// report's own failed write does not report again.
class ErrorHistoryLogFailureTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousDir;

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QVERIFY(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(QDir().mkdir(QStringLiteral("logs")));
        // The log is named after the day the process started.
        for (const QDate& day : {QDate::currentDate().addDays(-1), QDate::currentDate()}) {
            const QString name =
                QStringLiteral("logs/log %1.log").arg(day.toString(QStringLiteral("dd.MM.yyyy")));
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), name));
        }
    }

    void cleanupTestCase()
    {
        if (!m_previousDir.isEmpty())
            QDir::setCurrent(m_previousDir);
    }

    void reportedOnce()
    {
        WidgetErrorLogging pane;
        auto* area = pane.findChild<QPlainTextEdit*>();
        QVERIFY(area);
        const QtMessageHandler previous = qInstallMessageHandler(toHistory);
        WidgetErrorLogging::append(QStringLiteral("one"));
        WidgetErrorLogging::append(QStringLiteral("two"));
        qInstallMessageHandler(previous);

        // Qt may add its own complaints about the device; the report comes once,
        // after the line whose write failed.
        const QStringList lines = area->toPlainText().split(QLatin1Char('\n'));
        const QStringList reports = lines.filter(QStringLiteral("\u26A0 Cannot write the log file"));
        QCOMPARE(reports.size(), 1);
        const int one = lines.indexOf(QStringLiteral("one"));
        QVERIFY(one >= 0);
        QVERIFY(lines.indexOf(reports.first()) > one);
        QVERIFY(lines.indexOf(QStringLiteral("two")) > lines.indexOf(reports.first()));
    }
};

KALVIO_TEST(ErrorHistoryLogFailureTest)
#include "tst_ErrorHistoryLogFailureTest.moc"
