// Robustness rows of the image transfer proxies and of the setup proxies
// that reach the head end.

#include "DlmsImageTransfer.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "DlmsPushSetup.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"

using namespace ProxyRobustness;
using DLMS::Variant;

namespace ProxyRowsSetups {

// The flag is what separates this from ar() below: the same elements become a structure here and
// an array there. Rows use that to offer the right contents in the wrong container.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant en(quint8 v) { return Variant(v, true); }

// Builds the dictionary entry that a proxy is created from. The version defaults to 0; the push
// table passes 1, because its rows describe the version 1 shapes.
Dictionary::Object readableUpTo(quint16 classId, int lastAttribute, int version = 0)
{
    QMap<quint16, quint8> attributes;
    // The bound is inclusive, and each attribute gets access 3: lastAttribute 7 gives the keys 1
    // to 7.
    for (int i = 1; i <= lastAttribute; ++i)
        attributes.insert(quint16(i), 3);
    return ProxyTest::describe(classId, DLMS::Obis(QStringLiteral("0.0.1.2.3.255")), attributes, {}, {}, version);
}

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }

// The cast is unchecked, so this function may be paired only with a row whose factory makes a
// DlmsImageTransfer. The same holds for the other snapshots in this namespace.
QString imageSnapshot(IDlmsBaseObject* p)
{
    auto* i = static_cast<DlmsImageTransfer*>(p);
    QString bits;
    // One character per bit keeps the length visible as well as the values: the nine set bits of
    // the good reply give nine 1s, which padding to whole bytes would change.
    for (int n = 0; n < i->blocksStatus().size(); ++n)
        bits += i->blocksStatus().testBit(n) ? '1' : '0';
    QStringList parts{QString::number(i->blockSize()), bits, QString::number(i->firstNotTransferredBlockNumber()),
                      QString::number(i->enabled()), QString::number(i->status())};
    // Each entry adds its own part, so a list that grew or shrank shows too. The good reply gives
    // 4096/696d67/736967 and then 1/00ff/ with nothing after the last slash, for the empty
    // signature.
    for (const DlmsImageTransfer::ActivateInfo& a : i->activateInfo())
        parts << QStringLiteral("%1/%2/%3").arg(a.size).arg(hex(a.identification), hex(a.signature));
    return parts.join(QLatin1Char('|'));
}

// A good element always comes first and the caller's fields form the second. A spoiled field is
// thus met after one valid element, which checks that a partly read list is not kept.
Variant activateInfo(const Variant& size, const Variant& identification, const Variant& signature)
{
    return ar({st({Variant(quint32(4096)), Variant(QByteArray("img")), Variant(QByteArray("sig"))}),
               st({size, identification, signature})});
}

// The bit string has nine bits so that its length is not a whole number of bytes. 1 shifted by 32
// is 4294967296, the first value that 32 bits can't hold, and the block size row goes further with
// a shift of 33. The last two shapes have a two-field element and a lone structure without the
// enclosing array.
[[maybe_unused]] const int image = add(
    {"DlmsImageTransfer", readableUpTo(18, 7), [](const DlmsObject& o) { return new DlmsImageTransfer(o); },
     imageSnapshot,
     {{2, Variant(quint32(256)), {{"too large", Variant(quint64(1) << 33)}, {"negative", Variant(qint8(-1))}}},
      {3, Variant(QBitArray(9, true)), {{"octet-string", Variant(QByteArray("\xFF"))}, {"boolean", Variant(true)}}},
      {4, Variant(quint32(57)), {{"null-data", Variant()}, {"enum", en(1)}}},
      {5, Variant(true), {{"unsigned 1", Variant(quint8(1))}}},
      {6, en(3), {{"unsigned 3", Variant(quint8(3))}}},
      {7, activateInfo(Variant(quint32(1)), Variant(QByteArray("\0\xFF", 2)), Variant(QByteArray())),
       {{"signature visible-string",
         activateInfo(Variant(quint32(1)), Variant(QByteArray("a")), Variant(QStringLiteral("s")))},
        {"size as octet-string", activateInfo(Variant(QByteArray("1")), Variant(QByteArray()), Variant(QByteArray()))},
        {"size too large", activateInfo(Variant(quint64(1) << 32), Variant(QByteArray()), Variant(QByteArray()))},
        {"element of 2", ar({st({Variant(quint32(1)), Variant(QByteArray())})})},
        {"structure", st({Variant(quint32(1)), Variant(QByteArray()), Variant(QByteArray())})}}}}});

