// The calendar, schedule, activation, limiter and maker proxies' rows of the
// robustness table.

#include "DlmsActivityCalendar.h"
#include "DlmsCalibration.h"
#include "DlmsLcdSetting.h"
#include "DlmsLimiter.h"
#include "DlmsRegisterActivation.h"
#include "DlmsScriptTable.h"
#include "DlmsSingleActionSchedule.h"
#include "DlmsHolidaysTable.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"

using namespace ProxyRobustness;
using DLMS::Variant;

namespace TariffRobustnessRows {

// The flag makes a structure; ar() builds an array from the same elements. Several shapes below
// differ from the good reply in this alone.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant en(quint8 v) { return Variant(v, true); }
// Two digits make one byte, so lengths can be read off the literal: 0C1E0000 is a four-byte time
// and 0C1E00 the three-byte one that is refused.
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
// Takes a logical name in dotted form. Names of a wrong length can't be put this way, so the rows
// write them with hex(), as in 00000A0064 with its five bytes.
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }
Variant u8(quint8 v) { return Variant(v); }
Variant u16(quint16 v) { return Variant(v); }

// Gives attributes 1 to lastAttribute access 3. Attributes of a class may be declared here without
// having a row: the limiter declares 11 but has none for 8 and 9.
Dictionary::Object allReadable(quint16 classId, int lastAttribute)
{
    QMap<quint16, quint8> attributes;
    for (int i = 1; i <= lastAttribute; ++i)
        attributes.insert(quint16(i), 3);
    return ProxyTest::describe(classId, DLMS::Obis(QStringLiteral("0.0.1.2.3.255")), attributes);
}

// Fixes the count and order of the three fields while leaving their types open, so that a shape
// can spoil one field and keep the others valid.
Variant dayAction(const Variant& time, const Variant& script, const Variant& selector)
{
    return st({time, script, selector});
}

// The time bytes 0C 1E 00 00 are 12:30:00. This constant and those after it build on one another
// and are copied into the tables, so their order in the file is also their initialisation order
// and must be kept.
const Variant goodAction = dayAction(hex("0C1E0000"), ln("0.0.10.0.100.255"), u16(1));
// Day 2 has an empty schedule, so a day without actions belongs to the good reply and must be
// accepted.
const Variant goodDays = ar({st({u8(1), ar({goodAction})}), st({u8(2), ar({})})});
// One name followed by seven day ids, one for each weekday. The ids 1 and 2 are those defined in
// goodDays, which keeps the sample calendar consistent.
const Variant goodWeeks = ar({st({hex("57"), u8(1), u8(1), u8(1), u8(1), u8(1), u8(2), u8(2)})});
// The start is a full 12-byte date-time, and the last field, 57, is the name of the week in
// goodWeeks.
const Variant goodSeasons = ar({st({hex("53"), hex("FFFF0301FF000000FF8000FF"), hex("57")})});

// The first shape repeats day id 1 and breaks only in the second day, so a decoder that stored
// days as it went would leave a trace. Id 258 is 0x102: cut to 8 bits it would pass for day 2.
// Likewise 70000 cut to 16 bits would become 4464.
const Values wrongDays = {
    {"repeated id then a 5-byte name", ar({st({u8(1), ar({goodAction})}),
                                           st({u8(1), ar({dayAction(hex("00000000"), hex("00000A0064"), u16(1))})})})},
    {"time of 3 bytes", ar({st({u8(1), ar({dayAction(hex("0C1E00"), ln("0.0.10.0.100.255"), u16(1))})})})},
    {"time as date-time", ar({st({u8(1), ar({dayAction(hex("07EA0101FF000000FF8000FF"), ln("0.0.10.0.100.255"), u16(1))})})})},
    {"day id as enum", ar({st({en(1), ar({goodAction})})})},
    {"day id 258", ar({st({u16(258), ar({goodAction})})})},
    {"selector 70000", ar({st({u8(1), ar({dayAction(hex("00000000"), ln("0.0.10.0.100.255"), Variant(quint32(70000)))})})})},
    {"action of 4", ar({st({u8(1), ar({st({hex("00000000"), ln("0.0.10.0.100.255"), u16(1), u16(1)})})})})},
    {"schedule as structure", ar({st({u8(1), st({goodAction})})})},
};
// Only one field is off in each shape. 258 stands in the second day slot and would turn into the
// valid id 2 if cut to 8 bits; the structure of 7 lacks the last day.
const Values wrongWeeks = {
    {"day id 258", ar({st({hex("57"), u8(1), u16(258), u8(1), u8(1), u8(1), u8(2), u8(2)})})},
    {"day id as enum", ar({st({hex("57"), u8(1), en(1), u8(1), u8(1), u8(1), u8(2), u8(2)})})},
    {"structure of 7", ar({st({hex("57"), u8(1), u8(1), u8(1), u8(1), u8(1), u8(2)})})},
    {"name as visible-string", ar({st({Variant(QStringLiteral("W")), u8(1), u8(1), u8(1), u8(1), u8(1), u8(2), u8(2)})})},
};
// A start needs all 12 bytes: both the 11-byte form and the bare 5-byte date are refused, although
// the date alone is well formed.
const Values wrongSeasons = {
    {"start of 11 bytes", ar({st({hex("53"), hex("FFFF0301FF000000FF8000"), hex("57")})})},
    {"start as date", ar({st({hex("53"), hex("FFFF0301FF"), hex("57")})})},
    {"structure of 2", ar({st({hex("53"), hex("57")})})},
    {"week name as number", ar({st({hex("53"), hex("FFFF0301FF000000FF8000FF"), u8(1)})})},
};

