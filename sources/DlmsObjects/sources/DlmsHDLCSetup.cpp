/*
 * Fetches the link parameters one attribute at a time and stores each reply that passes its test.
 * Attributes 3 to 9 go through one local helper that converts, stores and signals; the
 * communication speed is tested apart because it comes as an enum. The base handler runs after a
 * stored reply or for an attribute without a case, but not after a refused one.
 */
#include "DlmsHDLCSetup.h"

#include "DlmsNumbers.h"

DlmsHDLCSetup::DlmsHDLCSetup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsHDLCSetup::DlmsHDLCSetup(const DlmsHDLCSetup& other)
    : IDlmsBaseObject(*other.object())
    , m_commSpeed(other.m_commSpeed)
    , m_windowSizeTransmit(other.m_windowSizeTransmit)
    , m_windowSizeReceive(other.m_windowSizeReceive)
    , m_maxInfoFieldLengthTransmit(other.m_maxInfoFieldLengthTransmit)
    , m_maxInfoFieldLengthReceive(other.m_maxInfoFieldLengthReceive)
    , m_interOctetTimeOut(other.m_interOctetTimeOut)
    , m_inactivityTimeOut(other.m_inactivityTimeOut)
    , m_deviceAddress(other.m_deviceAddress)
{
}

// A member added to the class must be listed here and in the copy constructor; otherwise an
// assigned object keeps its former value and a copied one starts with the default.
DlmsHDLCSetup& DlmsHDLCSetup::operator=(const DlmsHDLCSetup& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_commSpeed = other.m_commSpeed;
        m_windowSizeTransmit = other.m_windowSizeTransmit;
        m_windowSizeReceive = other.m_windowSizeReceive;
        m_maxInfoFieldLengthTransmit = other.m_maxInfoFieldLengthTransmit;
        m_maxInfoFieldLengthReceive = other.m_maxInfoFieldLengthReceive;
        m_interOctetTimeOut = other.m_interOctetTimeOut;
        m_inactivityTimeOut = other.m_inactivityTimeOut;
        m_deviceAddress = other.m_deviceAddress;
    }
    return *this;
}

bool DlmsHDLCSetup::readCommSpeed() { return read(2); }
bool DlmsHDLCSetup::readWindowSizeTransmit() { return read(3); }
bool DlmsHDLCSetup::readWindowSizeReceive() { return read(4); }
bool DlmsHDLCSetup::readMaxInfoFieldLengthTransmit() { return read(5); }
bool DlmsHDLCSetup::readMaxInfoFieldLengthReceive() { return read(6); }
bool DlmsHDLCSetup::readInterOctetTimeOut() { return read(7); }
bool DlmsHDLCSetup::readInactivityTimeOut() { return read(8); }
bool DlmsHDLCSetup::readDeviceAddress() { return read(9); }
// The second argument asks for an enum instead of a plain number, the same type onReadSuccess
// expects when attribute 2 is read back.
bool DlmsHDLCSetup::writeCommSpeed(uchar speed) { return write(2, DLMS::Variant(quint8(speed), true)); }

void DlmsHDLCSetup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    // A number that does not fit is refused: a window of 300 is no window of 44.
    const auto take = [&](auto* member, const QString& warning, void (DlmsHDLCSetup::*update)()) {
        // The width of the member sets the limit: 300 is refused for the quint8 window sizes but
        // fits the quint16 lengths, time-outs and device address, which in turn refuse 70000.
        if (!DlmsNumbers::toNumber(data, member)) {
            refuse(attr, warning);
            return false;
        }
        // The parentheses around this->*update are needed, because a call binds tighter than ->*.
        // The member is already stored here, so a slot run by this signal reads the new value.
        emit(this->*update)();
        return true;
    };
    // A return inside take leaves only the helper, so its result is kept to hold a refused reply
    // back from the base handler. It stays true on the paths that do not call take: an accepted
    // attribute 2 and the default.
    bool stored = true;
    switch (attr) {
    case 2:
        if (!DlmsNumbers::toEnum(data, &m_commSpeed)) {
            refuse(attr, tr("expected enumeration type"));
            return;
        }
        emit updateCommSpeed();
        break;
    case 3:
        stored = take(&m_windowSizeTransmit, tr("expected unsigned type"), &DlmsHDLCSetup::updateWindowSizeTransmit);
        break;
    case 4:
        stored = take(&m_windowSizeReceive, tr("expected unsigned type"), &DlmsHDLCSetup::updateWindowSizeReceive);
        break;
    case 5:
        stored = take(&m_maxInfoFieldLengthTransmit, tr("expected long unsigned type"),
                      &DlmsHDLCSetup::updateMaxInfoFieldLengthTransmit);
        break;
    case 6:
        stored = take(&m_maxInfoFieldLengthReceive, tr("expected long unsigned type"),
                      &DlmsHDLCSetup::updateMaxInfoFieldLengthReceive);
        break;
    case 7:
        stored = take(&m_interOctetTimeOut, tr("expected long unsigned type"), &DlmsHDLCSetup::updateInterOctetTimeOut);
        break;
    case 8:
        stored = take(&m_inactivityTimeOut, tr("expected long unsigned type"), &DlmsHDLCSetup::updateInactivityTimeOut);
        break;
    case 9:
        stored = take(&m_deviceAddress, tr("expected long unsigned type"), &DlmsHDLCSetup::updateDeviceAddress);
        break;
    default:
        break;
    }
    if (stored)
        IDlmsBaseObject::onReadSuccess(attr, data);
}
