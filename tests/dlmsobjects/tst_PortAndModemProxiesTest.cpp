/*
 * Drives proxies for modem, GSM, HDLC and local port objects along two paths. In the first,
 * replies are handed straight to a proxy that has no core behind it, and its members are compared
 * as one line of text before and after. In the second, a MeterConnection supplies the core and a
 * simulated meter; requests are queued, and run() waits until the proxy is ready before members,
 * signals and the meter's own values are checked. These tests first add the objects to the meter,
 * then identify, then build proxies from descriptions written by hand, so a description can grant
 * other access than the meter does.
 */
#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsHDLCSetup.h"
#include "DlmsLocalPortSetup.h"
#include "MeterConnection.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"
#include "SimPortObjects.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace PortModemTestData {

const DLMS::Obis gprsName(QStringLiteral("0.0.25.4.0.255"));
const DLMS::Obis gsmName(QStringLiteral("0.0.25.6.0.255"));
const DLMS::Obis gsm1Name(QStringLiteral("0.1.25.6.0.255"));
const DLMS::Obis hdlcName(QStringLiteral("0.0.22.0.0.255"));
const DLMS::Obis portName(QStringLiteral("0.0.20.0.0.255"));

// Lists attributes 1 to last, with access 1 (read) unless writable names another. The loop looks
// each number up in the map, so an entry of writable beyond last has no effect. With last 4 and
// {{2, 3}, {3, 3}} the accesses are 1, 3, 3, 1.
Dictionary::Object readable(quint16 classId, const DLMS::Obis& name, int last, const QMap<quint16, quint8>& writable = {})
{
    QMap<quint16, quint8> attributes;
    for (int i = 1; i <= last; ++i)
        attributes.insert(quint16(i), writable.value(quint16(i), 1));
    return describe(classId, name, attributes);
}

// Attributes 2 and 3, the APN and the PIN code, get access 3 because the tests write both.
Dictionary::Object gprsDescription() { return readable(45, gprsName, 4, {{2, 3}, {3, 3}}); }
Dictionary::Object gsmDescription(const DLMS::Obis& name = gsmName) { return readable(47, name, 8); }
// The access of attribute 2 is a parameter so that a test can take the write right from the proxy
// and see that it sends nothing.
Dictionary::Object hdlcDescription(quint8 speedAccess = 3) { return readable(23, hdlcName, 9, {{2, speedAccess}}); }
Dictionary::Object portDescription() { return readable(19, portName, 9); }

// Every member of one of these proxies as text (ProxyRobustnessRowsPorts.cpp).
QString snapshotOf(IDlmsBaseObject* proxy);

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
// The flag makes the byte an enum. Without it the same constructor gives an unsigned, which rows
// below use as a reply of the wrong type.
Variant en(quint8 v) { return Variant(v, true); }
Variant cell(const Variant& id, const Variant& location, const Variant& quality, const Variant& ber)
{
    return st({id, location, quality, ber});
}
// Capture time of the preset GSM proxy. Rows that leave attribute 8 alone expect this time at the
// end of the snapshot.
const Variant captured(quint16(2026), quint8(12), quint8(13), quint8(11), quint8(45), quint8(0), quint8(0),
                       qint16(-180), quint8(0));

