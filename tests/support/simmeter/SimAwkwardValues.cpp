#include "SimAwkwardValues.h"

#include "AXDRConverter.h"

#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"

#include <algorithm>
#include <limits>

namespace SimObjects {

namespace {

using DLMS::Variant;

// Text and zero bytes up to `size`, as a visible-string.
Variant paddedText(const QByteArray& text, int size)
{
    const QByteArray bytes = text.leftJustified(size, '\0');
    // The QByteArray overload would stop at the first zero.
    return Variant(QString::fromLatin1(bytes.constData(), bytes.size()));
}

// A value from its A-XDR bytes: tagged dates and times as the codec keeps
// them (an octet-string of the same bytes where it cannot).
Variant fromBytes(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // The decoder only ever clears the flag.
    bool ok = true;
    const QSharedPointer<Variant> value = DLMS::AXDRConverter::decode(bytes, &ok, nullptr);
    return ok && value ? *value : Variant(bytes.mid(1));
}

// The same bytes under a date-time, date or time tag of the meter's own.
Variant tagged(const Variant& octets, quint8 tag)
{
    return Variant::raw(tag, octets.toOctetString());
}

// Element `at` of each structure of an array under that tag.
Variant taggedColumn(Variant list, int at, quint8 tag)
{
    for (Variant& element : list.elements()) {
        if (at < element.count())
            element.at(at) = tagged(element.at(at), tag);
    }
    return list;
}

// Sets the value where the object exists, keeping the access.
void change(SimDlmsServer& server, const DLMS::Obis& name, quint8 attribute, const Variant& value)
{
    if (server.hasObject(name))
        server.setValue(name, attribute, value);
}

// The values a test may change: not the identity, the associations, nor what
// describes a profile's columns.
QList<QPair<DLMS::Obis, quint8>> changeable(SimDlmsServer& server)
{
    const QList<DLMS::Obis> identity{SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                     SimDlmsServer::firmwareName, SimDlmsServer::serialNumberName};
    QList<QPair<DLMS::Obis, quint8>> attributes;
    for (const DLMS::Obis& name : server.objectNames()) {
        const quint16 classId = server.classOf(name);
        if (identity.contains(name) || classId == 12 || classId == 15)
            continue;
        for (quint8 index : server.storedAttributes(name)) {
            if (!(classId == 7 && index == 3))
                attributes << qMakePair(name, index);
        }
    }
    return attributes;
}

template <typename T>
Variant limit(Edge edge)
{
    if (edge == Edge::Zero)
        return Variant(T(0));
    if (edge == Edge::Maximum)
        return Variant(std::numeric_limits<T>::max());
    return Variant(std::numeric_limits<T>::is_signed ? std::numeric_limits<T>::min() : T(1));
}

QByteArray repeated(const QByteArray& pattern, int size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += pattern;
    return bytes.left(size);
}

Variant otherText(const Variant& value, quint8 type)
{
    QByteArray bytes = value.toByteArray();
    if (!bytes.isEmpty()) {
        const char last = bytes.at(bytes.size() - 1);
        char other = last;
        if (last >= '0' && last <= '9')
            other = last == '9' ? '0' : char(last + 1);
        else if ((last >= 'a' && last < 'z') || (last >= 'A' && last < 'Z'))
            other = char(last + 1);
        else if (last == 'z' || last == 'Z')
            other = char(last - 1);
        bytes[bytes.size() - 1] = other;
    }
    return Variant::raw(type, bytes);
}

// Each number one further (back at the top of its range), each flag
// turned, each text's last letter or digit another; and with `retype` in
// the type of another meter.
Variant otherValue(const Variant& value, bool retype)
{
    const quint8 type = value.type();
    switch (type) {
    case DLMS::Array:
    case DLMS::Structure: {
        Variant other = value;
        for (Variant& element : other.elements())
            element = otherValue(element, retype);
        return other;
    }
    case DLMS::Boolean:
        return Variant(!value.toBool());
    case DLMS::Unsigned:
    case DLMS::Enum: {
        const int n = int(value.toInt());
        const int next = n == 255 ? 254 : n + 1;
        return retype ? (type == DLMS::Enum ? Variant(quint8(next)) : Variant(quint16(next)))
                      : Variant(quint8(next), type == DLMS::Enum);
    }
    case DLMS::LongUnsigned: {
        const int n = int(value.toInt());
        const int next = n == 65535 ? 65534 : n + 1;
        return retype ? Variant(qint32(next)) : Variant(quint16(next));
    }
    case DLMS::DoubleLongUnsigned: {
        const quint32 n = quint32(value.toInt());
        const quint32 next = n == std::numeric_limits<quint32>::max() ? n - 1 : n + 1;
        return retype ? Variant(quint64(next)) : Variant(next);
    }
    case DLMS::Integer: {
        const int n = int(value.toInt());
        const int next = n == 127 ? 126 : n + 1;
        return retype ? Variant(qint16(next)) : Variant(qint8(next));
    }
    case DLMS::Long: {
        const int n = int(value.toInt());
        const int next = n == 32767 ? 32766 : n + 1;
        return retype ? Variant(qint32(next)) : Variant(qint16(next));
    }
    case DLMS::DoubleLong: {
        const qint32 n = qint32(value.toInt());
        const qint32 next = n == std::numeric_limits<qint32>::max() ? n - 1 : n + 1;
        return retype ? Variant(qint64(next)) : Variant(next);
    }
    case DLMS::Long64:
        return Variant(qint64(value.toInt64() == std::numeric_limits<qint64>::max() ? value.toInt64() - 1
                                                                                     : value.toInt64() + 1));
    case DLMS::Long64Unsigned:
        return Variant(quint64(value.toUInt64() == std::numeric_limits<quint64>::max() ? value.toUInt64() - 1
                                                                                        : value.toUInt64() + 1));
    case DLMS::Float32:
        return retype ? Variant(double(value.value().toFloat()) + 1.5) : Variant(value.value().toFloat() + 1.5f);
    case DLMS::Float64:
        return retype ? Variant(float(value.value().toDouble() + 1.5)) : Variant(value.value().toDouble() + 1.5);
    case DLMS::VisibleString:
        return otherText(value, retype ? quint8(DLMS::Utf8String) : type);
    case DLMS::Utf8String:
        return otherText(value, retype ? quint8(DLMS::VisibleString) : type);
    default:
        return value;
    }
}

// The next narrower integer type of the same kind; unsigned goes signed.
quint8 narrower(quint8 type)
{
    switch (type) {
    case DLMS::Unsigned: return DLMS::Integer;
    case DLMS::LongUnsigned: return DLMS::Unsigned;
    case DLMS::DoubleLongUnsigned: return DLMS::LongUnsigned;
    case DLMS::Long64Unsigned: return DLMS::DoubleLongUnsigned;
    case DLMS::Long: return DLMS::Integer;
    case DLMS::DoubleLong: return DLMS::Long;
    case DLMS::Long64: return DLMS::DoubleLong;
    default: return type;
    }
}

// The lowest and highest number of an integer type.
QPair<qint64, quint64> rangeOf(quint8 type)
{
    switch (type) {
    case DLMS::Integer: return {std::numeric_limits<qint8>::min(), quint64(std::numeric_limits<qint8>::max())};
    case DLMS::Long: return {std::numeric_limits<qint16>::min(), quint64(std::numeric_limits<qint16>::max())};
    case DLMS::DoubleLong: return {std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())};
    case DLMS::Long64: return {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())};
    case DLMS::Unsigned: return {0, std::numeric_limits<quint8>::max()};
    case DLMS::LongUnsigned: return {0, std::numeric_limits<quint16>::max()};
    case DLMS::DoubleLongUnsigned: return {0, std::numeric_limits<quint32>::max()};
    default: return {0, std::numeric_limits<quint64>::max()};
    }
}

