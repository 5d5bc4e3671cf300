// Robustness rows of the GPRS modem setup, GSM diagnostic, HDLC setup and
// local port setup proxies.

#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsHDLCSetup.h"
#include "DlmsLocalPortSetup.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"

using DLMS::Variant;
using ProxyTest::describe;

namespace PortModemTestData {

namespace {

// Hex keeps zero bytes and bytes outside ASCII visible in a snapshot: the two bytes 00 and FF read
// as 00ff, so a value cut at its zero byte gives a different text.
QString hexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

} // namespace

// One snapshot function serves the four tables of this file. Each qobject_cast gives null for a
// proxy of another class, so the matching branch decides which getters are read. An attribute
// whose getter is not in its branch can change without the text showing it.
QString snapshotOf(IDlmsBaseObject* proxy)
{
    if (auto* g = qobject_cast<DlmsGPRSModemSetup*>(proxy))
        return QStringLiteral("%1 %2").arg(hexOf(g->apn())).arg(g->pinCode());
    if (auto* d = qobject_cast<DlmsGSMDiagnostic*>(proxy)) {
        const DlmsGSMDiagnostic::CellInfo& c = d->cellInfo();
        // Every arg call fills the lowest-numbered marker still left, so the calls must keep the
        // order of the markers. The capture time goes through the shared text() because it is a
        // Variant-like value and not a plain number.
        return QStringLiteral("%1 %2 %3 %4 %5/%6/%7/%8 %9")
            .arg(d->operatorName())
            .arg(d->status())
            .arg(d->csAttachment())
            .arg(d->psStatus())
            .arg(c.cellId)
            .arg(c.locationId)
            .arg(c.signalQuality)
            .arg(c.ber)
            .arg(ProxyRobustness::text(d->captureTime()));
    }
    if (auto* h = qobject_cast<DlmsHDLCSetup*>(proxy))
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(h->commSpeed())
            .arg(h->windowSizeTransmit())
            .arg(h->windowSizeReceive())
            .arg(h->maxInfoFieldLengthTransmit())
            .arg(h->maxInfoFieldLengthReceive())
            .arg(h->interOctetTimeOut())
            .arg(h->inactivityTimeOut())
            .arg(h->deviceAddress());
    if (auto* p = qobject_cast<DlmsLocalPortSetup*>(proxy))
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(p->defaultMode())
            .arg(p->defaultBaud())
            .arg(p->propBaud())
            .arg(p->responseTime())
            .arg(hexOf(p->deviceAddress()), hexOf(p->passP1()), hexOf(p->passP2()), hexOf(p->passW5()));
    // A proxy of a class without a branch above ends here with an empty text, in which no change
    // of a value can show.
    return QString();
}

} // namespace PortModemTestData

