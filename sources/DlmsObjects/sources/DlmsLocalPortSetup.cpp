/*
 * Reads attributes 2 to 9 and keeps the last accepted replies, four as enumeration codes and four
 * as raw bytes. The read methods only make the request; onReadSuccess later maps the attribute to
 * a member and a signal, checks the type, stores the value, emits the update and calls the base
 * handler.
 */
#include "DlmsLocalPortSetup.h"

#include "DlmsNumbers.h"

DlmsLocalPortSetup::DlmsLocalPortSetup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsLocalPortSetup::DlmsLocalPortSetup(const DlmsLocalPortSetup& other)
    : IDlmsBaseObject(*other.object())
    , m_defaultMode(other.m_defaultMode)
    , m_defaultBaud(other.m_defaultBaud)
    , m_propBaud(other.m_propBaud)
    , m_responseTime(other.m_responseTime)
    , m_deviceAddress(other.m_deviceAddress)
    , m_passP1(other.m_passP1)
    , m_passP2(other.m_passP2)
    , m_passW5(other.m_passW5)
{
}

// Assignment emits none of the update signals, so whoever shows these values has to refresh
// afterwards.
DlmsLocalPortSetup& DlmsLocalPortSetup::operator=(const DlmsLocalPortSetup& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_defaultMode = other.m_defaultMode;
        m_defaultBaud = other.m_defaultBaud;
        m_propBaud = other.m_propBaud;
        m_responseTime = other.m_responseTime;
        m_deviceAddress = other.m_deviceAddress;
        m_passP1 = other.m_passP1;
        m_passP2 = other.m_passP2;
        m_passW5 = other.m_passW5;
    }
    return *this;
}

bool DlmsLocalPortSetup::readDefaultMode() { return read(2); }
bool DlmsLocalPortSetup::readDefaultBaud() { return read(3); }
bool DlmsLocalPortSetup::readPropBaud() { return read(4); }
bool DlmsLocalPortSetup::readResponseTime() { return read(5); }
bool DlmsLocalPortSetup::readDeviceAddress() { return read(6); }
bool DlmsLocalPortSetup::readPassP1() { return read(7); }
bool DlmsLocalPortSetup::readPassP2() { return read(8); }
bool DlmsLocalPortSetup::readPassW5() { return read(9); }

void DlmsLocalPortSetup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    // The switch only selects the target, and the checks below are shared. Each case sets one of
    // the two member pointers, which also chooses the expected type, plus the signal. For
    // attribute 7 that is m_passP1, an octet string and updatePassP1. A new attribute needs both
    // pointers set in its case, or its value is stored without an update.
    quint8* enumMember = nullptr;
    QByteArray* bytesMember = nullptr;
    void (DlmsLocalPortSetup::*update)() = nullptr;
    switch (attr) {
    case 2: enumMember = &m_defaultMode; update = &DlmsLocalPortSetup::updateDefaultMode; break;
    case 3: enumMember = &m_defaultBaud; update = &DlmsLocalPortSetup::updateDefaultBaud; break;
    case 4: enumMember = &m_propBaud; update = &DlmsLocalPortSetup::updatePropBaud; break;
    case 5: enumMember = &m_responseTime; update = &DlmsLocalPortSetup::updateResponseTime; break;
    case 6: bytesMember = &m_deviceAddress; update = &DlmsLocalPortSetup::updateDeviceAddress; break;
    case 7: bytesMember = &m_passP1; update = &DlmsLocalPortSetup::updatePassP1; break;
    case 8: bytesMember = &m_passP2; update = &DlmsLocalPortSetup::updatePassP2; break;
    case 9: bytesMember = &m_passW5; update = &DlmsLocalPortSetup::updatePassW5; break;
    default: break;
    }
    if (enumMember) {
        if (!DlmsNumbers::toEnum(data, enumMember)) {
            refuse(attr, tr("expected enumeration type"));
            return;
        }
    } else if (bytesMember) {
        if (!data.isOctetString()) {
            refuse(attr, tr("expected octet string type"));
            return;
        }
        *bytesMember = data.toByteArray();
    }
    // Reached only after the value was stored or when no case matched; in the latter case update
    // is null and must not be called. A signal is an ordinary member function, so it can be called
    // through the pointer.
    if (update)
        emit(this->*update)();
    IDlmsBaseObject::onReadSuccess(attr, data);
}
