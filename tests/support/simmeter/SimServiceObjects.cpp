/*
 * Gives the simulated meter its maker's service data: commands, settings rows, an association per
 * client and calibration values. Most builders only store starting values in the server. Two add
 * behaviour: the restart hook looks through the request log whenever a frame goes out and closes
 * the link after a granted restart, and the associations share one map of secrets between their
 * readers and method handlers. These callbacks keep a reference to the server, so it must outlive
 * their use.
 */
#include "SimServiceObjects.h"

#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QTimer>

namespace SimObjects {

const DLMS::Obis firmwareSwitchName(QStringLiteral("0.0.180.179.0.255"));
const DLMS::Obis restartName(QStringLiteral("0.0.180.180.0.255"));
const DLMS::Obis factoryParametersName(QStringLiteral("0.0.166.164.0.255"));
const DLMS::Obis factoryInitName(QStringLiteral("0.0.166.165.0.255"));
const DLMS::Obis energyResetName(QStringLiteral("0.0.166.166.0.255"));
const DLMS::Obis eventCountersResetName(QStringLiteral("0.0.166.167.0.255"));
const DLMS::Obis accountingFlagsName(QStringLiteral("0.0.135.220.0.255"));
const DLMS::Obis displayModeName(QStringLiteral("0.0.96.4.1.255"));
const DLMS::Obis calibrationDataName(QStringLiteral("0.0.99.99.1.255"));
const DLMS::Obis temperatureFactorName(QStringLiteral("0.0.96.166.0.255"));
const DLMS::Obis firstSecretDataName(QStringLiteral("0.0.96.1.128.255"));
const DLMS::Obis secondSecretDataName(QStringLiteral("0.0.96.1.129.255"));

namespace {

// A register whose value has the given type, scaled by 10^scaler, in the unit.
void addScaledRegister(SimDlmsServer& server, const char* name, const DLMS::Variant& value, qint8 scaler, quint8 unit)
{
    const DLMS::Obis obis(QString::fromLatin1(name));
    server.addObject(3, obis);
    server.setAttribute(obis, 2, value, SimDlmsServer::ReadWrite);
    // For example, 2300 with scaler -1 and unit 35 reads as 230.0 V. Without an access argument
    // this pair stays read-only, while the value above can be written.
    server.setAttribute(obis, 3,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(scaler), DLMS::Variant(unit, true)}, true));
}

void addValue(SimDlmsServer& server, const char* name, const DLMS::Variant& value,
              quint8 access = SimDlmsServer::ReadWrite)
{
    server.addData(DLMS::Obis(QString::fromLatin1(name)), value, access);
}

} // namespace

void addServiceCommands(SimDlmsServer& server)
{
    server.addData(firmwareSwitchName, DLMS::Variant(false), SimDlmsServer::ReadWrite);
    for (const DLMS::Obis& name :
         {restartName, factoryParametersName, factoryInitName, energyResetName, eventCountersResetName})
        server.addData(name, DLMS::Variant(false), SimDlmsServer::WriteOnly);
}

void dropLinkOnRestart(SimMeter& meter, SimDlmsServer& server)
{
    // The answers are logged before they go out: the one just sent tells.
    auto seen = QSharedPointer<int>::create(0);
    // The meter is also the context of the connection, so the hook goes away with it. The count
    // starts at 0, so the first frame also scans what was logged before this call; it sits behind
    // a shared pointer because the lambda cannot change its own copies.
    QObject::connect(&meter, &SimMeter::frameSent, &meter, [&meter, &server, seen] {
        const QList<SimDlmsServer::Request> log = server.requests();
        // A log shorter than the count has been cleared since the last frame, so reading starts
        // again from its beginning.
        if (log.size() < *seen)
            *seen = 0;
        bool restart = false;
        // Only entries new since the last frame are checked: with a count of 3 and a log of 5,
        // entries 3 and 4. Without the count, one old restart would close the link again after
        // every later frame.
        for (int i = *seen; i < log.size(); ++i) {
            const SimDlmsServer::Request& request = log.at(i);
            restart |= request.service == SimDlmsServer::Service::Set && request.logicalName == restartName
                    && request.result == 0 && !request.reply.isEmpty();
        }
        *seen = log.size();
        // The delay gives the answer time to leave before the link closes. If the meter is
        // destroyed first, the timer does not fire.
        if (restart)
            QTimer::singleShot(50, &meter, [&meter] { meter.closeConnection(); });
    });
}

