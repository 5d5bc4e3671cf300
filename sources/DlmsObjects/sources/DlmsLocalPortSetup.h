#pragma once

#include "IDlmsBaseObject.h"

#include <QByteArray>

// Proxy of an IEC local port setup (class 19), read-only, values kept raw.
// The passwords P1, P2 and W5 are secrets: they are never logged, and they
// are empty until read from the meter.
class DlmsLocalPortSetup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsLocalPortSetup(const DlmsObject& object);
    DlmsLocalPortSetup(const DlmsLocalPortSetup& other);
    DlmsLocalPortSetup& operator=(const DlmsLocalPortSetup& other);

    quint8 defaultMode() const { return m_defaultMode; }
    quint8 defaultBaud() const { return m_defaultBaud; }
    quint8 propBaud() const { return m_propBaud; }
    quint8 responseTime() const { return m_responseTime; }
    QByteArray deviceAddress() const { return m_deviceAddress; }
    QByteArray passP1() const { return m_passP1; }
    QByteArray passP2() const { return m_passP2; }
    QByteArray passW5() const { return m_passW5; }

    bool readDefaultMode();
    bool readDefaultBaud();
    bool readPropBaud();
    bool readResponseTime();
    bool readDeviceAddress();
    bool readPassP1();
    bool readPassP2();
    bool readPassW5();

signals:
    void updateDefaultMode();
    void updateDefaultBaud();
    void updatePropBaud();
    void updateResponseTime();
    void updateDeviceAddress();
    void updatePassP1();
    void updatePassP2();
    void updatePassW5();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    quint8 m_defaultMode = 0;
    quint8 m_defaultBaud = 0;
    quint8 m_propBaud = 0;
    quint8 m_responseTime = 0;
    QByteArray m_deviceAddress;
    QByteArray m_passP1;
    QByteArray m_passP2;
    QByteArray m_passW5;
};
