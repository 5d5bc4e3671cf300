/*
 * Checks the log from outside, as a separate process leaves it: its name and bytes, appending,
 * whole entries from several threads, the limit on frames, a full disk and a log that cannot be
 * opened. Each test makes a temporary folder, runs the helper there through run() and reads the
 * file back through readLog(). The date has to be taken before the run, because the file is named
 * after the day and the run may pass midnight. Errors are judged by the helper's exit code and its
 * standard error.
 */
#include "TestMain.h"
#include "TestPaths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Each run of the program is a run of the logwriter helper in a fresh folder.
class LogFileTest : public QObject
{
    Q_OBJECT

    struct Run {
        // Stays -1 when the helper does not start, crashes or runs past two minutes, so a
        // comparison with 0 fails instead of trusting a meaningless code.
        int exitCode = -1;
        QString errors;
    };

    // The log folder is looked for under the working directory, so each call has to name the
    // folder the test reads later. Standard error is collected whatever the outcome, and a helper
    // still running is killed when the QProcess is destroyed.
    static Run run(const QString& folder, const QStringList& args)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(TestSupport::logwriterExe(), args);
        Run result;
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static QString logName(const QDate& date)
    {
        return QStringLiteral("log %1.log").arg(date.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The file of the day the run started; the run may straddle midnight.
    static QByteArray readLog(const QString& folder, const QDate& before)
    {
        // The day the run started is tried first. If neither file opens the result is empty, which
        // no caller takes for a good log.
        for (const QDate& date : {before, QDate::currentDate()}) {
            QFile file(folder + QStringLiteral("/logs/") + logName(date));
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        return {};
    }

private slots:
    void firstRunCreatesFolderAndFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate today = QDate::currentDate();
        QVERIFY(!QDir(dir.path()).exists(QStringLiteral("logs")));

        // Each argument becomes one entry. The warning sign checks the encoding: U+26A0 has to
        // arrive as the bytes E2 9A A0.
        const QString warning = QStringLiteral("2026.12.12 10:00:00 \u26A0 broken");
        QCOMPARE(run(dir.path(), {QStringLiteral("first"), warning, QStringLiteral("with\r\ncrlf")}).exitCode, 0);

        const QStringList files = QDir(dir.path() + QStringLiteral("/logs")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first() == logName(today) || files.first() == logName(QDate::currentDate()));
        // UTF-8 without a byte-order mark, LF only, "\r\n" inside an entry kept.
        QCOMPARE(readLog(dir.path(), today),
                 QByteArray("first\n2026.12.12 10:00:00 \xE2\x9A\xA0 broken\nwith\r\ncrlf\n"));
    }

    void laterRunAppends()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate today = QDate::currentDate();
        QCOMPARE(run(dir.path(), {QStringLiteral("one")}).exitCode, 0);
        // The empty argument is an entry too and leaves an empty line, hence the two line feeds at
        // the end of the expected text.
        QCOMPARE(run(dir.path(), {QStringLiteral("two"), QString()}).exitCode, 0);
        QCOMPARE(readLog(dir.path(), today), QByteArray("one\ntwo\n\n"));
    }

    void threadsWriteWholeEntries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate today = QDate::currentDate();
        const int threads = 4;
        const int count = 200;
        QCOMPARE(run(dir.path(), {QStringLiteral("--threads"), QString::number(threads), QString::number(count)})
                     .exitCode,
                 0);

        const QByteArray log = readLog(dir.path(), today);
        QVERIFY(log.endsWith('\n'));
        // The last line feed is cut off first, or the split would yield an extra empty line and
        // the count would be one too high.
        const QList<QByteArray> lines = log.left(log.size() - 1).split('\n');
        QCOMPARE(lines.size(), threads * count);
        // Thread number, entry number, then one letter followed by 3999 repeats of itself. With
        // 4000 equal letters, a piece of another thread's entry in the middle breaks the match.
        const QRegularExpression entry(QStringLiteral("^(\\d+) (\\d+) ([a-z])\\3{3999}$"));
        // The entry number expected next from each thread. Threads may mix freely in the file, but
        // each one has to count up from 0 without a gap.
        QVector<int> next(threads, 0);
        for (const QByteArray& line : lines) {
            const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
            QVERIFY2(match.hasMatch(), line.left(60).constData());
            const int thread = match.captured(1).toInt();
            // Thread 0 writes "a", thread 1 "b" and so on, which ties the letters to the number at
            // the start of the line.
            QCOMPARE(match.captured(3).at(0).toLatin1(), char('a' + thread));
            // Each thread's entries arrive whole and in its own order.
            QCOMPARE(match.captured(2).toInt(), next[thread]++);
        }
    }