void addServiceRows(SimDlmsServer& server, quint8 accountingFlags)
{
    constexpr quint8 volt = 35;
    constexpr quint8 hertz = 44;
    constexpr quint8 ampere = 33;
    // Data of the metering device (the serial number and the model are the server's).
    addValue(server, "0.0.96.1.10.255", DLMS::Variant(QStringLiteral("Z43M")), SimDlmsServer::ReadOnly);
    addValue(server, "0.0.180.184.0.255", DLMS::Variant(QStringLiteral("2026-05-14")), SimDlmsServer::ReadOnly);
    addValue(server, "0.0.96.1.4.255", DLMS::Variant(QStringLiteral("Feeder 7")));
    // Power quality: thresholds in tenths of a volt.
    addScaledRegister(server, "1.0.0.6.4.255", DLMS::Variant(quint16(2300)), -1, volt);
    // Against the 230.0 V of the row above, this and the next two are 253.0, 115.0 and 207.0 V: 10
    // % more, half, and 10 % less.
    addScaledRegister(server, "1.0.12.35.0.255", DLMS::Variant(quint16(2530)), -1, volt);
    addScaledRegister(server, "1.0.12.39.0.255", DLMS::Variant(quint16(1150)), -1, volt);
    addScaledRegister(server, "1.0.12.31.0.255", DLMS::Variant(quint16(2070)), -1, volt);
    addScaledRegister(server, "1.0.145.35.0.255", DLMS::Variant(quint16(502)), -1, hertz);
    addScaledRegister(server, "1.0.133.35.0.255", DLMS::Variant(quint16(80)), -1, 0);
    // Accounting: the integration periods in seconds, the transformer ratios.
    addValue(server, "1.0.0.8.4.255", DLMS::Variant(quint32(1800)));
    addValue(server, "1.0.0.8.5.255", DLMS::Variant(quint32(86400)));
    addValue(server, "0.0.166.164.2.255", DLMS::Variant(quint8(1)));
    addValue(server, "1.0.0.4.2.255", DLMS::Variant(quint16(1)));
    addValue(server, "1.0.0.4.3.255", DLMS::Variant(quint16(1)));
    server.addData(accountingFlagsName, DLMS::Variant(accountingFlags), SimDlmsServer::ReadWrite);
    // Alarm register, filter and descriptor.
    addValue(server, "0.0.97.98.0.255", DLMS::Variant(quint32(0x00000104)), SimDlmsServer::ReadOnly);
    addValue(server, "0.0.97.98.10.255", DLMS::Variant(quint32(0xFFFFFFFF)));
    addValue(server, "0.0.97.98.20.255", DLMS::Variant(quint32(0)), SimDlmsServer::ReadOnly);
    // Thresholds.
    addScaledRegister(server, "1.0.182.31.0.255", DLMS::Variant(quint16(1840)), -1, volt);
    addScaledRegister(server, "1.0.182.35.0.255", DLMS::Variant(quint16(2640)), -1, volt);
    addScaledRegister(server, "1.0.181.35.0.255", DLMS::Variant(quint16(600)), -1, ampere);
    addScaledRegister(server, "1.0.131.35.0.255", DLMS::Variant(quint16(120)), -1, 0);
    addScaledRegister(server, "1.0.133.36.0.255", DLMS::Variant(quint16(60)), 0, 0);
    // Pulse output.
    addValue(server, "1.0.181.180.0.255", DLMS::Variant(quint8(0)));
    addValue(server, "1.0.181.181.0.255", DLMS::Variant(quint16(1000)));
    addValue(server, "1.0.181.182.0.255", DLMS::Variant(quint16(80)));
    addValue(server, "1.0.181.183.0.255", DLMS::Variant(quint8(1)));
    addValue(server, "1.0.182.180.0.255", DLMS::Variant(quint8(0)), SimDlmsServer::ReadOnly);
    // Retransmission.
    addValue(server, "0.0.165.164.0.255", DLMS::Variant(false));
    addValue(server, "0.0.165.165.0.255", DLMS::Variant(quint8(3)));
}

