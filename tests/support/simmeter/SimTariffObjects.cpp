/*
 * Builds the tariff side of the simulated meter, from calendar and scripts to limiter, calibration
 * and display settings. Short helpers turn plain numbers and text into nested DLMS values, which
 * the builders store as attributes with their access. Handlers that change an object read values
 * from the server and write the result back, so the server holds that state; the script table
 * instead logs its runs in a list shared with the caller. Handlers that refer to the server need
 * it to outlive them.
 */
#include "SimTariffObjects.h"

#include "DlmsError.h"
#include "SimDlmsServer.h"

#include <QStringList>

namespace SimTariffDetail {

using DLMS::Variant;

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant en(quint8 v) { return Variant(v, true); }
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
// The text ends at its first zero byte, so values that contain zeros, such as dates, go through
// hex instead.
Variant text(const char* bytes) { return Variant(QByteArray(bytes)); }

// hh:mm:ss of a day profile action.
Variant action(const char* time, quint16 selector)
{
    // 07:00:00 becomes the four bytes 7, 0, 0, 0, the last being the hundredths. The number of
    // parts is not checked, and toInt gives 0 for a part that is no number, so callers must pass
    // all three fields in digits.
    const QStringList parts = QString::fromLatin1(time).split(QLatin1Char(':'));
    QByteArray bytes;
    for (const QString& part : parts)
        bytes.append(char(part.toInt()));
    bytes.append(char(0));
    return st({Variant(bytes), ln("0.0.10.0.100.255"), Variant(selector)});
}

Variant day(quint8 id, const QVector<Variant>& actions) { return st({Variant(id), ar(actions)}); }

// A season of any year from the given day at the given hour; 0xFF in a
// field is "*" (an hour of 0xFF leaves the whole time open).
Variant season(const char* name, quint8 month, quint8 dayOfMonth, const char* week, quint8 hour = 0)
{
    // Year (2 bytes), month, day, weekday, hour, minute, second, hundredths, deviation (2 bytes),
    // status. Year and weekday stay open, and 8000 leaves the deviation unspecified. Month 10 and
    // day 1 at hour 0 give FFFF0A01FF000000008000FF.
    QByteArray start = QByteArray::fromHex("FFFF0000FF00000000800000");
    start[2] = char(month);
    start[3] = char(dayOfMonth);
    start[5] = char(hour);
    if (hour == 0xFF) {
        start[6] = char(0xFF);
        start[7] = char(0xFF);
        start[8] = char(0xFF);
    }
    start[11] = char(0xFF);
    return st({text(name), Variant(start), text(week)});
}

Variant week(const char* name, quint8 workday, quint8 weekend)
{
    return st({text(name), Variant(workday), Variant(workday), Variant(workday), Variant(workday), Variant(workday),
               Variant(weekend), Variant(weekend)});
}

Variant week(const char* name, const QVector<quint8>& days)
{
    // The days run from Monday to Sunday. Their count is not checked, so the caller must give
    // seven; the overload above repeats one id for Monday to Friday and another for the weekend.
    QVector<Variant> fields{text(name)};
    for (quint8 id : days)
        fields << Variant(id);
    return st(fields);
}

// Day ids 0 to 6, each switching at 00:00, 07:00 and 23:00; the tariffs
// differ by day and by calendar (shift).
Variant weekDays(quint16 shift)
{
    QVector<Variant> days;
    for (quint8 id = 0; id <= 6; ++id) {
        // Tariffs run in a ring from 1 to 4 with night one step ahead, so night and daytime differ
        // on each day. With shift 0, day 3 has daytime 1 + 3 % 4 = 4 and night 1 + 4 % 4 = 1; with
        // shift 2 it has 2 and 3.
        const quint16 night = quint16(1 + (id + shift + 1) % 4);
        const quint16 daytime = quint16(1 + (id + shift) % 4);
        days << day(id, {action("00:00:00", night), action("07:00:00", daytime), action("23:00:00", night)});
    }
    return ar(days);
}

Variant phaseFactors(qint32 base)
{
    QVector<Variant> factors;
    // The sign alternates while the step grows: base 10000 gives 10000, 9983, 10034, 9949 and so
    // on up to 10170, so no two factors of a row are equal.
    for (int i = 0; i < 11; ++i)
        factors << Variant(qint32(base + i * (i % 2 ? -1 : 1) * 17));
    return st(factors);
}

Variant vpp(quint32 voltage, quint32 hw, qint32 gain, qint32 shift)
{
    return st({Variant(voltage), Variant(hw), st({Variant(gain), Variant(shift)})});
}

} // namespace SimTariffDetail