QString calendarSnapshot(IDlmsBaseObject* p)
{
    auto* c = static_cast<DlmsActivityCalendar*>(p);
    QStringList parts;
    // The same four values are read for the active calendar and then for the passive one, so a
    // reply stored on the wrong side changes the text.
    for (bool active : {true, false}) {
        // The encoders rebuild the reply form of each profile, so nested days and actions are
        // compared without a loop here. What an encoder leaves out would go unnoticed.
        parts << c->calendarName(active) << text(DlmsActivityCalendar::encodeSeasonProfile(c->seasonProfile(active)))
              << text(DlmsActivityCalendar::encodeWeekProfileTable(c->weekProfileTable(active)))
              << text(DlmsActivityCalendar::encodeDayProfileTable(c->dayProfileTable(active)));
    }
    return parts.join(QLatin1Char('|')) + text(c->activationDate());
}

// Attributes 3 to 5 and 7 to 9 share good replies and wrong shapes, so a change to one constant
// affects both calendars. The name 414200 ends in a zero byte and is still a good reply, while the
// same letters as a visible-string are refused.
[[maybe_unused]] const int activityCalendarRows = add(
    {"DlmsActivityCalendar", allReadable(20, 10), [](const DlmsObject& o) { return new DlmsActivityCalendar(o); },
     calendarSnapshot,
     {{2, hex("414200"), {{"visible-string", Variant(QStringLiteral("AB"))}}},
      {3, goodSeasons, wrongSeasons},
      {4, goodWeeks, wrongWeeks},
      {5, goodDays, wrongDays},
      {6, hex("41"), {{"null-data", Variant()}}},
      {7, goodSeasons, wrongSeasons},
      {8, goodWeeks, wrongWeeks},
      {9, goodDays, wrongDays},
      {10, hex("07EB0101FF000000FF8000FF"), {{"octet-string of 11", hex("07EB0101FF000000FF8000")}, {"date", hex("07EB0101FF")}}}}});

// An entry is an index, a five-byte date and a day id. It also stands ahead of the broken entry in
// the first wrong shape, so that the failure comes after a valid one.
const Variant goodEntry = st({u16(1), hex("FFFF0101FF"), u8(2)});

// The date 07EA0308FF is 8 March 2026 with the weekday left open. It must have exactly five bytes:
// four are too few and a 12-byte date-time is too many. Day id 256 would become 0 if cut to 8
// bits.
[[maybe_unused]] const int specialDaysRows = add(
    {"DlmsSpecialDaysTable", allReadable(11, 2), [](const DlmsObject& o) { return new DlmsSpecialDaysTable(o); },
     [](IDlmsBaseObject* p) {
         return text(DlmsSpecialDaysTable::encodeEntries(static_cast<DlmsSpecialDaysTable*>(p)->entries()));
     },
     {{2,
       ar({goodEntry, st({u16(2), hex("07EA0308FF"), u8(1)})}),
       {{"date of 4 bytes", ar({goodEntry, st({u16(2), hex("07EA0308"), u8(1)})})},
        {"date-time", ar({st({u16(2), hex("07EA0308FF000000FF8000FF"), u8(1)})})},
        {"index as enum", ar({st({en(2), hex("07EA0308FF"), u8(1)})})},
        {"day id 256", ar({st({u16(2), hex("07EA0308FF"), u16(256)})})},
        {"structure of 2", ar({st({u16(2), hex("07EA0308FF")})})}}}}});