namespace ProxyRowsPorts {

// Objects at namespace scope in one source file are initialised in the order they are written.
// This name and the sample constants below must therefore stay above the tables that read them.
const DLMS::Obis name(QStringLiteral("0.0.25.4.0.255"));

// Attributes 1 to last readable, those given with their own access.
QMap<quint16, quint8> attributes(int last, const QMap<quint16, quint8>& access = {})
{
    QMap<quint16, quint8> result;
    // The bound is inclusive, and a number missing from access falls back to 1. For the modem
    // setup, last 4 with {2, 3} and {3, 3} gives 1:1, 2:3, 3:3, 4:1. An entry above last would be
    // ignored.
    for (int i = 1; i <= last; ++i)
        result.insert(quint16(i), access.value(quint16(i), 1));
    return result;
}

// The robustness table: the good reply of each attribute and the shapes
// that must be refused whole.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant en(quint8 v) { return Variant(v, true); }
// The fields are Variants and not numbers so that a row can spoil one of them, by type or by size,
// and keep the count of four right.
Variant cell(const Variant& id, const Variant& location, const Variant& quality, const Variant& ber)
{
    return st({id, location, quality, ber});
}
const Variant captured(quint16(2026), quint8(12), quint8(13), quint8(11), quint8(45), quint8(0), quint8(0),
                       qint16(-180), quint8(0));
// The two 16-bit numbers are 0x1234 and 0x5678, so swapped fields or swapped bytes would show in
// the snapshot.
const Variant gsmGoodCell = cell(Variant(quint16(4660)), Variant(quint16(22136)), Variant(quint8(23)), Variant(quint8(0)));

// The table is registered as a side effect of initialising this int, before main's tests can use
// it; the value itself is not read. The explicit length 10 keeps the zero byte and the x after it,
// which a plain C string would lose. 70000 does not fit 16 bits.
[[maybe_unused]] const int portRows = ProxyRobustness::add(
    {"DlmsGPRSModemSetup", describe(45, name, attributes(4, {{2, 3}, {3, 3}})),
     [](const DlmsObject& o) { return new DlmsGPRSModemSetup(o); }, PortModemTestData::snapshotOf,
     {{2, Variant(QByteArray("internet\0x", 10)), {{"visible-string", Variant(QStringLiteral("apn"))}}},
      {3, Variant(quint16(4071)), {{"70000", Variant(quint32(70000))}, {"enum", en(3)}, {"-1", Variant(qint32(-1))}}}}});
// The enum rows offer the same kind of number as a plain unsigned, long or boolean, so only the
// type differs. In the cell rows one thing is off at a time: the element count, a quality of 300
// that exceeds 8 bits, the type of ber, or an array in place of the structure.
[[maybe_unused]] const int gsmRows = ProxyRobustness::add(
    {"DlmsGSMDiagnostic", describe(47, name, attributes(8)), [](const DlmsObject& o) { return new DlmsGSMDiagnostic(o); }, PortModemTestData::snapshotOf,
     {{2, Variant(QStringLiteral("SimTelecom")), {{"octet-string", Variant(QByteArray("op"))}}},
      {3, en(1), {{"unsigned", Variant(quint8(1))}}},
      {4, en(1), {{"long", Variant(qint16(1))}}},
      {5, en(5), {{"boolean", Variant(true)}}},
      {6, gsmGoodCell,
       {{"six elements", st({Variant(quint32(1)), Variant(quint16(2)), Variant(quint8(3)), Variant(quint8(4)),
                             Variant(quint16(250)), Variant(quint16(1))})},
        {"seven elements, channel as octet-string",
         st({Variant(quint32(1)), Variant(quint16(2)), Variant(quint8(3)), Variant(quint8(4)), Variant(quint16(250)),
             Variant(quint16(1)), Variant(QByteArray("1"))})},
        {"quality 300", cell(Variant(quint16(1)), Variant(quint16(1)), Variant(quint16(300)), Variant(quint8(1)))},
        {"ber as octet-string", cell(Variant(quint16(1)), Variant(quint16(1)), Variant(quint8(1)), Variant(QByteArray("1")))},
        {"array", Variant(QVector<Variant>{Variant(quint16(1)), Variant(quint16(1)), Variant(quint8(1)), Variant(quint8(1))})}}},
      {8, captured, {{"11 bytes", Variant(QByteArray(11, '\1'))}, {"visible-string", Variant(QStringLiteral("2026"))}}}}});
// Size is judged by value and not by the width of the type: 128 is a good reply as a 32-bit
// number, while 256 for attribute 4 and 65536 for attribute 5 are refused.
[[maybe_unused]] const int hdlcRows = ProxyRobustness::add(
    {"DlmsHDLCSetup", describe(23, name, attributes(9, {{2, 3}})), [](const DlmsObject& o) { return new DlmsHDLCSetup(o); }, PortModemTestData::snapshotOf,
     {{2, en(6), {{"unsigned 5", Variant(quint8(5))}}},
      {3, Variant(quint8(7)), {{"300", Variant(quint16(300))}, {"enum", en(1)}}},
      {4, Variant(quint16(7)), {{"256", Variant(quint32(256))}, {"-1 as long", Variant(qint16(-1))}}},
      {5, Variant(quint16(2030)), {{"65536", Variant(quint32(65536))}}},
      {6, Variant(quint32(128)), {{"octet-string", Variant(QByteArray("\0\x80", 2))}}},
      {7, Variant(quint8(25)), {{"float 2.5", Variant(2.5)}}},
      {8, Variant(quint16(120)), {{"boolean", Variant(true)}}},
      {9, Variant(quint16(0x3FFD)), {{"70000", Variant(quint32(70000))}}}}});
[[maybe_unused]] const int localPortRows = ProxyRobustness::add(
    {"DlmsLocalPortSetup", describe(19, name, attributes(9)), [](const DlmsObject& o) { return new DlmsLocalPortSetup(o); },
     PortModemTestData::snapshotOf,
     {{2, en(2), {{"unsigned", Variant(quint8(2))}}},
      {3, en(6), {{"long-unsigned", Variant(quint16(6))}}},
      {4, en(9), {{"octet-string", Variant(QByteArray("\x09"))}}},
      {5, en(1), {{"boolean", Variant(false)}}},
      {6, Variant(QByteArray("\0\xFF", 2)), {{"visible-string", Variant(QStringLiteral("1"))}}},
      {7, Variant(QByteArray("\0p1", 3)), {{"visible-string", Variant(QStringLiteral("p1"))}}},
      {8, Variant(QByteArray("p2")), {{"bit-string", Variant(QBitArray(8, true))}}},
      {9, Variant(QByteArray("w5")), {{"null-data", Variant()}}}}});

} // namespace ProxyRowsPorts