// Each proxy with every attribute it parses set to a known value.
std::unique_ptr<IDlmsBaseObject> preset(const QString& kind)
{
    // With a null core there is no meter to ask; values reach the members through reply() alone. A
    // kind other than the three named ends in the local port branch.
    std::unique_ptr<IDlmsBaseObject> proxy;
    if (kind == QLatin1String("gprs")) {
        proxy.reset(new DlmsGPRSModemSetup(DlmsObject(gprsDescription(), nullptr)));
        // The snapshot shows byte strings in hex, so this value appears as 61706e in the expected
        // texts.
        reply(proxy.get(), 2, Variant(QByteArray("apn")));
        reply(proxy.get(), 3, Variant(quint16(1111)));
    } else if (kind == QLatin1String("gsm")) {
        proxy.reset(new DlmsGSMDiagnostic(DlmsObject(gsmDescription(), nullptr)));
        reply(proxy.get(), 2, Variant(QStringLiteral("Op")));
        reply(proxy.get(), 3, en(1));
        reply(proxy.get(), 4, en(1));
        reply(proxy.get(), 5, en(2));
        reply(proxy.get(), 6, cell(Variant(quint16(10)), Variant(quint16(20)), Variant(quint8(30)), Variant(quint8(4))));
        // Attribute 7 is left out because a reply to it changes no member.
        reply(proxy.get(), 8, captured);
    } else if (kind == QLatin1String("hdlc")) {
        proxy.reset(new DlmsHDLCSetup(DlmsObject(hdlcDescription(), nullptr)));
        reply(proxy.get(), 2, en(5));
        // The attribute number serves as the value, so the snapshot reads 5 3 4 5 6 7 8 9 and a
        // value stored in the wrong place stands out.
        for (quint8 attr = 3; attr <= 9; ++attr)
            reply(proxy.get(), attr, Variant(quint8(attr)));
    } else {
        proxy.reset(new DlmsLocalPortSetup(DlmsObject(portDescription(), nullptr)));
        for (quint8 attr = 2; attr <= 5; ++attr)
            reply(proxy.get(), attr, en(attr));
        // One letter per attribute: 'a' + 6 is 'g', hex 67, and so on up to 'j', hex 6a, for
        // attribute 9.
        for (quint8 attr = 6; attr <= 9; ++attr)
            reply(proxy.get(), attr, Variant(QByteArray(1, char('a' + attr))));
    }
    return proxy;
}

// Everything written to the message handler while it lives.
class MessageTrap
{
public:
    MessageTrap()
    {
        // The list is shared by the whole class, so text left by an earlier trap is dropped first.
        // For the same reason two traps must not overlap: the second would empty the list of the
        // first.
        s_messages.clear();
        // Qt takes a plain function pointer as handler, so the lambda cannot capture and has to
        // write to the static list. Text is not passed on while the trap lives; the previous
        // handler is kept for the destructor to put back.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            s_messages << text;
        });
    }
    ~MessageTrap() { qInstallMessageHandler(m_previous); }
    static QString all() { return s_messages.join(QLatin1Char('\n')); }

private:
    static QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};
QStringList MessageTrap::s_messages;