// Five fields, the last being the parameter passed to the action. Leaving that one out gives the
// refused action of 4.
const Variant goodScriptAction = st({en(1), u16(3), ln("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint32(0))});

// In the first wrong shape script 1 is valid and script 2 has a seven-byte name, so the whole list
// has to be refused because of its last entry. The final shape is a single script without the
// enclosing array.
[[maybe_unused]] const int scriptTableRows = add(
    {"DlmsScriptTable", allReadable(9, 2), [](const DlmsObject& o) { return new DlmsScriptTable(o); },
     [](IDlmsBaseObject* p) {
         QStringList parts;
         // A script's id is added before its actions, so script 2, which has none, still leaves
         // its 2 in the text and can't vanish unnoticed.
         for (const DlmsScriptTable::Script& s : static_cast<DlmsScriptTable*>(p)->scripts()) {
             parts << QString::number(s.scriptId);
             for (const DlmsScriptTable::ActionSpecification& a : s.actions)
                 parts << QStringLiteral("%1/%2/%3/%4/%5")
                              .arg(a.serviceId)
                              .arg(a.classId)
                              .arg(a.logicalName.toString())
                              .arg(a.index)
                              .arg(text(a.parameter));
         }
         return parts.join(QLatin1Char('|'));
     },
     {{2,
       ar({st({u16(1), ar({goodScriptAction})}), st({u16(2), ar({})})}),
       {{"second script with a 7-byte name",
         ar({st({u16(1), ar({goodScriptAction})}),
             st({u16(2), ar({st({en(1), u16(3), hex("0100010800FF00"), Variant(qint8(2)), u8(0)})})})})},
        {"service as unsigned", ar({st({u16(1), ar({st({u8(1), u16(3), ln("1.0.1.8.0.255"), Variant(qint8(2)), u8(0)})})})})},
        {"class id 70000", ar({st({u16(1), ar({st({en(1), Variant(quint32(70000)), ln("1.0.1.8.0.255"), Variant(qint8(2)), u8(0)})})})})},
        {"action of 4", ar({st({u16(1), ar({st({en(1), u16(3), ln("1.0.1.8.0.255"), Variant(qint8(2))})})})})},
        {"script id as enum", ar({st({en(1), ar({})})})},
        {"structure instead of array", st({u16(1), ar({})})}}}}});

// Each execution time is a pair of a four-byte time, here 23:59:00, and a five-byte date, in that
// order. The wrong shapes shorten one of them by a byte, replace the time by an enum or add a
// third field.
[[maybe_unused]] const int singleActionScheduleRows = add(
    {"DlmsSingleActionSchedule", allReadable(22, 4), [](const DlmsObject& o) { return new DlmsSingleActionSchedule(o); },
     [](IDlmsBaseObject* p) {
         auto* s = static_cast<DlmsSingleActionSchedule*>(p);
         // Script, selector and type fill the markers in turn; the list of times is encoded back
         // to a Variant and added as text.
         return QStringLiteral("%1/%2 %3 ").arg(s->script().scriptLogicalName).arg(s->script().scriptSelector).arg(s->type())
              + text(DlmsSingleActionSchedule::encodeExecutionTime(s->executionTime()));
     },
     {{2,
       st({ln("0.0.10.0.100.255"), u16(1)}),
       {{"name of 5 bytes", st({hex("00000A0064"), u16(1)})},
        {"selector as enum", st({ln("0.0.10.0.100.255"), en(1)})},
        {"structure of 3", st({ln("0.0.10.0.100.255"), u16(1), u16(1)})}}},
      {3, en(1), {{"unsigned", u8(1)}}},
      {4,
       ar({st({hex("173B00FF"), hex("FFFFFFFFFF")})}),
       {{"time of 3 bytes", ar({st({hex("173B00"), hex("FFFFFFFFFF")})})},
        {"date of 4 bytes", ar({st({hex("173B00FF"), hex("FFFFFFFF")})})},
        {"time as enum", ar({st({en(1), hex("FFFFFFFFFF")})})},
        {"pair of 3", ar({st({hex("173B00FF"), hex("FFFFFFFFFF"), hex("00")})})}}}}});

// The active mask 5431 is also the name of the mask in attribute 3. The second-entry shapes put a
// valid assignment or mask first, which shows whether a list that fails late is dropped entirely.
[[maybe_unused]] const int registerActivationRows = add(
    {"DlmsRegisterActivation", allReadable(6, 4), [](const DlmsObject& o) { return new DlmsRegisterActivation(o); },
     [](IDlmsBaseObject* p) {
         auto* r = static_cast<DlmsRegisterActivation*>(p);
         QStringList parts;
         for (const DlmsRegisterActivation::ObjectDefinition& d : r->registerAssignment())
             parts << QStringLiteral("%1 %2").arg(d.classId).arg(d.logicalName.toString());
         // Each mask becomes its name in hex, a colon and its positions joined by commas: the good
         // reply reads 5431:1. A mask without positions would still leave its name and colon.
         for (const DlmsRegisterActivation::Mask& m : r->maskList()) {
             QStringList positions;
             for (quint32 i : m.indexList)
                 positions << QString::number(i);
             parts << QString::fromLatin1(m.maskName.toHex()) + QLatin1Char(':') + positions.join(QLatin1Char(','));
         }
         return parts.join(QLatin1Char('|')) + QLatin1Char('|') + QString::fromLatin1(r->activeMask().toHex());
     },
     {{2,
       ar({st({u16(3), ln("1.0.1.8.1.255")})}),
       {{"logical name of 5 bytes", ar({st({u16(3), ln("1.0.1.8.1.255")}), st({u16(3), hex("0100010802")})})},
        {"class id as enum", ar({st({en(3), ln("1.0.1.8.1.255")})})},
        {"class id 70000", ar({st({Variant(quint32(70000)), ln("1.0.1.8.1.255")})})}}},
      {3,
       ar({st({hex("5431"), ar({u8(1)})})}),
       {{"second mask with an enum position", ar({st({hex("5431"), ar({u8(1)})}), st({hex("5432"), ar({en(2)})})})},
        {"name as number", ar({st({u8(1), ar({u8(1)})})})},
        {"positions as structure", ar({st({hex("5431"), st({u8(1)})})})}}},
      {4, hex("5431"), {{"visible-string", Variant(QStringLiteral("T1"))}}}}});

// The good thresholds come in three integer types, signed 32-bit, unsigned 16-bit and signed
// 64-bit, so the proxy must not insist on one width or sign. Durations are different: -1 is
// refused, and so is 4294967296, the first value above 32 bits. The two good actions share a
// script name but have selectors 1 and 2, so mixing up over and under would show.
[[maybe_unused]] const int limiterRows = add(
    {"DlmsLimiter", allReadable(71, 11), [](const DlmsObject& o) { return new DlmsLimiter(o); },
     [](IDlmsBaseObject* p) {
         auto* l = static_cast<DlmsLimiter*>(p);
         // The monitored value and the actions are held in locals because several of their fields
         // go into the text.
         const DlmsLimiter::ValueDefinition m = l->monitoredValue();
         const DlmsLimiter::Actions a = l->actions();
         return QStringList({QString::number(m.classId), m.logicalName.toString(), QString::number(m.attributeIndex),
                             text(l->activeThreshold()), text(l->normalThreshold()), text(l->emergencyThreshold()),
                             QString::number(l->thresholdDurationMinOver()),
                             QString::number(l->thresholdDurationMinUnder()),
                             QString::number(l->emergencyProfileActive()),
                             a.actionOverThreshold.scriptLogicalName.toString(),
                             QString::number(a.actionOverThreshold.scriptSelector),
                             a.actionUnderThreshold.scriptLogicalName.toString(),
                             QString::number(a.actionUnderThreshold.scriptSelector)})
             .join(QLatin1Char('|'));
     },
     {{2,
       st({u16(3), ln("1.0.1.7.0.255"), Variant(qint8(2))}),
       {{"structure of 4", st({u16(3), ln("1.0.1.7.0.255"), Variant(qint8(2)), Variant(qint8(2))})},
        {"logical name of 5 bytes", st({u16(3), hex("0100010700"), Variant(qint8(2))})},
        {"class as enum", st({en(3), ln("1.0.1.7.0.255"), Variant(qint8(2))})}}},
      {3, Variant(qint32(-500)), {{"enum", en(1)}, {"octet-string", hex("01")}}},
      {4, Variant(quint16(500)), {{"boolean", Variant(true)}}},
      {5, Variant(qint64(-5)), {{"structure", st({u8(1)})}}},
      {6, Variant(quint32(60)), {{"negative", Variant(qint8(-1))}, {"enum", en(1)}}},
      {7, Variant(quint16(30)), {{"above 32 bits", Variant(quint64(1) << 32)}}},
      {10, Variant(true), {{"unsigned", u8(1)}}},
      {11,
       st({st({ln("0.0.10.0.106.255"), u16(1)}), st({ln("0.0.10.0.106.255"), u16(2)})}),
       {{"under-threshold name of 5 bytes", st({st({ln("0.0.10.0.106.255"), u16(1)}), st({hex("00000A006A"), u16(2)})})},
        {"selector as enum", st({st({ln("0.0.10.0.106.255"), en(1)}), st({ln("0.0.10.0.106.255"), u16(2)})})},
        {"structure of 1", st({st({ln("0.0.10.0.106.255"), u16(1)})})}}}}});

// Builds a structure of count fields: the numbers 1 to count - 1, then last. The default gives 1
// to 11 for a count of 11, while a count of 10 gives 1 to 9 followed by 11. Passing another last
// spoils the type or size of the final field only.
Variant calibrationPhase(int count, const Variant& last = Variant(qint32(11)))
{
    QVector<Variant> fields;
    for (int i = 1; i < count; ++i)
        fields << Variant(qint32(i));
    fields << last;
    return st(fields);
}

// A good phase has eleven fields, so the first wrong shape fails in its second phase, after a
// valid one. 1 shifted by 40 is far above 32 bits. Attribute 3 mixes a 32-bit and a 16-bit number
// on purpose of being accepted, as the value counts and not the width; -1 is refused.
[[maybe_unused]] const int calibrationRows = add(
    {"DlmsCalibration", allReadable(8192, 5), [](const DlmsObject& o) { return new DlmsCalibration(o); },
     [](IDlmsBaseObject* p) {
         auto* c = static_cast<DlmsCalibration*>(p);
         QStringList parts{text(DlmsCalibration::encodeCalibrationFactors(c->calibrationFactors()))};
         for (quint32 i : c->startCurrent())
             parts << QString::number(i);
         parts << QString::number(c->clockAccuracyFactor());
         // The inner pair of a factor is flattened, so gain and shift stand beside the voltages:
         // the good reply gives 230/229/120/-35.
         for (const DlmsCalibration::VPPFactor& f : c->calibrationVPPFactors())
             parts << QStringLiteral("%1/%2/%3/%4").arg(f.voltage).arg(f.voltageHW).arg(f.gain).arg(f.shift);
         return parts.join(QLatin1Char('|'));
     },
     {{2,
       ar({calibrationPhase(11), calibrationPhase(11)}),
       {{"a structure of 10", ar({calibrationPhase(11), calibrationPhase(10)})},
        {"octet-string inside", ar({calibrationPhase(11, hex("01"))})},
        {"above 32 bits", ar({calibrationPhase(11, Variant(qint64(1) << 40))})}}},
      {3, ar({Variant(quint32(20)), u16(25)}), {{"enum inside", ar({en(1)})}, {"negative", ar({Variant(qint8(-1))})}}},
      {4, u8(12), {{"300", u16(300)}, {"enum", en(1)}}},
      {5,
       ar({st({Variant(quint32(230)), Variant(quint32(229)), st({Variant(qint32(120)), Variant(qint32(-35))})})}),
       {{"inner structure of 3", ar({st({Variant(quint32(230)), Variant(quint32(229)), st({u8(1), u8(1), u8(1)})})})},
        {"voltage as enum", ar({st({en(1), Variant(quint32(229)), st({u8(1), u8(1)})})})}}}}});

// 600 does not fit 8 bits. For attribute 5 the good reply is the largest 16-bit number, sent in a
// 32-bit type, and 0x12345 lies above it; cut to 16 bits it would pass as 0x2345. An enum is
// refused there even though its number, 3, is small enough.
[[maybe_unused]] const int lcdSettingRows = add(
    {"DlmsLcdSetting", allReadable(8193, 5), [](const DlmsObject& o) { return new DlmsLcdSetting(o); },
     [](IDlmsBaseObject* p) {
         auto* l = static_cast<DlmsLcdSetting*>(p);
         return QStringLiteral("%1 %2 %3 %4").arg(l->displayTime()).arg(l->returnTime()).arg(l->backlightMode()).arg(l->displayedValues());
     },
     {{2, u8(10), {{"600", u16(600)}, {"enum", en(1)}}},
      {3, u16(30), {{"negative", Variant(qint16(-1))}}},
      {4, en(2), {{"unsigned", u8(1)}}},
      {5, Variant(quint32(0xFFFF)), {{"0x12345", Variant(quint32(0x12345))}, {"enum 3", en(3)}}}}});

} // namespace TariffRobustnessRows
