#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

#include <QString>

// Proxy of the maker's extended GSM settings (class 5240): the access point
// login and password, the preferred network type and SIM card, and three
// time-outs of SIM switching and connection supervision. Every read and
// write takes sync: false queues the request, true waits for it and returns
// whether it succeeded (and, for a read, the reply was taken).
class DlmsExtendedGSMSettings : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsExtendedGSMSettings(const DlmsObject& object);
    DlmsExtendedGSMSettings(const DlmsExtendedGSMSettings& other);
    DlmsExtendedGSMSettings& operator=(const DlmsExtendedGSMSettings& other);

    const QString& login() const { return m_login; }
    const QString& password() const { return m_password; }
    quint8 prefferedNetworkType() const { return m_prefferedNetworkType; }
    quint8 prefferedSim() const { return m_prefferedSim; }
    quint16 simSwitchingTimeout() const { return m_simSwitchingTimeout; }
    quint16 connectionCheckTimeout() const { return m_connectionCheckTimeout; }
    quint16 connectionBreakTimeout() const { return m_connectionBreakTimeout; }

    bool readLogin(bool sync);
    bool readPassword(bool sync);
    bool readPrefferedNetworkType(bool sync);
    bool readPrefferedSim(bool sync);
    bool readSimSwitchingTimeout(bool sync);
    bool readConnectionCheckTimeout(bool sync);
    bool readConnectionBreakTimeout(bool sync);

    bool writeLogin(const QString& value, bool sync);
    bool writePassword(const QString& value, bool sync);
    bool writePrefferedNetworkType(quint8 value, bool sync);
    bool writePrefferedSim(quint8 value, bool sync);
    bool writeSimSwitchingTimeout(quint16 value, bool sync);
    bool writeConnectionCheckTimeout(quint16 value, bool sync);
    bool writeConnectionBreakTimeout(quint16 value, bool sync);

    // The type the meter sent the attribute in, or `built` before a read:
    // the type an entry must fit before it goes.
    quint8 typeRead(quint16 attr, quint8 built) const { return m_readTypes.typeOf(attr, built); }

signals:
    void updateLogin();
    void updatePassword();
    void updatePrefferedNetworkType();
    void updatePrefferedSim();
    void updateSimSwitchingTimeout();
    void updateConnectionCheckTimeout();
    void updateConnectionBreakTimeout();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Writes in the type the meter sent the attribute in.
    bool writeTyped(quint16 attr, const DLMS::Variant& value, bool sync);
    DlmsReadTypes m_readTypes;
    enum class Outcome { Stored, Refused, NoMember };
    // Stores a reply that passes the attribute's test and emits its update;
    // a refused one logs its warning and changes nothing.
    Outcome store(ushort attr, const DLMS::Variant& data);
    bool readAttribute(ushort attr, bool sync);

    QString m_login;
    QString m_password;
    quint8 m_prefferedNetworkType = 0;
    quint8 m_prefferedSim = 0;
    quint16 m_simSwitchingTimeout = 0;
    quint16 m_connectionCheckTimeout = 0;
    quint16 m_connectionBreakTimeout = 0;
};