// The number in the integer type, or `otherwise` where the type cannot hold it.
Variant numberIn(const Variant& value, quint8 type, qint64 otherwise)
{
    const QPair<qint64, quint64> range = rangeOf(type);
    const bool negative = !Variant::isUnsignedType(value.type()) && value.toInt64() < 0;
    const bool fits = value.isNumber() && value.type() != DLMS::Float32 && value.type() != DLMS::Float64
        && (negative ? value.toInt64() >= range.first : value.toUInt64() <= range.second);
    const qint64 n = fits ? value.toInt64() : otherwise;
    switch (type) {
    case DLMS::Integer: return Variant(qint8(n));
    case DLMS::Long: return Variant(qint16(n));
    case DLMS::DoubleLong: return Variant(qint32(n));
    case DLMS::Long64: return Variant(qint64(n));
    case DLMS::Unsigned: return Variant(quint8(n));
    case DLMS::LongUnsigned: return Variant(quint16(n));
    case DLMS::DoubleLongUnsigned: return Variant(quint32(n));
    default: return Variant(fits ? value.toUInt64() : quint64(otherwise));
    }
}

// Strings and bit strings empty, arrays too where `arrays`, the tree kept.
Variant emptied(const Variant& value, bool arrays)
{
    switch (value.type()) {
    case DLMS::Array:
        if (arrays)
            return Variant(QVector<Variant>{});
        [[fallthrough]];
    case DLMS::Structure: {
        Variant other = value;
        for (Variant& element : other.elements())
            element = emptied(element, false);
        return other;
    }
    case DLMS::OctetString:
        return Variant(QByteArray());
    case DLMS::VisibleString:
    case DLMS::Utf8String:
        return Variant::raw(value.type(), QByteArray());
    case DLMS::BitString:
        return Variant(QBitArray());
    default:
        return value;
    }
}

} // namespace

