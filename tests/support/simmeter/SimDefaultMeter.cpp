/*
 * Fills a SimDlmsServer with the objects, values and histories of one simulated meter.
 * addObjects() does the work: it adds the clock and the two main registers, builds the profiles
 * backwards from `now`, calls the SimObjects builders for the more complex objects, then turns the
 * tables of readings() and values() into registers and data objects. Order counts: a setValue()
 * that changes a builder's object follows that builder, and the instantaneous profile comes after
 * the registers it captures. Many figures agree with each other across the tables, the constants
 * and the profiles, so a changed number often needs its counterparts changed too.
 */
#include "SimDefaultMeter.h"

#include "SimDlmsServer.h"
#include "SimModemObjects.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"

#include <QBitArray>

#include <functional>

namespace SimDefaultMeter {

// These constants are constructed at program start, from top to bottom, so one that is built from
// others, such as writableValues, has to stand below them.
const DLMS::Obis clock(QStringLiteral("0.0.1.0.0.255"));
// The daily profiles in addObjects() spell this name out as text for their columns, so a change
// here has to be made there too.
const DLMS::Obis energy(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis power(QStringLiteral("1.0.1.7.0.255"));
const DLMS::Obis loadProfile(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis relay(QStringLiteral("0.0.96.3.10.255"));
const DLMS::Obis activityCalendar(QStringLiteral("0.0.13.0.0.255"));
const DLMS::Obis specialDays(QStringLiteral("0.0.11.0.0.255"));
const DLMS::Obis tariffScripts(QStringLiteral("0.0.10.0.100.255"));
const DLMS::Obis billingScripts(QStringLiteral("0.0.10.0.1.255"));
const DLMS::Obis endOfBillingPeriod(QStringLiteral("0.0.15.0.0.255"));
const DLMS::Obis registerActivation(QStringLiteral("0.0.14.0.1.255"));
const DLMS::Obis limiter(QStringLiteral("0.0.17.0.0.255"));
// The action added to the tariff scripts in addObjects() targets this same name, written there as
// text.
const DLMS::Obis calibration(QStringLiteral("0.0.128.0.0.255"));
const DLMS::Obis lcdSettings(QStringLiteral("0.0.128.0.1.255"));
const DLMS::Obis imageTransfer(QStringLiteral("0.0.44.0.0.255"));
const QByteArray imageTransferKey("SIMKEY01");
const DLMS::Obis gprsModemSetup(QStringLiteral("0.0.25.4.0.255"));
const DLMS::Obis gsmDiagnostic(QStringLiteral("0.0.25.6.0.255"));
const DLMS::Obis hdlcSetup(QStringLiteral("0.0.22.0.0.255"));
const DLMS::Obis localPortSetup(QStringLiteral("0.0.20.0.0.255"));
const DLMS::Obis modemSetup(QStringLiteral("0.0.128.10.0.255"));
const DLMS::Obis ipv4Setup(QStringLiteral("0.0.128.10.1.255"));
const DLMS::Obis extendedGsmSettings(QStringLiteral("0.0.128.10.2.255"));
// values() adds this object, and relayLock too, under the name written as text; the constant only
// serves to find it in writableValues. The two spellings have to stay equal, or the object becomes
// read-only.
const DLMS::Obis discreteIO(QStringLiteral("0.0.96.3.0.255"));
const DLMS::Obis limitersState(QStringLiteral("0.0.180.181.0.255"));
const DLMS::Obis relayLock(QStringLiteral("0.0.180.185.0.255"));
const DLMS::Obis instantaneousProfile(QStringLiteral("1.0.94.7.0.255"));
const DLMS::Obis dailyProfile(QStringLiteral("1.0.99.2.0.255"));
const DLMS::Obis billingProfile(QStringLiteral("1.0.98.1.0.255"));
const DLMS::Obis dailyBillingProfile(QStringLiteral("1.0.98.2.0.255"));
const DLMS::Obis qualityLog(QStringLiteral("0.0.99.98.14.255"));
// The fifth number of each name (0, 1, 8, 2, 20) is the journal's group, from which addObjects()
// derives both the event code's object and the codes recorded. It therefore has to differ from
// journal to journal.
const QVector<DLMS::Obis> journals{
    DLMS::Obis(QStringLiteral("0.0.99.98.0.255")), DLMS::Obis(QStringLiteral("0.0.99.98.1.255")),
    DLMS::Obis(QStringLiteral("0.0.99.98.8.255")), DLMS::Obis(QStringLiteral("0.0.99.98.2.255")),
    DLMS::Obis(QStringLiteral("0.0.99.98.20.255"))};
const DLMS::Obis moduleModemSetup(QStringLiteral("0.4.25.128.0.255"));
const DLMS::Obis moduleGprsSetup(QStringLiteral("0.4.25.4.0.255"));
const DLMS::Obis moduleGsmDiagnostic(QStringLiteral("0.4.25.6.0.255"));
const DLMS::Obis moduleExtendedGsm(QStringLiteral("0.0.96.52.240.255"));
const DLMS::Obis moduleSimType(QStringLiteral("0.0.173.0.0.255"));
const DLMS::Obis rfSetting(QStringLiteral("0.0.170.0.0.255"));
const DLMS::Obis rfNetworkSetting(QStringLiteral("0.0.172.0.0.255"));
// 433500 kHz at code 16 and 434000 kHz at code 33, channel "1" active.
const QByteArray rfSettingRecord = QByteArray::fromHex("0110069d5c21069f5000");
// 200 ms, level 3, retranslation on.
const QByteArray rfNetworkRecord = QByteArray::fromHex("0100c80301");

namespace {

// Looked up by name while the table of values() is added. An entry has an effect only if values()
// holds the same name; objects added in other ways get their access where they are added.
const QVector<DLMS::Obis> writableValues{discreteIO, relayLock};

// Held by the energy register and by the newest load profile entry. It is also the sum of the four
// tariff registers in readings(): 600000 + 400000 + 150000 + 84567.
constexpr quint32 EnergyNow = 1234567;
// Seconds between load profile entries; also the grid to which the newest entry's time is rounded
// down.
constexpr int Period = 1800;
// With 1800 s between entries, 48 of them cover a day: the oldest is 23.5 hours before the newest.
constexpr int Entries = 48;

// Minutes of UTC ahead of local time, as COSEM dates carry it (UTC+3: -180).
qint16 deviation(const QDateTime& time)
{
    // The offset is taken from the time passed in, not from the present one, so history entries on
    // either side of a daylight saving change each carry their own. Qt counts seconds east of UTC,
    // hence the sign and the division: 19800 s (UTC+5:30) gives -330.
    return qint16(-time.offsetFromUtc() / 60);
}

// A recurring date-time: any year, the last day of the month, Sunday, 03:00.
DLMS::Variant lastSunday(quint8 month)
{
    // The third byte is a placeholder of 0 that the next line replaces with the month;
    // lastSunday(3) puts 03 there. The day byte FE together with the weekday 07 makes the last
    // Sunday of that month, and 8000 near the end leaves the deviation unspecified.
    QByteArray bytes = QByteArray::fromHex("FFFF00FE0703000000800000");
    bytes[2] = char(month);
    return DLMS::Variant(bytes);
}

// A date-time as a 12-byte octet-string, deviation not specified.
DLMS::Variant dateTime(quint16 year, quint8 month, quint8 day, quint8 hour, quint8 minute, quint8 second)
{
    // The fields go in as given, without passing through QDateTime, so the computer's time zone
    // cannot shift them.
    return DLMS::Variant(year, month, day, hour, minute, second, 0, DLMS::DateTime::DeviationNotSpecified, 0);
}

// One row of readings(). The number meant is value times ten to the power of scaler: 2305 with
// scaler -1 stands for 230.5.
struct Reading {
    // Plain Latin-1 text of the OBIS name, turned into a DLMS::Obis only when the object is added.
    const char* name;
    // The integer type chosen here is the type the register holds, so quint16(1) and quint32(1)
    // are different test data.
    DLMS::Variant value;
    // Signed, because many readings are scaled down by tenths, hundredths or thousandths.
    qint8 scaler;
    quint8 unit;
};

// One row of values(): a data object has no scaler or unit, so the name and the value are enough.
struct Value {
    const char* name;
    DLMS::Variant value;
};

// Registers (read-only) of the general information, the instantaneous values
// (three phases), the energy now and at the end of the billing period (total
// and tariffs 1 to 4 of the four directions) and the device state.
QVector<Reading> readings()
{
    // The figures add up and should keep doing so. Each energy total is the sum of its four
    // tariffs, now and at the end of billing (550000 + 370000 + 140000 + 80000 = 1140000), and the
    // phases add up to their totals: 5200 + 4900 + 4900 is the 15000 of the power register. The
    // totals 1.0.1.8.0.255 and 1.0.1.7.0.255 are not listed, since addObjects() adds them itself.
    return {
    {"1.0.0.4.2.255", DLMS::Variant(quint16(1)), 0, 255},
    {"1.0.0.4.3.255", DLMS::Variant(quint16(1)), 0, 255},
    {"1.0.0.6.0.255", DLMS::Variant(quint16(2300)), -1, 35},
    {"1.0.0.6.1.255", DLMS::Variant(quint16(50)), -1, 33},
    {"1.0.0.6.2.255", DLMS::Variant(quint16(500)), -1, 44},
    {"1.0.0.6.3.255", DLMS::Variant(quint16(100)), 0, 33},
    {"1.0.0.6.4.255", DLMS::Variant(quint16(4000)), -1, 35},
    {"1.0.0.3.3.255", DLMS::Variant(quint32(10000)), 0, 45},
    {"1.0.0.3.4.255", DLMS::Variant(quint32(10000)), 0, 46},
    {"1.0.3.7.0.255", DLMS::Variant(qint32(4200)), -1, 29},
    {"1.0.9.7.0.255", DLMS::Variant(quint32(15600)), -1, 28},
    {"1.0.13.7.0.255", DLMS::Variant(qint16(962)), -3, 255},
    {"1.0.14.7.0.255", DLMS::Variant(quint16(5001)), -2, 44},
    {"1.0.21.7.0.255", DLMS::Variant(qint32(5200)), -1, 27},
    {"1.0.23.7.0.255", DLMS::Variant(qint32(1400)), -1, 29},
    {"1.0.29.7.0.255", DLMS::Variant(quint32(5400)), -1, 28},
    {"1.0.31.7.0.255", DLMS::Variant(quint32(2310)), -2, 33},
    {"1.0.32.7.0.255", DLMS::Variant(quint16(2305)), -1, 35},
    {"1.0.33.7.0.255", DLMS::Variant(qint16(963)), -3, 255},
    {"1.0.41.7.0.255", DLMS::Variant(qint32(4900)), -1, 27},
    {"1.0.43.7.0.255", DLMS::Variant(qint32(1400)), -1, 29},
    {"1.0.49.7.0.255", DLMS::Variant(quint32(5100)), -1, 28},
    {"1.0.51.7.0.255", DLMS::Variant(quint32(2180)), -2, 33},
    {"1.0.52.7.0.255", DLMS::Variant(quint16(2298)), -1, 35},
    {"1.0.53.7.0.255", DLMS::Variant(qint16(961)), -3, 255},
    {"1.0.61.7.0.255", DLMS::Variant(qint32(4900)), -1, 27},
    {"1.0.63.7.0.255", DLMS::Variant(qint32(1400)), -1, 29},
    {"1.0.69.7.0.255", DLMS::Variant(quint32(5100)), -1, 28},
    {"1.0.71.7.0.255", DLMS::Variant(quint32(2170)), -2, 33},
    {"1.0.72.7.0.255", DLMS::Variant(quint16(2311)), -1, 35},
    {"1.0.73.7.0.255", DLMS::Variant(qint16(960)), -3, 255},
    {"1.0.12.7.1.255", DLMS::Variant(quint16(3992)), -1, 35},
    {"1.0.12.7.2.255", DLMS::Variant(quint16(3985)), -1, 35},
    {"1.0.12.7.3.255", DLMS::Variant(quint16(3999)), -1, 35},
    {"1.0.81.7.10.255", DLMS::Variant(qint16(1200)), -1, 8},
    {"1.0.81.7.20.255", DLMS::Variant(qint16(2400)), -1, 8},
    {"1.0.81.7.21.255", DLMS::Variant(qint16(1200)), -1, 8},
    {"1.0.81.7.40.255", DLMS::Variant(qint16(160)), -1, 8},
    {"1.0.81.7.51.255", DLMS::Variant(qint16(158)), -1, 8},
    {"1.0.81.7.62.255", DLMS::Variant(qint16(162)), -1, 8},
    {"1.0.91.7.131.255", DLMS::Variant(quint16(12)), -2, 33},
    {"1.0.91.7.132.255", DLMS::Variant(quint16(15)), -2, 33},
    {"1.0.131.35.255.255", DLMS::Variant(qint16(285)), -1, 9},
    {"1.0.1.8.1.255", DLMS::Variant(quint32(600000)), 0, 30},
    {"1.0.1.8.2.255", DLMS::Variant(quint32(400000)), 0, 30},
    {"1.0.1.8.3.255", DLMS::Variant(quint32(150000)), 0, 30},
    {"1.0.1.8.4.255", DLMS::Variant(quint32(84567)), 0, 30},
    {"1.0.2.8.0.255", DLMS::Variant(quint32(2400)), 0, 30},
    {"1.0.2.8.1.255", DLMS::Variant(quint32(1200)), 0, 30},
    {"1.0.2.8.2.255", DLMS::Variant(quint32(800)), 0, 30},
    {"1.0.2.8.3.255", DLMS::Variant(quint32(300)), 0, 30},
    {"1.0.2.8.4.255", DLMS::Variant(quint32(100)), 0, 30},
    {"1.0.3.8.0.255", DLMS::Variant(quint32(420000)), 0, 32},
    {"1.0.3.8.1.255", DLMS::Variant(quint32(200000)), 0, 32},
    {"1.0.3.8.2.255", DLMS::Variant(quint32(150000)), 0, 32},
    {"1.0.3.8.3.255", DLMS::Variant(quint32(50000)), 0, 32},
    {"1.0.3.8.4.255", DLMS::Variant(quint32(20000)), 0, 32},
    {"1.0.4.8.0.255", DLMS::Variant(quint32(9500)), 0, 32},
    {"1.0.4.8.1.255", DLMS::Variant(quint32(5000)), 0, 32},
    {"1.0.4.8.2.255", DLMS::Variant(quint32(3000)), 0, 32},
    {"1.0.4.8.3.255", DLMS::Variant(quint32(1000)), 0, 32},
    {"1.0.4.8.4.255", DLMS::Variant(quint32(500)), 0, 32},
    {"1.0.1.8.0.101", DLMS::Variant(quint32(1140000)), 0, 30},
    {"1.0.1.8.1.101", DLMS::Variant(quint32(550000)), 0, 30},
    {"1.0.1.8.2.101", DLMS::Variant(quint32(370000)), 0, 30},
    {"1.0.1.8.3.101", DLMS::Variant(quint32(140000)), 0, 30},
    {"1.0.1.8.4.101", DLMS::Variant(quint32(80000)), 0, 30},
    {"1.0.2.8.0.101", DLMS::Variant(quint32(2140)), 0, 30},
    {"1.0.2.8.1.101", DLMS::Variant(quint32(1100)), 0, 30},
    {"1.0.2.8.2.101", DLMS::Variant(quint32(700)), 0, 30},
    {"1.0.2.8.3.101", DLMS::Variant(quint32(250)), 0, 30},
    {"1.0.2.8.4.101", DLMS::Variant(quint32(90)), 0, 30},
    {"1.0.3.8.0.101", DLMS::Variant(quint32(383000)), 0, 32},
    {"1.0.3.8.1.101", DLMS::Variant(quint32(180000)), 0, 32},
    {"1.0.3.8.2.101", DLMS::Variant(quint32(140000)), 0, 32},
    {"1.0.3.8.3.101", DLMS::Variant(quint32(45000)), 0, 32},
    {"1.0.3.8.4.101", DLMS::Variant(quint32(18000)), 0, 32},
    {"1.0.4.8.0.101", DLMS::Variant(quint32(8600)), 0, 32},
    {"1.0.4.8.1.101", DLMS::Variant(quint32(4500)), 0, 32},
    {"1.0.4.8.2.101", DLMS::Variant(quint32(2800)), 0, 32},
    {"1.0.4.8.3.101", DLMS::Variant(quint32(900)), 0, 32},
    {"1.0.4.8.4.101", DLMS::Variant(quint32(400)), 0, 32},
    {"0.0.96.9.0.255", DLMS::Variant(qint16(235)), -1, 9},
    {"0.0.96.6.3.255", DLMS::Variant(quint16(36)), -1, 35},
    };
}

// Data objects (read-only but for the discrete inputs and outputs) of the
// general information, the device state, the relay's locks and counter.
QVector<Value> values()
{
    // Durations match the begin and end times beside them: 08:12 to 08:40 is the 1680 s that
    // follows, 08:15 to 08:35 is 1200 s and 23:05 to 23:07 is 120 s. The value 5000000000 needs
    // its 64-bit type, being beyond what 32 bits hold.
    return {
    {"0.0.96.1.2.255", DLMS::Variant(QStringLiteral("Z43M"))},
    {"0.0.96.1.130.255", DLMS::Variant(QStringLiteral("3.1"))},
    {"0.0.96.1.8.255", DLMS::Variant(QStringLiteral("1.4.2"))},
    {"0.0.96.1.4.255", DLMS::Variant(QStringLiteral("14.03.2025"))},
    {"0.0.96.1.6.255", DLMS::Variant(QStringLiteral("A7C3"))},
    {"0.0.96.1.9.255", DLMS::Variant(QStringLiteral("GSM, NB-IoT"))},
    {"0.0.96.1.128.255", DLMS::Variant(quint16(16))},
    {"0.0.96.1.10.255", DLMS::Variant(QStringLiteral("Substation 4, feeder 2"))},
    {"0.0.180.184.0.255", DLMS::Variant(QStringLiteral("1"))},
    {"0.0.180.183.0.255", DLMS::Variant(QStringLiteral("2"))},
    {"0.0.96.8.0.255", DLMS::Variant(qint64(5000000000))},
    {"0.0.96.14.0.255", DLMS::Variant(quint8(1))},
    {"0.0.96.6.4.255", DLMS::Variant(QByteArray::fromHex("0105"))},
    {"0.0.96.2.0.255", DLMS::Variant(quint16(3))},
    {"0.0.96.2.1.255", dateTime(2026, 11, 2, 10, 15, 0)},
    {"0.0.96.2.5.255", dateTime(2025, 3, 14, 9, 0, 0)},
    {"0.0.96.2.7.255", dateTime(2000, 1, 1, 0, 0, 0)},
    {"0.0.96.2.12.255", dateTime(2026, 12, 1, 0, 0, 5)},
    {"0.0.96.2.13.255", dateTime(2026, 6, 20, 14, 30, 0)},
    {"0.0.96.51.0.255", DLMS::Variant(false)},
    {"0.0.96.20.0.255", DLMS::Variant(quint16(2))},
    {"0.0.96.20.1.255", dateTime(2026, 5, 4, 8, 12, 0)},
    {"0.0.96.20.2.255", dateTime(2026, 5, 4, 8, 40, 0)},
    {"0.0.96.20.3.255", DLMS::Variant(quint32(1680))},
    {"0.0.96.51.1.255", DLMS::Variant(false)},
    {"0.0.96.20.5.255", DLMS::Variant(quint16(1))},
    {"0.0.96.20.6.255", dateTime(2026, 5, 4, 8, 15, 0)},
    {"0.0.96.20.7.255", dateTime(2026, 5, 4, 8, 35, 0)},
    {"0.0.96.20.8.255", DLMS::Variant(quint32(1200))},
    {"0.0.96.51.3.255", DLMS::Variant(false)},
    {"0.0.96.20.15.255", DLMS::Variant(quint16(1))},
    {"0.0.96.20.16.255", dateTime(2026, 2, 11, 23, 5, 0)},
    {"0.0.96.20.17.255", dateTime(2026, 2, 11, 23, 7, 0)},
    {"0.0.96.20.18.255", DLMS::Variant(quint32(120))},
    {"0.0.96.4.3.255", DLMS::Variant(quint8(0), true)},
    {"0.0.180.185.0.255", DLMS::Variant(false)},
    {"0.0.96.15.0.255", DLMS::Variant(quint32(7))},
    {"0.0.96.3.0.255", DLMS::Variant(quint16(0x0101))},
    };
}

// A profile whose entries are `count` captures `period` seconds apart, the
// last at `last`: the clock, then the values of the other columns at each
// age (0 for the last entry).
void addHistory(SimDlmsServer& server, const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& values,
                const QDateTime& last, int count, qint64 period,
                const std::function<QVector<DLMS::Variant>(int age)>& valuesAt)
{
    // Rows are collected oldest first, so age counts down from count - 1 to 0 and the last row
    // lies exactly at `last`. A count of 0 gives a profile without rows.
    QVector<QVector<DLMS::Variant>> rows;
    for (int age = count - 1; age >= 0; --age) {
        // Steps back in elapsed seconds, not calendar days. The cast makes the multiplication
        // 64-bit.
        const QDateTime time = last.addSecs(-qint64(age) * period);
        // The time goes first, then what valuesAt() returns for this age. It has to return one
        // value per entry of `values`, in the same order, or the row no longer fits the columns.
        rows << (QVector<DLMS::Variant>{DLMS::Variant(time, deviation(time), 0)} + valuesAt(age));
    }
    // The clock column is put in front here to match the time at the head of each row, so callers
    // pass only the other columns.
    QVector<DLMS::CaptureObject> columns{{8, clock, 2}};
    columns += values;
    server.addProfile(name, columns, rows, quint32(period));
}

// Counters that grew by `step` per entry up to `latest`.
std::function<QVector<DLMS::Variant>(int)> counters(const QVector<quint32>& latest, quint32 step)
{
    // Captures copies, as the returned function can be called after the caller's list is gone.
    return [latest, step](int age) {
        QVector<DLMS::Variant> values;
        // Each value goes back by step times age: with 2305 and step 3, age 0 gives 2305 and age 4
        // gives 2293. All values share the one step, and the result is quint32 whatever type the
        // register itself has.
        for (quint32 value : latest)
            values << DLMS::Variant(quint32(value - quint32(age) * step));
        return values;
    };
}

// A capture of attribute 2, the value, of a register (class 3).
DLMS::CaptureObject registerColumn(const char* name)
{
    return DLMS::CaptureObject{3, DLMS::Obis(QString::fromLatin1(name)), 2};
}

} // namespace

// `now` fixes the histories and the stored time zone, while the clock's time follows the computer.
// Objects are added in an order that later steps rely on, so move a block only after checking
// which names it uses.
void addObjects(SimDlmsServer& server, const QDateTime& now)
{
    server.addObject(8, clock);
    // The empty value makes the attribute present and writable; what a client reads comes from the
    // reader set next.
    server.setAttribute(clock, 2, DLMS::Variant(), SimDlmsServer::ReadWrite);
    // 90 s ahead of the computer, with "invalid value" and daylight saving
    // set in the status: the clock page has a discrepancy to show.
    server.setReader(clock, 2, [] {
        // Worked out at each call, so the clock keeps running during a test instead of standing at
        // `now`.
        const QDateTime time = QDateTime::currentDateTime().addSecs(90);
        return DLMS::Variant(time, deviation(time), 0x81);
    });
    // Stored once from `now`, unlike the deviation inside the time above, which is worked out at
    // each reading.
    server.setAttribute(clock, 3, DLMS::Variant(deviation(now)), SimDlmsServer::ReadWrite);
    // The same status as in the time above, so that the two attributes agree; change both
    // together.
    server.setAttribute(clock, 4, DLMS::Variant(quint8(0x81)));
    server.setAttribute(clock, 5, lastSunday(3), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 6, lastSunday(10), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 7, DLMS::Variant(qint8(60)), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 8, DLMS::Variant(false), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 9, DLMS::Variant(quint8(6), true)); // a clock base without a name
    // Method 5 is left out of the list.
    for (quint8 method : {1, 2, 3, 4, 6}) // the four adjusts; shift time
        server.setMethod(clock, method);

    // Added apart from the readings() table, whose loop sets no methods, because this register
    // also has a reset.
    server.addObject(3, energy);
    server.setAttribute(energy, 2, DLMS::Variant(EnergyNow));
    server.setAttribute(energy, 3,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(0)), DLMS::Variant(quint8(30), true)},
                                      true));
    server.setMethod(energy, 1); // reset

