/*
 * Tests two proxies of one class 18 object, the image transfer proxy and the maker's extension, in
 * two ways. The first tests build a proxy on a null core and hand it replies through reply(), then
 * check its members and the signals SignalLog recorded. The later ones call connectMeter() first
 * and put both proxies on the same simulated object: the key sent through the extension unlocks
 * the transfer made through the other. A transfer has to run in order: authenticate, initiate,
 * blocks, verify, activate. What the simulated meter ended up with is read from m_state and the
 * server's request log.
 */
#include "DlmsCore.h"
#include "DlmsImageTransfer.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace ImageTransferTestData {

const DLMS::Obis imageName(QStringLiteral("0.0.44.0.0.255"));
// connectMeter() gives the simulated object this key, and authenticate() has to send exactly these
// bytes.
const QByteArray makerKey("K3y-0001");
constexpr quint32 blockSize = 200;

// Access 1 goes to attributes 1 to 11 and methods 1 to 7, except attribute 5, which gets 3.
Dictionary::Object imageDescription()
{
    QMap<quint16, quint8> attributes;
    for (quint16 a = 1; a <= 11; ++a)
        attributes.insert(a, 1);
    // QMap::insert replaces the value already stored, so this has to come after the loop.
    attributes.insert(5, 3);
    QMap<quint16, quint8> methods;
    for (quint16 m = 1; m <= 7; ++m)
        methods.insert(m, 1);
    return describe(18, imageName, attributes, methods);
}

// The flag marks the vector as a structure; without it, as in the attribute 7 values below, it is
// an array.
Variant structure(const QVector<Variant>& e) { return Variant(e, true); }

// The i / 256 term keeps the bytes from repeating every 256, because 256 * 31 is 0 modulo 256:
// byte 0 is 0 and byte 256 is 1. Blocks start differently too, block 1 at byte 200 with 56, so a
// swapped or misplaced block shows up when the whole image is compared.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 256) & 0xFF);
    return bytes;
}

} // namespace ImageTransferTestData

using namespace ImageTransferTestData;

// The image transfer proxy and the maker's extension: replies without a
// meter, then whole transfers against the simulated meter.
class ImageTransferTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterConnection> m_connection;
    // Set by connectMeter() together with the simulated object, so tests without a meter must not
    // use it.
    QSharedPointer<SimObjects::ImageTransferState> m_state;

    // Valid only after connectMeter(); before that, and after cleanup(), the pointer is null.
    MeterConnection& c() { return *m_connection; }
    // Each call describes the same object on the same core. The proxies made from it are locals of
    // a test, so they are gone before cleanup() destroys the connection.
    DlmsObject object() { return DlmsObject(imageDescription(), c().core); }

    // The image object is added before identify(). The log is cleared last, so actions() and the
    // request checks see only what the test itself sent.
    void connectMeter()
    {
        m_connection.reset(new MeterConnection);
        QVERIFY(c().isValid());
        m_state = SimObjects::addImageTransfer(c().server, imageName, blockSize, makerKey);
        QVERIFY(c().identify());
        c().server.clearLog();
    }

    // Counts the calls of one method on the image object since the log was cleared, whatever the
    // meter answered. The condition adds 1 or 0 for each request.
    int actions(quint8 method)
    {
        int n = 0;
        for (const SimDlmsServer::Request& r : c().server.requests())
            n += r.service == SimDlmsServer::Service::Action && r.logicalName == imageName && r.index == method;
        return n;
    }

