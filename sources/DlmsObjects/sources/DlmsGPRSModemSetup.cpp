/*
 * Keeps the access point name and PIN code of one meter object and turns read replies into stored
 * values. A read names its attribute by number; the reply comes to onReadSuccess, which tests the
 * type, stores the value, signals the update and hands the reply on to the base class. An accepted
 * PIN reply also leaves its type behind, and the next PIN write is made in that type.
 */
#include "DlmsGPRSModemSetup.h"

#include "DlmsNumbers.h"

DlmsGPRSModemSetup::DlmsGPRSModemSetup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsGPRSModemSetup::DlmsGPRSModemSetup(const DlmsGPRSModemSetup& other)
    : IDlmsBaseObject(*other.object())
    , m_readTypes(other.m_readTypes)
    , m_apn(other.m_apn)
    , m_pinCode(other.m_pinCode)
{
}

DlmsGPRSModemSetup& DlmsGPRSModemSetup::operator=(const DlmsGPRSModemSetup& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_apn = other.m_apn;
        m_pinCode = other.m_pinCode;
        m_readTypes = other.m_readTypes;
    }
    return *this;
}

bool DlmsGPRSModemSetup::readAPN() { return read(2); }
bool DlmsGPRSModemSetup::readPinCode() { return read(3); }
bool DlmsGPRSModemSetup::writeAPN(const QByteArray& apn) { return write(2, DLMS::Variant(apn)); }
bool DlmsGPRSModemSetup::writePinCode(quint16 pinCode) { return writeTyped(3, DLMS::Variant(pinCode)); }

// A null result for a value that was not null ends the call with false before anything is sent; a
// value that was null from the start goes on to write.
bool DlmsGPRSModemSetup::writeTyped(quint16 attr, const DLMS::Variant& value)
{
    const DLMS::Variant typed = m_readTypes.as(attr, value);
    return (!typed.isNull() || value.isNull()) && write(attr, typed);
}

void DlmsGPRSModemSetup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2:
        if (!data.isOctetString()) {
            refuse(attr, tr("expected octet-string type"));
            return;
        }
        m_apn = data.toByteArray();
        emit updateAPN();
        break;
    case 3:
        // A PIN code that does not fit is refused, not cut to another PIN.
        if (!DlmsNumbers::toNumber(data, &m_pinCode)) {
            refuse(attr, tr("expected integer type"));
            return;
        }
        // Reached only after the conversion succeeded, so a refused reply cannot change the type
        // of later writes.
        m_readTypes.remember(attr, data);
        emit updatePinCode();
        break;
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