    // Frames stop at the limit with one line saying so; messages still go
    // in; the count of what was left out closes the run.
    void framesStopAtTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("frames");
        // Includes the frame that crosses the limit: nine lines of 39 bytes and one of 40 make
        // 391, still under 400, so an eleventh goes in and ends at 431.
        QTest::addColumn<int>("written");
        QTest::newRow("under the limit") << 100000 << 50 << 50;
        // Frame lines of 39 bytes (40 from the tenth): the eleventh passes 400.
        QTest::newRow("over the limit") << 400 << 5000 << 11;
        // The first frame already passes a limit of 1 and is still written whole, so the limit
        // never cuts a line.
        QTest::newRow("room for one") << 1 << 3 << 1;
    }
    void framesStopAtTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, frames);
        QFETCH(int, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate today = QDate::currentDate();
        QCOMPARE(run(dir.path(), {QStringLiteral("--frames"), QString::number(limit), QString::number(frames)})
                     .exitCode,
                 0);
        const QByteArray log = readLog(dir.path(), today);
        QCOMPARE(log.count("TX:"), written);
        // An ordinary message is written even when the frames before it have used up the limit.
        QVERIFY(log.contains("after the frames\n"));
        const int leftOut = frames - written;
        QCOMPARE(log.count("frames are left out"), leftOut > 0 ? 1 : 0);
        if (leftOut > 0) {
            // With 5000 frames and 11 written the closing line has to say 4989, and nothing may
            // follow it.
            QVERIFY2(log.endsWith(QStringLiteral(" Frames left out of this log: %1.\n").arg(leftOut).toUtf8()),
                     log.right(80).constData());
            // The 300 bytes leave room for the frame that crosses the limit, the notice, the
            // message and the closing count.
            QVERIFY(log.size() < limit + 300);
        } else {
            QVERIFY(log.endsWith("after the frames\n"));
        }
    }

    // A disk that fills up while lines are written, then has room again: a
    // line goes into the log whole or not at all, and the first line the log
    // takes again says how many were dropped.
    void fullDiskKeepsWholeLinesAndCountsTheDropped_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("lines");
        // How many lines should survive whole: 100 bytes hold two lines of 40, and the 20 bytes
        // left over must not keep a piece of the third.
        QTest::addColumn<int>("whole");
        // Lines of 40 bytes.
        QTest::newRow("a line cut midway") << 100 << 6 << 2;
        QTest::newRow("room for two lines exactly") << 80 << 6 << 2;
        QTest::newRow("no room") << 0 << 3 << 0;
        QTest::newRow("room for every line") << 400 << 6 << 6;
    }
    void fullDiskKeepsWholeLinesAndCountsTheDropped()
    {
        QFETCH(int, room);
        QFETCH(int, lines);
        QFETCH(int, whole);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate today = QDate::currentDate();
        const Run result =
            run(dir.path(), {QStringLiteral("--full"), QString::number(room), QString::number(lines)});
        // The helper exits with 2 where it cannot limit the file size, so the test is skipped
        // there rather than failed.
        if (result.exitCode == 2)
            QSKIP("the file size cannot be limited here");
        QCOMPARE(result.exitCode, 0);

        const QByteArray log = readLog(dir.path(), today);
        QVERIFY2(log.endsWith('\n'), log.right(80).constData());
        const QList<QByteArray> written = log.left(log.size() - 1).split('\n');
        const int dropped = lines - whole;
        // The opening line, the whole lines, one line with the count if any were dropped, and the
        // closing line: 1 + 2 + 1 + 1 = 5 for the first row.
        QCOMPARE(written.size(), 1 + whole + (dropped > 0 ? 1 : 0) + 1);
        QCOMPARE(written.first(), QByteArray("before the disk filled"));
        // Each line is padded with dots to 39 characters; the line feed makes it the 40 bytes the
        // table reckons with.
        for (int i = 0; i < whole; ++i)
            QCOMPARE(written.at(1 + i), QStringLiteral("line %1 ").arg(i, 3, 10, QLatin1Char('0'))
                                            .leftJustified(39, QLatin1Char('.'))
                                            .toUtf8());
        if (dropped > 0) {
            const QRegularExpression count(
                QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d "
                               "Lines that could not be written to this log: %1\\.$")
                    .arg(dropped));
            // The count stands right after the surviving lines and before the closing one, at
            // index 3 when two lines were kept.
            QVERIFY2(count.match(QString::fromUtf8(written.at(1 + whole))).hasMatch(), written.at(1 + whole).constData());
        }
        QCOMPARE(written.last(), QByteArray("after the disk had room again"));
        // Standard error gets a single report, even when four lines in a row were dropped.
        QCOMPARE(result.errors.count(QStringLiteral("Cannot write the log file")), dropped > 0 ? 1 : 0);
    }

    void failureIsReportedOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A file where the folder should be: neither folder nor log can be made,
        // whatever the user's rights.
        QFile blocker(dir.filePath(QStringLiteral("logs")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const Run result = run(dir.path(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // A log that cannot be written does not fail the program: it carries on and exits
        // normally.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.errors.count(QStringLiteral("Cannot write the log file")), 1);
        QVERIFY2(result.errors.contains(QStringLiteral("/logs/log ")), qPrintable(result.errors));
    }
};

KALVIO_TEST(LogFileTest)
#include "tst_LogFileTest.moc"
