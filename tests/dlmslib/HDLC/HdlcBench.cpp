/*
 * Plays one open, one exchange and one close against the simulated meter while the meter spoils
 * chosen frames, and compares the results and the meter's log with what a row expects. faultRows
 * fills the Qt Test table and checkFault fetches one row by column name, so the two must change
 * together. The expected logs also rest on numbers set in checkFault: a request that fits one
 * frame, a 40-byte reply sent 16 bytes a frame, and a repeat count of 3.
 */
#include "HdlcBench.h"

namespace HdlcBench {

void faultRows(Line line)
{
    QTest::addColumn<Line>("line");
    // Taken in turn by the client's frames, resends included. With {None, None, None, None, X} the
    // first four go to SNRM, I 0 0, RR 1 and RR 2, so X strikes DISC.
    QTest::addColumn<QList<SimMeter::Fault>>("faults"); // one per frame, from the SNRM on
    QTest::addColumn<int>("silence");                   // 1: from the start, 2: once open
    // QPoint::isNull is true only for 0/0, so QPoint() can stand for no address given; QPoint(2,
    // 17) makes the upper address foreign while the lower one stays the meter's 17.
    QTest::addColumn<QPoint>("foreign");                // upper, lower; null: the meter's lower + 1
    QTest::addColumn<int>("openResult");
    QTest::addColumn<int>("exchangeResult"); // unused when the open fails
    // The result of the close the test asks for or, when the exchange fails, of the close that the
    // link starts by itself. Unused when the open fails.
    QTest::addColumn<int>("closeResult");
    // The whole log in the form of shortLog, compared in order, so an extra resend fails a row as
    // surely as a missing one.
    QTest::addColumn<QStringList>("meterLog");

    using F = SimMeter::Fault;
    const QStringList open{"C> SNRM", "M> UA"};
    const QStringList answer{"C> I 0 0", "M> I 0 1 +", "C> RR 1", "M> I 1 1 +", "C> RR 2", "M> I 2 1"};
    const QStringList answerAfterFirst = answer.mid(2);
    const QStringList close{"C> DISC", "M> UA"};
    const int ok = DLMS::NoError;

    {
        // Returns a pointer because a lambda's deduced return type drops the reference, and
        // QTestData cannot be copied; each row dereferences it before streaming its values.
        const auto row = [&](const char* text) { return &QTest::newRow(text); };

        // Resends.
        *row("SNRM lost: sent again") << line << QList<F>{F::LoseRequest} << 0 << QPoint()
            << ok << ok << ok << QStringList{"C> SNRM [lost]"} + open + answer + close;
        *row("request lost: sent again after the time-out") << line << QList<F>{F::None, F::LoseRequest} << 0
            << QPoint() << ok << ok << ok << open + QStringList{"C> I 0 0 [lost]"} + answer + close;
        *row("answer lost: the request again, the meter repeats its answer")
            << line << QList<F>{F::None, F::LoseReply} << 0 << QPoint() << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M- I 0 1 + [lost]"} + answer + close;
        *row("answer segment lost: the poll again") << line << QList<F>{F::None, F::None, F::LoseReply} << 0
            << QPoint() << ok << ok << ok
            << open + answer.mid(0, 3) + QStringList{"M- I 1 1 + [lost]"} + answer.mid(2) + close;
        *row("corrupt FCS in an answer segment: asked for again")
            << line << QList<F>{F::None, F::CorruptFcs} << 0 << QPoint() << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M> I 0 1 + [corrupt FCS]", "C> RR 0", "M> I 0 1 +"}
                   + answerAfterFirst + close;
        *row("RNR three times, as often as the repeat count: the answer comes") << line
            << QList<F>{F::None, F::Rnr, F::Rnr, F::Rnr} << 0 << QPoint() << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M> RNR 1", "C> RR 0", "M> RNR 1", "C> RR 0", "M> RNR 1",
                                  "C> RR 0", "M> I 0 1 +"}
                   + answerAfterFirst + close;
        *row("RNR four times, more than the repeat count: retries exceeded, DISC") << line
            << QList<F>{F::None, F::Rnr, F::Rnr, F::Rnr, F::Rnr} << 0 << QPoint() << ok
            << int(DLMS::RetryNumberExceeded) << ok
            << open + QStringList{"C> I 0 0", "M> RNR 1", "C> RR 0", "M> RNR 1", "C> RR 0", "M> RNR 1",
                                  "C> RR 0", "M> RNR 1"}
                   + close;
        *row("answer segment repeated: dropped, the poll again")
            << line << QList<F>{F::None, F::None, F::RepeatIFrame} << 0 << QPoint() << ok << ok << ok
            << open + answer.mid(0, 3) + QStringList{"M> I 0 1 + [repeat]"} + answer.mid(2) + close;
        *row("answer from a foreign lower address: ignored, the request again")
            << line << QList<F>{F::None, F::ForeignAddress} << 0 << QPoint() << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M> I 0 1 + [foreign address]"} + answer + close;
        *row("answer from a foreign upper address: ignored, the request again")
            << line << QList<F>{F::None, F::ForeignAddress} << 0 << QPoint(2, 17) << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M> I 0 1 + [foreign address]"} + answer + close;
        // A frame begun waits for its rest until the link's response
        // time-out; then the piece is dropped, never read as a frame, and
        // so is its rest when it comes.
        *row("UA's rest after the time-out: SNRM again") << line << QList<F>{F::SplitUntilNextFrame} << 0
            << QPoint() << ok << ok << ok
            << QStringList{"C> SNRM", "M> UA [split, rest held]"} + open + answer + close;
        *row("answer's rest after the time-out: the request again")
            << line << QList<F>{F::None, F::SplitUntilNextFrame} << 0 << QPoint() << ok << ok << ok
            << open + QStringList{"C> I 0 0", "M> I 0 1 + [split, rest held]"} + answer + close;
        *row("answer segment's rest after the time-out: the poll again")
            << line << QList<F>{F::None, F::None, F::SplitUntilNextFrame} << 0 << QPoint() << ok << ok << ok
            << open + answer.mid(0, 3) + QStringList{"M> I 1 1 + [split, rest held]"} + answer.mid(2) + close;
        *row("UA for DISC's rest after the time-out: close times out")
            << line << QList<F>{F::None, F::None, F::None, F::None, F::SplitUntilNextFrame} << 0 << QPoint()
            << ok << ok << int(DLMS::ResponseTimeout)
            << open + answer + QStringList{"C> DISC", "M> UA [split, rest held]"};
        *row("UA from a foreign address: ignored, SNRM again") << line << QList<F>{F::ForeignAddress} << 0
            << QPoint() << ok << ok << ok
            << QStringList{"C> SNRM", "M> UA [foreign address]"} + open + answer + close;

        // Error codes.
        *row("corrupt FCS in the UA: open fails") << line << QList<F>{F::CorruptFcs} << 0 << QPoint()
            << int(DLMS::InvalidFrameChecksum) << 0 << 0 << QStringList{"C> SNRM", "M> UA [corrupt FCS]"};
        *row("corrupt check sequence in the UA for DISC: close fails")
            << line << QList<F>{F::None, F::None, F::None, F::None, F::CorruptFcs} << 0 << QPoint() << ok
            << ok << int(DLMS::InvalidHeaderChecksum)
            << open + answer + QStringList{"C> DISC", "M> UA [corrupt FCS]"};
        *row("answer segment repeated past the repeat count: retries exceeded, DISC")
            << line
            << QList<F>{F::None, F::None, F::RepeatIFrame, F::RepeatIFrame, F::RepeatIFrame, F::RepeatIFrame}
            << 0 << QPoint() << ok << int(DLMS::RetryNumberExceeded) << ok
            << open + answer.mid(0, 3)
                   + QStringList{"M> I 0 1 + [repeat]", "C> RR 1", "M> I 0 1 + [repeat]", "C> RR 1",
                                 "M> I 0 1 + [repeat]", "C> RR 1", "M> I 0 1 + [repeat]"}
                   + close;
        *row("silent from the start: SNRM three times, open times out")
            << line << QList<F>() << 1 << QPoint() << int(DLMS::ResponseTimeout) << 0 << 0
            << QStringList{"C> SNRM [silent]", "C> SNRM [silent]", "C> SNRM [silent]"};
        *row("silent once open: four resends, exchange and close time out")
            << line << QList<F>() << 2 << QPoint() << ok << int(DLMS::ResponseTimeout)
            << int(DLMS::ResponseTimeout)
            << open + QStringList{"C> I 0 0 [silent]", "C> I 0 0 [silent]", "C> I 0 0 [silent]",
                                  "C> I 0 0 [silent]", "C> I 0 0 [silent]", "C> DISC [silent]"};
        *row("DISC lost: sent once, close times out")
            << line << QList<F>{F::None, F::None, F::None, F::None, F::LoseRequest} << 0 << QPoint() << ok
            << ok << int(DLMS::ResponseTimeout) << open + answer + QStringList{"C> DISC [lost]"};
        // A TCP hang-up ends the link at once; a serial line that goes
        // quiet leaves the link to its time-outs.
        const int lost = line == Line::Tcp ? int(DLMS::HdlcNotOpen) : int(DLMS::ResponseTimeout);
        *row("connection closed by the meter: the link ends")
            << line << QList<F>{F::None, F::Close} << 0 << QPoint() << ok << lost
            << lost << open + QStringList{"C> I 0 0", "M- I 0 1 + [close]"};
    }
}