DLMS::Obis associationOf(quint8 client)
{
    // Any client other than 16 and 32 gets instance 3, not just 48: client 64 would be given the
    // association of 48.
    const int instance = client == 16 ? 1 : client == 32 ? 2 : 3;
    return DLMS::Obis(QStringLiteral("0.0.40.0.%1.255").arg(instance));
}

QSharedPointer<AssociationSecrets> addAssociations(SimDlmsServer& server, const QByteArray& readerSecret,
                                                   const QByteArray& configuratorSecret)
{
    // The readers and handlers below hold this pointer too, so the map lives as long as they do,
    // even if the caller drops its copy.
    auto state = QSharedPointer<AssociationSecrets>::create();
    state->secrets = {{16, QByteArray()}, {32, readerSecret}, {48, configuratorSecret}};
    server.setClient(32, SimDlmsServer::LowLevel, readerSecret);
    server.setClient(48, SimDlmsServer::LowLevel, configuratorSecret);

    // The client of an association, or the one associated for the current one.
    const auto change = [&server, state](quint8 client, const DLMS::Variant& argument) -> quint8 {
        if (argument.type() != DLMS::OctetString)
            return 250;
        // Attribute 7 reads the map, while the next association is checked against what setClient
        // was given, so both must change together. For client 16 only the map changes.
        state->secrets[client] = argument.toOctetString();
        if (client != 16)
            server.setClient(client, SimDlmsServer::LowLevel, state->secrets.value(client));
        return 0;
    };
    for (quint8 client : {16, 32, 48}) {
        const DLMS::Obis name = associationOf(client);
        server.addObject(15, name, 1);
        server.setReader(name, 2, [&server] { return server.objectList(); });
        server.setAttribute(name, 3,
                            DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(client)), DLMS::Variant(quint16(1))},
                                          true));
        server.setAttribute(name, 7, DLMS::Variant(QByteArray()));
        // The secret is looked up at each read, so a replacement shows at once; a copy captured
        // here would go stale.
        server.setReader(name, 7, [state, client] { return DLMS::Variant(state->secrets.value(client)); });
        server.setMethod(name, 2);
        server.setMethodHandler(name, 2, [change, client](const DLMS::Variant& argument, std::optional<DLMS::Variant>*) {
            return change(client, argument);
        });
    }
    const DLMS::Obis& current = SimDlmsServer::associationName;
    server.setAttribute(current, 7, DLMS::Variant(QByteArray()));
    // The client is asked for at read time, as the current association belongs to whoever is
    // connected then. A client with no entry in the map reads an empty octet string.
    server.setReader(current, 7,
                     [&server, state] { return DLMS::Variant(state->secrets.value(server.associatedClient())); });
    server.setMethod(current, 2);
    server.setMethodHandler(current, 2, [&server, change](const DLMS::Variant& argument, std::optional<DLMS::Variant>*) {
        return change(server.associatedClient(), argument);
    });
    return state;
}

void addSecretData(SimDlmsServer& server, const DLMS::Variant& first, const DLMS::Variant& second)
{
    // The values go in as given, so the caller decides their types as well.
    server.addData(firstSecretDataName, first, SimDlmsServer::ReadWrite);
    server.addData(secondSecretDataName, second, SimDlmsServer::ReadWrite);
}

void addDisplayMode(SimDlmsServer& server, quint8 mode)
{
    server.addData(displayModeName, DLMS::Variant(mode), SimDlmsServer::ReadWrite);
}

DLMS::Variant calibrationData(qint32 startCurrentFactor)
{
    QVector<DLMS::Variant> elements;
    // Each number tells its place, counted from 0: factor 2 of phase 1 is 10000 + 200 + 1 = 10201,
    // and the last is 11002. Swapped rows or columns therefore show up. These 33 and the start
    // current factor make 34 elements.
    for (int factor = 0; factor < 11; ++factor) {
        for (int phase = 0; phase < 3; ++phase)
            elements << DLMS::Variant(qint32(10000 + 100 * factor + phase));
    }
    elements << DLMS::Variant(startCurrentFactor);
    return DLMS::Variant(elements, true);
}

void addCalibrationData(SimDlmsServer& server)
{
    server.addData(calibrationDataName, calibrationData(), SimDlmsServer::ReadWrite);
    server.addData(temperatureFactorName, DLMS::Variant(qint16(-12)), SimDlmsServer::ReadWrite);
}

} // namespace SimObjects