QString extendSnapshot(IDlmsBaseObject* p)
{
    auto* x = static_cast<DlmsImageTransferQuarnExtend*>(p);
    // Copies the whole raw record into hex, zero bytes included, because the length is taken from
    // the container and not from a terminator.
    const auto record = [](const DlmsImageTransferQuarnExtend::FirmwareVersion& f) {
        return hex(QByteArray(reinterpret_cast<const char*>(f.bytes.data()), int(f.bytes.size())));
    };
    const DlmsImageTransferQuarnExtend::SwitchStatus s = x->lastSwitchStatus();
    return QStringList({record(x->loadedFirmware()), record(x->currentFirmware()),
                        QStringLiteral("%1 %2 %3").arg(s.type).arg(s.status).arg(text(s.time)),
                        x->bootloaderVersion()})
        .join(QLatin1Char('|'));
}

const Variant switchTime(quint16(2026), quint8(11), quint8(30), quint8(10), quint8(0), quint8(0), quint8(0),
                         qint16(-180), quint8(0));
// Good records are 17 bytes long. These shapes are one byte short, one byte long, and of the right
// length but the wrong type, so neither a length check nor a type check alone is enough.
const Values wrongRecords = {{"16 bytes", Variant(QByteArray(16, '\2'))},
                             {"18 bytes", Variant(QByteArray(18, '\2'))},
                             {"visible-string of 17", Variant(QString(17, QLatin1Char('a')))}};

// Rows start at attribute 8, and extendSnapshot reads just the values of 8 to 11. The two good
// records differ in their first byte, 02 and 03, so a reply stored in the other record's place
// would show.
[[maybe_unused]] const int extend = add(
    {"DlmsImageTransferQuarnExtend", readableUpTo(18, 11),
     [](const DlmsObject& o) { return new DlmsImageTransferQuarnExtend(o); }, extendSnapshot,
     {{8, Variant(QByteArray::fromHex("0200100000c80000000000000005010000")), wrongRecords},
      {9, Variant(QByteArray::fromHex("0300100000c80000000000000005010000")), wrongRecords},
      {10, st({en(2), en(0), switchTime}),
       {{"time of 11 bytes", st({en(2), en(0), Variant(QByteArray(11, '\1'))})},
        {"type unsigned", st({Variant(quint8(2)), en(0), switchTime})},
        {"structure of 2", st({en(2), en(0)})}}},
      {11, Variant(quint32(2001015)),
       {{"too large", Variant(quint64(1) << 32)}, {"visible-string", Variant(QStringLiteral("2.1.15"))},
        {"null-data", Variant()}}}}});

// Nested values are turned back into Variants by the proxy's own encoders and then into text,
// which saves walking each level here. The snapshot is therefore only as complete as those
// encoders: a field they leave out is not compared.
QString pushSnapshot(IDlmsBaseObject* p)
{
    auto* x = static_cast<DlmsPushSetup*>(p);
    QStringList parts;
    Variant list;
    x->encodePushObjectList(x->pushObjectList(), &list);
    parts << text(list);
    Variant protection;
    DlmsPushSetup::encodeProtectionParameters(x->pushProtectionParameters(), &protection);
    parts << text(protection);
    const auto& d = x->sendDestinationAndMethod();
    parts << QStringLiteral("%1 %2 %3").arg(d.transportService).arg(d.destination).arg(d.message);
    // Each window adds one part, start and end joined by a dash, so the number of parts follows
    // the length of the list.
    for (const auto& w : x->communicationWindow())
        parts << text(w.startTime) + QLatin1Char('-') + text(w.endTime);
    const auto& r = x->repetitionDelay();
    parts << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(x->randomisationStartInterval()).arg(x->numberOfRetries()).arg(r.minimum).arg(r.exponent)
                 .arg(r.maximum).arg(r.structured).arg(x->pushClientSap()).arg(x->pushOperationMethod())
          << x->portReference() << text(x->confirmationParameters().confirmationStartDate)
          << QString::number(x->confirmationParameters().confirmationInterval) << text(x->lastConfirmationDateTime());
    return parts.join(QLatin1Char('|'));
}

