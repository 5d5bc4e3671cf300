/*
 * Keeps local copies of attributes 2 to 12 of a DLMS object and moves them to and from the device.
 * Each read method asks for one attribute by number; the reply arrives in onReadSuccess, which
 * converts it into the matching member, remembers the type it came in and emits that attribute's
 * update signal. Writes mostly pass through writeTyped, which consults those remembered types, so
 * what was read earlier affects how a later write is encoded. The write methods here leave the
 * members alone: a member changes through an accepted reply or by copying.
 */
#include "DlmsQuarnIPv4Setup.h"

#include "DlmsModemValues.h"
#include "DlmsNumbers.h"

#include <QDebug>

using DLMS::Variant;

DlmsQuarnIPv4Setup::DlmsQuarnIPv4Setup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The base is built afresh from the other's DlmsObject, since a QObject cannot be copied; signal
// connections therefore do not carry over. The remembered types come along so the copy encodes its
// writes as the source would.
DlmsQuarnIPv4Setup::DlmsQuarnIPv4Setup(const DlmsQuarnIPv4Setup& other)
    : IDlmsBaseObject(*other.object())
    , m_readTypes(other.m_readTypes)
    , m_mode(other.m_mode)
    , m_ipAddress(other.m_ipAddress)
    , m_port(other.m_port)
    , m_tcpLogin(other.m_tcpLogin)
    , m_tcpPassword(other.m_tcpPassword)
    , m_welcomeMessageEnable(other.m_welcomeMessageEnable)
    , m_welcomeMessageTimeout(other.m_welcomeMessageTimeout)
    , m_multiconnection(other.m_multiconnection)
    , m_pingRequestTimeout(other.m_pingRequestTimeout)
    , m_imei(other.m_imei)
    , m_forwardingSetting(other.m_forwardingSetting)
{
}

DlmsQuarnIPv4Setup& DlmsQuarnIPv4Setup::operator=(const DlmsQuarnIPv4Setup& other)
{
    // Assigns through the object() pointer, so the DlmsObject contents are replaced while this
    // instance keeps its own identity and connections.
    if (this != &other) {
        *object() = *other.object();
        m_mode = other.m_mode;
        m_ipAddress = other.m_ipAddress;
        m_port = other.m_port;
        m_tcpLogin = other.m_tcpLogin;
        m_tcpPassword = other.m_tcpPassword;
        m_welcomeMessageEnable = other.m_welcomeMessageEnable;
        m_welcomeMessageTimeout = other.m_welcomeMessageTimeout;
        m_multiconnection = other.m_multiconnection;
        m_pingRequestTimeout = other.m_pingRequestTimeout;
        m_imei = other.m_imei;
        m_forwardingSetting = other.m_forwardingSetting;
        // Must travel with the values: otherwise writeTyped would go by the types of the object
        // held before the assignment.
        m_readTypes = other.m_readTypes;
    }
    return *this;
}

// A wrong element count logs its own message here; the false result then makes onReadSuccess
// refuse the reply as well, so that fault is reported in more detail than the others.
bool DlmsQuarnIPv4Setup::parseMulticonnection(DLMS::Variant& value)
{
    const DlmsModemValues::ListFault fault = DlmsModemValues::toMulticonnection(value, &m_multiconnection);
    if (fault == DlmsModemValues::ListFault::ElementCount)
        qWarning() << tr("The number of elements does not meet expectations. We expect %0.").arg(2);
    return fault == DlmsModemValues::ListFault::None;
}

DLMS::Variant DlmsQuarnIPv4Setup::encodeMulticonnection(const QList<Multiconnection>& list)
{
    return DlmsModemValues::fromMulticonnection(list);
}