Variant edgeOf(const Variant& value, Edge edge)
{
    const quint8 type = value.type();
    switch (type) {
    case DLMS::Array: {
        if (edge == Edge::Zero)
            return Variant(QVector<Variant>{});
        QVector<Variant> elements = value.elements();
        if (edge == Edge::Minimum && elements.size() > 1)
            elements.resize(1);
        for (Variant& element : elements)
            element = edgeOf(element, edge);
        return Variant(elements);
    }
    case DLMS::Structure: {
        Variant other = value;
        for (Variant& element : other.elements())
            element = edgeOf(element, edge);
        return other;
    }
    case DLMS::Boolean:
        return edge == Edge::Minimum ? Variant::raw(DLMS::Boolean, 0xFF) : Variant(edge == Edge::Maximum);
    case DLMS::BitString: {
        const int size = value.toBitArray().size();
        return edge == Edge::Zero ? Variant(QBitArray()) : Variant(QBitArray(edge == Edge::Maximum ? std::max(size, 8) : 1, true));
    }
    case DLMS::Unsigned:
        return limit<quint8>(edge);
    case DLMS::Enum:
        return Variant(edge == Edge::Zero ? quint8(0) : edge == Edge::Maximum ? quint8(255) : quint8(1), true);
    case DLMS::LongUnsigned:
        return limit<quint16>(edge);
    case DLMS::DoubleLongUnsigned:
        return limit<quint32>(edge);
    case DLMS::Long64Unsigned:
        return limit<quint64>(edge);
    case DLMS::Integer:
        return limit<qint8>(edge);
    case DLMS::Long:
        return limit<qint16>(edge);
    case DLMS::DoubleLong:
        return limit<qint32>(edge);
    case DLMS::Long64:
        return limit<qint64>(edge);
    case DLMS::Float32:
        return Variant(edge == Edge::Zero ? 0.0f : edge == Edge::Maximum ? 12345.625f : -0.375f);
    case DLMS::Float64:
        return Variant(edge == Edge::Zero ? 0.0 : edge == Edge::Maximum ? 12345.625 : -0.375);
    case DLMS::OctetString: {
        const int size = value.toByteArray().size();
        if (edge == Edge::Zero)
            return Variant(QByteArray());
        return Variant(edge == Edge::Maximum ? QByteArray(std::max(size, 1), char(0xFF)) : QByteArray(1, '\0'));
    }
    case DLMS::VisibleString:
    case DLMS::Utf8String: {
        const int size = value.toByteArray().size();
        if (edge == Edge::Zero)
            return Variant::raw(type, QByteArray());
        // Cyrillic in a single-byte code page; a character cut after its first byte.
        return Variant::raw(type, edge == Edge::Maximum ? repeated("\xCF\xF0\xE8\xE1\xEE\xF0", std::max(size, 3))
                                                        : QByteArray("a\xD0"));
    }
    default:
        return value;
    }
}