// Sets up the meter before the link opens, then runs the steps the row still allows: a failed open
// ends the run, and a failed exchange replaces the test's own close with a wait for the link's.
// The log and the fault list are checked last, when the link is down.
void checkFault()
{
    QFETCH(Line, line);
    QFETCH(QList<SimMeter::Fault>, faults);
    QFETCH(int, silence);
    QFETCH(QPoint, foreign);
    QFETCH(int, openResult);
    QFETCH(int, exchangeResult);
    QFETCH(int, closeResult);
    QFETCH(QStringList, meterLog);

    SimMeter::Settings settings;
    settings.maxInfoTransmit = 16;
    const QByteArray request = QByteArray::fromHex("C001C1000F0000280000FF0200");
    // Neighbouring segments differ: byte 0 is 3 and byte 16 is (16 * 7 + 3) & 0xFF = 115, so a
    // segment lost, doubled or out of place shows in the comparison.
    const QByteArray reply = HdlcWire::pattern(40, 3);

    // Short, but well above a round trip through either transport (the
    // serial one takes up to some 150 ms to hand a frame on).
    Bench bench(line, {400, 150, 3});
    QString error;
    QVERIFY2(bench.start(settings, &error), qPrintable(error));
    bench.meter().setCannedReply(reply);
    // Queued before the open, so that the first entry meets the SNRM.
    bench.meter().addFaults(faults);
    bench.meter().setSilent(silence == 1);
    if (!foreign.isNull())
        bench.meter().setForeignAddress(quint16(foreign.x()), quint16(foreign.y()));

    // Bench::open takes the upper address first and Core::open the lower one, so this is server
    // 1/17 and client 16.
    QCOMPARE(int(bench.open(1, 17, 16)), openResult);
    if (openResult == DLMS::NoError) {
        // Set only after the UA, because a row with silence 2 needs its SNRM answered first.
        bench.meter().setSilent(silence == 2);
        QByteArray answer;
        QCOMPARE(int(bench.exchange(request, &answer)), exchangeResult);
        if (exchangeResult == DLMS::NoError) {
            QCOMPARE(answer, reply);
            QCOMPARE(int(bench.close()), closeResult);
        } else {
            // No close() here, as the link begins its own. closing() counts from the first report,
            // so it also finds one that came before the exchange's result was read.
            QCOMPARE(int(bench.closing()), closeResult);
        }
    }
    QVERIFY(!bench.core.isConnected());
    // A failed open reports through opened alone; an open link reports its end exactly once,
    // whichever side began it.
    QCOMPARE(bench.closed.count(), openResult == DLMS::NoError ? 1 : 0);
    // The meter logs the last frames in its own thread.
    if (!QTest::qWaitFor([&] { return shortLog(bench.meter()) == meterLog; }, 5000))
        QFAIL(logMismatch(shortLog(bench.meter()), meterLog).constData());
    // A fault left over means that fewer client frames came than the row planned for, so the row
    // did not test what its name says.
    QCOMPARE(bench.meter().pendingFaults(), 0);
}

} // namespace HdlcBench