// The attribute numbers in the switch must match those used by the read and write methods.
void DlmsQuarnIPv4Setup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    using Update = void (DlmsQuarnIPv4Setup::*)();
    // False when the reply was refused: warning logged, nothing changed.
    const auto taken = [this, attr, &data](bool ok, Update update, const QString& warning) {
        // The conversion has already run by now, as it is evaluated as an argument of this call;
        // ok only carries its result.
        if (!ok) {
            refuse(attr, warning);
            return false;
        }
        // Stored before the signal, so a slot that writes back at once already finds the new type
        // and the new member value.
        m_readTypes.remember(attr, data);
        emit (this->*update)();
        return true;
    };
    // The generic pointer lets one lambda serve members of different integer types, with toNumber
    // given the member's own type.
    const auto number = [&](auto* member, Update update) {
        return taken(DlmsNumbers::toNumber(data, member), update, tr("expected number type"));
    };
    const auto text = [&](QString* member, Update update) {
        return taken(DlmsModemValues::toText(data, member), update, tr("expected string type"));
    };

    // Starts true so that an attribute without a case still reaches the base handler.
    bool stored = true;
    switch (attr) {
    case 2:
        stored = taken(DlmsNumbers::toEnum(data, &m_mode), &DlmsQuarnIPv4Setup::updateMode, tr("expected enum type"));
        break;
    case 3:
        stored = number(&m_ipAddress, &DlmsQuarnIPv4Setup::updateIpAddress);
        break;
    case 4:
        stored = number(&m_port, &DlmsQuarnIPv4Setup::updatePort);
        break;
    case 5:
        stored = text(&m_tcpLogin, &DlmsQuarnIPv4Setup::updateTcpLogin);
        break;
    case 6:
        stored = text(&m_tcpPassword, &DlmsQuarnIPv4Setup::updateTcpPassword);
        break;
    case 7:
        stored = taken(DlmsModemValues::toFlag(data, &m_welcomeMessageEnable),
                       &DlmsQuarnIPv4Setup::updateWelcomeMessageEnable, tr("expected boolean type"));
        break;
    case 8:
        stored = number(&m_welcomeMessageTimeout, &DlmsQuarnIPv4Setup::updateWelcomeMessageTimeout);
        break;
    case 9:
        stored = taken(parseMulticonnection(data), &DlmsQuarnIPv4Setup::updateMulticonnection,
                       tr("expected structure type"));
        break;
    case 10:
        stored = number(&m_pingRequestTimeout, &DlmsQuarnIPv4Setup::updatePingRequestTimeout);
        break;
    case 11:
        stored = text(&m_imei, &DlmsQuarnIPv4Setup::updateIMEI);
        break;
    case 12:
        stored = number(&m_forwardingSetting, &DlmsQuarnIPv4Setup::updateForwardingSetting);
        break;
    default:
        break; // no member: reported read, without a warning
    }
    // A refused reply stops here and is not passed to the base as a successful read.
    if (stored)
        IDlmsBaseObject::onReadSuccess(attr, data);
}

bool DlmsQuarnIPv4Setup::readMode() { return read(2); }
bool DlmsQuarnIPv4Setup::readIpAddress() { return read(3); }
bool DlmsQuarnIPv4Setup::readPort() { return read(4); }
bool DlmsQuarnIPv4Setup::readTcpLogin() { return read(5); }
bool DlmsQuarnIPv4Setup::readTcpPassword() { return read(6); }
bool DlmsQuarnIPv4Setup::readWelcomeMessageEnable() { return read(7); }
bool DlmsQuarnIPv4Setup::readWelcomeMessageTimeout() { return read(8); }
bool DlmsQuarnIPv4Setup::readMulticonnection() { return read(9); }
bool DlmsQuarnIPv4Setup::readPingRequestTimeout() { return read(10); }
bool DlmsQuarnIPv4Setup::readIMEI() { return read(11); }
bool DlmsQuarnIPv4Setup::readForwardingSetting() { return read(12); }

// The second argument marks the value as an enum, matching toEnum on the read side; the quint8
// timeouts of attributes 8 and 10 go without it.
bool DlmsQuarnIPv4Setup::writeMode(quint8 value) { return writeTyped(2, Variant(value, true)); }
bool DlmsQuarnIPv4Setup::writeIpAddress(quint32 value) { return writeTyped(3, Variant(value)); }
bool DlmsQuarnIPv4Setup::writePort(quint16 value) { return writeTyped(4, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeTcpLogin(const QString& value) { return writeTyped(5, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeTcpPassword(const QString& value) { return writeTyped(6, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeWelcomeMessageEnable(bool value) { return writeTyped(7, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeWelcomeMessageTimeout(quint8 value) { return writeTyped(8, Variant(value)); }

bool DlmsQuarnIPv4Setup::writeMulticonnection(const QList<Multiconnection>& value)
{
    // Sends the encoded list directly: the type remembered for attribute 9 is not consulted.
    return write(9, encodeMulticonnection(value));
}

bool DlmsQuarnIPv4Setup::writePingRequestTimeout(quint8 value) { return writeTyped(10, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeIMEI(const QString& value) { return writeTyped(11, Variant(value)); }
bool DlmsQuarnIPv4Setup::writeForwardingSetting(const quint16& value) { return writeTyped(12, Variant(quint16(value))); }

// Invokes method 1 with a null parameter. The IMEI held here stays as it was until a reply for
// attribute 11 is accepted, so call readIMEI afterwards to see a new one.
bool DlmsQuarnIPv4Setup::executeUpdateIMEI() { return execute(1, Variant()); }

// Converts the value by the type remembered for the attribute, then sends it. If writePort(4059)
// gets a null back from the conversion, the left side is false, write is skipped and the caller
// gets false. A value that was null to begin with is let through, since there a null result is no
// failed conversion.
bool DlmsQuarnIPv4Setup::writeTyped(quint16 attr, const DLMS::Variant& value)
{
    const DLMS::Variant typed = m_readTypes.as(attr, value);
    return (!typed.isNull() || value.isNull()) && write(attr, typed);
}