private slots:
    // Runs after every test and every data row. Resetting is harmless for tests that made no
    // connection.
    void cleanup() { m_connection.reset(); }

    // Each row gives an attribute a value close to the right one but of the wrong type or form.
    // The warning is matched letter by letter, so the quotes and the spelling have to stay as they
    // are.
    void wrongRepliesWarnAndKeepTheMember_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("first block null") << 4 << Variant() << "\"expected double long usigned type\"";
        QTest::newRow("enabled unsigned") << 5 << Variant(quint8(1)) << "\"expected boolean type\"";
        QTest::newRow("status unsigned") << 6 << Variant(quint8(1)) << "\"expected enumeration type\"";
        QTest::newRow("blocks as octets") << 3 << Variant(QByteArray("\xC0\x10")) << "\"expected bit string type\"";
        QTest::newRow("info of 2") << 7 << Variant(QVector<Variant>{structure({Variant(quint32(1)), Variant(QByteArray())})})
                                   << "\"structure of 3 elements expected\"";
        // The third element is text where an octet string belongs. Elements count from 0, hence 2
        // in the warning.
        QTest::newRow("signature visible")
            << 7
            << Variant(QVector<Variant>{
                   structure({Variant(quint32(1)), Variant(QByteArray("id")), Variant(QStringLiteral("sig"))})})
            << "\"attribute 2 is of the wrong type\"";
        // 1 << 40 is 1099511627776, which needs more than 32 bits.
        QTest::newRow("block size too large") << 2 << Variant(quint64(1) << 40) << "\"expected double long usigned type\"";
    }
    void wrongRepliesWarnAndKeepTheMember()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsImageTransfer image{DlmsObject(imageDescription(), nullptr)};
        const Variant info(QVector<Variant>{
            structure({Variant(quint32(9)), Variant(QByteArray("a")), Variant(QByteArray("b"))})});
        // Good values go in first, so that a failed parse can be seen to leave them alone. On
        // empty members a wrongly cleared value would pass unnoticed.
        reply(&image, 7, info);
        reply(&image, 4, Variant(quint32(57)));
        QCOMPARE(image.firstNotTransferredBlockNumber(), quint32(57));
        SignalLog log(&image);
        // Has to be set before the reply that warns. QtTest also fails the test if the announced
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        reply(&image, quint16(attr), value);
        // The whole log is compared: the error is the only signal, with no update and no success
        // beside it.
        QCOMPARE(log.entries, QStringList{QStringLiteral("parseError(%1)").arg(attr)});
        QCOMPARE(image.activateInfo().size(), 1);
        QCOMPARE(image.firstNotTransferredBlockNumber(), quint32(57));
        // For the attribute 5 row this shows that an unsigned 1 was not taken as true.
        QVERIFY(!image.enabled());
    }

    void activateInfoReplacedWhole()
    {
        DlmsImageTransfer image{DlmsObject(imageDescription(), nullptr)};
        // The second entry gives its size as a 16-bit number, which is accepted like the 32-bit
        // one. Its signature needs the explicit length 2, as the constructor would otherwise stop
        // at the zero byte.
        reply(&image, 7, Variant(QVector<Variant>{
                             structure({Variant(quint32(9)), Variant(QByteArray("a")), Variant(QByteArray("b"))}),
                             structure({Variant(quint16(4)), Variant(QByteArray()), Variant(QByteArray("\0\xFF", 2))})}));
        QCOMPARE(image.activateInfo().size(), 2);
        QCOMPARE(image.activateInfo().at(1).signature, QByteArray("\0\xFF", 2));
        const DlmsImageTransfer copy(image);
        QCOMPARE(copy.activateInfo(), image.activateInfo());
        SignalLog log(&image);
        // An empty array is a valid reply and not an error: it empties the list and reports both
        // the update and the success.
        reply(&image, 7, Variant(QVector<Variant>()));
        QCOMPARE(log.entries, QStringList({"updateActivateInfo", "readSuccess(7)"}));
        QVERIFY(image.activateInfo().isEmpty());
        // Assigning a new proxy resets every member.
        image = copy;
        // The list is back at two entries, so emptying the original did not reach the copy made
        // before.
        QCOMPARE(image.activateInfo().size(), 2);
        image = DlmsImageTransfer(DlmsObject(imageDescription(), nullptr));
        QVERIFY(image.activateInfo().isEmpty());
    }

    void firmwareRecordsAndBootloaderVersion_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("expected");
        // A record is one byte followed by four 32-bit numbers, lowest byte first, 17 bytes in
        // all. Here 00100000 reads as 0x1000, or 4096, and 05010000 as 0x105, or 261. The checksum
        // is shown in hexadecimal.
        QTest::newRow("loaded firmware") << 8 << Variant(QByteArray::fromHex("0200100000c80000000000000005010000"))
                                         << "2 4096 c8 0 261";
        QTest::newRow("current, all fields")
            << 9 << Variant(QByteArray::fromHex("ff78563412efbeadde0100000002000000")) << "255 305419896 deadbeef 1 2";
        // The number splits into millions, thousands and the rest: 1002003 gives 1, 2 and 3. The
        // first part has no upper limit of 999, as the largest row shows with 4294.
        QTest::newRow("1.2.3") << 11 << Variant(quint32(1002003)) << "1.2.3";
        QTest::newRow("unsigned 7") << 11 << Variant(quint8(7)) << "0.0.7";
        QTest::newRow("2.1.15") << 11 << Variant(quint32(2001015)) << "2.1.15";
        QTest::newRow("largest") << 11 << Variant(quint32(0xFFFFFFFF)) << "4294.967.295";
    }
    void firmwareRecordsAndBootloaderVersion()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        DlmsImageTransferQuarnExtend extend{DlmsObject(imageDescription(), nullptr)};
        SignalLog log(&extend);
        reply(&extend, quint16(attr), value);
        QCOMPARE(log.outcomes(), QStringList{QStringLiteral("readSuccess(%1)").arg(attr)});
        if (attr == 11) {
            QCOMPARE(extend.bootloaderVersion(), expected);
            return;
        }
        const auto& r = attr == 8 ? extend.loadedFirmware() : extend.currentFirmware();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(r.type())
                     .arg(r.size())
                     .arg(r.checksum(), 0, 16)
                     .arg(r.reserved())
                     .arg(r.projectVersion()),
                 expected);
        // The fields could agree while a byte between them was lost, so all 17 raw bytes are
        // compared with the reply as well.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.bytes.data()), 17), value.toOctetString());
    }

    void extensionRefusesWrongFormsAndCopiesWhole()
    {
        DlmsImageTransferQuarnExtend extend{DlmsObject(imageDescription(), nullptr)};
        // Before any reply the type reads 0xFF in both records, and the new proxy assigned at the
        // end has to return to that.
        QCOMPARE(extend.loadedFirmware().type(), quint8(0xFF));
        QCOMPARE(extend.lastSwitchStatus().type, quint8(0xFF));
        reply(&extend, 9, Variant(SimObjects::currentFirmwareRecord));
        const Variant switched = structure({Variant(quint8(3), true), Variant(quint8(6), true),
                                            Variant(quint16(2026), quint8(11), quint8(30), quint8(10), quint8(0),
                                                    quint8(0), quint8(0), qint16(-180), quint8(0))});
        reply(&extend, 10, switched);
        QCOMPARE(extend.lastSwitchStatus().status, quint8(6));
        SignalLog log(&extend);
        // One byte short of the 17 a record needs.
        reply(&extend, 9, Variant(SimObjects::currentFirmwareRecord.left(16)));
        Variant shortTime = switched;
        // A DLMS date-time has 12 octets, so 11 are refused. The two enumerations before it are
        // still good, but the structure is refused as a whole.
        shortTime.at(2) = Variant(QByteArray(11, '\1'));
        reply(&extend, 10, shortTime);
        QCOMPARE(log.entries, QStringList({"parseError(9)", "parseError(10)"}));
        QCOMPARE(extend.currentFirmware().projectVersion(), quint32(261));
        QCOMPARE(extend.lastSwitchStatus().type, quint8(3));
        // The copies carry the records; a new proxy assigned clears them.
        const DlmsImageTransferQuarnExtend copy(extend);
        QCOMPARE(copy.currentFirmware(), extend.currentFirmware());
        QCOMPARE(copy.lastSwitchStatus().status, quint8(6));
        extend = DlmsImageTransferQuarnExtend(DlmsObject(imageDescription(), nullptr));
        QVERIFY(extend.currentFirmware().isUnset());
        QCOMPARE(extend.lastSwitchStatus().type, quint8(0xFF));
    }

    // Authenticate, initiate, every block, status, verify, activate.
    void completeImageTransfer()
    {
        connectMeter();
        DlmsImageTransfer image(object());
        DlmsImageTransferQuarnExtend extend(object());
        // 7 * 200 + 33 is 1433 bytes: seven full blocks and an eighth of 33, so the short last
        // block is covered too.
        const QByteArray firmware = pattern(int(blockSize) * 7 + 33);

        // Locked until the key is given; a key outside Latin-1 is not sent.
        QVERIFY(!image.imageTransferInitiate({QByteArray("\1\2"), quint32(firmware.size())}, false));
        QVERIFY(!extend.authenticate(QString::fromUtf8("K3y-\u0416001"), false));
        // Zero calls of method 7 show that the key was turned down before anything was sent. The
        // wrong but sendable key below is refused by the meter instead.
        QCOMPARE(actions(7), 0);
        QVERIFY(!extend.authenticate(QStringLiteral("wrong"), false));
        QVERIFY(extend.authenticate(QString::fromLatin1(makerKey), false));
        QCOMPARE(c().server.requests().last().parameter, Variant(makerKey));

        QVERIFY(image.imageTransferInitiate({QByteArray("\1\2"), quint32(firmware.size())}, false));
        QCOMPARE(c().server.requests().last().parameter,
                 structure({Variant(QByteArray("\1\2")), Variant(quint32(firmware.size()))}));
        bool ok = true;
        QCOMPARE(image.readBlockSize(&ok), blockSize);
        const QBitArray& empty = image.readBlocksStatus(&ok);
        QVERIFY(ok);
        // One bit for each block: 1433 bytes in blocks of 200 round up to 8.
        QCOMPARE(empty.size(), 8);
        QCOMPARE(empty.count(true), 0);

        // The last pass is n = 7 at offset 1400, where mid() returns just the 33 bytes that
        // remain.
        for (quint32 n = 0; n * blockSize < quint32(firmware.size()); ++n)
            QVERIFY(image.imageBlockTransfer({n, firmware.mid(int(n * blockSize), int(blockSize))}, false));
        QVERIFY(!image.imageBlockTransfer({8, QByteArray(1, 'x')}, false)); // past the image
        const QBitArray& done = image.readBlocksStatus(&ok);
        QVERIFY(ok);
        QCOMPARE(done.count(true), 8);
        // With blocks 0 to 7 all present, the first one not transferred is 8, one past the last.
        QCOMPARE(image.readFirstNotTransferredBlockNumber(&ok), quint32(8));
        QVERIFY(ok);
        QCOMPARE(m_state->image, firmware);

        // With false the call waits for the answer and returns the outcome. With true, as below,
        // it is only queued, so the test has to wait for isReady() before it looks at the log.
        QVERIFY(image.imageVerify(0, false));
        SignalLog log(&image);
        QVERIFY(image.imageActivate(2, true));
        QVERIFY(waitFor([&] { return image.isReady(); }));
        QCOMPARE(log.entries, QStringList({"ready(false)", "onActivationSuccess", "executeSuccess(4)", "ready(true)"}));
        QCOMPARE(c().server.requests().last().parameter, Variant(qint8(2)));
        QCOMPARE(m_state->activations, 1);
        log.clear();
        QVERIFY(image.imageVerify(0, true));
        QVERIFY(waitFor([&] { return image.isReady(); }));
        QCOMPARE(log.outcomes(), QStringList{"executeSuccess(3)"});
        // The activation signal belongs to method 4 alone; a granted verify must not raise it.
        QVERIFY(!log.entries.contains("onActivationSuccess"));

        const QList<DlmsImageTransfer::ActivateInfo>& info = image.readActivateInfo(&ok);
        QVERIFY(ok);
        QCOMPARE(info.size(), 1);
        QCOMPARE(info.first().size, quint32(firmware.size()));
        QCOMPARE(info.first().identification, QByteArray("\1\2"));
        QCOMPARE(image.readStatus(&ok), quint8(3)); // verified again

        // The extension's waiting reads.
        QCOMPARE(extend.readBootloaderVersion(&ok), QStringLiteral("2.1.15"));
        QVERIFY(ok);
        QCOMPARE(extend.readCurrentFirmware(&ok).projectVersion(), quint32(261));
        QCOMPARE(extend.readLastSwitchStatus(&ok).type, quint8(3));
        QVERIFY(ok);
        QVERIFY(extend.restart(false));
        QCOMPARE(m_state->restarts, 1);
        c().server.setMethod(imageName, 5, 3);
        QVERIFY(!extend.restart(false));
    }

    // Verify fails while a block is missing, and a failed or malformed status
    // read never looks like a finished transfer.
    void incompleteTransferNeverLooksComplete()
    {
        connectMeter();
        DlmsImageTransfer image(object());
        DlmsImageTransferQuarnExtend extend(object());
        QVERIFY(extend.authenticate(QString::fromLatin1(makerKey), false));
        // Three blocks are announced and only 0 and 2 are sent, so block 1 is missing when verify
        // and activate are tried.
        QVERIFY(image.imageTransferInitiate({QByteArray("x"), 3 * blockSize}, false));
        QVERIFY(image.imageBlockTransfer({0, QByteArray(int(blockSize), 'a')}, false));
        QVERIFY(image.imageBlockTransfer({2, QByteArray(int(blockSize), 'c')}, false));
        QVERIFY(!image.imageVerify(0, false));
        QVERIFY(!image.imageActivate(0, false));
        bool ok = true;
        QCOMPARE(image.readBlocksStatus(&ok).count(true), 2);
        QVERIFY(ok);

        c().server.refuseRead(imageName, 3, 3, 1);
        SignalLog log(&image);
        // A refused read still returns the bits of the last good one. Only ok tells the caller
        // that they are old.
        QCOMPARE(image.readBlocksStatus(&ok).count(true), 2);
        QVERIFY(!ok);
        QCOMPARE(log.outcomes(), QStringList{"readFail(3,3)"});
        QCOMPARE(log.updates(), QStringList());

        // Read as bits, 0xE0 is 1110 0000: all three blocks would seem to be there. As an octet
        // string it has to be refused, leaving the count at 2.
        c().server.setValue(imageName, 3, Variant(QByteArray("\xE0")));
        ok = true;
        QTest::ignoreMessage(QtWarningMsg, "\"expected bit string type\"");
        QCOMPARE(image.readBlocksStatus(&ok).count(true), 2);
        QVERIFY(!ok);
        c().server.setValue(imageName, 7, Variant(quint8(1)));
        // Set back to true, so that the false checked below can only come from this read.
        ok = true;
        QVERIFY(image.readActivateInfo(&ok).isEmpty());
        QVERIFY(!ok);
    }

    // A link lost in the middle of the blocks ends the waiting call with false.
    void droppedLinkEndsTheTransfer()
    {
        connectMeter();
        DlmsImageTransfer image(object());
        DlmsImageTransferQuarnExtend extend(object());
        QVERIFY(extend.authenticate(QString::fromLatin1(makerKey), false));
        QVERIFY(image.imageTransferInitiate({QByteArray("x"), 4 * blockSize}, false));
        QVERIFY(image.imageBlockTransfer({0, QByteArray(int(blockSize), 'a')}, false));
        c().meter.addFault(SimMeter::Fault::Close);
        QElapsedTimer clock;
        clock.start();
        bool result = true;
        // The loop ends at the first failed block and does not depend on which one meets the
        // closed link.
        for (quint32 n = 1; n < 4 && result; ++n)
            result = image.imageBlockTransfer({n, QByteArray(int(blockSize), 'b')}, false);
        QVERIFY(!result);
        QVERIFY(!image.imageVerify(0, false));
        bool ok = true;
        image.readBlocksStatus(&ok);
        QVERIFY(!ok);
        // A generous limit: it proves that the calls end by themselves, not how fast they do.
        QVERIFY(clock.elapsed() < 60000);
        // No request may stay pending on the proxy after the link is lost.
        QVERIFY(image.isReady());
    }
};

KALVIO_TEST(ImageTransferTest)
#include "tst_ImageTransferTest.moc"
