/*
 * Checks single commands and the queue model that holds them. A command starts as Pending and
 * takes one outcome, through complete() or cancel(), which it announces by signals; traceCommand
 * notes these in a string list under a short name, so their order can be compared as text. The
 * model shares the commands by QSharedPointer, hands them out first in, first out, and cancels
 * those taken out by removeRows. Signal spies and QAbstractItemModelTester watch what views would
 * see, and the last test changes the queue from a second thread.
 */
#include "CommandModel.h"
#include "CommandTrace.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QThread>
#include <QtTest>

namespace {

// The class id comes first, unlike in the constructor, so that a test can tell commands apart by
// it alone: command(1), command(2).
QSharedPointer<DlmsCommand> command(quint16 classId = 8, const char* obis = "0.0.1.0.0.255",
                                    quint8 index = 2, quint8 type = DlmsCommand::Get)
{
    return QSharedPointer<DlmsCommand>::create(type, DLMS::Obis(QString(obis)), index, classId);
}

} // namespace

class CommandQueueTest : public QObject
{
    Q_OBJECT
private slots:
    void outcomeSignals_data()
    {
        QTest::addColumn<int>("error");   // -1: cancel instead of complete
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("log");
        // The status speaks of the exchange, not of the meter's answer: error 0 with result code 3
        // ends as Success, and the refusal is found in resultCode().
        QTest::newRow("refused by the meter is a success")
            << 0 << 3 << int(DlmsCommand::Success) << QStringList{"c:complete", "c:success"};
        // The general "complete" signal comes before the one for the particular outcome, and the
        // failure signal carries the error number.
        QTest::newRow("failed exchange")
            << 272 << 0 << int(DlmsCommand::Fail) << QStringList{"c:complete", "c:fail 272"};
        QTest::newRow("cancelled")
            << -1 << 0 << int(DlmsCommand::Cancelled) << QStringList{"c:complete", "c:cancel"};
    }
    void outcomeSignals()
    {
        QFETCH(int, error);
        QFETCH(int, resultCode);
        QFETCH(int, status);
        QFETCH(QStringList, log);

        const auto cmd = command();
        QStringList trace;
        traceCommand(cmd.data(), trace, "c");
        QCOMPARE(int(cmd->status()), int(DlmsCommand::Pending));
        if (error < 0)
            cmd->cancel();
        else
            cmd->complete(DLMS::Error(error), DLMS::Variant(quint16(7)), quint8(resultCode));
        // No event loop runs between the call and this line, so the signals must have been
        // delivered before complete() or cancel() returned.
        QCOMPARE(trace, log);
        QCOMPARE(int(cmd->status()), status);
        QCOMPARE(int(cmd->resultCode()), resultCode);

        // One outcome only: a late second one changes nothing.
        QTest::ignoreMessage(QtWarningMsg, "command already finished");
        cmd->complete(DLMS::NoError, DLMS::Variant(), 0);
        QCOMPARE(trace, log);
        QCOMPARE(int(cmd->status()), status);
    }

    void copyStartsAfresh()
    {
        DlmsCommand original(DlmsCommand::Set, DLMS::Obis(QString("1.0.1.8.0.255")), 3, 3,
                             DLMS::Variant(quint32(42)), 2);
        QStringList trace;
        traceCommand(&original, trace, "o");
        // The original is finished first, with a result and a code other than 0, so that a copy
        // which took over the outcome would be noticed.
        original.complete(DLMS::NoError, DLMS::Variant(quint8(1)), 4);
        // The original's own lines are dropped; whatever is in the trace at the end can only come
        // from the copies.
        trace.clear();

        DlmsCommand copy(original);
        DlmsCommand assigned;
        assigned = original;
        for (DlmsCommand* c : {&copy, &assigned}) {
            // The outcome is reset while the request (type, OBIS, index, class, parameter,
            // selector) is kept, which makes the copy ready to be sent again.
            QCOMPARE(int(c->status()), int(DlmsCommand::Pending));
            QVERIFY(c->result().isNull());
            QCOMPARE(int(c->resultCode()), 0);
            QCOMPARE(int(c->type()), int(DlmsCommand::Set));
            QCOMPARE(c->obis().toString(), QString("1.0.1.8.0.255"));
            QCOMPARE(int(c->index()), 3);
            QCOMPARE(int(c->classId()), 3);
            QCOMPARE(c->parameter(), DLMS::Variant(quint32(42)));
            QCOMPARE(int(c->selector()), 2);
            // The copies are still pending, so this cancel takes effect and would write to the
            // trace if the connections had come along.
            c->cancel();
        }
        QVERIFY2(trace.isEmpty(), "connections must not be copied");
    }