// Every file the core wrote under the working directory.
QByteArray writtenFiles()
{
    // Contents are joined without names or separators, which is enough for a search for byte
    // sequences. A file that cannot be opened is left out.
    QByteArray all;
    QDirIterator it(QDir::currentPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}


// The GPRS modem setup, GSM diagnostic, HDLC setup and local port setup
// proxies: what each reply does to the members, and each against the
// simulated meter.
class PortAndModemProxiesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

    // Queues what the callback asks for and waits until the proxy has worked through it. A request
    // refused on the spot gives false without a wait. Callbacks that chain calls with && stop at
    // the first refused one, so the calls after it are not queued.
    static bool run(IDlmsBaseObject& proxy, const std::function<bool()>& request)
    {
        return request() && waitFor([&] { return proxy.isReady(); });
    }

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }

    // A reply of the wrong type or one that does not fit ends in parseError,
    // with the warning, and leaves every member; a stored one in exactly one
    // update and readSuccess.
    void repliesRefusedWholeOrStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QStringList>("warnings"); // empty: stored
        QTest::addColumn<QString>("after");        // empty: as before

        // An empty warning list marks a row as stored, and the last column is compared for stored
        // rows alone. A stored row therefore has to spell out the whole snapshot, even where
        // nothing changes; in a refused row the column is ignored.
        const QStringList none;
        const auto warn = [](const char* text) { return QStringList{QString::fromLatin1(text)}; };
        QTest::newRow("PIN code as enum") << "gprs" << 3 << en(7) << warn("expected integer type") << "";
        // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464 and look like a valid code.
        QTest::newRow("PIN code 70000 refused, not cut")
            << "gprs" << 3 << Variant(quint32(70000)) << warn("expected integer type") << "";
        // The type is wider than the member, but the number fits, so it is stored: among unsigned
        // numbers the range decides, not the width. 65535 is the largest that passes.
        QTest::newRow("PIN code 65535 as double-long-unsigned")
            << "gprs" << 3 << Variant(quint32(65535)) << none << "61706e 65535";
        // The length 3 is given because the constructor would otherwise stop at the zero byte. The
        // snapshot 6100ff shows that the zero and the last byte both survive.
        QTest::newRow("APN with zero and non-UTF-8 bytes")
            << "gprs" << 2 << Variant(QByteArray("a\0\xFF", 3)) << none << "6100ff 1111";
        QTest::newRow("APN as visible-string") << "gprs" << 2 << Variant(QStringLiteral("x"))
                                               << warn("expected octet-string type") << "";
        // A reply to attribute 4 ends in readSuccess without an update signal, whatever its type,
        // and the members stay as preset.
        QTest::newRow("quality of service not parsed") << "gprs" << 4 << Variant(true) << none << "61706e 1111";

        // The preset GSM members up to the capture time. The trailing space belongs to the
        // snapshot format, so the time can be appended directly.
        const QString gsmBefore = QStringLiteral("Op 1 1 2 10/20/30/4 ");
        // The snapshot shows the first four elements, here 1/2/3/4. The last three are outside it
        // and are checked in gsmDiagnosticRead().
        QTest::newRow("cell info of seven elements")
            << "gsm" << 6
            << st({Variant(quint32(1)), Variant(quint16(2)), Variant(quint8(3)), Variant(quint8(4)),
                   Variant(quint16(250)), Variant(quint16(1)), Variant(quint32(1850))})
            << none << "Op 1 1 2 1/2/3/4 " + ProxyRobustness::text(captured.toCosemDateTime());
        // Two warnings are expected, in this order: first the one about the element count, then
        // the general one for the attribute. Both have to be listed, or the missing one would
        // count as an unexpected message in the output.
        QTest::newRow("cell info of six elements")
            << "gsm" << 6
            << st({Variant(quint32(1)), Variant(quint16(2)), Variant(quint8(3)), Variant(quint8(4)),
                   Variant(quint16(250)), Variant(quint16(1))})
            << QStringList{"The number of elements does not meet expectations. We expect 4 or 7.",
                           "expected structure type"}
            << "";
        // The elements before the octet-string are fine on their own. The cell info has to stay
        // 10/20/30/4 all the same, so a structure must be checked as a whole before any of it is
        // stored.
        QTest::newRow("cell info with an octet-string")
            << "gsm" << 6 << cell(Variant(quint16(1)), Variant(quint16(2)), Variant(QByteArray("3")), Variant(quint8(4)))
            << warn("expected structure type") << "";
        // The cell id member is 32 bits wide, so the number that is too big for a PIN code or a
        // device address is valid here.
        QTest::newRow("cell id 70000 kept, not cut")
            << "gsm" << 6 << cell(Variant(quint32(70000)), Variant(quint16(2)), Variant(quint8(3)), Variant(quint8(4)))
            << none << "Op 1 1 2 70000/2/3/4 " + ProxyRobustness::text(captured.toCosemDateTime());
        // The id comes as a 32-bit number and the last element as a signed byte. Both are taken,
        // since their values fit the members.
        QTest::newRow("cell info of four numbers")
            << "gsm" << 6 << cell(Variant(quint32(65535)), Variant(quint16(2)), Variant(quint8(3)), Variant(qint8(4)))
            << none << "Op 1 1 2 65535/2/3/4 " + ProxyRobustness::text(captured.toCosemDateTime());
        // The expected text is made from the same 12 octets by toCosemDateTime(). The row
        // therefore shows that an octet-string is accepted as a date-time, not that the conversion
        // itself is right.
        QTest::newRow("capture time of 12 octets")
            << "gsm" << 8 << Variant(QByteArray::fromHex("07EA0C0E070C0000FF800000")) << none
            << gsmBefore + ProxyRobustness::text(Variant(QByteArray::fromHex("07EA0C0E070C0000FF800000")).toCosemDateTime());
        // One octet short of the 12 a date-time has.
        QTest::newRow("capture time of 11 octets")
            << "gsm" << 8 << Variant(QByteArray(11, '\0')) << warn("expected dateTime type") << "";
        // The number 1 would be a valid status; it is refused for its type alone.
        QTest::newRow("status as unsigned") << "gsm" << 3 << Variant(quint8(1)) << warn("expected enum type") << "";
        // The operator name has to be a visible-string, the reverse of the APN above, which has to
        // be an octet-string.
        QTest::newRow("operator as octet-string") << "gsm" << 2 << Variant(QByteArray("Op")) << warn("expected string type")
                                                  << "";
        // Like attribute 4 of the GPRS object: readSuccess, no update signal and unchanged
        // members.
        QTest::newRow("adjacent cells not parsed") << "gsm" << 7 << Variant(QVector<Variant>()) << none
                                                   << gsmBefore + ProxyRobustness::text(captured.toCosemDateTime());

        // Cut to 8 bits, 300 would turn into 300 - 256 = 44.
        QTest::newRow("window size 300 refused, not cut")
            << "hdlc" << 3 << Variant(quint16(300)) << warn("expected unsigned type") << "";
        QTest::newRow("speed as unsigned") << "hdlc" << 2 << Variant(quint8(5)) << warn("expected enumeration type") << "";
        QTest::newRow("device address 70000 refused, not cut")
            << "hdlc" << 9 << Variant(quint32(70000)) << warn("expected long unsigned type") << "";
        // Fits 16 bits, so the wider type does no harm. It lands in the last place of the
        // snapshot, which was 9.
        QTest::newRow("device address 16381") << "hdlc" << 9 << Variant(quint32(16381)) << none
                                              << "5 3 4 5 6 7 8 16381";
        // The third place changes from 4 to 7, although the reply is wider than the 8-bit member.
        QTest::newRow("window size 7 as long-unsigned") << "hdlc" << 4 << Variant(quint16(7)) << none
                                                        << "5 3 7 5 6 7 8 9";

        // An empty password is a value and not a failed read. It leaves two spaces in a row in the
        // snapshot, where 68 stood before.
        QTest::newRow("empty password P1") << "port" << 7 << Variant(QByteArray()) << none << "2 3 4 5 67  69 6a";
        QTest::newRow("device address as visible-string")
            << "port" << 6 << Variant(QStringLiteral("1")) << warn("expected octet string type") << "";
        QTest::newRow("baud as unsigned") << "port" << 3 << Variant(quint8(5)) << warn("expected enumeration type") << "";
    }
    void repliesRefusedWholeOrStored()
    {
        QFETCH(QString, kind);
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QStringList, warnings);
        QFETCH(QString, after);
        std::unique_ptr<IDlmsBaseObject> proxy = preset(kind);
        // Taken after the preset and before the reply, so a refused reply can be compared with it.
        // The log is also created after the preset, which keeps the signals of the preset replies
        // out of the counts below.
        const QString before = snapshotOf(proxy.get());
        SignalLog log(proxy.get());
        // Has to be announced before the reply is made, and QtTest fails the test if an announced
        // message does not come. The quotes are part of the text because the message is a QString
        // streamed into the warning.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(proxy.get(), ushort(attr), value);
        const bool stored = warnings.isEmpty();
        QCOMPARE(snapshotOf(proxy.get()), stored ? after : before);
        // The whole list is compared, so a second outcome or both kinds at once would fail too.
        QCOMPARE(log.outcomes(),
                 QStringList((stored ? QStringLiteral("readSuccess(%1)") : QStringLiteral("parseError(%1)")).arg(attr)));
        // The two attributes that are accepted but not parsed. They end in readSuccess like the
        // others but must not announce an update.
        const bool parsed = !(kind == QLatin1String("gprs") && attr == 4) && !(kind == QLatin1String("gsm") && attr == 7);
        QCOMPARE(log.updates().size(), stored && parsed ? 1 : 0);
    }

    void newProxiesAndCopies()
    {
        DlmsGSMDiagnostic gsm{DlmsObject(gsmDescription(), nullptr)};
        // A fresh GSM proxy does not start with zeros throughout: its status is 4. The leading
        // space is the empty operator name.
        QCOMPARE(snapshotOf(&gsm), QStringLiteral(" 4 0 0 0/0/0/0 ") + ProxyRobustness::text(DLMS::DateTime()));
        DlmsLocalPortSetup fresh{DlmsObject(portDescription(), nullptr)};
        QVERIFY(fresh.passP1().isEmpty() && fresh.passP2().isEmpty() && fresh.passW5().isEmpty());

        // Copies take every member; an assigned fresh proxy clears them.
        for (const char* kind : {"gprs", "gsm", "hdlc", "port"}) {
            std::unique_ptr<IDlmsBaseObject> proxy = preset(QString::fromLatin1(kind));
            const QString values = snapshotOf(proxy.get());
            std::unique_ptr<IDlmsBaseObject> copy;
            // The base pointer hides the type, and copying needs the concrete class, so the casts
            // find it. In each branch the copy is made first and the original is overwritten
            // afterwards; the other way round the copy would take the cleared members.
            if (auto* g = qobject_cast<DlmsGPRSModemSetup*>(proxy.get())) {
                copy.reset(new DlmsGPRSModemSetup(*g));
                DlmsGPRSModemSetup empty{DlmsObject(gprsDescription(), nullptr)};
                *g = empty;
            } else if (auto* d = qobject_cast<DlmsGSMDiagnostic*>(proxy.get())) {
                copy.reset(new DlmsGSMDiagnostic(*d));
                *d = gsm;
            } else if (auto* h = qobject_cast<DlmsHDLCSetup*>(proxy.get())) {
                copy.reset(new DlmsHDLCSetup(*h));
                DlmsHDLCSetup empty{DlmsObject(hdlcDescription(), nullptr)};
                *h = empty;
            } else if (auto* p = qobject_cast<DlmsLocalPortSetup*>(proxy.get())) {
                copy.reset(new DlmsLocalPortSetup(*p));
                *p = fresh;
            }
            // Compared after the original was overwritten, so the copy must hold its values on its
            // own.
            QCOMPARE(snapshotOf(copy.get()), values);
            QVERIFY2(snapshotOf(proxy.get()) != values, kind);
        }
    }

    // Both cell_info forms of the meter are read whole: the four elements of
    // version 0 and the seven of version 1, whose cell id passes 65535.
    void gsmDiagnosticRead()
    {
        MeterConnection c;
        SimObjects::addGsmDiagnostic(c.server, gsmName, 0);
        SimObjects::addGsmDiagnostic(c.server, gsm1Name, 1);
        QVERIFY(c.isValid() && c.identify());
        // Both proxies in this test are described alike except for the name. Which form of the
        // cell info arrives is therefore settled by the reply and its number of elements.
        DlmsGSMDiagnostic gsm{DlmsObject(gsmDescription(), c.core)};
        SignalLog log(&gsm);
        QVERIFY(run(gsm, [&] {
            return gsm.readOperatorName() && gsm.readStatus() && gsm.readCSAttachment() && gsm.readPSStatus()
                && gsm.readCellInfo() && gsm.readCaptureTime();
        }));
        // One outcome per request, in the order in which the requests were queued.
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(2)", "readSuccess(3)", "readSuccess(4)", "readSuccess(5)",
                                              "readSuccess(6)", "readSuccess(8)"}));
        QCOMPARE(snapshotOf(&gsm), QStringLiteral("SimTelecom 1 0 5 4660/22136/23/0 ")
                                       + ProxyRobustness::text(c.server.value(gsmName, 8).toCosemDateTime()));

        DlmsGSMDiagnostic longer{DlmsObject(gsmDescription(gsm1Name), c.core)};
        SignalLog longerLog(&longer);
        QVERIFY(run(longer, [&] { return longer.readCellInfo() && longer.readOperatorName(); }));
        QCOMPARE(longerLog.outcomes(), QStringList({"readSuccess(6)", "readSuccess(2)"}));
        const DlmsGSMDiagnostic::CellInfo& cell = longer.cellInfo();
        QCOMPARE(cell.elements, 7);
        // Needs more than 16 bits: cut, it would read 26513714 - 404 * 65536 = 37170.
        QCOMPARE(cell.cellId, quint32(26513714));
        QCOMPARE(cell.locationId, quint16(22136));
        QCOMPARE(cell.signalQuality, quint8(23));
        QCOMPARE(cell.mcc, quint16(250));
        QCOMPARE(cell.mnc, quint16(1));
        QCOMPARE(cell.channel, quint32(1850));
        QCOMPARE(longer.operatorName(), SimObjects::gsmOperator);
    }

    void hdlcSpeedWritten()
    {
        MeterConnection c;
        SimObjects::addHdlcSetup(c.server, hdlcName);
        QVERIFY(c.isValid() && c.identify());
        DlmsHDLCSetup hdlc{DlmsObject(hdlcDescription(), c.core)};
        SignalLog log(&hdlc);
        // The proxy has read nothing yet, so the write cannot rely on an earlier reply for the
        // type to send.
        QVERIFY(run(hdlc, [&] { return hdlc.writeCommSpeed(6); }));
        QCOMPARE(log.outcomes(), QStringList{"writeSuccess(2)"});
        // The write leaves the member; the meter got an enum.
        QCOMPARE(hdlc.commSpeed(), quint8(0));
        const SimDlmsServer::Request set = c.server.requests().last();
        QCOMPARE(set.service, SimDlmsServer::Service::Set);
        QCOMPARE(set.parameter, en(6));
        QVERIFY(run(hdlc, [&] {
            bool all = true;
            // The method is called before all is looked at. With the operands swapped, the first
            // refused read would keep the remaining ones from being queued.
            for (bool (DlmsHDLCSetup::*readOne)() :
                 {&DlmsHDLCSetup::readCommSpeed, &DlmsHDLCSetup::readWindowSizeTransmit,
                  &DlmsHDLCSetup::readWindowSizeReceive, &DlmsHDLCSetup::readMaxInfoFieldLengthTransmit,
                  &DlmsHDLCSetup::readMaxInfoFieldLengthReceive, &DlmsHDLCSetup::readInterOctetTimeOut,
                  &DlmsHDLCSetup::readInactivityTimeOut, &DlmsHDLCSetup::readDeviceAddress})
                all = (hdlc.*readOne)() && all;
            return all;
        }));
        // The speed is the 6 written above; the other numbers come from the simulated object.
        QCOMPARE(snapshotOf(&hdlc), QStringLiteral("6 1 1 128 128 25 120 17"));

        // Without write access nothing is sent.
        DlmsHDLCSetup readOnly{DlmsObject(hdlcDescription(1), c.core)};
        // The count is compared after a short wait, so that a request sent by mistake has time to
        // reach the meter and be seen.
        const int before = c.server.requests().size();
        QVERIFY(!readOnly.writeCommSpeed(5));
        QTest::qWait(100);
        QCOMPARE(c.server.requests().size(), before);
        QCOMPARE(c.server.value(hdlcName, 2), en(6));
    }

    // The passwords arrive whole, and neither a message nor a file of the
    // core holds them afterwards; the same for the PIN code written and read.
    void localPortPasswordsRead()
    {
        MeterConnection c;
        SimObjects::addLocalPortSetup(c.server, portName);
        SimObjects::addGprsModemSetup(c.server, gprsName);
        QVERIFY(c.isValid() && c.identify());
        // Taken once the connection stands, so what the core wrote while connecting is already in
        // it. The trap starts here too and sees the messages of the reads and writes that follow.
        const QByteArray filesBefore = writtenFiles();
        MessageTrap trap;
        DlmsLocalPortSetup port{DlmsObject(portDescription(), c.core)};
        SignalLog log(&port);
        QVERIFY(run(port, [&] { return port.readPassP1() && port.readPassP2() && port.readPassW5(); }));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(7)", "readSuccess(8)", "readSuccess(9)"}));
        QCOMPARE(log.updates(), QStringList({"updatePassP1", "updatePassP2", "updatePassW5"}));
        QCOMPARE(port.passP1(), SimObjects::localPortP1);
        QCOMPARE(port.passP2(), SimObjects::localPortP2);
        QCOMPARE(port.passW5(), SimObjects::localPortW5);

        DlmsGPRSModemSetup gprs{DlmsObject(gprsDescription(), c.core)};
        QVERIFY(run(gprs, [&] { return gprs.writePinCode(9157) && gprs.writeAPN("apn.example"); }));
        QCOMPARE(c.server.value(gprsName, 3), Variant(quint16(9157)));
        // A write does not set the member, so both values have to be read back before the getters
        // can show them.
        QVERIFY(run(gprs, [&] { return gprs.readPinCode() && gprs.readAPN(); }));
        QCOMPARE(gprs.pinCode(), quint16(9157));
        QCOMPARE(gprs.apn(), QByteArray("apn.example"));

        const QByteArray written = writtenFiles().mid(filesBefore.size());
        const QString messages = MessageTrap::all();
        // The last entry is the PIN code as the two bytes of a long-unsigned: 0x23 * 256 + 0xC5 =
        // 35 * 256 + 197 = 9157.
        for (const QByteArray& secret : {SimObjects::localPortP1, SimObjects::localPortP2, SimObjects::localPortW5,
                                         QByteArray::fromHex("23C5")}) {
            // Looks for the raw bytes and for the usual dump formats: hex in lower case, in upper
            // case, and in upper case with spaces between the bytes.
            for (const QByteArray& form : {secret, secret.toHex(), secret.toHex().toUpper(), secret.toHex(' ').toUpper()}) {
                QVERIFY2(!written.contains(form), form.constData());
                QVERIFY2(!messages.contains(QString::fromLatin1(form)), form.constData());
            }
        }
    }

    void modemSettingsWrittenAndRefused()
    {
        MeterConnection c;
        SimObjects::addGprsModemSetup(c.server, gprsName);
        QVERIFY(c.isValid() && c.identify());
        DlmsGPRSModemSetup gprs{DlmsObject(gprsDescription(), c.core)};
        // The first 3 is the attribute and the second the result code the meter answers with; both
        // come back in writeFail(3,3).
        c.server.refuseWrite(gprsName, 3, 3);
        SignalLog log(&gprs);
        QVERIFY(run(gprs, [&] { return gprs.writePinCode(1); }));
        QCOMPARE(log.outcomes(), QStringList{"writeFail(3,3)"});
        QCOMPARE(c.server.value(gprsName, 3), Variant(SimObjects::gprsPinCode));
        // PIN code goes out as long-unsigned.
        c.server.clearFaults();
        QVERIFY(run(gprs, [&] { return gprs.writePinCode(65535); }));
        QCOMPARE(c.server.value(gprsName, 3), Variant(quint16(65535)));
        // The meter's value of another type is refused, the member kept.
        c.server.setValue(gprsName, 3, Variant(quint32(70000)));
        // Drops the outcomes of the two writes, so that the comparison below sees the read alone.
        log.clear();
        QTest::ignoreMessage(QtWarningMsg, "\"expected integer type\"");
        QVERIFY(run(gprs, [&] { return gprs.readPinCode(); }));
        QCOMPARE(log.outcomes(), QStringList{"parseError(3)"});
        // Still the value of a fresh proxy: neither write touched the member, and the one reply
        // that was read did not fit.
        QCOMPARE(gprs.pinCode(), quint16(0));
    }
};

KALVIO_TEST(PortAndModemProxiesTest)
} // namespace PortModemTestData

#include "tst_PortAndModemProxiesTest.moc"
