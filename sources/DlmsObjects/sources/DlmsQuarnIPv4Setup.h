#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

#include <QList>
#include <QString>

// Proxy of the maker's IPv4 setup (class 8194): the modem's TCP settings, a
// smaller set than the modem setup (class 8195) under other indices. Reads,
// writes and the method are queued only. A write never changes the member:
// read it back.
class DlmsQuarnIPv4Setup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct Multiconnection {
        quint32 ipAddress = 0; // the first number of the dotted form is the top byte
        quint16 port = 0;
        bool operator==(const Multiconnection& o) const { return ipAddress == o.ipAddress && port == o.port; }
        bool operator!=(const Multiconnection& o) const { return !(*this == o); }
    };

    explicit DlmsQuarnIPv4Setup(const DlmsObject& object);
    DlmsQuarnIPv4Setup(const DlmsQuarnIPv4Setup& other);
    DlmsQuarnIPv4Setup& operator=(const DlmsQuarnIPv4Setup& other);

    quint8 mode() const { return m_mode; }
    quint32 ipAddress() const { return m_ipAddress; }
    quint16 port() const { return m_port; }
    const QString& tcpLogin() const { return m_tcpLogin; }
    const QString& tcpPassword() const { return m_tcpPassword; }
    bool welcomeMessageEnable() const { return m_welcomeMessageEnable; }
    quint8 welcomeMessageTimeout() const { return m_welcomeMessageTimeout; }
    const QList<Multiconnection>& multiconnection() const { return m_multiconnection; }
    quint8 pingRequestTimeout() const { return m_pingRequestTimeout; }
    const QString& imei() const { return m_imei; }
    // Routes: 0x20 modem-RF module, 0x10 modem-RS-485, 0x04 RS-485-RF module.
    const quint16& forwardingSetting() const { return m_forwardingSetting; }

    bool readMode();
    bool readIpAddress();
    bool readPort();
    bool readTcpLogin();
    bool readTcpPassword();
    bool readWelcomeMessageEnable();
    bool readWelcomeMessageTimeout();
    bool readMulticonnection();
    bool readPingRequestTimeout();
    bool readIMEI();
    bool readForwardingSetting();

    bool writeMode(quint8 value);
    bool writeIpAddress(quint32 value);
    bool writePort(quint16 value);
    bool writeTcpLogin(const QString& value);
    bool writeTcpPassword(const QString& value);
    bool writeWelcomeMessageEnable(bool value);
    bool writeWelcomeMessageTimeout(quint8 value);
    bool writeMulticonnection(const QList<Multiconnection>& value);
    bool writePingRequestTimeout(quint8 value);
    bool writeIMEI(const QString& value);
    bool writeForwardingSetting(const quint16& value);

    bool executeUpdateIMEI();

    // Replaces the list only with a reply that parses whole.
    bool parseMulticonnection(DLMS::Variant& value);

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
    void updateTcpLogin();
    void updateTcpPassword();
    void updateWelcomeMessageEnable();
    void updateWelcomeMessageTimeout();
    void updateMulticonnection();
    void updatePingRequestTimeout();
    void updateIMEI();
    void updateForwardingSetting();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Writes in the type the meter sent the attribute in.
    bool writeTyped(quint16 attr, const DLMS::Variant& value);
    DlmsReadTypes m_readTypes;
    quint8 m_mode = 0;
    quint32 m_ipAddress = 0;
    quint16 m_port = 0;
    QString m_tcpLogin;
    QString m_tcpPassword;
    bool m_welcomeMessageEnable = false;
    quint8 m_welcomeMessageTimeout = 0;
    QList<Multiconnection> m_multiconnection;
    quint8 m_pingRequestTimeout = 0;
    QString m_imei;
    quint16 m_forwardingSetting = 0;
};
