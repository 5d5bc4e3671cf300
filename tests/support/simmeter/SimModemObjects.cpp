/*
 * Fills a SimDlmsServer with the attributes and methods of three modem-related objects. The
 * builders send attributes through one helper, which stores the value with its access right and
 * pins scalar types. Where an object has methods, its builder returns a ModemState shared with the
 * handlers, so calls show up in its counters. The text functions at the end work without the
 * server.
 */
#include "SimModemObjects.h"

#include "SimDlmsServer.h"

#include "AXDRConverter.h"

namespace SimObjects {

// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the header make these visible to other files.
const char* const modemSmsPassword = "sms-7391";
const char* const ipv4TcpPassword = "tcp-5528";
const char* const gsmApnPassword = "apn-8042";

namespace SimModemDetail {

using DLMS::Variant;

// The flag picks a structure; the same vector without it becomes an array, as in attribute 20 of
// the modem setup.
Variant modemStructure(const QVector<Variant>& e) { return Variant(e, true); }
Variant modemEnum(quint8 v) { return Variant(v, true); }

Variant connections()
{
    return modemStructure({modemStructure({Variant(quint32(0xB90C2239)), Variant(quint16(4060))}),
                           modemStructure({Variant(quint32(0x0A000002)), Variant(quint16(5000))})});
}

// Scalars keep their type; lists may change length.
void set(SimDlmsServer& server, const DLMS::Obis& name, quint8 index, const Variant& value, quint8 access)
{
    server.setAttribute(name, index, value, access);
    // In the modem setup this exempts attributes 7 and 20, in the IPv4 setup attribute 9.
    if (!value.isArray() && !value.isStructure())
        server.setStrictType(name, index);
}

} // namespace SimModemDetail

QSharedPointer<ModemState> addModemSetup(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimModemDetail;
    const auto rw = SimDlmsServer::ReadWrite;
    const auto ro = SimDlmsServer::ReadOnly;
    server.addObject(8195, name);
    set(server, name, 2, modemEnum(1), rw);
    set(server, name, 3, Variant(quint32(0xB90C2238)), rw); // 185.12.34.56
    set(server, name, 4, Variant(quint16(4059)), rw);
    set(server, name, 5, Variant(true), rw);
    set(server, name, 6, Variant(quint8(5)), rw);
    set(server, name, 7, connections(), rw);
    set(server, name, 8, Variant(quint8(10)), rw);
    set(server, name, 9, Variant(QStringLiteral("860123456789012")), ro);
    set(server, name, 10, Variant(quint16(0x30)), rw);
    set(server, name, 11, Variant(quint8(21)), ro);
    set(server, name, 12, Variant(quint8(3)), ro);
    set(server, name, 13, Variant(quint32(0x0A400017)), ro); // 10.64.0.23
    set(server, name, 14, Variant(quint16(4059)), ro);
    set(server, name, 15, Variant(QStringLiteral("T-01")), rw);
    set(server, name, 16, modemEnum(2), ro);
    set(server, name, 17, Variant(QStringLiteral("89701012345678901234")), ro);
    set(server, name, 18, Variant(true), rw);
    set(server, name, 19, Variant(true), rw);
    set(server, name, 20,
        Variant(QVector<Variant>{Variant(QStringLiteral("+79001234567")), Variant(QStringLiteral("+79007654321"))}), rw);
    set(server, name, 21, Variant(QString::fromLatin1(modemSmsPassword)), rw);
    set(server, name, 22, Variant(quint16(1440)), rw);
    set(server, name, 24, Variant(QStringLiteral("M66FAR02A12")), ro);

    // The handlers hold their own copies of this pointer, so the counters stay valid even if the
    // caller drops the returned one.
    const auto state = QSharedPointer<ModemState>::create();
    SimDlmsServer* meter = &server;
    server.setMethod(name, 1);
    server.setMethodHandler(name, 1, [state](const Variant&, std::optional<Variant>*) {
        ++state->imeiUpdates;
        return quint8(0);
    });
    server.setMethod(name, 2);
    // A reset takes attribute 12 from its initial 3 to 0. Clients may only read it, so the change
    // is made on the server side, with the same quint8 type as before.
    server.setMethodHandler(name, 2, [state, meter, name](const Variant&, std::optional<Variant>*) {
        ++state->resets;
        meter->setValue(name, 12, Variant(quint8(0)));
        return quint8(0);
    });
    return state;
}

// Only method 1 exists here, so resets stays at 0 in the returned state. The method counts the
// call and leaves attribute 11 as it was.
QSharedPointer<ModemState> addIPv4Setup(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimModemDetail;
    const auto rw = SimDlmsServer::ReadWrite;
    server.addObject(8194, name);
    set(server, name, 2, modemEnum(1), rw);
    set(server, name, 3, Variant(quint32(0xB90C2238)), rw);
    set(server, name, 4, Variant(quint16(4059)), rw);
    set(server, name, 5, Variant(QStringLiteral("meter-00012345")), rw);
    set(server, name, 6, Variant(QString::fromLatin1(ipv4TcpPassword)), rw);
    set(server, name, 7, Variant(false), rw);
    set(server, name, 8, Variant(quint8(5)), rw);
    set(server, name, 9, connections(), rw);
    set(server, name, 10, Variant(quint8(10)), rw);
    set(server, name, 11, Variant(QStringLiteral("860123456789012")), rw);
    set(server, name, 12, Variant(quint16(0x34)), rw);

    const auto state = QSharedPointer<ModemState>::create();
    server.setMethod(name, 1);
    server.setMethodHandler(name, 1, [state](const Variant&, std::optional<Variant>*) {
        ++state->imeiUpdates;
        return quint8(0);
    });
    return state;
}

void addExtendedGsmSettings(SimDlmsServer& server, const DLMS::Obis& name)
{
    using namespace SimModemDetail;
    const auto rw = SimDlmsServer::ReadWrite;
    server.addObject(5240, name);
    set(server, name, 2, Variant(QStringLiteral("internet")), rw);
    set(server, name, 3, Variant(QString::fromLatin1(gsmApnPassword)), rw);
    set(server, name, 4, modemEnum(2), rw);
    set(server, name, 5, Variant(quint8(1)), rw);
    set(server, name, 6, Variant(quint16(300)), rw);
    set(server, name, 7, Variant(quint16(60)), rw);
    set(server, name, 8, Variant(quint16(600)), rw);
}

DLMS::Variant paddedText(const char* text, int size)
{
    QString padded = QString::fromLatin1(text);
    // For "1" and size 4 this appends three zeros. Text at or over the size is returned whole, as
    // qMax turns a negative count into 0.
    padded.append(QString(qMax(0, size - padded.size()), QChar(0)));
    return DLMS::Variant(padded);
}

// Compares encodings, not Variants: if decoding cut the text at its first zero, the second
// encoding would carry one character instead of four and differ. A failed encode or decode gives
// false.
bool codecKeepsTextBytes()
{
    const DLMS::Variant padded = paddedText("1", 4);
    const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(padded);
    bool ok = true;
    const QSharedPointer<DLMS::Variant> decoded = bytes ? DLMS::AXDRConverter::decode(*bytes, &ok, nullptr) : nullptr;
    if (!ok || !decoded)
        return false;
    const QSharedPointer<QByteArray> again = DLMS::AXDRConverter::encode(*decoded);
    return again && *again == *bytes;
}

} // namespace SimObjects