namespace SimObjects {

void addActivityCalendar(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(20, name);
    server.setAttribute(name, 2, text("Tariffs 2025"));
    server.setAttribute(name, 3,
                        ar({season("Winter", 10, 1, "Work"), season("Summer", 4, 1, "Work"),
                            season("New year", 12, 0xFF, "Rest", 0xFF)}));
    server.setAttribute(name, 4, ar({week("Work", {1, 1, 1, 1, 1, 3, 4}), week("Rest", {0, 2, 5, 6, 2, 5, 6})}));
    server.setAttribute(name, 5, weekDays(0));
    server.setAttribute(name, 6, text("Tariffs 2026"), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 7,
                        ar({season("All year", 1, 1, "Flat"), season("Holidays", 0xFF, 0xFF, "Weekend", 0xFF)}),
                        SimDlmsServer::ReadWrite);
    server.setAttribute(name, 8, ar({week("Flat", {0, 1, 2, 3, 4, 5, 6}), week("Weekend", 6, 5)}),
                        SimDlmsServer::ReadWrite);
    // Shift 2 against the 0 of the active calendar gives each day other tariffs, so an activation
    // shows in every row.
    server.setAttribute(name, 9, weekDays(2), SimDlmsServer::ReadWrite);
    // 2027-01-01 00:00:00, deviation and status not specified.
    server.setAttribute(name, 10, hex("07E30101FF000000FF8000FF"), SimDlmsServer::ReadWrite);
    server.setMethodHandler(name, 1, [&server, name](const Variant&, std::optional<Variant>*) -> quint8 {
        // Copies attributes 6 to 9 over 2 to 5, for example 7 over 3. The passive set stays as it
        // was, and the time in attribute 10 is neither checked nor changed.
        for (quint8 attr = 6; attr <= 9; ++attr)
            server.setValue(name, quint8(attr - 4), server.value(name, attr));
        return 0;
    });
}

void addSpecialDaysTable(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(11, name);
    // Each entry holds an index, a date and a day id. FFFF as the year makes a day recur: 1
    // January and 9 May; 07EA is 2026, so the third entry is 8 March of that year alone.
    server.setAttribute(name, 2,
                        ar({st({Variant(quint16(1)), hex("FFFF0101FF"), Variant(quint8(2))}),
                            st({Variant(quint16(2)), hex("FFFF0509FF"), Variant(quint8(2))}),
                            st({Variant(quint16(3)), hex("07EA0308FF"), Variant(quint8(1))})}),
                        SimDlmsServer::ReadWrite);
}

void addSpecialDaysTableFromZero(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    addSpecialDaysTable(server, name);
    Variant entries = server.value(name, 2);
    // Indexes 1, 2 and 3 become 0, 1 and 2. The loop edits a local copy, which reaches the server
    // only through the setValue below.
    for (Variant& entry : entries.elements())
        entry.at(0) = Variant(quint16(entry.at(0).toInt() - 1));
    server.setValue(name, 2, entries);
}

void setTariffDayTables(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    // The calendar must have been added before, as only values are set here. Day 0 gets the
    // selectors 1, 10, 1 and day 6 gets 7, 16, 7.
    QVector<Variant> active;
    for (quint8 id = 0; id <= 6; ++id)
        active << day(id, {action("00:00:00", quint16(id + 1)), action("07:00:00", quint16(10 + id)),
                           action("23:00:00", quint16(id + 1))});
    server.setValue(name, 5, ar(active));
    QVector<Variant> passive;
    for (quint8 id = 1; id <= 4; ++id)
        passive << day(id, {action("00:00:00", quint16(id + 2)), action("08:00:00", 300)});
    server.setValue(name, 9, ar(passive));
}

QSharedPointer<QVector<quint16>> addScriptTable(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(9, name);
    const Variant write = en(1);
    const Variant execute = en(2);
    // An action is a service, class, object name, index and parameter. The parameter's type
    // varies, up to a nested structure, and script 3 has no actions at all.
    server.setAttribute(
        name, 2,
        ar({st({Variant(quint16(1)),
                ar({st({write, Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint32(0))}),
                    st({execute, Variant(quint16(70)), ln("0.0.96.3.10.255"), Variant(qint8(1)),
                        Variant(qint8(0))})})}),
            st({Variant(quint16(2)),
                ar({st({write, Variant(quint16(1)), ln("0.0.96.1.10.255"), Variant(qint8(2)), text("reset")}),
                    st({write, Variant(quint16(20)), ln("0.0.13.0.0.255"), Variant(qint8(10)),
                        hex("07EB0101FF000000FF8000FF")}),
                    st({write, Variant(quint16(71)), ln("0.0.17.0.0.255"), Variant(qint8(11)),
                        st({st({ln("0.0.10.0.106.255"), Variant(quint16(1))}), en(2)})})})}),
            st({Variant(quint16(3)), ar({})})}));
    // The caller and the handler share this list. Running a script only appends its id, in call
    // order and with repeats; none of the actions above is carried out.
    const auto runs = QSharedPointer<QVector<quint16>>::create();
    server.setMethodHandler(name, 1, [runs](const Variant& argument, std::optional<Variant>*) -> quint8 {
        const quint64 id = argument.toUInt64();
        // The bound 3 is the number of scripts above and must change with it. A refused call
        // leaves no entry in the list.
        if (argument.type() != DLMS::LongUnsigned || id < 1 || id > 3)
            return DLMS::OtherReason;
        runs->append(quint16(id));
        return 0;
    });
    return runs;
}

