#include "SimAwkwardValues.h"

#include "AXDRConverter.h"

#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"

#include <algorithm>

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

} // namespace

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
