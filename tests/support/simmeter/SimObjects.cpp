#include "SimObjects.h"

#include "SimDlmsServer.h"

#include <QBitArray>

namespace SimObjects {

namespace {

DLMS::Variant structure(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

DLMS::Variant dateTimeValue(const DLMS::DateTime& time)
{
    QByteArray bytes;
    DLMS::writeDateTime(bytes, time);
    return DLMS::Variant(bytes);
}

DLMS::DateTime makeClockTime()
{
    return DLMS::Variant(quint16(2026), quint8(12), quint8(13), quint8(12), quint8(0), quint8(0), quint8(0),
                         qint16(-180), quint8(0))
        .toCosemDateTime();
}

// Any year, the last Sunday of the month, 03:00.
DLMS::Variant lastSunday(quint8 month)
{
    QByteArray bytes = QByteArray::fromHex("FFFF00FE0703000000800000");
    bytes[2] = char(month);
    return DLMS::Variant(bytes);
}

} // namespace

const DLMS::DateTime clockTime = makeClockTime();

QVector<QPair<DLMS::Obis, DLMS::Variant>> addValueTypes(SimDlmsServer& server)
{
    QBitArray bits(10);
    bits.setBit(0);
    bits.setBit(9);
    // No floating-point values: the A-XDR codec does not carry them.
    const QVector<DLMS::Variant> values = {
        DLMS::Variant(),
        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(1)), DLMS::Variant(quint16(2))}),
        structure({DLMS::Variant(true), DLMS::Variant(QStringLiteral("x"))}),
        DLMS::Variant(true),
        DLMS::Variant(bits),
        DLMS::Variant(qint32(-100000)),
        DLMS::Variant(quint32(4000000000u)),
        DLMS::Variant(QByteArray::fromHex("00FF10")),
        DLMS::Variant(QStringLiteral("visible")),
        DLMS::Variant(qint8(-5)),
        DLMS::Variant(qint16(-300)),
        DLMS::Variant(quint8(200)),
        DLMS::Variant(quint16(60000)),
        DLMS::Variant(qint64(-5000000000ll)),
        DLMS::Variant(quint64(9000000000ull)),
        DLMS::Variant(quint8(3), true),
        dateTimeValue(clockTime),
    };
    QVector<QPair<DLMS::Obis, DLMS::Variant>> objects;
    for (int i = 0; i < values.size(); ++i) {
        const DLMS::Obis name(QStringLiteral("0.0.96.128.%1.255").arg(i));
        server.addData(name, values.at(i), SimDlmsServer::ReadWrite);
        objects << qMakePair(name, values.at(i));
    }
    return objects;
}

void addRegister(SimDlmsServer& server, const DLMS::Obis& name, const DLMS::Variant& value, qint8 scaler,
                 quint8 unit)
{
    server.addObject(3, name);
    server.setAttribute(name, 2, value, SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, structure({DLMS::Variant(scaler), DLMS::Variant(unit, true)}));
    server.setMethod(name, 1); // reset
}

void addClock(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(8, name);
    server.setAttribute(name, 2, dateTimeValue(clockTime), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, DLMS::Variant(qint16(-180)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 4, DLMS::Variant(quint8(0)));
    server.setAttribute(name, 5, lastSunday(3), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 6, lastSunday(10), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 7, DLMS::Variant(qint8(60)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 8, DLMS::Variant(true), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 9, DLMS::Variant(quint8(1), true)); // internal crystal
    for (quint8 method : {1, 2, 3, 4})
        server.setMethod(name, method);
    server.setMethod(name, 6);
    server.setMethodHandler(name, 6, [&server, name](const DLMS::Variant& argument, std::optional<DLMS::Variant>*) {
        if (argument.type() != DLMS::Long)
            return quint8(250); // other reason
        const DLMS::DateTime now = server.value(name, 2).toCosemDateTime();
        DLMS::DateTime shifted(now.toQDateTime().addSecs(argument.toInt64()));
        shifted.deviation = now.deviation;
        shifted.clockStatus = now.clockStatus;
        server.setValue(name, 2, dateTimeValue(shifted));
        return quint8(0);
    });
}

void addShortProfile(SimDlmsServer& server, const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                     const QVector<QVector<DLMS::Variant>>& rows)
{
    server.addObject(7, name, 1);
    QVector<DLMS::Variant> buffer;
    for (const QVector<DLMS::Variant>& row : rows)
        buffer << structure(row);
    QVector<DLMS::Variant> captures;
    for (const DLMS::CaptureObject& column : columns)
        captures << structure({DLMS::Variant(column.classId), DLMS::Variant(column.logicalName),
                               DLMS::Variant(qint8(column.attributeIndex)), DLMS::Variant(quint16(0))});
    server.setAttribute(name, 2, DLMS::Variant(buffer));
    server.setSelectors(name, 2, {1, 2});
    server.setAttribute(name, 3, DLMS::Variant(captures));
    server.setAttribute(name, 4, DLMS::Variant(quint32(900)));
    server.setAttribute(name, 5, DLMS::Variant(quint8(1), true));
    server.setAttribute(name, 6, DLMS::Variant(quint32(rows.size())));
    server.setAttribute(name, 7, DLMS::Variant(quint32(1000)));
    server.setMethod(name, 1);
    server.setMethod(name, 2);
}

void addDisconnectControl(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(70, name);
    server.setAttribute(name, 2, DLMS::Variant(true));
    server.setAttribute(name, 3, DLMS::Variant(quint8(1), true));
    server.setAttribute(name, 4, DLMS::Variant(quint8(1), true), SimDlmsServer::ReadWrite);
    for (quint8 method : {1, 2}) {
        server.setMethod(name, method);
        server.setMethodHandler(name, method,
                                [&server, name, method](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                                    const bool connect = method == 2;
                                    server.setValue(name, 2, DLMS::Variant(connect));
                                    server.setValue(name, 3, DLMS::Variant(quint8(connect ? 1 : 0), true));
                                    return quint8(0);
                                });
    }
}

void addAssociationSecret(SimDlmsServer& server, const QByteArray& secret)
{
    const DLMS::Obis& name = SimDlmsServer::associationName;
    server.setAttribute(name, 7, DLMS::Variant(secret));
    server.setMethod(name, 2);
    server.setMethodHandler(name, 2, [&server, name](const DLMS::Variant& argument, std::optional<DLMS::Variant>*) {
        if (argument.type() != DLMS::OctetString)
            return quint8(250);
        server.setValue(name, 7, argument);
        return quint8(0);
    });
}

} // namespace SimObjects
