#include "HdlcLink.h"
#include "States/HdlcIState.h"
#include "TestMain.h"

#include <QtTest>

using HdlcWire::fromClient;
using HdlcWire::fromMeter;
using HdlcWire::iControl;
using HdlcWire::pattern;
using HdlcWire::rnrControl;
using HdlcWire::rrControl;

namespace {

const QByteArray disc = fromClient(0x53);

QSharedPointer<QByteArray> apdu(const QByteArray& bytes)
{
    return QSharedPointer<QByteArray>::create(bytes);
}

// I-frame from the meter.
QByteArray answer(int ns, int nr, const QByteArray& info, bool more = false, bool final = true)
{
    return fromMeter(iControl(ns, nr, final), info, more);
}

} // namespace

class HdlcExchangeTest : public QObject
{
    Q_OBJECT
private slots:
    void singleSegment_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 10;
        QTest::newRow("exactly the maximum") << 128;
    }
    // The meter's RR with N(R) = V(S) - 1 asks for the last segment again.
    void singleSegment()
    {
        QFETCH(int, size);
        HdlcLink link;
        QVERIFY(link.open());
        const QByteArray request = pattern(size);
        const QByteArray iFrame = fromClient(iControl(0, 0), request);
        QCOMPARE(int(link.core.send(apdu(request))), 0);
        QCOMPARE(link.io->written(), QList<QByteArray>{iFrame});
        QCOMPARE(link.stateName(), QString("StateExchange"));
        QCOMPARE(int(link.core.send(apdu("busy"))), 265);

        link.meter(fromMeter(rrControl(0)));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->written(), (QList<QByteArray>{iFrame, iFrame}), 10000);
        link.meter(answer(0, 1, "reply"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(link.readyRead.count(), 1);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("reply"));
        QCOMPARE(link.core.receivedData(), QByteArray("reply"));
        QCOMPARE(link.stateName(), QString("StateOpen"));
        QCOMPARE(link.io->writeCount(), 2);
    }

    // Each segment waits for the RR of the one before; REJ repeats like RR.
    void segmentedRequest()
    {
        HdlcLink link;
        QVERIFY(link.open());
        const QByteArray request = pattern(300);
        const QList<QByteArray> segments{
            fromClient(iControl(0, 0), request.left(128), true),
            fromClient(iControl(1, 0), request.mid(128, 128), true),
            fromClient(iControl(2, 0), request.mid(256)),
        };
        QCOMPARE(int(link.core.send(apdu(request))), 0);
        QCOMPARE(link.io->written(), segments.mid(0, 1));
        QTest::qWait(20);
        QCOMPARE(link.io->writeCount(), 1);

        link.meter(fromMeter(rrControl(1)));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->written(), segments.mid(0, 2), 10000);
        link.meter(fromMeter(0x19 | 1 << 5)); // REJ, N(R) 1
        QTRY_COMPARE_WITH_TIMEOUT(link.io->written(), segments.mid(0, 2) << segments.at(1), 10000);
        link.meter(fromMeter(rrControl(2)));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 4, 10000);
        QCOMPARE(link.io->lastWritten(), segments.at(2));

        link.meter(answer(0, 3, "ok"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("ok"));
        QCOMPARE(link.io->writeCount(), 4);
    }

    // Answer segments are asked for one by one; the counters carry over to the
    // next exchange and start again with the next link.
    void segmentedAnswer()
    {
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        link.meter(answer(0, 1, "aa", true));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 2, 10000);
        QCOMPARE(link.io->lastWritten(), fromClient(rrControl(1)));
        link.meter(answer(1, 1, "bb", true));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 3, 10000);
        QCOMPARE(link.io->lastWritten(), fromClient(rrControl(2)));
        QCOMPARE(link.readyRead.count(), 0);
        link.meter(answer(2, 1, "cc"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("aabbcc"));
        QCOMPARE(link.io->writeCount(), 3);

        link.io->clearWritten();
        QCOMPARE(int(link.core.send(apdu("next"))), 0);
        QCOMPARE(link.io->lastWritten(), fromClient(iControl(1, 3), "next"));
        link.meter(answer(3, 2, "x"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 2, 10000);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("x"));

        QCOMPARE(int(link.core.close()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.io->lastWritten(), disc, 10000);
        link.meter(fromMeter(0x73));
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("again"))), 0);
        QCOMPARE(link.io->lastWritten(), fromClient(iControl(0, 0), "again"));
    }

    // A repeated answer segment is dropped and polled for with the same V(R);
    // the repeat count of such polls without progress ends the exchange.
    void repeatedAnswerSegment()
    {
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        link.meter(answer(0, 1, "aa", true));
        for (int i = 0; i < 4; ++i)
            link.meter(answer(0, 1, "aa", true));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 272);
        const QByteArray rr1 = fromClient(rrControl(1));
        QCOMPARE(link.io->written(), (QList<QByteArray>{fromClient(iControl(0, 0), "req"), rr1,
                                                         rr1, rr1, rr1, disc}));
        QCOMPARE(link.readyRead.count(), 0);
        QCOMPARE(link.stateName(), QString("StateClosing"));
        link.meter(fromMeter(0x73));
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.closed)), 0);
        QVERIFY(!link.core.isConnected());
    }

    void eventDuringExchange()
    {
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        link.meter(fromMeter(0x13, "event"));
        QTRY_COMPARE_WITH_TIMEOUT(link.events.count(), 1, 10000);
        QCOMPARE(HdlcLink::data(link.events), QByteArray("event"));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->lastWritten(), fromClient(rrControl(0)), 10000);
        link.meter(answer(0, 1, "reply"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("reply"));
        QCOMPARE(link.events.count(), 1);
    }

    // Event notifications during an exchange are passed up and the answer
    // stays due. One with F set hands the turn back, so the client polls
    // (counted); one with F clear is waited through under the same timer.
    // Either way the exchange ends with the answer or an error.
    void eventsDuringExchange_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("polls");
        QTest::addColumn<int>("notified");
        QTest::newRow("F, then the answer") << 0x13 << 1 << true << 0 << 1 << 1;
        QTest::newRow("F twice, then the answer") << 0x13 << 2 << true << 0 << 2 << 2;
        QTest::newRow("F, then silence") << 0x13 << 1 << false << 266 << 5 << 1;
        QTest::newRow("F on every poll") << 0x13 << 100 << false << 272 << 3 << 4;
        QTest::newRow("no F, then the answer") << 0x03 << 1 << true << 0 << 0 << 1;
        QTest::newRow("no F, then silence") << 0x03 << 1 << false << 266 << 0 << 1;
        QTest::newRow("no F to every frame") << 0x03 << 100 << false << 266 << 0 << 5;
    }
    void eventsDuringExchange()
    {
        QFETCH(int, control);
        QFETCH(int, events);
        QFETCH(bool, answers);
        QFETCH(int, error);
        QFETCH(int, polls);
        QFETCH(int, notified);
        HdlcLink link(HdlcLink::fast(3));
        QVERIFY(link.open());
        int sent = 0;
        // One event per frame written; after the last one without F the
        // answer follows in the same turn.
        link.io->setResponder([&](const QByteArray& written) {
            QList<QByteArray> blocks;
            if (written == fromClient(0x53))
                return blocks;
            if (sent < events) {
                blocks << fromMeter(quint8(control), "event" + QByteArray::number(++sent));
                if (control == 0x13 || sent < events)
                    return blocks;
            }
            if (answers && sent++ == events)
                blocks << answer(0, 1, "reply");
            return blocks;
        });
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 20000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), error);
        QCOMPARE(link.readyRead.count(), answers ? 1 : 0);
        if (answers)
            QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("reply"));
        QCOMPARE(link.events.count(), notified);
        QCOMPARE(HdlcLink::data(link.events, 0), QByteArray("event1"));
        const QList<QByteArray> written = link.io->written();
        QCOMPARE(int(written.count(fromClient(rrControl(0)))), polls);
    }

    // RNR makes the link wait, then poll; the polls after RNR are retries, so
    // the answer after three RNR rounds is still taken; a second RNR during
    // the wait does not poll twice.
    void receiveNotReady()
    {
        HdlcLink link({20000, 60, 3});
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        const QByteArray poll = fromClient(rrControl(0));
        for (int round = 1; round <= 3; ++round) {
            link.meter(fromMeter(rnrControl(1)));
            if (round == 2)
                link.meter(fromMeter(rnrControl(1)));
            QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 1 + round, 10000);
            QCOMPARE(link.io->lastWritten(), poll);
        }
        QTest::qWait(200);
        QCOMPARE(link.io->writeCount(), 4);
        QCOMPARE(link.exchanged.count(), 0);
        link.meter(answer(0, 1, "late"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("late"));
    }

    // A meter that answers every frame without letting the exchange move on
    // uses up the repeat count: the exchange ends with 272, the link closes.
    void noProgress_data()
    {
        QTest::addColumn<int>("requestSize");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<QByteArray>>("written");
        const QByteArray i0 = fromClient(iControl(0, 0), pattern(10));
        const QByteArray rr0 = fromClient(rrControl(0));
        const QByteArray first = fromClient(iControl(0, 0), pattern(300).left(128), true);
        const QByteArray second = fromClient(iControl(1, 0), pattern(300).mid(128, 128), true);
        QTest::newRow("RR naming the I-frame again")
            << 10 << "RR" << QList<QByteArray>{i0, i0, i0, i0, disc};
        QTest::newRow("REJ naming the I-frame again")
            << 10 << "REJ" << QList<QByteArray>{i0, i0, i0, i0, disc};
        QTest::newRow("REJ naming the second segment again, after the first was taken")
            << 300 << "REJ" << QList<QByteArray>{first, second, second, second, second, disc};
        QTest::newRow("RNR to every frame")
            << 10 << "RNR" << QList<QByteArray>{i0, rr0, rr0, rr0, disc};
    }
    void noProgress()
    {
        QFETCH(int, requestSize);
        QFETCH(QString, answer);
        QFETCH(QList<QByteArray>, written);
        HdlcLink link(HdlcLink::fast(3));
        QVERIFY(link.open());
        // The first segment of a longer request is taken.
        bool firstTaken = requestSize <= 128;
        link.io->setResponder([&](const QByteArray& frame) {
            const quint8 control = quint8(frame.at(6));
            QList<QByteArray> blocks;
            if (frame == disc)
                return blocks;
            if (!firstTaken) {
                firstTaken = true;
                return blocks << fromMeter(rrControl(1));
            }
            const int ns = (control >> 1) & 7;
            if (answer == "RR" && !(control & 1))
                blocks << fromMeter(rrControl(ns));
            else if (answer == "REJ" && !(control & 1))
                blocks << fromMeter(quint8(0x19 | ns << 5));
            else if (answer == "RNR")
                blocks << fromMeter(rnrControl(1));
            return blocks;
        });
        QCOMPARE(int(link.core.send(apdu(pattern(requestSize)))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 272);
        QCOMPARE(link.io->written(), written);
        QCOMPARE(link.stateName(), QString("StateClosing"));
    }

    // Progress clears the poll count before the next poll is counted; the
    // poll for the next segment is never a retry, so a repeat count of 0
    // allows segmented answers and no retry at all.
    void pollCount_data()
    {
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<int>("unreadable"); // blocks before the first segment
        QTest::addColumn<int>("error");
        QTest::newRow("three unreadable blocks, then the segments") << 3 << 3 << 0;
        QTest::newRow("four unreadable blocks: retries exceeded") << 3 << 4 << 272;
        QTest::newRow("repeat count 0, segmented answer") << 0 << 0 << 0;
        QTest::newRow("repeat count 0, one unreadable block") << 0 << 1 << 272;
    }
    void pollCount()
    {
        QFETCH(int, repeatCount);
        QFETCH(int, unreadable);
        QFETCH(int, error);
        HdlcLink link({20000, 20000, quint16(repeatCount)});
        QVERIFY(link.open());
        const QByteArray broken = QByteArray::fromHex("7EA00A00022321931234567E");
        const QList<QByteArray> segments{answer(0, 1, "aa", true), answer(1, 1, "bb", true),
                                         answer(2, 1, "cc")};
        int sent = 0;
        int segment = 0;
        link.io->setResponder([&](const QByteArray& frame) {
            if (frame == disc)
                return QList<QByteArray>();
            if (sent++ < unreadable)
                return QList<QByteArray>{broken};
            return QList<QByteArray>{segments.value(segment++)};
        });
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), error);
        if (error == 0)
            QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("aabbcc"));
    }

    // The joined answer may not outgrow what the upper layer takes: its PDU
    // size and the LLC header.
    void answerBound_data()
    {
        QTest::addColumn<int>("maxApdu"); // 0: not set
        QTest::addColumn<int>("segments"); // -1: never ending
        QTest::addColumn<int>("error");
        QTest::newRow("exactly the PDU size and the LLC header") << 125 << 2 << 0;
        QTest::newRow("one byte more") << 124 << 2 << 256;
        QTest::newRow("endless segments, PDU size 1024") << 1024 << -1 << 256;
        QTest::newRow("endless segments, no PDU size given") << 0 << -1 << 256;
    }
    void answerBound()
    {
        QFETCH(int, maxApdu);
        QFETCH(int, segments);
        QFETCH(int, error);
        HdlcLink link;
        QVERIFY(link.open());
        if (maxApdu > 0)
            link.core.setMaxApduSize(maxApdu);
        int ns = 0;
        int polls = 0;
        link.io->setResponder([&](const QByteArray& frame) {
            if (frame == disc)
                return QList<QByteArray>();
            ++polls;
            const bool more = segments < 0 || ns + 1 < segments;
            const QByteArray segment = answer(ns, 1, pattern(64, ns), more);
            ++ns;
            return QList<QByteArray>{segment};
        });
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 30000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), error);
        if (error == 0)
            QCOMPARE(HdlcLink::data(link.readyRead).size(), 128);
        else
            QVERIFY(polls <= (maxApdu > 0 ? maxApdu : 0xFFFF) / 64 + 2);
    }

    // Frames are found by flags and length, not by the blocks the transport
    // delivers: several in one block are handled in order, the pieces of one
    // are joined.
    void framing_data()
    {
        QTest::addColumn<QByteArrayList>("blocks"); // delivered 80 ms apart
        QTest::addColumn<int>("events");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray reply = answer(0, 1, "reply");
        const QByteArray event = fromMeter(0x03, "event");
        const QByteArray half1 = reply.left(reply.size() / 2);
        const QByteArray half2 = reply.mid(reply.size() / 2);
        QTest::newRow("event and answer in one block") << QByteArrayList{event + reply} << 1 << QByteArray("reply");
        QTest::newRow("spare flags around") << QByteArrayList{"\x7E\x7E" + event + "\x7E" + reply + "\x7E"}
                                            << 1 << QByteArray("reply");
        QTest::newRow("answer in two pieces") << QByteArrayList{half1, half2} << 0 << QByteArray("reply");
        QTest::newRow("in three pieces, the event with the first")
            << QByteArrayList{event + reply.left(2), reply.mid(2, 5), reply.mid(7)} << 1 << QByteArray("reply");
        QTest::newRow("one byte at a time")
            << [&] { QByteArrayList bytes; for (char b : reply) bytes << QByteArray(1, b); return bytes; }()
            << 0 << QByteArray("reply");
    }
    void framing()
    {
        QFETCH(QByteArrayList, blocks);
        QFETCH(int, events);
        QFETCH(QByteArray, reply);
        HdlcLink link({2000, 2000, 3});
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        for (const QByteArray& block : blocks) {
            link.meter(block);
            QTest::qWait(blocks.size() > 4 ? 5 : 80);
        }
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(HdlcLink::data(link.readyRead), reply);
        QCOMPARE(link.events.count(), events);
        // Nothing was asked again.
        QCOMPARE(link.io->writeCount(), 1);
    }

    // A frame whose rest has not come when the response time-out passes is
    // dropped, never read as a frame: the exchange asks again, and the rest,
    // when it comes after all, begins no frame and is dropped too.
    void pieceNeverCompleted()
    {
        HdlcLink link(HdlcLink::fast(3));
        QVERIFY(link.open());
        const QByteArray reply = answer(0, 1, "reply");
        int asked = 0;
        link.io->setResponder([&](const QByteArray& frame) {
            if (frame == disc)
                return QList<QByteArray>();
            ++asked;
            if (asked == 1)
                return QList<QByteArray>{reply.left(9)};
            return QList<QByteArray>{reply.mid(9), reply};
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the rest of a frame never came: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\d+ bytes that begin no frame were dropped$"));
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("reply"));
        const QByteArray iFrame = fromClient(iControl(0, 0), "req");
        QCOMPARE(link.io->written(), (QList<QByteArray>{iFrame, iFrame}));
    }

    // A slow line spreads an answer over response time-outs (2400 Bd, 1 s, a
    // frame of 128 bytes of information): while its bytes keep coming the
    // link waits for its end and asks nothing again. A meter that trickles
    // a frame for ever still ends the exchange, after a bounded number of
    // waits per request. The pieces come on the link's own time-outs, one
    // after each, so the outcome does not hang on the machine's load.
    void slowLine_data()
    {
        QTest::addColumn<int>("responseMs");
        QTest::addColumn<int>("pieces"); // of the answer frame, one per time-out; 0: a byte each
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("requests"); // times the request went out
        QTest::newRow("128 bytes over two time-outs") << 1000 << 3 << 0 << 1;
        QTest::newRow("over the most time-outs a frame may wait")
            << 40 << HDLC::Core::MaxFrameWaits + 1 << 0 << 1;
        QTest::newRow("a byte per time-out: the frame is given up on")
            << 10 << 0 << int(DLMS::ResponseTimeout) << 5;
    }
    void slowLine()
    {
        QFETCH(int, responseMs);
        QFETCH(int, pieces);
        QFETCH(int, error);
        QFETCH(int, requests);
        HdlcLink link({responseMs, 60000, 3});
        QVERIFY(link.open());
        const QByteArray info = pattern(128);
        const QByteArray reply = answer(0, 1, info);
        const QByteArray iFrame = fromClient(iControl(0, 0), "req");
        const int pieceBytes = pieces > 0 ? (reply.size() + pieces - 1) / pieces : 1;
        int sent = 0;
        auto nextPiece = [&] {
            if (sent < reply.size())
                link.meter(reply.mid(sent, pieceBytes));
            sent += pieceBytes;
        };
        link.io->setResponder([&](const QByteArray& frame) {
            if (frame == iFrame) {
                sent = 0;
                nextPiece();
            }
            return QList<QByteArray>();
        });
        if (error != 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^(the rest of a frame never came|\\d+ bytes that "
                                                                  "begin no frame|device does not respond)"));
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTimer* responseTimer = nullptr;
        const auto timers = dynamic_cast<QObject*>(link.core.state().data())->findChildren<QTimer*>();
        for (QTimer* timer : timers) {
            if (timer->interval() == responseMs)
                responseTimer = timer;
        }
        QVERIFY(responseTimer);
        QObject::connect(responseTimer, &QTimer::timeout, nextPiece);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 60000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), error);
        if (error == 0)
            QCOMPARE(HdlcLink::data(link.readyRead), info);
        QCOMPARE(link.io->written().count(iFrame), requests);
    }

    // A line that brings, at every response time-out, the rest of a piece the
    // link sets aside and the start of the next one keeps no state waiting
    // for ever: opening, exchange and closing end in the time-out error, each
    // request after at most MaxFrameWaits + 1 time-outs. The same piece ahead
    // of an answer that comes slowly, within that bound, does not keep the
    // answer from being read. The bytes come on the link's own time-outs, so
    // the outcome does not hang on the machine's load.
    void setAsidePieces_data()
    {
        QTest::addColumn<int>("stage"); // 0 opening, 1 exchange, 2 closing
        QTest::addColumn<QByteArray>("piece"); // its last 3 bytes come after each time-out
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("requests"); // times the request goes out (repeat count 1)
        // "7E A0 05": a frame too short to be one.
        const QByteArray noFrame = QByteArray::fromHex("7EA005FFFF");
        HdlcWire::Address otherServer;
        otherServer.server = QByteArray::fromHex("0225");
        const struct {
            const char* name;
            QByteArray piece;
            QList<int> stages; // a closing link takes any frame of ours as its answer
        } pieces[] = {
            {"bytes that begin no frame", noFrame, {0, 1, 2}},
            {"spare flags before bytes that begin no frame", "\x7E\x7E" + noFrame, {0, 1, 2}},
            {"a frame for another station", fromMeter(iControl(0, 1), "other", false, otherServer),
             {0, 1, 2}},
            {"an event without the final bit", fromMeter(0x03, "event"), {0, 1}},
        };
        const char* stageNames[] = {"opening", "exchange", "closing"};
        const int requests[] = {1, 3, 1};
        for (const auto& row : pieces) {
            for (int stage : row.stages) {
                QTest::addRow("%s: %s", stageNames[stage], row.name)
                    << stage << row.piece << false << requests[stage];
            }
        }
        for (int stage : {0, 1, 2}) {
            QTest::addRow("%s: a slow answer after a frame for another station", stageNames[stage])
                << stage << fromMeter(iControl(0, 1), "other", false, otherServer) << true << 1;
        }
    }
    void setAsidePieces()
    {
        QFETCH(int, stage);
        QFETCH(QByteArray, piece);
        QFETCH(bool, answers);
        QFETCH(int, requests);
        const int responseMs = 10;
        HdlcLink link;
        if (stage != 0)
            QVERIFY(link.open());
        link.core.setTimeouts({responseMs, 60000, 1});

        const QByteArray uaInfo = HdlcWire::uaParameters(128, 128);
        const QByteArray info = pattern(60);
        const QByteArray request = stage == 0 ? fromClient(0x93)
                                 : stage == 1 ? fromClient(iControl(0, 0), "req")
                                              : disc;
        const QByteArray reply = stage == 0 ? fromMeter(0x73, uaInfo)
                               : stage == 1 ? answer(0, 1, info)
                                            : fromMeter(0x73);
        const QByteArray head = piece.chopped(3);
        const QByteArray tail = piece.right(3);
        // The answer's first bytes come with the piece's tail, the rest
        // spread so that it waits the most time-outs one request may.
        const QByteArray replyRest = reply.mid(2);
        const int chunk = (replyRest.size() + HDLC::Core::MaxFrameWaits - 2)
                          / (HDLC::Core::MaxFrameWaits - 1);
        int timeouts = 0;
        auto afterTimeout = [&] {
            ++timeouts;
            if (!answers) {
                link.meter(tail + head);
                return;
            }
            if (timeouts == 1)
                link.meter(tail + reply.left(2));
            else if ((timeouts - 2) * chunk < replyRest.size())
                link.meter(replyRest.mid((timeouts - 2) * chunk, chunk));
        };
        QTimer* responseTimer = nullptr;
        link.io->setResponder([&](const QByteArray& written) {
            if (written != request)
                return QList<QByteArray>();
            // The state's timer is set when its request goes out.
            if (!responseTimer) {
                auto* state = dynamic_cast<QObject*>(link.core.state().data());
                for (QTimer* timer : state->findChildren<QTimer*>()) {
                    if (timer->interval() == responseMs)
                        responseTimer = timer;
                }
                if (responseTimer)
                    QObject::connect(responseTimer, &QTimer::timeout, afterTimeout);
            }
            return QList<QByteArray>{head};
        });
        if (!answers)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the rest of a frame never came: "));

        QSignalSpy* report = nullptr;
        if (stage == 0) {
            report = &link.opened;
            QVERIFY(link.startOpening());
        } else if (stage == 1) {
            report = &link.exchanged;
            QCOMPARE(int(link.core.send(apdu("req"))), 0);
        } else {
            report = &link.closed;
            QCOMPARE(int(link.core.close()), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(report->count(), 1, 60000);
        QVERIFY(responseTimer);
        QCOMPARE(int(HdlcLink::error(*report)), answers ? 0 : int(DLMS::ResponseTimeout));
        QCOMPARE(link.io->written().count(request), requests);
        if (answers) {
            QVERIFY(timeouts <= HDLC::Core::MaxFrameWaits);
            if (stage == 1)
                QCOMPARE(HdlcLink::data(link.readyRead), info);
        } else {
            QCOMPARE(timeouts, (HDLC::Core::MaxFrameWaits + 1) * requests);
        }
    }

    // A transport that reports its line lost ends the link at once, whatever
    // it was doing.
    void lineLost_data()
    {
        QTest::addColumn<int>("stage"); // 0 opening, 1 open, 2 exchange
        QTest::newRow("opening") << 0;
        QTest::newRow("open and idle") << 1;
        QTest::newRow("during an exchange") << 2;
    }
    void lineLost()
    {
        QFETCH(int, stage);
        HdlcLink link;
        if (stage == 0)
            QVERIFY(link.startOpening());
        else
            QVERIFY(link.open());
        if (stage == 2)
            QCOMPARE(int(link.core.send(apdu("req"))), 0);
        const int written = link.io->writeCount();
        QElapsedTimer clock;
        clock.start();
        emit link.io->connectionLost();
        QSignalSpy& report = stage == 0 ? link.opened : link.closed;
        QTRY_COMPARE_WITH_TIMEOUT(report.count(), 1, 10000);
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(int(HdlcLink::error(report)), 278);
        QCOMPARE(link.exchanged.count(), stage == 2 ? 1 : 0);
        if (stage == 2)
            QCOMPARE(int(HdlcLink::error(link.exchanged)), 278);
        QCOMPARE(link.stateName(), QString("StateNotOpen"));
        QVERIFY(!link.core.isConnected());
        // Nothing more goes to a line that is gone, not even DISC.
        QTest::qWait(100);
        QCOMPARE(link.io->writeCount(), written);
    }

    // A silent meter gets the last frame repeat count + 1 more times. Bytes
    // that begin no frame are no answer: the count goes on.
    void silentMeter_data()
    {
        QTest::addColumn<bool>("brokenBlock");
        QTest::addColumn<bool>("foreignFrames");
        QTest::newRow("silence") << false << false;
        QTest::newRow("broken block in between") << true << false;
        // Frames for another server or client do not reset the count.
        QTest::newRow("foreign frames to every frame") << false << true;
    }
    void silentMeter()
    {
        QFETCH(bool, brokenBlock);
        QFETCH(bool, foreignFrames);
        HdlcLink link(HdlcLink::fast(3));
        QVERIFY(link.open());
        if (foreignFrames) {
            link.io->setResponder([](const QByteArray& frame) {
                if (frame == disc)
                    return QList<QByteArray>();
                HdlcWire::Address otherServer;
                otherServer.server = QByteArray::fromHex("0225");
                HdlcWire::Address otherClient;
                otherClient.client = QByteArray::fromHex("23");
                return QList<QByteArray>{fromMeter(iControl(0, 1), "x", false, otherServer),
                                         fromMeter(iControl(0, 1), "y", false, otherClient)};
            });
        }
        if (brokenBlock) {
            link.io->setResponder([&link](const QByteArray&) {
                if (link.io->writeCount() == 2)
                    return QList<QByteArray>{QByteArray::fromHex("7E0011223344556677887E")};
                return QList<QByteArray>();
            });
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 20000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 266);
        const QByteArray iFrame = fromClient(iControl(0, 0), "req");
        QList<QByteArray> expected;
        expected << iFrame << iFrame << iFrame << iFrame << iFrame << disc;
        QCOMPARE(link.io->written(), expected);
        QVERIFY(clock.elapsed() >= 5 * 60 * 8 / 10);
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 20000);
        QCOMPARE(int(HdlcLink::error(link.closed)), 266);
        QCOMPARE(link.io->lastWritten(), disc);
    }

    void foreignFrameIgnored()
    {
        HdlcLink link(HdlcLink::fast(100));
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        HdlcWire::Address other;
        other.server = QByteArray::fromHex("0225");
        link.meter(fromMeter(iControl(0, 1), "not ours", false, other));
        QTRY_VERIFY_WITH_TIMEOUT(link.io->writeCount() >= 2, 10000);
        QCOMPARE(link.io->written().at(1), fromClient(iControl(0, 0), "req"));
        QCOMPARE(link.exchanged.count(), 0);
        link.meter(answer(0, 1, "ours"));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(HdlcLink::data(link.readyRead), QByteArray("ours"));
    }

    void uaInsteadOfAnswer_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::newRow("with field") << QByteArray::fromHex("818000");
        QTest::newRow("without") << QByteArray();
    }
    void uaInsteadOfAnswer()
    {
        QFETCH(QByteArray, info);
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        link.meter(fromMeter(0x73, info));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 0);
        QCOMPARE(link.readyRead.count(), 1);
        QCOMPARE(HdlcLink::data(link.readyRead), info);
        QCOMPARE(link.stateName(), QString("StateOpen"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("requestSize");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("error");
        QTest::newRow("RR N(R) out of step") << 10 << fromMeter(rrControl(3)) << 271;
        QTest::newRow("RR after the whole request") << 10 << fromMeter(rrControl(1)) << 271;
        QTest::newRow("RNR N(R) out of step") << 10 << fromMeter(rnrControl(0)) << 271;
        QTest::newRow("I before the request is out") << 200 << answer(0, 1, "x") << 267;
        QTest::newRow("I without F") << 10 << answer(0, 1, "x", false, false) << 270;
        QTest::newRow("SREJ") << 10 << fromMeter(0x1D) << 269;
        QTest::newRow("DM") << 10 << fromMeter(0x1F) << 269;
        QTest::newRow("FRMR") << 10 << fromMeter(0x97) << 269;
        QTest::newRow("DISC") << 10 << fromMeter(0x53) << 269;
    }
    // Every failure closes the link: DISC at once, then the report.
    void failures()
    {
        QFETCH(int, requestSize);
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu(pattern(requestSize)))), 0);
        link.meter(reply);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), error);
        QCOMPARE(int(link.core.lastError()), error);
        QCOMPARE(link.readyRead.count(), 0);
        QCOMPARE(link.io->writeCount(), 2);
        QCOMPARE(link.io->lastWritten(), disc);
        QCOMPARE(link.stateName(), QString("StateClosing"));
        link.meter(fromMeter(0x73));
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(link.disconnected.count(), 1);
        QVERIFY(!link.core.isConnected());
    }

    void cancelKeepsLinkOpen()
    {
        HdlcLink link;
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu(pattern(300)))), 0);
        link.meter(fromMeter(rrControl(1)));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 2, 10000);
        QCOMPARE(int(link.core.cancel()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.exchanged.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.exchanged)), 264);
        QCOMPARE(link.readyRead.count(), 0);
        QCOMPARE(link.io->writeCount(), 2);
        QCOMPARE(link.stateName(), QString("StateOpen"));
        QVERIFY(link.core.isConnected());
        QCOMPARE(int(link.core.send(apdu("x"))), 0);
        QCOMPARE(link.io->lastWritten(), fromClient(iControl(2, 0), "x"));
    }

    void resetDuringExchange()
    {
        HdlcLink link(HdlcLink::fast(100));
        QVERIFY(link.open());
        QCOMPARE(int(link.core.send(apdu("req"))), 0);
        QCOMPARE(int(link.core.reset()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.closed)), 0);
        QCOMPARE(link.exchanged.count(), 0);
        const int written = link.io->writeCount();
        QTest::qWait(300);
        QCOMPARE(link.io->writeCount(), written);
        QVERIFY(!link.io->written().contains(disc));
    }

    // The next request may be sent from inside readyRead, as the upper layer does.
    void sendFromReadyRead()
    {
        HdlcLink link;
        QVERIFY(link.open());
        QStringList order;
        QObject::connect(&link.core, &HDLC::Core::readyRead, &link.core,
                         [&](QSharedPointer<QByteArray> data) {
                             order << "readyRead " + QString::fromLatin1(*data);
                             if (*data == "first")
                                 QCOMPARE(int(link.core.send(apdu("second"))), 0);
                         });
        QObject::connect(&link.core, &HDLC::Core::onDataExchange, &link.core,
                         [&](DLMS::Error e) { order << QString("exchange %1").arg(int(e)); });
        QCOMPARE(int(link.core.send(apdu("one"))), 0);
        link.meter(answer(0, 1, "first"));
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
        QCOMPARE(order, (QStringList{"readyRead first", "exchange 0"}));
        QCOMPARE(link.stateName(), QString("StateExchange"));
        QCOMPARE(link.io->lastWritten(), fromClient(iControl(1, 1), "second"));
        link.meter(answer(1, 2, "done"));
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 10000);
        QCOMPARE(order.mid(2), (QStringList{"readyRead done", "exchange 0"}));
    }
};

KALVIO_TEST(HdlcExchangeTest)
#include "tst_HdlcExchangeTest.moc"