void addSingleActionSchedule(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(22, name);
    server.setAttribute(name, 2, st({ln("0.0.10.0.100.255"), Variant(quint16(1))}), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, en(1), SimDlmsServer::ReadWrite);
    // Every day at 23:59, and at midnight of the last day of each month of any year.
    server.setAttribute(name, 4,
                        ar({st({hex("173B00FF"), hex("FFFFFFFFFF")}), st({hex("00000000"), hex("FFFFFFFEFF")})}),
                        SimDlmsServer::ReadWrite);
}

void addRegisterActivation(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(6, name);
    server.setAttribute(name, 2,
                        ar({st({Variant(quint16(3)), ln("1.0.1.8.1.255")}), st({Variant(quint16(3)), ln("1.0.1.8.2.255")})}));
    server.setAttribute(name, 3,
                        ar({st({text("T1"), ar({Variant(quint8(1))})}), st({text("T2"), ar({Variant(quint8(2))})})}));
    server.setAttribute(name, 4, text("T1"));
    server.setMethodHandler(name, 1, [&server, name](const Variant& argument, std::optional<Variant>*) -> quint8 {
        if (!argument.isStructure(2))
            return DLMS::TypeUnmatched;
        Variant list = server.value(name, 2);
        // Masks refer to registers by position in this list, counted from 1, so a new one goes at
        // the end and the positions in use keep their meaning.
        list.elements() << argument;
        server.setValue(name, 2, list);
        return 0;
    });
    server.setMethodHandler(name, 2, [&server, name](const Variant& argument, std::optional<Variant>*) -> quint8 {
        if (!argument.isStructure(2) || !argument.at(0).isOctetString())
            return DLMS::TypeUnmatched;
        Variant masks = server.value(name, 3);
        QVector<Variant>& elements = masks.elements();
        bool replaced = false;
        for (Variant& mask : elements) {
            // A mask with a known name is replaced where it stands, so names stay unique; method 3
            // relies on that, as it removes just the first match.
            if (mask.at(0) == argument.at(0)) {
                mask = argument;
                replaced = true;
            }
        }
        if (!replaced)
            elements << argument;
        server.setValue(name, 3, masks);
        return 0;
    });
    server.setMethodHandler(name, 3, [&server, name](const Variant& argument, std::optional<Variant>*) -> quint8 {
        Variant masks = server.value(name, 3);
        QVector<Variant>& elements = masks.elements();
        for (int i = 0; i < elements.size(); ++i) {
            // Here the argument is the bare mask name, not a structure. An unknown name falls
            // through to the refusal below.
            if (elements.at(i).at(0) == argument) {
                elements.remove(i);
                server.setValue(name, 3, masks);
                return 0;
            }
        }
        return DLMS::OtherReason;
    });
}

