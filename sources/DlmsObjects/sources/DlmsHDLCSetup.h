/*
 * Holds the last accepted value of each link parameter, numbered 2 to 9 in the requests. The read
 * calls do not return the value itself: it comes through onReadSuccess, which stores it and emits
 * the matching update signal, the moment to use the getter.
 */
#pragma once

#include "IDlmsBaseObject.h"

// Proxy of an IEC HDLC setup (class 23), values kept raw; only the
// communication speed can be written.
class DlmsHDLCSetup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsHDLCSetup(const DlmsObject& object);
    DlmsHDLCSetup(const DlmsHDLCSetup& other);
    DlmsHDLCSetup& operator=(const DlmsHDLCSetup& other);

    // Gives 0 until a reply is accepted, so a 0 alone does not show that the meter was read.
    quint8 commSpeed() const { return m_commSpeed; }
    quint8 windowSizeTransmit() const { return m_windowSizeTransmit; }
    quint8 windowSizeReceive() const { return m_windowSizeReceive; }
    quint16 maxInfoFieldLengthTransmit() const { return m_maxInfoFieldLengthTransmit; }
    quint16 maxInfoFieldLengthReceive() const { return m_maxInfoFieldLengthReceive; }
    quint16 interOctetTimeOut() const { return m_interOctetTimeOut; }
    quint16 inactivityTimeOut() const { return m_inactivityTimeOut; }
    quint16 deviceAddress() const { return m_deviceAddress; }

    bool readCommSpeed();
    bool readWindowSizeTransmit();
    bool readWindowSizeReceive();
    bool readMaxInfoFieldLengthTransmit();
    bool readMaxInfoFieldLengthReceive();
    bool readInterOctetTimeOut();
    bool readInactivityTimeOut();
    bool readDeviceAddress();
    // commSpeed() takes its value from read replies, not from this call.
    bool writeCommSpeed(uchar speed);

signals:
    void updateCommSpeed();
    void updateWindowSizeTransmit();
    void updateWindowSizeReceive();
    void updateMaxInfoFieldLengthTransmit();
    void updateMaxInfoFieldLengthReceive();
    void updateInterOctetTimeOut();
    void updateInactivityTimeOut();
    void updateDeviceAddress();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // The field widths double as the accepted ranges, so changing a type here also changes which
    // replies onReadSuccess lets through.
    quint8 m_commSpeed = 0;
    quint8 m_windowSizeTransmit = 0;
    quint8 m_windowSizeReceive = 0;
    quint16 m_maxInfoFieldLengthTransmit = 0;
    quint16 m_maxInfoFieldLengthReceive = 0;
    quint16 m_interOctetTimeOut = 0;
    quint16 m_inactivityTimeOut = 0;
    quint16 m_deviceAddress = 0;
};
