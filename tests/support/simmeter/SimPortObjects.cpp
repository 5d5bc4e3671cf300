/*
 * Puts the meter's communication objects into the server it is given, one function per object.
 * Each function first adds the object with its class, then sets the attributes by number, and
 * keeps no state of its own afterwards. An attribute set without an access argument is read-only,
 * so ReadWrite marks the few that a client may change. Two small helpers wrap a value as a
 * structure or an enumeration, because a client sees those as other types than an array or a plain
 * unsigned.
 */
#include "SimPortObjects.h"

#include "SimDlmsServer.h"

namespace SimObjects {

// The header declares these extern; without that, a const at namespace scope would be private to
// this file and a test could not link to it.
const QByteArray gprsApn("internet.sim.example");
const quint16 gprsPinCode = 4071;
const QString gsmOperator = QStringLiteral("SimTelecom");
const QByteArray localPortP1("P1pw-019");
const QByteArray localPortP2("P2pw-027");
const QByteArray localPortW5("W5pw-035");

namespace {

using DLMS::Variant;

Variant portStructure(const QVector<Variant>& elements) { return Variant(elements, true); }
Variant portEnum(quint8 value) { return Variant(value, true); }

} // namespace

void addGprsModemSetup(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(45, name);
    server.setAttribute(name, 2, Variant(gprsApn), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, Variant(gprsPinCode), SimDlmsServer::ReadWrite);
    // Default and requested quality of service: precedence, delay,
    // reliability, peak and mean throughput classes.
    const Variant qos = portStructure({Variant(quint8(1)), Variant(quint8(4)), Variant(quint8(3)),
                                       Variant(quint8(9)), Variant(quint8(31))});
    server.setAttribute(name, 4, portStructure({qos, qos}));
}

void addGsmDiagnostic(SimDlmsServer& server, const DLMS::Obis& name, quint8 version)
{
    server.addObject(47, name, version);
    server.setAttribute(name, 2, Variant(gsmOperator));
    server.setAttribute(name, 3, portEnum(1)); // registered, home network
    server.setAttribute(name, 4, portEnum(0)); // circuit-switched inactive
    server.setAttribute(name, 5, portEnum(5)); // packet-switched over LTE
    // Any version but 0 takes the second branch, where the cell id has 32 bits: 26513714 is above
    // 65535, so reading it as 16 bits would give a wrong number.
    if (version == 0) {
        server.setAttribute(name, 6, portStructure({Variant(quint16(4660)), Variant(quint16(22136)),
                                                    Variant(quint8(23)), Variant(quint8(0))}));
        server.setAttribute(name, 7, Variant(QVector<Variant>{
                                         portStructure({Variant(quint16(4661)), Variant(quint8(17))}),
                                         portStructure({Variant(quint16(4662)), Variant(quint8(9))})}));
    } else {
        server.setAttribute(name, 6, portStructure({Variant(quint32(26513714)), Variant(quint16(22136)),
                                                    Variant(quint8(23)), Variant(quint8(0)), Variant(quint16(250)),
                                                    Variant(quint16(1)), Variant(quint32(1850))}));
        server.setAttribute(name, 7, Variant(QVector<Variant>{
                                         portStructure({Variant(quint32(26513715)), Variant(quint8(17))})}));
    }
    // A quarter of an hour before the 12:00 of the simulated clock, on the same day. The deviation
    // of -180 minutes means UTC+3, so this moment is 08:45 UTC.
    server.setAttribute(name, 8, Variant(quint16(2026), quint8(12), quint8(13), quint8(11), quint8(45), quint8(0),
                                         quint8(0), qint16(-180), quint8(0)));
}

void addHdlcSetup(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(23, name, 1);
    // Code 5 is 9600 baud, the same code that the local port proposes in its attribute 4.
    server.setAttribute(name, 2, portEnum(5), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, Variant(quint8(1)));
    server.setAttribute(name, 4, Variant(quint8(1)));
    server.setAttribute(name, 5, Variant(quint16(128)));
    server.setAttribute(name, 6, Variant(quint16(128)));
    server.setAttribute(name, 7, Variant(quint16(25)));
    server.setAttribute(name, 8, Variant(quint16(120)));
    server.setAttribute(name, 9, Variant(quint16(17)));
}

void addLocalPortSetup(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(19, name);
    server.setAttribute(name, 2, portEnum(1));
    server.setAttribute(name, 3, portEnum(0));
    server.setAttribute(name, 4, portEnum(5));
    server.setAttribute(name, 5, portEnum(1));
    server.setAttribute(name, 6, Variant(QByteArray("12345678")));
    server.setAttribute(name, 7, Variant(localPortP1));
    server.setAttribute(name, 8, Variant(localPortP2));
    server.setAttribute(name, 9, Variant(localPortW5));
}

} // namespace SimObjects