void addLimiter(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(71, name);
    server.setAttribute(name, 2, st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(qint8(2))}));
    // The active threshold equals the normal one, as attribute 10 says that no emergency profile
    // is in force; the emergency threshold is half of it. No handler here switches between them.
    server.setAttribute(name, 3, Variant(qint32(12000)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 4, Variant(qint32(12000)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 5, Variant(qint32(6000)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 6, Variant(quint32(60)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 7, Variant(quint32(30)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 8, st({Variant(quint16(1)), hex("07EA0C0DFF0C0000FF8000FF"), Variant(quint32(3600))}));
    server.setAttribute(name, 9, ar({Variant(quint16(1)), Variant(quint16(2))}));
    server.setAttribute(name, 10, Variant(false), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 11,
                        st({st({ln("0.0.10.0.106.255"), Variant(quint16(1))}),
                            st({ln("0.0.10.0.106.255"), Variant(quint16(2))})}),
                        SimDlmsServer::ReadWrite);
}

DLMS::Variant calibratedVppFactors()
{
    using namespace SimTariffDetail;
    return ar({vpp(231, 229, 118, -33), vpp(230, 228, 121, -35), vpp(232, 230, 119, -31)});
}

void addCalibration(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(8192, name);
    server.setAttribute(name, 2, ar({phaseFactors(10000), phaseFactors(10100), phaseFactors(9900)}),
                        SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, ar({Variant(quint32(20)), Variant(quint32(20)), Variant(quint32(25))}),
                        SimDlmsServer::ReadWrite);
    server.setAttribute(name, 4, Variant(quint8(12)), SimDlmsServer::ReadWrite);
    // All phases start alike, and each differs from its entry in calibratedVppFactors, so a run of
    // method 1 shows on every phase. Further runs give the same result.
    server.setAttribute(name, 5, ar({vpp(230, 229, 120, -35), vpp(230, 229, 120, -35), vpp(230, 229, 120, -35)}));
    server.setMethodHandler(name, 1, [&server, name](const Variant&, std::optional<Variant>*) -> quint8 {
        server.setValue(name, 5, calibratedVppFactors());
        return 0;
    });
}

void addLcdSettings(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimTariffDetail;
    server.addObject(8193, name);
    server.setAttribute(name, 2, Variant(quint8(10)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, Variant(quint8(30)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 4, en(2), SimDlmsServer::ReadWrite);
    // The low eight of sixteen bits are set. The value would fit in one byte, but the attribute
    // keeps its 16-bit type.
    server.setAttribute(name, 5, Variant(quint16(0x00FF)), SimDlmsServer::ReadWrite);
}

} // namespace SimObjects