void setEdgeValues(SimDlmsServer& server, Edge edge)
{
    for (const auto& attribute : changeable(server))
        server.setValue(attribute.first, attribute.second, edgeOf(server.value(attribute.first, attribute.second), edge));
}

void becomeOtherMeter(SimDlmsServer& server, OtherMeter other)
{
    const bool retype = other == OtherMeter::Types;
    for (const auto& attribute : changeable(server))
        server.setValue(attribute.first, attribute.second,
                        otherValue(server.value(attribute.first, attribute.second), retype));
    server.setValue(SimDlmsServer::serialNumberName, 2, Variant(QStringLiteral("00099999")));
    if (other == OtherMeter::Maker)
        server.setValue(SimDlmsServer::manufacturerName, 2, Variant(QStringLiteral("JSC Norden Metering")));
    if (other == OtherMeter::OlderFirmware)
        server.setValue(SimDlmsServer::firmwareName, 2, Variant(QStringLiteral("1.17.0")));
    if (retype) {
        for (const DLMS::Obis& name : server.objectNames()) {
            if (server.classOf(name) == 3)
                server.describeAs(name, 1, 2);
        }
    }
}

QList<QPair<DLMS::Obis, quint8>> setNarrowerTypes(SimDlmsServer& server)
{
    QList<QPair<DLMS::Obis, quint8>> narrowed;
    for (const auto& attribute : changeable(server)) {
        const Variant value = server.value(attribute.first, attribute.second);
        const quint8 type = narrower(value.type());
        if (value.type() == DLMS::Enum || type == value.type())
            continue;
        const qint64 half = qint64(rangeOf(type).second / 2);
        server.setValue(attribute.first, attribute.second, numberIn(value, type, half));
        server.setStrictType(attribute.first, attribute.second);
        narrowed << attribute;
    }
    return narrowed;
}

void setRegisterScalers(SimDlmsServer& server, qint8 scaler, quint8 type)
{
    for (const DLMS::Obis& name : server.objectNames()) {
        if (server.classOf(name) != 3)
            continue;
        Variant scalerUnit = server.value(name, 3);
        if (scalerUnit.type() != DLMS::Structure || scalerUnit.count() != 2)
            continue;
        scalerUnit.at(0) = Variant(scaler);
        server.setValue(name, 3, scalerUnit);
        // A value the engineer may set, so that its box takes entries.
        server.setAccess(name, 2, SimDlmsServer::ReadWrite);
        if (!type)
            continue;
        server.setValue(name, 2, numberIn(server.value(name, 2), type, 1));
        server.setStrictType(name, 2);
    }
}

void setEmptyValues(SimDlmsServer& server)
{
    for (const auto& attribute : changeable(server))
        server.setValue(attribute.first, attribute.second, emptied(server.value(attribute.first, attribute.second), true));
    // The secret as a meter without one sends it; the context's cyphering
    // info comes empty from the server itself.
    if (server.storedAttributes(SimDlmsServer::associationName).contains(7))
        server.setValue(SimDlmsServer::associationName, 7, Variant(QByteArray()));
}