    void rowData_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("display") << 0 << int(Qt::DisplayRole) << QVariant("8 {0.0.1.0.0.255}[2]");
        QTest::newRow("class") << 0 << 256 << QVariant(8);
        QTest::newRow("obis") << 0 << 257 << QVariant("0.0.1.0.0.255");
        QTest::newRow("attribute") << 0 << 258 << QVariant(2);
        QTest::newRow("service") << 0 << 259 << QVariant(int(DlmsCommand::Action));
        QTest::newRow("decoration") << 0 << int(Qt::DecorationRole) << QVariant();
        // One row is queued, so 1 and -1 lie just outside on either side; both must give an
        // invalid QVariant.
        QTest::newRow("row = count") << 1 << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("negative row") << -1 << int(Qt::DisplayRole) << QVariant();
    }
    void rowData()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        DLMS::CommandModel model;
        model.append(command(8, "0.0.1.0.0.255", 2, DlmsCommand::Action));
        const QVariant value = model.data(model.index(row, 0), role);
        // Validity is compared first because an invalid QVariant also turns into an empty string.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(value.toString(), expected.toString());
    }

    void headerRolesAndFlags()
    {
        DLMS::CommandModel model;
        // The title comes back as UTF-8 bytes, not as a QString, and is given here even for
        // section 5 of a vertical header.
        QCOMPARE(model.headerData(5, Qt::Vertical, Qt::DisplayRole).toByteArray(),
                 QByteArray("Данные"));
        QCOMPARE(QString::fromUtf8(model.headerData(0, Qt::Horizontal, 259).toByteArray()),
                 QString("Действие"));
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.size(), 5);
        // QML delegates read a row by these names, so renaming one breaks them without a compiler
        // error.
        QCOMPARE(roles.value(0), QByteArray("display"));
        QCOMPARE(roles.value(256), QByteArray("class"));
        QCOMPARE(roles.value(259), QByteArray("service"));
        model.append(command());
        QCOMPARE(int(model.flags(model.index(0, 0))), int(Qt::ItemIsEnabled));
    }

    void takeFirstIsFifo()
    {
        DLMS::CommandModel model;
        QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        // An empty queue gives a null pointer and announces no removal, so callers must test the
        // pointer.
        QVERIFY(model.takeFirst().isNull());
        QCOMPARE(removed.count(), 0);

        const auto first = command(1);
        const auto second = command(2);
        model.append(first);
        model.append(second);
        // Shared pointers compare by address: the very command that was queued comes back, not a
        // copy.
        QCOMPARE(model.takeFirst(), first);
        QCOMPARE(removed.count(), 1);
        // Argument 0 is the parent index; 1 and 2 are the first and last row, here both 0.
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 0);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0), 256).toInt(), 2);
        QVERIFY(!model.isEmpty());

        // The same command queued twice is two rows, and one after one take.
        model.append(second);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.takeFirst(), second);
        QCOMPARE(model.rowCount(), 1);
    }

    void removeRowsCancels()
    {
        DLMS::CommandModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList trace;
        for (const char* name : {"a", "b", "c"}) {
            // This pointer ends with each pass, so from then on the model's reference keeps the
            // command alive.
            const auto cmd = command();
            traceCommand(cmd.data(), trace, name);
            model.append(cmd);
        }
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        // Rows 0 to 2 exist. A start at 3 is refused, with no command cancelled and no signal
        // sent.
        QVERIFY(!model.removeRows(3, 1));
        QVERIFY(trace.isEmpty());
        QCOMPARE(removed.count(), 0);

        // A count reaching past the end is cut to the rows present: ten asked for, three removed,
        // and still true.
        QVERIFY(model.removeRows(0, 10));
        QCOMPARE(trace, (QStringList{"a:complete", "a:cancel", "b:complete", "b:cancel",
                                     "c:complete", "c:cancel"}));
        // The three rows go as one range, 0 to 2, not as three removals.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 2);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.isEmpty());
    }

    // The removed commands are cancelled with the queue unlocked: a receiver
    // may queue a new command right away.
    void cancelReceiverMayAppend()
    {
        DLMS::CommandModel model;
        const auto removedCommand = command(1);
        const auto resubmitted = command(2);
        // The lambda runs inside removeRows. If a non-recursive lock were still held there, append
        // would wait for itself.
        connect(removedCommand.data(), &DlmsCommand::executeCancel,
                [&] { model.append(resubmitted); });
        model.append(removedCommand);
        QVERIFY(model.removeRows(0, model.rowCount()));
        // Only the rows present at the call are removed; the one added by the receiver survives.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.takeFirst(), resubmitted);
    }

    // Another thread changes the queue; views hear of it, and read it, only
    // in the model's thread.
    void notificationsStayInModelThread()
    {
        DLMS::CommandModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<QThread*> threads;
        const auto record = [&] { threads << QThread::currentThread(); };
        // A direct connection runs the lambda in the emitting thread. An automatic one would be
        // queued to this thread and record it even if the model had emitted in the worker.
        connect(&model, &QAbstractItemModel::rowsInserted, this, record, Qt::DirectConnection);
        connect(&model, &QAbstractItemModel::rowsRemoved, this, record, Qt::DirectConnection);

        QThread* worker = QThread::create([&model] {
            for (int i = 0; i < 200; ++i) {
                model.append(command(quint16(i)));
                // True for 0, 3, ... 198, which makes 67 takes against 200 appends.
                if (i % 3 == 0)
                    model.takeFirst();
            }
        });
        worker->start();
        // The model's thread is blocked here and handles no events, so append and takeFirst must
        // not wait for it; if they did, the wait would time out.
        QVERIFY(worker->wait(10000));
        delete worker;

        // The row count catches up only while events are handled, which this macro does as it
        // retries, until 133 rows are left.
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 200 - 67, 10000);
        QVERIFY(!threads.isEmpty());
        for (QThread* thread : qAsConst(threads))
            QCOMPARE(thread, QThread::currentThread());
        // The oldest waiting command heads the list the views see.
        QCOMPARE(model.data(model.index(0, 0), 256).toInt(), 67);
    }
};

KALVIO_TEST(CommandQueueTest)
#include "tst_CommandQueueTest.moc"
