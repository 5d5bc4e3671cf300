#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

#include <QByteArray>

// Proxy of a GPRS modem setup (class 45): the access point name and the SIM
// card's PIN code. The PIN code is a secret: it is never logged.
class DlmsGPRSModemSetup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsGPRSModemSetup(const DlmsObject& object);
    DlmsGPRSModemSetup(const DlmsGPRSModemSetup& other);
    DlmsGPRSModemSetup& operator=(const DlmsGPRSModemSetup& other);

    const QByteArray& apn() const { return m_apn; }
    quint16 pinCode() const { return m_pinCode; }

    bool readAPN();
    bool readPinCode();
    bool writeAPN(const QByteArray& apn);
    bool writePinCode(quint16 pinCode);

    // The type the meter sent the attribute in, or `built` before a read:
    // the type an entry must fit before it goes.
    quint8 typeRead(quint16 attr, quint8 built) const { return m_readTypes.typeOf(attr, built); }

signals:
    void updateAPN();
    void updatePinCode();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Writes in the type the meter sent the attribute in.
    bool writeTyped(quint16 attr, const DLMS::Variant& value);
    DlmsReadTypes m_readTypes;
    QByteArray m_apn;
    quint16 m_pinCode = 0;
};
