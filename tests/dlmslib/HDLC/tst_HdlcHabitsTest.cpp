#include "HdlcBench.h"
#include "TestMain.h"

using namespace HdlcBench;

class HdlcHabitsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(socatFound(), "socat is needed (scripts/packages.txt)"); }

    // A meter that never lets an exchange move on, that floods it, or that
    // splits and joins its frames on the line: every exchange ends within
    // its time-outs, with the answer or the code for what went wrong.
    void habits_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<SimMeter::Habit>("habit");
        QTest::addColumn<QList<SimMeter::Fault>>("faults"); // one per frame, from the SNRM on
        QTest::addColumn<int>("exchangeResult");
        QTest::addColumn<int>("closeResult");
        QTest::addColumn<int>("withinMs"); // from the request to the exchange's report
        QTest::addColumn<int>("events");

        using H = SimMeter::Habit;
        using F = SimMeter::Fault;
        const int ok = DLMS::NoError;
        const int retries = DLMS::RetryNumberExceeded;
        // Time-outs {400, 150, 3}: five response time-outs at the most.
        for (const Line line : {Line::Tcp, Line::Serial}) {
            const QByteArray name = lineName(line).toLatin1();
            const auto row = [&](const char* text) {
                return &QTest::addRow("%s, %s", name.constData(), text);
            };
            *row("RR naming every I-frame again") << line << H::RrEveryIFrame << QList<F>() << retries << ok
                                                  << 2000 << 0;
            *row("REJ naming every I-frame again") << line << H::RejEveryIFrame << QList<F>() << retries << ok
                                                   << 2000 << 0;
            *row("RNR for ever") << line << H::RnrForever << QList<F>() << retries << ok << 3000 << 0;
            *row("foreign address on every answer") << line << H::ForeignEveryAnswer << QList<F>()
                                                    << int(DLMS::ResponseTimeout) << ok << 4000 << 0;
            *row("segments without end") << line << H::EndlessSegments << QList<F>()
                                         << int(DLMS::IncorrectPacketSize) << ok << 10000 << 0;
            *row("empty segments without end") << line << H::EmptySegments << QList<F>() << retries << ok
                                               << 4000 << 0;
            // Empty segments are no progress, but a few do not end the answer.
            *row("a few empty segments, then the answer")
                << line << H::None << QList<F>{F::None, F::None, F::None, F::EmptySegment, F::EmptySegment}
                << ok << ok << 4000 << 0;
            *row("an event and the answer in one write") << line << H::EventBeforeAnswer << QList<F>() << ok
                                                         << ok << 2000 << 3;
            // Taken at once: a frame skipped for want of its own flag would be asked for again.
            *row("an event and the answer sharing a flag") << line << H::EventSharingFlag << QList<F>() << ok
                                                           << ok << 2000 << 3;
            // Joined, however long the pause, while the link still waits for
            // the answer: its response time-out is the only clock. Long here,
            // so that no pause a busy machine makes can reach it.
            *row("every frame in two writes 80 ms apart") << line << H::SplitFrames << QList<F>() << ok << ok
                                                          << 20000 << 0;
        }
        for (const Line line : {Line::Tcp, Line::Serial})
            QTest::addRow("%s, hang-up in the middle of an answer", qPrintable(lineName(line)))
                << line << H::None << QList<F>{F::None, F::None, F::Close} << int(DLMS::HdlcNotOpen)
                << int(DLMS::HdlcNotOpen) << 1000 << 0;
    }
    void habits()
    {
        QFETCH(Line, line);
        QFETCH(SimMeter::Habit, habit);
        QFETCH(QList<SimMeter::Fault>, faults);
        QFETCH(int, exchangeResult);
        QFETCH(int, closeResult);
        QFETCH(int, withinMs);
        QFETCH(int, events);

        SimMeter::Settings settings;
        settings.maxInfoTransmit = 16;
        const QByteArray request = QByteArray::fromHex("C001C1000F0000280000FF0200");
        const QByteArray reply = HdlcWire::pattern(40, 3);
        const int response = habit == SimMeter::Habit::SplitFrames ? 10000 : 400;
        Bench bench(line, {response, 150, 3});
        QString error;
        QVERIFY2(bench.start(settings, &error), qPrintable(error));
        QSignalSpy notified(&bench.core, &HDLC::Core::eventNotification);
        bench.core.setMaxApduSize(256);
        bench.meter().setCannedReply(reply);
        bench.meter().addFaults(faults);
        if (line == Line::Serial && faults.contains(SimMeter::Fault::Close))
            bench.endLineWithTheMeter();
        if (habit == SimMeter::Habit::SplitFrames)
            bench.meter().setHabit(habit);
        QCOMPARE(int(bench.open(1, 17, 16)), 0);
        bench.meter().setHabit(habit);

        QElapsedTimer clock;
        clock.start();
        QByteArray answer;
        QCOMPARE(int(bench.exchange(request, &answer)), exchangeResult);
        QVERIFY2(clock.elapsed() < withinMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notified.count(), events);
        if (exchangeResult == DLMS::NoError) {
            QCOMPARE(answer, reply);
            // Nothing was asked twice: request, two polls (and one for each
            // empty segment), DISC.
            QCOMPARE(int(bench.close()), closeResult);
            QCOMPARE(int(bench.meter().framesReceived().size()),
                     5 + int(faults.count(SimMeter::Fault::EmptySegment)));
        } else {
            QCOMPARE(int(bench.closing()), closeResult);
        }
        QVERIFY(!bench.core.isConnected());
    }
};

KALVIO_TEST(HdlcHabitsTest)
#include "tst_HdlcHabitsTest.moc"