    // In tenths of a watt: the one register whose scaler is not 0; the limiter watches it.
    server.addObject(3, power);
    // With the scaler of -1 this is 1500.0 W, and it equals the sum of the three phase powers in
    // readings().
    server.setAttribute(power, 2, DLMS::Variant(quint32(15000)));
    server.setAttribute(power, 3,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(-1)), DLMS::Variant(quint8(27), true)},
                                      true));

    // Whole seconds since the epoch, so that the remainder below rounds down to a half-hour: 5000
    // % 1800 is 1400, which leaves 3600. The newest entry is thus never later than `now`.
    const qint64 secs = now.toSecsSinceEpoch();
    const QDateTime last = QDateTime::fromSecsSinceEpoch(secs - secs % Period);
    // Entries run from the oldest to the newest, 250 apart: the oldest holds 1234567 - 47 * 250 =
    // 1222817, the newest EnergyNow itself.
    QVector<QVector<DLMS::Variant>> rows;
    for (int i = Entries - 1; i >= 0; --i) {
        const QDateTime time = last.addSecs(-qint64(i) * Period);
        // Two values per row, in the order of the two columns given to addProfile() below.
        rows << QVector<DLMS::Variant>{DLMS::Variant(time, deviation(time), 0),
                                       DLMS::Variant(quint32(EnergyNow - quint32(i) * 250))};
    }
    server.addProfile(loadProfile, {{8, clock, 2}, {3, energy, 2}}, rows, Period);

    // Start of the current day in local time, the newest capture of both daily profiles.
    const QDateTime midnight(now.date(), QTime(0, 0));
    constexpr qint64 Day = 86400;
    addHistory(server, dailyProfile, {registerColumn("1.0.1.8.0.255"), registerColumn("1.0.2.8.0.255")}, midnight, 7,
               Day, counters({EnergyNow, 2400}, 12000));
    {
        // Billing periods close at the start of a month: no fixed capture period.
        QVector<QVector<DLMS::Variant>> months;
        // Counting months from the first day keeps addMonths() from having to shorten a date such
        // as the 31st.
        const QDate first(now.date().year(), now.date().month(), 1);
        // Twelve entries: for a `now` in March 2026 they run from 1 April 2025 to 1 March 2026.
        for (int age = 11; age >= 0; --age) {
            // Calendar months rather than a fixed number of seconds, since months differ in
            // length; this is why addHistory() is not used here.
            const QDateTime time(first.addMonths(-age), QTime(0, 0));
            // At age 0 the values equal the end-of-billing tariff registers (names ending in 101)
            // in readings(), so change both together. Their order is that of the tariff columns
            // below.
            months << (QVector<DLMS::Variant>{DLMS::Variant(time, deviation(time), 0)}
                       + counters({550000, 370000, 140000, 80000}, 9000)(age));
        }
        server.addProfile(billingProfile,
                          {{8, clock, 2}, registerColumn("1.0.1.8.1.255"), registerColumn("1.0.1.8.2.255"),
                           registerColumn("1.0.1.8.3.255"), registerColumn("1.0.1.8.4.255")},
                          months, 0);
    }
    // Ten entries, 11000 apart in both columns: the oldest holds 1234567 - 99000 = 1135567 and
    // 420000 - 99000 = 321000.
    addHistory(server, dailyBillingProfile, {registerColumn("1.0.1.8.0.255"), registerColumn("1.0.3.8.0.255")},
               midnight, 10, Day, counters({EnergyNow, 420000}, 11000));
    // Five entries 600 s apart, ending at the same half-hour as the load profile. The newest
    // repeats the three phase voltages of readings(), and the oldest is 12 lower in each.
    addHistory(server, qualityLog,
               {registerColumn("1.0.32.7.0.255"), registerColumn("1.0.52.7.0.255"), registerColumn("1.0.72.7.0.255")},
               last, 5, 600, counters({2305, 2298, 2311}, 3));
    // Each journal's entries carry the event code of its group.
    for (const DLMS::Obis& journal : journals) {
        // Byte 4 of the six-byte name is its fifth number: 20 for 0.0.99.98.20.255. The cast keeps
        // it unsigned.
        const quint8 group = quint8(journal.toByteArray().at(4));
        const DLMS::Obis code(QStringLiteral("0.0.96.11.%1.255").arg(group));
        // The code object holds what the newest journal entry holds. For group 20 it is 21, and
        // the entries read 23, 22, 21 from oldest to newest.
        server.addData(code, DLMS::Variant(quint8(group + 1)));
        // Entries are 8 hours apart and the newest is a day before `last`, so they lie 40, 32 and
        // 24 hours back. The lambda copies group, which belongs to this pass of the loop.
        addHistory(server, journal, {DLMS::CaptureObject{1, code, 2}}, last.addSecs(-Day), 3, Day / 3,
                   [group](int age) { return QVector<DLMS::Variant>{DLMS::Variant(quint8(group + 1 + age))}; });
    }

    SimObjects::addDisconnectControl(server, relay);
    SimObjects::addActivityCalendar(server, activityCalendar);
    SimObjects::addSpecialDaysTable(server, specialDays);
    SimObjects::addScriptTable(server, tariffScripts);
    {
        // Script 4: an action whose index is above 99 (the meter runs only 1 to 3).
        DLMS::Variant scripts = server.value(tariffScripts, 2);
        // The index is a signed byte, so 120 still fits below its top of 127. The object named is
        // the calibration object.
        const DLMS::Variant action(QVector<DLMS::Variant>{DLMS::Variant(quint8(2), true), DLMS::Variant(quint16(8192)),
                                                          DLMS::Variant(DLMS::Obis(QStringLiteral("0.0.128.0.0.255"))),
                                                          DLMS::Variant(qint8(120)), DLMS::Variant(qint8(0))},
                                   true);
        // Appended to what the builder stored, so its scripts stay and number 4 comes last. The
        // change is made on a local value and takes effect with the setValue() that follows.
        scripts.elements() << DLMS::Variant(
            QVector<DLMS::Variant>{DLMS::Variant(quint16(4)), DLMS::Variant(QVector<DLMS::Variant>{action})}, true);
        // Only the tariff scripts get this extra entry; the billing scripts keep what their
        // builder gives them.
        server.setValue(tariffScripts, 2, scripts);
    }
    SimObjects::addScriptTable(server, billingScripts);
    SimObjects::addSingleActionSchedule(server, endOfBillingPeriod);
    // Has to follow the builder call, which adds the object and its first values.
    server.setValue(endOfBillingPeriod, 3, DLMS::Variant(quint8(6), true)); // a type without a name
    SimObjects::addRegisterActivation(server, registerActivation);
    SimObjects::addActivationMaskT12(server, registerActivation);
    SimObjects::addLimiter(server, limiter);
    SimObjects::addCalibration(server, calibration);
    SimObjects::addLcdSettings(server, lcdSettings);
    SimObjects::addImageTransfer(server, imageTransfer, 256, imageTransferKey);
    SimObjects::addGprsModemSetup(server, gprsModemSetup);
    SimObjects::addGsmDiagnostic(server, gsmDiagnostic);
    SimObjects::addHdlcSetup(server, hdlcSetup);
    SimObjects::addLocalPortSetup(server, localPortSetup);
    SimObjects::addModemSetup(server, modemSetup);
    SimObjects::addIPv4Setup(server, ipv4Setup);
    SimObjects::addExtendedGsmSettings(server, extendedGsmSettings);

    // The same builders at the module pages' names.
    SimObjects::addModemSetup(server, moduleModemSetup);
    // Set after the builder, so that this object has its own value here while modemSetup keeps the
    // builder's.
    server.setValue(moduleModemSetup, 10, DLMS::Variant(quint16(0x34)));
    SimObjects::addGprsModemSetup(server, moduleGprsSetup);
    // The raw string keeps the inner quotation marks as part of the value: three quoted fields
    // separated by commas, 19 bytes in all.
    server.setValue(moduleGprsSetup, 2, DLMS::Variant(QByteArray(R"("apn","user","pass")")));
    SimObjects::addGsmDiagnostic(server, moduleGsmDiagnostic);
    SimObjects::addExtendedGsmSettings(server, moduleExtendedGsm);
    server.addData(moduleSimType, DLMS::Variant(quint8(2), true), SimDlmsServer::ReadWrite);
    server.addData(rfSetting, DLMS::Variant(rfSettingRecord), SimDlmsServer::ReadWrite);
    server.addData(rfNetworkSetting, DLMS::Variant(rfNetworkRecord), SimDlmsServer::ReadWrite);

    // Each row becomes a register with its value in attribute 2 and the pair of scaler and unit in
    // attribute 3. A name already added above should not be listed again in the table.
    for (const Reading& reading : readings()) {
        const DLMS::Obis name(QString::fromLatin1(reading.name));
        server.addObject(3, name);
        server.setAttribute(name, 2, reading.value);
        server.setAttribute(name, 3,
                            DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(reading.scaler),
                                                                 DLMS::Variant(reading.unit, true)},
                                          true));
    }
    for (const Value& value : values()) {
        const DLMS::Obis name(QString::fromLatin1(value.name));
        // Access is decided by name alone, so a new row is read-only until its name is also put in
        // writableValues.
        server.addData(name, value.value, writableValues.contains(name) ? SimDlmsServer::ReadWrite : SimDlmsServer::ReadOnly);
    }

    // The limiters beside the first, their switches and the seal's in one
    // bit string; a duration above 2^31 s.
    for (int n = 1; n <= 6; ++n)
        SimObjects::addLimiter(server, DLMS::Obis(QStringLiteral("0.0.17.0.%1.255").arg(n)));
    // Needs the loop above to have added limiter 2. The number is above the signed 32-bit top of
    // 2147483647 but within quint32, so a reader that takes it as signed shows it as negative.
    server.setValue(DLMS::Obis(QStringLiteral("0.0.17.0.2.255")), 6, DLMS::Variant(quint32(3000000000u)));
    // All eight bits start as false; the loop below sets 7, 6 and 2 and leaves the other five off.
    QBitArray switches(8);
    for (int bit : {7, 6, 2})
        switches.setBit(bit);
    server.addData(limitersState, DLMS::Variant(switches), SimDlmsServer::ReadWrite);

    // The profile of the instantaneous values the diagrams read.
    QVector<DLMS::CaptureObject> columns;
    // Six groups of three, one value per phase in each, then three single values. Every name is a
    // register from readings(), which is why this block follows the loop that adds them; a column
    // added here needs its row there.
    for (const char* name : {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.32.7.0.255", "1.0.52.7.0.255",
                             "1.0.72.7.0.255", "1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255", "1.0.23.7.0.255",
                             "1.0.43.7.0.255", "1.0.63.7.0.255", "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255",
                             "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255", "1.0.14.7.0.255", "1.0.81.7.10.255",
                             "1.0.81.7.21.255"})
        columns << DLMS::CaptureObject{3, DLMS::Obis(QString::fromLatin1(name)), 2};
    // Unlike the profiles from addHistory(), the list passed here has no clock column in front.
    SimObjects::addLiveProfile(server, instantaneousProfile, columns, {});
}

} // namespace SimDefaultMeter