const Variant pushTime(quint16(2026), quint8(12), quint8(1), quint8(0), quint8(0), quint8(0), quint8(0), qint16(-180),
                       quint8(0));
Variant pushName() { return Variant(QByteArray::fromHex("0100630100ff")); }
// The first four fields are fixed and valid; only restriction and columns vary. A row that spoils
// another field, such as attribute index 300, has to spell out all six elements.
Variant pushDefinition(const Variant& restriction, const Variant& columns)
{
    return st({Variant(quint16(7)), pushName(), Variant(qint8(2)), Variant(quint16(0)), restriction, columns});
}
// Wraps the key info as the fifth option of a single protection element. The shape with four
// options leaves this field out and so is written by hand in the table.
Variant protectionElement(const Variant& keyInfo)
{
    return ar({st({en(1), st({Variant(QByteArray("t")), Variant(QByteArray("\0\xff", 2)), Variant(QByteArray()),
                              Variant(QByteArray()), keyInfo})})});
}

// Restriction type 2 carries a pair, here 1 to 9, while type 0 goes with null data. Columns must
// be an array even when there are none, hence the refused null. Index 300 is sent as a 16-bit
// number but exceeds 8 bits. Attribute 8 takes the six bytes of a logical name, so five bytes or
// its dotted text are refused.
[[maybe_unused]] const int push = add(
    {"DlmsPushSetup", readableUpTo(40, 13, 1), [](const DlmsObject& o) { return new DlmsPushSetup(o); }, pushSnapshot,
     {{2, ar({pushDefinition(st({en(2), st({Variant(quint32(1)), Variant(quint32(9))})}), ar({}))}),
       {{"restriction type 3", ar({pushDefinition(st({en(3), Variant()}), ar({}))})},
        {"entry as octet-string", ar({pushDefinition(st({en(2), st({Variant(QByteArray("1")), Variant(quint32(9))})}), ar({}))})},
        {"columns null", ar({pushDefinition(st({en(0), Variant()}), Variant())})},
        {"column of 3", ar({pushDefinition(st({en(0), Variant()}), ar({st({Variant(quint16(3)), pushName(), Variant(qint8(2))})}))})},
        {"attribute index 300", ar({st({Variant(quint16(7)), pushName(), Variant(qint16(300)), Variant(quint16(0)),
                                        st({en(0), Variant()}), ar({})})})}}},
      {3, st({en(0), Variant(QByteArray("a\0", 2)), en(0)}),
       {{"destination visible-string", st({en(0), Variant(QStringLiteral("a")), en(0)})}, {"structure of 2", st({en(0), en(0)})}}},
      {4, ar({st({pushTime, pushTime})}), {{"time of 11", ar({st({pushTime, Variant(QByteArray(11, '\1'))})})}}},
      {5, Variant(quint16(300)), {{"70000", Variant(quint32(70000))}, {"enum", en(1)}}},
      {6, Variant(quint8(3)), {{"300", Variant(quint16(300))}}},
      {7, st({Variant(quint16(60)), Variant(quint16(2)), Variant(quint16(3600))}),
       {{"one number", Variant(quint16(60))}, {"maximum 70000", st({Variant(quint16(60)), Variant(quint16(2)), Variant(quint32(70000))})}}},
      {8, pushName(), {{"5 bytes", Variant(QByteArray(5, '\1'))}, {"visible-string", Variant(QStringLiteral("0.0.1.0.0.255"))}}},
      {9, Variant(qint8(1)), {{"300", Variant(quint16(300))}}},
      {10, protectionElement(st({en(1), st({en(0), Variant(QByteArray("\0k", 2))})})),
       {{"key info type 3", protectionElement(st({en(3), Variant()}))},
        {"wrapped data visible-string", protectionElement(st({en(1), st({en(0), Variant(QStringLiteral("k"))})}))},
        {"options of 4", ar({st({en(1), st({Variant(QByteArray()), Variant(QByteArray()), Variant(QByteArray()), Variant(QByteArray())})})})}}},
      {11, en(1), {{"unsigned", Variant(quint8(1))}}},
      {12, st({pushTime, Variant(quint32(86400))}), {{"interval as enum", st({pushTime, en(1)})}}},
      {13, pushTime, {{"octet-string of 11", Variant(QByteArray(11, '\1'))}}}}});

} // namespace ProxyRowsSetups
