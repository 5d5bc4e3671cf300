#pragma once

#include "DlmsAssociationLNTypes.h"
#include "IDlmsBaseObject.h"

#include <QBitArray>
#include <QList>

// Proxy of an association LN object (class 15): its object list, partners,
// context and mechanism names, context info, secret, status and security
// setup reference; method 2 changes the secret. A reply of the wrong form is
// reported with parseError.
class DlmsAssociationLN : public IDlmsBaseObject, public DlmsAssociationLNTypes
{
    Q_OBJECT
public:
    struct AssociatedPartnersId {
        quint8 clientSap = 0;
        quint16 serverSap = 0;
    };

    struct NameStruct {
        quint8 jointIsoCtt = 0;
        quint8 country = 0;
        quint16 countryName = 0;
        quint8 identifiedOrganization = 0;
        quint8 dlmsUa = 0;
        quint8 group = 0;
        quint8 id = 0;
    };

    struct ContextInfo {
        QBitArray conformance;
        quint16 maxReceivePduSize = 0;
        quint16 maxSendPduSize = 0;
        quint8 dlmsVersionNumber = 0;
        qint8 qualityOfService = 0;
        QByteArray cypheringInfo;
    };

    // The current association itself, readable at attributes 1 to 8 and
    // methods 1 to 4, for a proxy made before any dictionary describes the meter.
    static const ObjectListElement currentAssociation;

    explicit DlmsAssociationLN(const DlmsObject& object, QObject* parent = nullptr);
    DlmsAssociationLN(const DlmsAssociationLN& other, QObject* parent = nullptr);
    DlmsAssociationLN& operator=(const DlmsAssociationLN& other);

    const QList<ObjectListElement>& objectList() const { return m_objectList; }
    const AssociatedPartnersId& associatedPartnersId() const { return m_associatedPartnersId; }
    const QByteArray& applicationContextName() const { return m_applicationContextName; }
    const NameStruct& applicationContextNameStruct() const { return m_applicationContextNameStruct; }
    const ContextInfo& contextInfo() const { return m_contextInfo; }
    const QByteArray& authenticationMechanismName() const { return m_authenticationMechanismName; }
    const NameStruct& authenticationMechanismNameStruct() const { return m_authenticationMechanismNameStruct; }
    const QByteArray& secret() const { return m_secret; }
    quint8 associationStatus() const { return m_associationStatus; }
    DLMS::Obis securitySetupReference() const { return m_securitySetupReference; }

    bool readObjectList();
    bool readAssociatedPartnersId();
    bool readApplicationContextName();
    bool readContextInfo();
    bool readAuthenticationMechanismName();
    bool readSecret();
    bool readAssociationStatus();
    bool readSecuritySetupReference();

    bool changeSecret(const QByteArray& secret);

    // All or nothing: list is replaced only when every element parsed.
    static bool parseObjectList(const DLMS::Variant& value, QList<ObjectListElement>& list);

signals:
    void updateObjectList();
    void updateAssociatedPartnersId();
    void updateApplicationContextName();
    void updateApplicationContextNameStruct();
    void updateContextInfo();
    void updateAuthenticationMechanismName();
    void updateAuthenticationMechanismNameStruct();
    void updateSecrete();
    void updateAssociationStatus();
    void updateSecuritySetupReference();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    bool store(ushort attr, const DLMS::Variant& data);
    void copyMembers(const DlmsAssociationLN& other);

    QList<ObjectListElement> m_objectList;
    AssociatedPartnersId m_associatedPartnersId;
    QByteArray m_applicationContextName;
    NameStruct m_applicationContextNameStruct;
    ContextInfo m_contextInfo;
    QByteArray m_authenticationMechanismName;
    NameStruct m_authenticationMechanismNameStruct;
    QByteArray m_secret;
    quint8 m_associationStatus = 0;
    DLMS::Obis m_securitySetupReference;
};
