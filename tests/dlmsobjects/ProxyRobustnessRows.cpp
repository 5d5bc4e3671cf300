// The first proxies' rows of the robustness table.

#include "DlmsAssociationLN.h"
#include "DlmsClock.h"
#include "DlmsData.h"
#include "DlmsDisconnectControl.h"
#include "DlmsProfileGeneric.h"
#include "DlmsRegister.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"

using namespace ProxyRobustness;
using namespace ProxyTest;
using DLMS::Variant;

namespace {

// A valid six-part logical name; the bad names in the rows are octet-strings of 5, 7 or 12 bytes.
Variant obis(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }

Dictionary::Object readable(quint16 classId, int lastAttribute, int version = 0)
{
    QMap<quint16, quint8> attributes;
    for (int i = 1; i <= lastAttribute; ++i)
        attributes.insert(quint16(i), 3);
    // The two empty arguments are there to reach version, which the profile and association rows
    // set to 1.
    return ProxyTest::describe(classId, DLMS::Obis(QStringLiteral("0.0.1.2.3.255")), attributes, {}, {}, version);
}

// The values after the year run from 5 to 9, all different, so swapping two of them would give
// another date-time.
Variant dateTime()
{
    return Variant(quint16(2026), quint8(5), quint8(6), quint8(7), quint8(8), quint8(9), quint8(0), qint16(-180),
                   quint8(0));
}

// 11 and 13 bytes are one short of and one past the 12-byte date-time. The visible-string does
// have 12 characters, so its type alone must get it refused.
const Values wrongDateTimes = {
    {"octet-string of 11", Variant(QByteArray(11, '\1'))},
    {"octet-string of 13", Variant(QByteArray(13, '\1'))},
    {"visible-string of 12", Variant(QStringLiteral("202605060708"))},
    {"structure", s({Variant(quint16(2026))})},
};

// The parts are Variants rather than numbers so that a row can put a wrong type in one place and
// keep the rest valid.
Variant captureObject(const Variant& classId, const Variant& name, const Variant& attribute = Variant(qint8(2)))
{
    return s({classId, name, attribute, Variant(quint16(0))});
}

// The access rights are a structure of two arrays, attribute items and method items. Once stored,
// the defaults read " a2=3() m1=1" in associationSnapshot(): attribute 2 with mode 3 and no
// selectors, method 1 with mode 1. Passing selectors 1 and 2 turns the first part into "
// a2=3(1,2)".
Variant objectListElement(const Variant& name, const Variant& methodAccess = e(1),
                          const Variant& selectors = Variant())
{
    return s({Variant(quint16(3)), Variant(quint8(0)), name,
              s({a({s({Variant(qint8(2)), e(3), selectors})}), a({s({Variant(qint8(1)), methodAccess})})})});
}

Variant contextInfo(const Variant& last = Variant(QByteArray("k")))
{
    QBitArray bits(24);
    // A single bit set off-centre shows the bit order: read backwards, bit 3 of 24 would land at
    // 20.
    bits.setBit(3);
    return s({Variant(bits), Variant(quint16(1024)), Variant(quint16(512)), Variant(quint8(6)), Variant(qint8(0)),
              last});
}

// The row names no bad replies of its own. The snapshot includes the value's type, so the same
// number in another type still counts as a change.
[[maybe_unused]] const int data = add({"DlmsData", readable(1, 2), [](const DlmsObject& o) { return new DlmsData(o); },
                      [](IDlmsBaseObject* p) { return text(static_cast<DlmsData*>(p)->value()); },
                      {{2, Variant(quint8(5)), {}}}});

// Attribute 3 takes a structure of exactly an integer and an enum. The large scaler, 5000000000,
// is a multiple of 256, so cut to eight bits it would pass as scaler 0.
[[maybe_unused]] const int reg = add(
    {"DlmsRegister", readable(3, 3), [](const DlmsObject& o) { return new DlmsRegister(o); },
     [](IDlmsBaseObject* p) {
         auto* r = static_cast<DlmsRegister*>(p);
         // Value, scaler and unit share one text, so a refused attribute 3 that disturbs the value
         // is noticed too.
         return text(r->value()) + QStringLiteral(" %1 %2").arg(r->scaler()).arg(r->unit());
     },
     {{2, Variant(quint32(7)), {}},
      {3,
       s({Variant(qint8(-3)), e(30)}),
       {{"scaler as enum", s({e(1), e(30)})},
        {"unit as unsigned", s({Variant(qint8(-3)), Variant(quint8(30))})},
        {"structure of 3", s({Variant(qint8(-3)), e(30), e(1)})},
        {"array of 2", a({Variant(qint8(-3)), e(30)})},
        {"scaler too large", s({Variant(qint64(5000000000ll)), e(30)})},
        {"nested structure as scaler", s({s({Variant(qint8(1))}), e(30)})}}}}});

// Some bad values test range rather than type: for attribute 3, 70000 is past the 16-bit limit of
// 32767, and for attribute 7, 300 would turn into 44 if cut to eight bits. Attribute 8 wants a
// boolean and refuses enum 1, while attribute 9 wants an enum and refuses unsigned 1.
[[maybe_unused]] const int clock = add(
    {"DlmsClock", readable(8, 9), [](const DlmsObject& o) { return new DlmsClock(o); },
     [](IDlmsBaseObject* p) {
         auto* c = static_cast<DlmsClock*>(p);
         return QStringList({text(c->time()), QString::number(c->timeZone()), QString::number(c->status()),
                             text(c->daylightSavingsBegin()), text(c->daylightSavingsEnd()),
                             QString::number(c->daylightSavingsDeviation()),
                             QString::number(c->daylightSavingsEnabled()), QString::number(c->clockBase())})
             .join(QLatin1Char('|'));
     },
     {{2, dateTime(), wrongDateTimes},
      {3,
       Variant(qint16(-180)),
       {{"enum", e(1)}, {"double-long too large", Variant(qint32(70000))}, {"octet-string", Variant(QByteArray("\1\2"))}}},
      {4, Variant(quint8(8)), {{"enum", e(8)}, {"negative", Variant(qint8(-1))}, {"boolean", Variant(true)}}},
      {5, dateTime(), wrongDateTimes},
      {6, dateTime(), wrongDateTimes},
      {7, Variant(qint8(60)), {{"long 300", Variant(qint16(300))}, {"boolean", Variant(true)}}},
      {8, Variant(true), {{"unsigned 1", Variant(quint8(1))}, {"enum", e(1)}}},
      {9, e(1), {{"unsigned 1", Variant(quint8(1))}, {"null-data", Variant()}}}}});

// 133 is above 127, so a parser reading the enum as a signed byte would get -123. The structure
// holding one enum checks that a lone element is not unwrapped.
[[maybe_unused]] const int disconnect = add(
    {"DlmsDisconnectControl", readable(70, 4), [](const DlmsObject& o) { return new DlmsDisconnectControl(o); },
     [](IDlmsBaseObject* p) {
         auto* d = static_cast<DlmsDisconnectControl*>(p);
         return QStringLiteral("%1 %2 %3").arg(d->stateRelay()).arg(d->controlState()).arg(d->controlMode());
     },
     {{2, Variant(true), {{"enum 1", e(1)}, {"unsigned 1", Variant(quint8(1))}}},
      {3, e(2), {{"double-long 1", Variant(qint32(1))}, {"boolean", Variant(true)}}},
      {4, e(133), {{"unsigned 133", Variant(quint8(133))}, {"structure of an enum", s({e(1)})}}}}});

// Each buffer row and capture object adds a part, followed by five fixed ones, so a list that is
// cut short or half replaced changes the text.
QString profileSnapshot(IDlmsBaseObject* p)
{
    auto* g = static_cast<DlmsProfileGeneric*>(p);
    QStringList parts;
    for (const Variant& row : g->buffer())
        parts << text(row);
    for (const DLMS::CaptureObject& c : g->captureObjects())
        parts << text(c);
    parts << QString::number(g->capturePeriod()) << QString::number(g->sortMethod()) << text(g->sortObject())
          << QString::number(g->entriesInUse()) << QString::number(g->profileEntries());
    return parts.join(QLatin1Char('|'));
}

// The first case puts a valid element before the broken one, so a parser that fills its list while
// reading would leave a trace. The class id bytes need the explicit length 2, because the leading
// zero would otherwise end the C string. The last case is a valid capture object without the array
// around it.
const Values wrongCaptureObjects = {
    {"logical name of 5 bytes", a({captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255")),
                                   captureObject(Variant(quint16(3)), Variant(QByteArray(5, '\1')))})},
    {"structure of 3", a({s({Variant(quint16(8)), obis("0.0.1.0.0.255"), Variant(qint8(2))})})},
    {"class id as octet-string", a({captureObject(Variant(QByteArray("\0\x08", 2)), obis("0.0.1.0.0.255"))})},
    {"attribute as enum", a({captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255"), e(2))})},
    {"element not a structure", a({Variant(quint16(8))})},
    {"structure instead of array", captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255"))},
};

// For attributes sent as 32-bit numbers. The low 32 bits of 2^40 are zero, so cutting it would
// give 0, and -1 would become 4294967295. The octet-string is as wide as the number, but its type
// is wrong.
const Values wrongNumbers = {
    {"enum", e(1)}, {"negative integer", Variant(qint8(-1))}, {"too large", Variant(quint64(1ull << 40))},
    {"octet-string", Variant(QByteArray(4, '\1'))}};

// With attribute 8 described, attribute 6 is the sort object, so a plain number is refused there.
// It wants a single capture object and refuses one inside an array; attribute 3 is the other way
// round.
[[maybe_unused]] const int profile = add(
    {"DlmsProfileGeneric", readable(7, 8, 1), [](const DlmsObject& o) { return new DlmsProfileGeneric(o); },
     profileSnapshot,
     {{2, a({s({dateTime(), Variant(quint32(1))}), s({dateTime(), Variant(quint32(2))})}),
       {{"structure", s({Variant(quint32(1))})}, {"null-data", Variant()}}},
      {3, a({captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255")),
             captureObject(Variant(quint16(3)), obis("1.0.1.8.0.255"))}),
       wrongCaptureObjects},
      {4, Variant(quint32(900)), wrongNumbers},
      {5, e(2), {{"unsigned", Variant(quint8(2))}, {"boolean", Variant(false)}}},
      {6, captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255")),
       {{"logical name of 7 bytes", captureObject(Variant(quint16(8)), Variant(QByteArray(7, '\1')))},
        {"array", a({captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255"))})},
        {"number", Variant(quint32(5))}}},
      {7, Variant(quint32(10)), wrongNumbers},
      {8, Variant(quint32(100)), wrongNumbers}}});

// Without attribute 8, entries in use is attribute 6: a sort object there is wrong.
[[maybe_unused]] const int shortProfile = add(
    {"DlmsProfileGeneric without attribute 8", readable(7, 7, 1),
     [](const DlmsObject& o) { return new DlmsProfileGeneric(o); }, profileSnapshot,
     {{6, Variant(quint32(10)),
       {{"capture object", captureObject(Variant(quint16(8)), obis("0.0.1.0.0.255"))}, {"enum", e(1)}}},
      {7, Variant(quint32(100)), wrongNumbers}}});

// Both names are written as raw hex and as seven numbers, because attributes 4 and 6 accept either
// form and a refused reply must leave both untouched.
QString associationSnapshot(IDlmsBaseObject* p)
{
    auto* l = static_cast<DlmsAssociationLN*>(p);
    QStringList parts;
    for (const DlmsAssociationLN::ObjectListElement& o : l->objectList()) {
        QString item = QStringLiteral("%1/%2/%3:").arg(o.classId).arg(o.version).arg(o.logicalName.toString());
        for (const auto& access : o.attributeAccessItems) {
            QStringList selectors;
            for (quint8 selector : access.accessSelectors)
                selectors << QString::number(selector);
            item += QStringLiteral(" a%1=%2(%3)").arg(access.attributeId).arg(access.accessMode).arg(selectors.join(','));
        }
        for (const auto& access : o.methodAccessItems)
            item += QStringLiteral(" m%1=%2").arg(access.methodId).arg(access.accessMode);
        parts << item;
    }
    const auto name = [](const DlmsAssociationLN::NameStruct& n) {
        return QStringLiteral("%1.%2.%3.%4.%5.%6.%7")
            .arg(n.jointIsoCtt).arg(n.country).arg(n.countryName).arg(n.identifiedOrganization).arg(n.dlmsUa)
            .arg(n.group).arg(n.id);
    };
    const DlmsAssociationLN::ContextInfo& c = l->contextInfo();
    QString bits;
    // Clear bits are printed as well as set ones, so a change in the array's length also shows.
    for (int i = 0; i < c.conformance.size(); ++i)
        bits += c.conformance.testBit(i) ? '1' : '0';
    parts << QStringLiteral("%1,%2").arg(l->associatedPartnersId().clientSap).arg(l->associatedPartnersId().serverSap)
          << QString::fromLatin1(l->applicationContextName().toHex()) << name(l->applicationContextNameStruct())
          << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(bits).arg(c.maxReceivePduSize).arg(c.maxSendPduSize).arg(c.dlmsVersionNumber)
                 .arg(c.qualityOfService).arg(QString::fromLatin1(c.cypheringInfo.toHex()))
          << QString::fromLatin1(l->authenticationMechanismName().toHex()) << name(l->authenticationMechanismNameStruct())
          << QString::fromLatin1(l->secret().toHex()) << QString::number(l->associationStatus())
          << l->securitySetupReference().toString();
    return parts.join(QLatin1Char('|'));
}

// The third number is sent in 16 bits because 756 does not fit a byte.
const Variant nameStruct = s({Variant(quint8(2)), Variant(quint8(16)), Variant(quint16(756)), Variant(quint8(5)),
                              Variant(quint8(8)), Variant(quint8(1)), Variant(quint8(1))});

// Listed under both good forms of attributes 4 and 6, so these must be refused whichever form came
// before. In the second case six valid numbers precede the boolean, so storing fields one by one
// would show. Cut to 16 bits, 70000 would pass as 4464.
const Values wrongNames = {
    {"structure of 6 numbers", s({Variant(quint8(2)), Variant(quint8(16)), Variant(quint16(756)), Variant(quint8(5)),
                                  Variant(quint8(8)), Variant(quint8(1))})},
    {"structure with a boolean", s({Variant(quint8(2)), Variant(quint8(16)), Variant(quint16(756)),
                                    Variant(quint8(5)), Variant(quint8(8)), Variant(quint8(1)), Variant(true)})},
    {"country name too large", s({Variant(quint8(2)), Variant(quint8(16)), Variant(qint32(70000)), Variant(quint8(5)),
                                  Variant(quint8(8)), Variant(quint8(1)), Variant(quint8(1))})},
    {"visible-string", Variant(QStringLiteral("name"))},
};

// Attributes 4 and 6 appear twice because an entry holds one good reply and each of them accepts
// an octet-string and a structure. The bad object lists fail at different depths, from the missing
// outer array down to a single selector. "Structure of 5" takes the first five elements of a good
// reply and wraps them as a structure again. For attribute 9, 12 bytes would hold two whole names,
// so a parser must check the exact length and not just read the first six.
[[maybe_unused]] const int association = add(
    {"DlmsAssociationLN", readable(15, 9, 1), [](const DlmsObject& o) { return new DlmsAssociationLN(o); },
     associationSnapshot,
     {{2, a({objectListElement(obis("1.0.1.8.0.255"), e(1), a({Variant(qint8(1)), Variant(qint8(2))})),
             objectListElement(obis("1.0.2.8.0.255"))}),
       {{"logical name of 5 bytes", a({objectListElement(obis("1.0.1.8.0.255")),
                                       objectListElement(Variant(QByteArray(5, '\1')))})},
        {"method access as unsigned", a({objectListElement(obis("1.0.1.8.0.255"), Variant(quint8(1)))})},
        {"selector as boolean", a({objectListElement(obis("1.0.1.8.0.255"), e(1), a({Variant(true)}))})},
        {"selectors as structure", a({objectListElement(obis("1.0.1.8.0.255"), e(1), s({Variant(qint8(1))}))})},
        {"element of 3", a({s({Variant(quint16(3)), Variant(quint8(0)), obis("1.0.1.8.0.255")})})},
        {"access rights of 3", a({s({Variant(quint16(3)), Variant(quint8(0)), obis("1.0.1.8.0.255"),
                                     s({a({}), a({}), a({})})})})},
        {"class id too large", a({s({Variant(qint32(70000)), Variant(quint8(0)), obis("1.0.1.8.0.255"),
                                     s({a({}), a({})})})})},
        {"structure instead of array", objectListElement(obis("1.0.1.8.0.255"))}}},
      {3, s({Variant(qint8(16)), Variant(quint16(1))}),
       {{"structure of 1", s({Variant(qint8(16))})},
        {"octet-string partner", s({Variant(QByteArray("\x10")), Variant(quint16(1))})},
        {"server SAP too large", s({Variant(qint8(16)), Variant(quint32(70000))})}}},
      {4, Variant(QByteArray::fromHex("60857405080101")), wrongNames},
      {4, nameStruct, wrongNames},
      {5, contextInfo(),
       {{"conformance as octet-string", s({Variant(QByteArray(3, '\0')), Variant(quint16(1024)), Variant(quint16(512)),
                                           Variant(quint8(6)), Variant(qint8(0)), Variant()})},
        {"cyphering info as boolean", contextInfo(Variant(true))},
        {"structure of 5", Variant(contextInfo().elements().mid(0, 5), true)},
        {"PDU size too large", s({contextInfo().elements().at(0), Variant(quint32(70000)), Variant(quint16(512)),
                                  Variant(quint8(6)), Variant(qint8(0)), Variant()})}}},
      {6, Variant(QByteArray::fromHex("60857405080202")), wrongNames},
      {6, nameStruct, wrongNames},
      {7, Variant(QByteArray("secret")), {{"visible-string", Variant(QStringLiteral("secret"))}, {"null-data", Variant()}}},
      {8, e(2), {{"unsigned", Variant(quint8(2))}}},
      {9, obis("0.0.43.0.0.255"),
       {{"octet-string of 12", Variant(QByteArray(12, '\1'))}, {"octet-string of 5", Variant(QByteArray(5, '\1'))}}}}});

} // namespace
