#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

#include <QList>
#include <QString>
#include <QStringList>

// Proxy of the maker's modem setup (class 8195): the head-end server, the
// additional connections, the modem's live state, SMS handling and two
// methods. Every read, write and method takes sync: false queues the request,
// true waits for it and returns whether it succeeded (and, for a read, the
// reply was taken). A write never changes the member: read it back.
class DlmsQuarnModemSetup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct Multiconnection {
        quint32 ipAddress = 0; // the first number of the dotted form is the top byte
        quint16 port = 0;
        bool operator==(const Multiconnection& o) const { return ipAddress == o.ipAddress && port == o.port; }
        bool operator!=(const Multiconnection& o) const { return !(*this == o); }
    };

    explicit DlmsQuarnModemSetup(const DlmsObject& object);
    DlmsQuarnModemSetup(const DlmsQuarnModemSetup& other);
    DlmsQuarnModemSetup& operator=(const DlmsQuarnModemSetup& other);

    quint8 mode() const { return m_mode; }
    quint32 ipAddress() const { return m_ipAddress; }
    quint16 port() const { return m_port; }
    bool welcomeMessageEnable() const { return m_welcomeMessageEnable; }
    quint8 welcomeMessageTimeout() const { return m_welcomeMessageTimeout; }
    const QList<Multiconnection>& multiconnection() const { return m_multiconnection; }
    quint8 pingMessageTimeout() const { return m_pingMessageTimeout; }
    const QString& imei() const { return m_imei; }
    // Routes: 0x20 modem-RF module, 0x10 modem-RS-485, 0x04 RS-485-RF module.
    quint16 redirectSettings() const { return m_redirectSettings; }
    quint8 rssi() const { return m_rssi; }
    quint8 status() const { return m_status; }
    quint32 actualIpAddress() const { return m_actualIpAddress; }
    quint16 actualPort() const { return m_actualPort; }
    const QString& templId() const { return m_templId; }
    quint8 actualNetworkType() const { return m_actualNetworkType; }
    const QString& iccid() const { return m_iccid; }
    bool smsHandlingEnable() const { return m_smsHandlingEnable; }
    bool smsUseWhiteList() const { return m_smsUseWhiteList; }
    const QStringList& smsPhoneWhiteList() const { return m_smsPhoneWhiteList; }
    // The list as read: its elements' types and bytes, for what goes back unedited.
    const DLMS::Variant& smsPhoneWhiteListValue() const { return m_smsPhoneWhiteListValue; }
    const QString& smsPassword() const { return m_smsPassword; }
    quint16 modemResetPeriod() const { return m_modemResetPeriod; }
    const QString& modemVersionSoftware() const { return m_modemVersionSoftware; }

    bool readMode(bool sync);
    bool readIpAddress(bool sync);
    bool readPort(bool sync);
    bool readWelcomeMessageEnable(bool sync);
    bool readWelcomeMessageTimeout(bool sync);
    bool readMulticonnection(bool sync);
    bool readPingMessageTimeout(bool sync);
    bool readIMEI(bool sync);
    bool readRedirectSettings(bool sync);
    bool readRSSI(bool sync);
    bool readStatus(bool sync);
    bool readActualIpAddress(bool sync);
    bool readActualPort(bool sync);
    bool readTemplId(bool sync);
    bool readActualNetworkType(bool sync);
    bool readICCID(bool sync);
    bool readSmsHandlingEnable(bool sync);
    bool readSmsUseWhiteList(bool sync);
    bool readSmsPhoneWhiteList(bool sync);
    bool readSmsPassword(bool sync);
    bool readModemResetPeriod(bool sync);
    bool readModemVersionSoftware(bool sync);

    bool writeMode(quint8 value, bool sync);
    bool writeIpAddress(quint32 value, bool sync);
    bool writePort(quint16 value, bool sync);
    bool writeWelcomeMessageEnable(bool value, bool sync);
    bool writeWelcomeMessageTimeout(quint8 value, bool sync);
    bool writeMulticonnection(const QList<Multiconnection>& value, bool sync);
    bool writePingMessageTimeout(quint8 value, bool sync);
    bool writeRedirectSettings(quint16 value, bool sync);
    bool writeRSSI(quint8 value, bool sync);
    bool writeStatus(quint8 value, bool sync);
    bool writeActualIpAddress(quint32 value, bool sync);
    bool writeActualPort(quint16 value, bool sync);
    bool writeTemplId(const QString& value, bool sync);
    bool writeActualNetworkType(quint8 value, bool sync);
    bool writeICCID(const QString& value, bool sync);
    bool writeSmsHandlingEnable(bool value, bool sync);
    bool writeSmsUseWhiteList(bool value, bool sync);
    bool writeSmsPhoneWhiteList(const QStringList& value, bool sync);
    bool writeSmsPhoneWhiteListValue(const DLMS::Variant& value, bool sync);
    bool writeSmsPassword(const QString& value, bool sync);
    bool writeModemResetPeriod(quint16 value, bool sync);

    bool executeUpdateIMEI(bool sync);
    bool resetModem(bool sync);

    // Replaces the list only with a reply that parses whole.
    bool parseMulticonnection(const DLMS::Variant& value);

    // The value written for a list: a structure of {double-long-unsigned,
    // long-unsigned} structures, empty for an empty list.
    static DLMS::Variant encodeMulticonnection(const QList<Multiconnection>& list);

    // The type the meter sent the attribute in, or `built` before a read:
    // the type an entry must fit before it goes.
    quint8 typeRead(quint16 attr, quint8 built) const { return m_readTypes.typeOf(attr, built); }

signals:
    void updateMode();
    void updateIpAddress();
    void updatePort();
    void updateWelcomeMessageEnable();
    void updateWelcomeMessageTimeout();
    void updateMulticonnection();
    void updatePingMessageTimeout();
    void updateIMEI();
    void updateRedirectSettings();
    void updateRSSI();
    void updateStatus();
    void updateActualIpAddress();
    void updateActualPort();
    void updateTemplId();
    void updateActualNetworkType();
    void updateICCID();
    void updateSmsHandlingEnable();
    void updateSmsUseWhiteList();
    void updateSmsPhoneWhiteList();
    void updateSmsPassword();
    void updateModemResetPeriod();
    void updateModemVersionSoftware();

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

    quint8 m_mode = 0;
    quint32 m_ipAddress = 0;
    quint16 m_port = 0;
    bool m_welcomeMessageEnable = false;
    quint8 m_welcomeMessageTimeout = 0;
    QList<Multiconnection> m_multiconnection;
    quint8 m_pingMessageTimeout = 0;
    QString m_imei;
    quint16 m_redirectSettings = 0;
    quint8 m_rssi = 0;
    quint8 m_status = 0;
    quint32 m_actualIpAddress = 0;
    quint16 m_actualPort = 0;
    QString m_templId;
    quint8 m_actualNetworkType = 0;
    QString m_iccid;
    bool m_smsHandlingEnable = false;
    bool m_smsUseWhiteList = false;
    QStringList m_smsPhoneWhiteList;
    DLMS::Variant m_smsPhoneWhiteListValue;
    QString m_smsPassword;
    quint16 m_modemResetPeriod = 0;
    QString m_modemVersionSoftware;
};
