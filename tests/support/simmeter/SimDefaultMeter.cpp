#include "SimDefaultMeter.h"

#include "SimDlmsServer.h"
#include "SimModemObjects.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "SimTariffObjects.h"

namespace SimDefaultMeter {

const DLMS::Obis clock(QStringLiteral("0.0.1.0.0.255"));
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

namespace {

constexpr quint32 EnergyNow = 1234567;
constexpr int Period = 1800;
constexpr int Entries = 48;

// Minutes of UTC ahead of local time, as COSEM dates carry it (UTC+3: -180).
qint16 deviation(const QDateTime& time)
{
    return qint16(-time.offsetFromUtc() / 60);
}

// A recurring date-time: any year, the last day of the month, Sunday, 03:00.
DLMS::Variant lastSunday(quint8 month)
{
    QByteArray bytes = QByteArray::fromHex("FFFF00FE0703000000800000");
    bytes[2] = char(month);
    return DLMS::Variant(bytes);
}

} // namespace

void addObjects(SimDlmsServer& server, const QDateTime& now)
{
    server.addObject(8, clock);
    server.setAttribute(clock, 2, DLMS::Variant(), SimDlmsServer::ReadWrite);
    // 90 s ahead of the computer, with "invalid value" and daylight saving
    // set in the status: the clock page has a discrepancy to show.
    server.setReader(clock, 2, [] {
        const QDateTime time = QDateTime::currentDateTime().addSecs(90);
        return DLMS::Variant(time, deviation(time), 0x81);
    });
    server.setAttribute(clock, 3, DLMS::Variant(deviation(now)), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 4, DLMS::Variant(quint8(0x81)));
    server.setAttribute(clock, 5, lastSunday(3), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 6, lastSunday(10), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 7, DLMS::Variant(qint8(60)), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 8, DLMS::Variant(false), SimDlmsServer::ReadWrite);
    server.setAttribute(clock, 9, DLMS::Variant(quint8(6), true)); // a clock base without a name
    for (quint8 method : {1, 2, 3, 4, 6}) // the four adjusts; shift time
        server.setMethod(clock, method);

    server.addObject(3, energy);
    server.setAttribute(energy, 2, DLMS::Variant(EnergyNow));
    server.setAttribute(energy, 3,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(0)), DLMS::Variant(quint8(30), true)},
                                      true));
    server.setMethod(energy, 1); // reset

    // In tenths of a watt: the one register whose scaler is not 0; the limiter watches it.
    server.addObject(3, power);
    server.setAttribute(power, 2, DLMS::Variant(quint32(15000)));
    server.setAttribute(power, 3,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(-1)), DLMS::Variant(quint8(27), true)},
                                      true));

    const qint64 secs = now.toSecsSinceEpoch();
    const QDateTime last = QDateTime::fromSecsSinceEpoch(secs - secs % Period);
    QVector<QVector<DLMS::Variant>> rows;
    for (int i = Entries - 1; i >= 0; --i) {
        const QDateTime time = last.addSecs(-qint64(i) * Period);
        rows << QVector<DLMS::Variant>{DLMS::Variant(time, deviation(time), 0),
                                       DLMS::Variant(quint32(EnergyNow - quint32(i) * 250))};
    }
    server.addProfile(loadProfile, {{8, clock, 2}, {3, energy, 2}}, rows, Period);

    SimObjects::addDisconnectControl(server, relay);
    SimObjects::addActivityCalendar(server, activityCalendar);
    SimObjects::addSpecialDaysTable(server, specialDays);
    SimObjects::addScriptTable(server, tariffScripts);
    {
        // Script 4: an action whose index is above 99 (the meter runs only 1 to 3).
        DLMS::Variant scripts = server.value(tariffScripts, 2);
        const DLMS::Variant action(QVector<DLMS::Variant>{DLMS::Variant(quint8(2), true), DLMS::Variant(quint16(8192)),
                                                          DLMS::Variant(DLMS::Obis(QStringLiteral("0.0.128.0.0.255"))),
                                                          DLMS::Variant(qint8(120)), DLMS::Variant(qint8(0))},
                                   true);
        scripts.elements() << DLMS::Variant(
            QVector<DLMS::Variant>{DLMS::Variant(quint16(4)), DLMS::Variant(QVector<DLMS::Variant>{action})}, true);
        server.setValue(tariffScripts, 2, scripts);
    }
    SimObjects::addScriptTable(server, billingScripts);
    SimObjects::addSingleActionSchedule(server, endOfBillingPeriod);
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
}

} // namespace SimDefaultMeter