void setAwkwardValues(SimDlmsServer& server)
{
    using namespace SimDefaultMeter;
    // The access point padded with zeros, as a modem stores it.
    change(server, moduleGprsSetup, 2, Variant(QByteArray(R"("apn","user","pass")").leftJustified(32, '\0')));
    change(server, gprsModemSetup, 2, Variant(QByteArray("internet.sim.example").leftJustified(32, '\0')));
    // Five trusted numbers, the first padded to 16 bytes: a page shows three.
    const Variant numbers(QVector<Variant>{paddedText("+79001112233", 16), Variant(QStringLiteral("+79002223344")),
                                           Variant(QStringLiteral("+79003334455")), Variant(QStringLiteral("+79004445566")),
                                           Variant(QStringLiteral("+79005556677"))});
    change(server, moduleModemSetup, 20, numbers);
    change(server, modemSetup, 20, numbers);
    change(server, modemSetup, 15, paddedText("T-01", 8));
    change(server, ipv4Setup, 5, paddedText("meter-00012345", 20));
    change(server, extendedGsmSettings, 2, paddedText("internet", 16));
    change(server, moduleExtendedGsm, 2, paddedText("internet", 16));
    // Tagged date-times and times: the capture time, the daylight saving
    // changes, the end of the billing period's times and dates.
    change(server, moduleGsmDiagnostic, 8, fromBytes("1907E8021D07173B3AFF000000"));
    change(server, SimDefaultMeter::clock, 5, fromBytes("19FFFF03FE0703000000800000"));
    change(server, SimDefaultMeter::clock, 6, fromBytes("19FFFF0AFE0704000000800000"));
    change(server, endOfBillingPeriod, 4,
           Variant(QVector<Variant>{Variant(QVector<Variant>{fromBytes("1B173B00FF"), fromBytes("1AFFFFFFFFFF")}, true),
                                    Variant(QVector<Variant>{fromBytes("1B00000000"), fromBytes("1AFFFFFFFEFF")}, true)}));
    // Moments under their own tags in the lists the proxies rebuild: the
    // special days' dates, the calendars' season starts, passive day start
    // times and activation time, the push setups' communication windows.
    if (server.hasObject(specialDays))
        server.setValue(specialDays, 2, taggedColumn(server.value(specialDays, 2), 1, DLMS::DateType));
    if (server.hasObject(activityCalendar)) {
        for (quint8 seasons : {3, 7})
            server.setValue(activityCalendar, seasons,
                            taggedColumn(server.value(activityCalendar, seasons), 1, DLMS::DateTimeType));
        server.setValue(activityCalendar, 10, tagged(server.value(activityCalendar, 10), DLMS::DateTimeType));
        // The passive days' start times under the time tag, hundredths not
        // specified, 50 and 0, seconds not specified; the days in descending
        // id order, the first of them twice with another schedule before.
        QVector<Variant> days = server.value(activityCalendar, 9).elements();
        std::reverse(days.begin(), days.end());
        const char* const starts[] = {"000000FF", "07000032", "1700FFFF"};
        for (Variant& day : days) {
            if (day.count() != 2)
                continue;
            day.at(1) = taggedColumn(day.at(1), 0, DLMS::TimeType);
            for (int i = 0; i < day.at(1).count() && i < 3; ++i)
                day.at(1).at(i).at(0) = Variant::raw(DLMS::TimeType, QByteArray::fromHex(starts[i]));
        }
        if (!days.isEmpty() && days.first().count() == 2 && days.first().at(1).count() > 0) {
            Variant earlier = days.first();
            earlier.at(1).at(0).at(2) = Variant(quint16(9));
            days.prepend(earlier);
        }
        server.setValue(activityCalendar, 9, Variant(days));
    }
    for (const char* push : {"0.0.25.9.0.255", "0.1.25.9.0.255", "0.2.25.9.0.255"}) {
        const DLMS::Obis name(QString::fromLatin1(push));
        if (!server.hasObject(name))
            continue;
        const Variant starts = taggedColumn(server.value(name, 4), 0, DLMS::DateTimeType);
        server.setValue(name, 4, taggedColumn(starts, 1, DLMS::DateTimeType));
    }
    // Booleans whose true is a byte other than 1, as some meters send it.
    const Variant trueByte = Variant::raw(DLMS::Boolean, 0xFF);
    change(server, SimDefaultMeter::clock, 8, trueByte);
    for (quint8 flag : {5, 18, 19}) {
        change(server, modemSetup, flag, trueByte);
        change(server, moduleModemSetup, flag, trueByte);
    }
    change(server, ipv4Setup, 7, trueByte);
    change(server, limiter, 10, trueByte);
    change(server, DLMS::Obis(QStringLiteral("0.0.165.164.0.255")), 2, trueByte); // retransmission on
    // The retranslation flag of the RF network record, on as 0xFF.
    if (server.hasObject(rfNetworkSetting)) {
        QByteArray record = server.value(rfNetworkSetting, 2).toOctetString();
        record[record.size() - 1] = char(0xFF);
        server.setValue(rfNetworkSetting, 2, Variant(record));
    }
    // Inputs and outputs in 32 bits, a bit above the sixteen the page shows.
    change(server, discreteIO, 2, Variant(quint32(0x00010004)));
    // The start-current factor unsigned, above 2^31.
    if (server.hasObject(calibrationDataName)) {
        Variant factors = server.value(calibrationDataName, 2);
        factors.elements().last() = Variant(quint32(3000000000u));
        server.setValue(calibrationDataName, 2, factors);
    }
    // The relay lock, the display mode and the accounting flags as enums,
    // the SIM type in 16 bits, the limiters' switches as an unsigned.
    change(server, relayLock, 2, Variant(quint8(1), true));
    change(server, moduleSimType, 2, Variant(quint16(0x0102)));
    change(server, displayModeName, 2, Variant(quint8(0x06), true));
    change(server, accountingFlagsName, 2, Variant(quint8(0x02), true));
    change(server, limitersState, 2, Variant(quint8(0xC4)));
    // A display period above 2^31 s.
    change(server, displayListName(1), 4, Variant(quint32(0x80000010u)));
    // The limiters' minimum over and under durations as signed double-longs,
    // below zero: their unsigned bits are another number.
    for (const DLMS::Obis& name : server.objectNames()) {
        if (server.classOf(name) != 71)
            continue;
        change(server, name, 6, Variant(qint32(-5)));
        change(server, name, 7, Variant(std::numeric_limits<qint32>::min()));
    }
}

