#include "../HDLC/HdlcWire.h"
#include "DlmsCommand.h"
#include "DlmsLink.h"
#include "HdlcCore.h"
#include "Obis.h"
#include "TestMain.h"
#include "Variant.h"
#include "WarningLog.h"

#include <QByteArrayList>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

using DlmsTest::hex;

namespace {

const QByteArray linkLogSecret("P1-secret-pass");
// A secret whose bytes hold a flag and a format byte: its rest may be taken
// for the start of a frame.
const QByteArray linkLogFramedSecret = QByteArray("pw") + hex("7EA00A") + "P1-secret-pw";

// The meter's answer to the first GET (invoke id 1) carrying the secret.
QByteArray linkLogReply(const QByteArray& secret)
{
    return HdlcWire::fromMeter(HdlcWire::iControl(0, 1),
                               hex("E6E700 C401C1 00 09") + char(secret.size()) + secret);
}

// How the link names received bytes: the header in hexadecimal and the size.
QString linkOutline(const QByteArray& bytes, int header)
{
    return QString::fromLatin1(bytes.left(header).toHex().toUpper()) + "... ("
           + QString::number(bytes.size()) + " bytes)";
}

QString droppedLine(int count)
{
    return QString::number(count) + " bytes that begin no frame were dropped";
}

const QByteArray linkLogMarker = hex("E6E700 C2 00 0003 0100010800FF 02 1200FF");

} // namespace

// What the link layers log about bytes they received names a frame by its
// header and size, and bytes dropped by their count: no byte of an
// information field, which may hold a secret, reaches the log.
class LinkLogTest : public QObject
{
    Q_OBJECT
private slots:
    void noInformationByteIsLogged_data()
    {
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QByteArrayList>("first");  // the meter's blocks for the GET; none: no GET
        QTest::addColumn<QByteArrayList>("second"); // and for the GET sent again
        QTest::addColumn<QByteArray>("unasked");    // delivered on the idle link after
        QTest::addColumn<QStringList>("expected");  // among the messages

        const QByteArray reply = linkLogReply(linkLogSecret);
        const int cut = reply.indexOf(linkLogSecret) + linkLogSecret.size() / 2;
        const QByteArray rest = reply.mid(cut);
        QTest::newRow("a reply cut in its secret, the rest after the time-out")
            << linkLogSecret << QByteArrayList{reply.left(cut)} << QByteArrayList{rest, reply} << QByteArray()
            << QStringList{"the rest of a frame never came: " + linkOutline(reply.left(cut), 9),
                           droppedLine(rest.indexOf('\x7E'))};

        // The closing flag of the frame before may open what follows: it is
        // dropped with the bytes after it. Here 2 bytes; then the flag, the
        // format and 9 bytes after them look like a frame of 12 bytes; the
        // rest is dropped.
        const QByteArray framed = linkLogReply(linkLogFramedSecret);
        const int framedCut = framed.indexOf(linkLogFramedSecret);
        const QByteArray framedRest = framed.mid(framedCut);
        const QByteArray afterFake = framedRest.mid(2 + 12);
        QTest::newRow("the rest of a cut reply, taken for a frame, on the idle link")
            << linkLogFramedSecret << QByteArrayList{framed.left(framedCut)} << QByteArrayList{framed}
            << framedRest
            << QStringList{"the rest of a frame never came: " + linkOutline(framed.left(framedCut), 9),
                           droppedLine(1 + 2), "unexpected data was received: (12 bytes)",
                           droppedLine(afterFake.indexOf('\x7E'))};

        // With the flag before them, as above.
        QTest::newRow("bytes of a secret between frames")
            << linkLogSecret << QByteArrayList() << QByteArrayList() << linkLogSecret
            << QStringList{droppedLine(1 + linkLogSecret.size())};

        const QByteArray uiInfo = hex("E6E700 C401C1 00 09") + char(linkLogSecret.size()) + linkLogSecret;
        const QByteArray ui = HdlcWire::fromMeter(0x13, uiInfo);
        QTest::newRow("an unnumbered information frame that is no notification")
            << linkLogSecret << QByteArrayList() << QByteArrayList() << ui
            << QStringList{"Event notification " + linkOutline(ui, 9),
                           "skip unnumbered information: (" + QString::number(uiInfo.size()) + " bytes)"};

        HdlcWire::Address longServer;
        longServer.server = hex("00020023");
        const QByteArray event = HdlcWire::fromMeter(
            0x13, hex("E6E700 C2 00 0001 0000600101FF 02 09") + char(linkLogSecret.size()) + linkLogSecret, false,
            longServer);
        QTest::newRow("an event notification from a four-byte server address")
            << linkLogSecret << QByteArrayList() << QByteArrayList() << event
            << QStringList{"Event notification " + linkOutline(event, 11)};
    }
    void noInformationByteIsLogged()
    {
        QFETCH(QByteArray, secret);
        QFETCH(QByteArrayList, first);
        QFETCH(QByteArrayList, second);
        QFETCH(QByteArray, unasked);
        QFETCH(QStringList, expected);

        DlmsLink link;
        QVERIFY(link.associate());
        link.hdlc->setTimeouts(HDLC::Timeouts{60, 60, 3});
        int asked = 0;
        link.meter = [&](const QByteArray&) {
            const QByteArrayList& blocks = asked++ == 0 ? first : second;
            for (const QByteArray& block : blocks)
                link.io->deliver(block);
            return QList<QByteArray>();
        };
        QSignalSpy events(link.hdlc.data(), &HDLC::Core::eventNotification);
        WarningLog log(WarningLog::Kinds::All);
        if (!first.isEmpty()) {
            const auto command = QSharedPointer<DlmsCommand>::create(
                DlmsCommand::Get, DLMS::Obis(QStringLiteral("0.0.20.0.0.255")), quint8(7), quint16(19));
            QVERIFY(link.core.execute(command));
            QVERIFY(QTest::qWaitFor([&] { return command->status() != DlmsCommand::Pending; }, 10000));
            QCOMPARE(int(command->status()), int(DlmsCommand::Success));
            QCOMPARE(command->result(), DLMS::Variant(secret));
        }
        // The marker comes after all else: once it is in, all is handled.
        link.io->deliver(unasked + HdlcWire::fromMeter(0x13, linkLogMarker));
        QVERIFY(QTest::qWaitFor(
            [&] { return !events.isEmpty() && *events.last().at(0).value<QSharedPointer<QByteArray>>() == linkLogMarker; },
            10000));

        const QStringList messages = log.messages();
        const QString all = messages.join(QLatin1Char('\n'));
        for (int at = 0; at + 3 <= secret.size(); ++at) {
            const QByteArray piece = secret.mid(at, 3);
            for (const QByteArray& form : {piece.toHex().toUpper(), piece.toHex(), piece}) {
                QVERIFY2(!all.contains(QString::fromLatin1(form)),
                         qPrintable(QString::fromLatin1(form) + " in:\n" + all));
            }
        }
        for (const QString& line : expected)
            QVERIFY2(messages.contains(line), qPrintable(line + "\nnot in:\n" + all));
    }
};

KALVIO_TEST(LinkLogTest)
#include "tst_LinkLogTest.moc"
