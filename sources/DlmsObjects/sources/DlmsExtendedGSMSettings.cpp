/*
 * Reads and writes attributes 2 to 8 of the modem settings, each call either waiting for the meter
 * or not, as sync says. Both ways of reading end in store, which picks the member and the check by
 * attribute number, remembers the type received and emits the update signal. Writes pass through
 * writeTyped, which puts the value in the remembered type. Reading an attribute first therefore
 * decides the form in which it is later written.
 */
#include "DlmsExtendedGSMSettings.h"

#include "DlmsModemValues.h"
#include "DlmsNumbers.h"

#include <QDebug>

using DLMS::Variant;

DlmsExtendedGSMSettings::DlmsExtendedGSMSettings(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsExtendedGSMSettings::DlmsExtendedGSMSettings(const DlmsExtendedGSMSettings& other)
    : IDlmsBaseObject(*other.object())
    , m_readTypes(other.m_readTypes)
    , m_login(other.m_login)
    , m_password(other.m_password)
    , m_prefferedNetworkType(other.m_prefferedNetworkType)
    , m_prefferedSim(other.m_prefferedSim)
    , m_simSwitchingTimeout(other.m_simSwitchingTimeout)
    , m_connectionCheckTimeout(other.m_connectionCheckTimeout)
    , m_connectionBreakTimeout(other.m_connectionBreakTimeout)
{
}

DlmsExtendedGSMSettings& DlmsExtendedGSMSettings::operator=(const DlmsExtendedGSMSettings& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_login = other.m_login;
        m_password = other.m_password;
        m_prefferedNetworkType = other.m_prefferedNetworkType;
        m_prefferedSim = other.m_prefferedSim;
        m_simSwitchingTimeout = other.m_simSwitchingTimeout;
        m_connectionCheckTimeout = other.m_connectionCheckTimeout;
        m_connectionBreakTimeout = other.m_connectionBreakTimeout;
        // Goes along with the values, so that the assigned proxy writes in the types of the meter
        // it now describes.
        m_readTypes = other.m_readTypes;
    }
    return *this;
}

// Shared by onReadSuccess and readAttribute. It only reports the outcome and leaves the reaction
// to the caller, as the two treat a refusal and an unknown attribute differently.
DlmsExtendedGSMSettings::Outcome DlmsExtendedGSMSettings::store(ushort attr, const DLMS::Variant& data)
{
    using Update = void (DlmsExtendedGSMSettings::*)();
    // The common end of each case. The conversion has already run as the argument ok, so the
    // member is set before the signal goes out. A failed conversion logs the warning, leaves the
    // remembered type alone and emits nothing.
    const auto taken = [this, attr, &data](bool ok, Update update, const QString& warning) {
        if (!ok) {
            qWarning() << warning;
            return Outcome::Refused;
        }
        m_readTypes.remember(attr, data);
        emit (this->*update)();
        return Outcome::Stored;
    };
    // Generic in the member type, so the same line serves the quint8 SIM number and the quint16
    // timeouts, and each is converted for the width of its own member.
    const auto number = [&](auto* member, Update update) {
        return taken(DlmsNumbers::toNumber(data, member), update, tr("expected number type"));
    };
    const auto text = [&](QString* member, Update update) {
        return taken(DlmsModemValues::toText(data, member), update, tr("expected string type"));
    };

    switch (attr) {
    case 2:
        return text(&m_login, &DlmsExtendedGSMSettings::updateLogin);
    case 3:
        return text(&m_password, &DlmsExtendedGSMSettings::updatePassword);
    case 4:
        // Attribute 4 must arrive as an enum, so it calls taken directly instead of going through
        // the number helper.
        return taken(DlmsNumbers::toEnum(data, &m_prefferedNetworkType),
                     &DlmsExtendedGSMSettings::updatePrefferedNetworkType, tr("expected enum type"));
    case 5:
        return number(&m_prefferedSim, &DlmsExtendedGSMSettings::updatePrefferedSim);
    case 6:
        return number(&m_simSwitchingTimeout, &DlmsExtendedGSMSettings::updateSimSwitchingTimeout);
    case 7:
        return number(&m_connectionCheckTimeout, &DlmsExtendedGSMSettings::updateConnectionCheckTimeout);
    case 8:
        return number(&m_connectionBreakTimeout, &DlmsExtendedGSMSettings::updateConnectionBreakTimeout);
    default:
        return Outcome::NoMember;
    }
}

void DlmsExtendedGSMSettings::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (store(attr, data)) {
    case Outcome::Refused:
        // The reason was already logged by store. Returning here keeps the refused value from the
        // base handler.
        refuse(attr);
        return;
    case Outcome::NoMember:
        // Unlike a refusal, an attribute without a member is only logged; the reply still goes on
        // to the base handler.
        qWarning() << tr("unexpected attribute %1").arg(attr);
        break;
    case Outcome::Stored:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

bool DlmsExtendedGSMSettings::readAttribute(ushort attr, bool sync)
{
    // Only Stored counts as success for the callback, so an attribute outside 2 to 8 yields false
    // here, although onReadSuccess would let it pass with a warning.
    return readEither(attr, sync,
                      [this, attr](const DLMS::Variant& value) { return store(attr, value) == Outcome::Stored; });
}

bool DlmsExtendedGSMSettings::readLogin(bool sync) { return readAttribute(2, sync); }
bool DlmsExtendedGSMSettings::readPassword(bool sync) { return readAttribute(3, sync); }
bool DlmsExtendedGSMSettings::readPrefferedNetworkType(bool sync) { return readAttribute(4, sync); }
bool DlmsExtendedGSMSettings::readPrefferedSim(bool sync) { return readAttribute(5, sync); }
bool DlmsExtendedGSMSettings::readSimSwitchingTimeout(bool sync) { return readAttribute(6, sync); }
bool DlmsExtendedGSMSettings::readConnectionCheckTimeout(bool sync) { return readAttribute(7, sync); }
bool DlmsExtendedGSMSettings::readConnectionBreakTimeout(bool sync) { return readAttribute(8, sync); }

bool DlmsExtendedGSMSettings::writeLogin(const QString& value, bool sync)
{
    return writeTyped(2, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writePassword(const QString& value, bool sync)
{
    return writeTyped(3, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writePrefferedNetworkType(quint8 value, bool sync)
{
    // The true flag builds an enum, the form store demands for attribute 4; the other numeric
    // settings are built as plain numbers.
    return writeTyped(4, Variant(value, true), sync);
}

bool DlmsExtendedGSMSettings::writePrefferedSim(quint8 value, bool sync)
{
    return writeTyped(5, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writeSimSwitchingTimeout(quint16 value, bool sync)
{
    return writeTyped(6, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writeConnectionCheckTimeout(quint16 value, bool sync)
{
    return writeTyped(7, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writeConnectionBreakTimeout(quint16 value, bool sync)
{
    return writeTyped(8, Variant(value), sync);
}

bool DlmsExtendedGSMSettings::writeTyped(quint16 attr, const DLMS::Variant& value, bool sync)
{
    // Converts the value to the type remembered from the last accepted read of this attribute.
    const DLMS::Variant typed = m_readTypes.as(attr, value);
    // A null result from a value that was not null means the conversion failed: the call returns
    // false and writeEither is not reached. A value that was null from the start is let through,
    // since its null is not a sign of failure.
    return (!typed.isNull() || value.isNull()) && writeEither(attr, typed, sync);
}