void setUnshowableValues(SimDlmsServer& server)
{
    using namespace SimDefaultMeter;
    change(server, extendedGsmSettings, 5, Variant(quint8(3)));
    change(server, moduleExtendedGsm, 5, Variant(quint8(255)));
    change(server, SimDefaultMeter::clock, 3, Variant(qint16(7)));
    change(server, SimDefaultMeter::clock, 7, Variant(qint8(-128)));
    if (server.hasObject(discreteIO)) {
        server.setValue(discreteIO, 2, Variant(quint8(0x05)));
        server.setLenientType(discreteIO, 2);
    }
    // The first frequency 0 and the second power code 40; a delay of 20 ms.
    if (server.hasObject(rfSetting)) {
        QByteArray record = server.value(rfSetting, 2).toOctetString();
        if (record.size() == 10) {
            record.replace(2, 3, QByteArray(3, '\0'));
            record[5] = char(40);
            server.setValue(rfSetting, 2, Variant(record));
        }
    }
    if (server.hasObject(rfNetworkSetting)) {
        QByteArray record = server.value(rfNetworkSetting, 2).toOctetString();
        if (record.size() == 5) {
            record[1] = 0;
            record[2] = char(20);
            server.setValue(rfNetworkSetting, 2, Variant(record));
        }
    }
}

} // namespace SimObjects
