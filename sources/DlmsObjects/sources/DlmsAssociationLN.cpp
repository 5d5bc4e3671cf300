/*
 * Decodes the attributes of an association object (class 15) into typed fields and announces each
 * by its own signal. A reply arrives in onReadSuccess, which lets store check and keep it by
 * attribute number; only an accepted value goes on to the base class, a rejected one ends in
 * parseError. Replies of several elements are decoded into locals first, so a malformed one leaves
 * the previous values in place. The helpers at the top do the decoding and also build the fixed
 * entry that describes the current association.
 */
#include "DlmsAssociationLN.h"

#include "DlmsNumbers.h"

namespace {

using Element = DlmsAssociationLNTypes::ObjectListElement;

// Builds an object list entry without asking the meter. The hex name is 0.0.40.0.0.255, as 0x28 is
// 40, the logical name of the current association. Mode 1 means read only for an attribute and
// access allowed for a method; no attribute gets selectors.
Element makeCurrentAssociation()
{
    Element element;
    element.classId = 15;
    element.version = 0;
    element.logicalName = DLMS::Obis(QByteArray::fromHex("0000280000FF"));
    for (quint8 attribute = 1; attribute <= 8; ++attribute)
        element.attributeAccessItems << DlmsAssociationLNTypes::AttributeAccessItem{attribute, 1, {}};
    for (quint8 method = 1; method <= 4; ++method)
        element.methodAccessItems << DlmsAssociationLNTypes::MethodAccessItem{method, 1};
    return element;
}

// Decodes one entry: class id, version, logical name and a pair of arrays with the attribute and
// the method rights. The element is filled along the way, so after false it may be half complete
// and must be thrown away, as parseObjectList does.
bool parseElement(const DLMS::Variant& value, Element& element)
{
    if (!value.isStructure(4))
        return false;
    const QVector<DLMS::Variant>& e = value.elements();
    // The size of the structure was tested above, which makes these indexes valid; the pair of
    // rights is tested here before its elements are used below.
    if (!DlmsNumbers::toNumber(e.at(0), &element.classId) || !DlmsNumbers::toNumber(e.at(1), &element.version)
        || !e.at(2).isObis() || !e.at(3).isStructure(2))
        return false;
    element.logicalName = e.at(2).toObis();
    const QVector<DLMS::Variant>& rights = e.at(3).elements();
    if (!rights.at(0).isArray() || !rights.at(1).isArray())
        return false;
    for (const DLMS::Variant& item : rights.at(0).elements()) {
        if (!item.isStructure(3))
            return false;
        const QVector<DLMS::Variant>& i = item.elements();
        DlmsAssociationLNTypes::AttributeAccessItem access;
        if (!DlmsNumbers::toNumber(i.at(0), &access.attributeId) || !DlmsNumbers::toEnum(i.at(1), &access.accessMode))
            return false;
        // Selectors come as an array or as null; null and an empty array both leave the list
        // empty, and anything else rejects the entry.
        if (i.at(2).isArray()) {
            for (const DLMS::Variant& selector : i.at(2).elements()) {
                quint8 number = 0;
                if (!DlmsNumbers::toNumber(selector, &number))
                    return false;
                access.accessSelectors << number;
            }
        } else if (!i.at(2).isNull()) {
            return false;
        }
        element.attributeAccessItems << access;
    }
    for (const DLMS::Variant& item : rights.at(1).elements()) {
        if (!item.isStructure(2))
            return false;
        DlmsAssociationLNTypes::MethodAccessItem access;
        if (!DlmsNumbers::toNumber(item.elements().at(0), &access.methodId))
            return false;
        // Version 0 of the association lists a method's access as a boolean.
        const DLMS::Variant& mode = item.elements().at(1);
        if (mode.isBoolean())
            access.accessMode = mode.toBool() ? 1 : 0;
        else if (!DlmsNumbers::toEnum(mode, &access.accessMode))
            return false;
        element.methodAccessItems << access;
    }
    return true;
}

// Decodes a name sent as seven separate numbers, for example 2, 16, 756, 5, 8, 1, 1. The caller's
// name changes only when all seven fit their fields.
bool parseName(const DLMS::Variant& value, DlmsAssociationLN::NameStruct& name)
{
    if (!value.isStructure(7))
        return false;
    const QVector<DLMS::Variant>& e = value.elements();
    DlmsAssociationLN::NameStruct parsed;
    if (!DlmsNumbers::toNumber(e.at(0), &parsed.jointIsoCtt) || !DlmsNumbers::toNumber(e.at(1), &parsed.country)
        || !DlmsNumbers::toNumber(e.at(2), &parsed.countryName)
        || !DlmsNumbers::toNumber(e.at(3), &parsed.identifiedOrganization)
        || !DlmsNumbers::toNumber(e.at(4), &parsed.dlmsUa) || !DlmsNumbers::toNumber(e.at(5), &parsed.group)
        || !DlmsNumbers::toNumber(e.at(6), &parsed.id))
        return false;
    name = parsed;
    return true;
}

} // namespace

// Built at program start by a function call, so static initialisers in other source files must not
// count on it being filled yet.
const DlmsAssociationLN::ObjectListElement DlmsAssociationLN::currentAssociation = makeCurrentAssociation();

// The reference starts as six zero bytes, the length of a logical name, until attribute 9 is read.
DlmsAssociationLN::DlmsAssociationLN(const DlmsObject& object, QObject* parent)
    : IDlmsBaseObject(object, parent)
    , m_securitySetupReference(QByteArray(6, '\0'))
{
}

DlmsAssociationLN::DlmsAssociationLN(const DlmsAssociationLN& other, QObject* parent)
    : IDlmsBaseObject(other, parent)
{
    copyMembers(other);
}

DlmsAssociationLN& DlmsAssociationLN::operator=(const DlmsAssociationLN& other)
{
    if (this != &other) {
        *object() = *other.object();
        copyMembers(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment, so a new field has to be added here to be
// copied by either. It emits no signals.
void DlmsAssociationLN::copyMembers(const DlmsAssociationLN& other)
{
    m_objectList = other.m_objectList;
    m_associatedPartnersId = other.m_associatedPartnersId;
    m_applicationContextName = other.m_applicationContextName;
    m_applicationContextNameStruct = other.m_applicationContextNameStruct;
    m_contextInfo = other.m_contextInfo;
    m_authenticationMechanismName = other.m_authenticationMechanismName;
    m_authenticationMechanismNameStruct = other.m_authenticationMechanismNameStruct;
    m_secret = other.m_secret;
    m_associationStatus = other.m_associationStatus;
    m_securitySetupReference = other.m_securitySetupReference;
}

// The numbers in these reads are the attribute numbers that store switches on; the two must stay
// in step.
bool DlmsAssociationLN::readObjectList() { return read(2); }
bool DlmsAssociationLN::readAssociatedPartnersId() { return read(3); }
bool DlmsAssociationLN::readApplicationContextName() { return read(4); }
bool DlmsAssociationLN::readContextInfo() { return read(5); }
bool DlmsAssociationLN::readAuthenticationMechanismName() { return read(6); }
bool DlmsAssociationLN::readSecret() { return read(7); }
bool DlmsAssociationLN::readAssociationStatus() { return read(8); }
bool DlmsAssociationLN::readSecuritySetupReference() { return read(9); }

// Runs method 2 with the new secret as its parameter. m_secret stays as it is: it changes only
// when attribute 7 is read or another object is assigned.
bool DlmsAssociationLN::changeSecret(const QByteArray& secret)
{
    return execute(2, DLMS::Variant(secret));
}

bool DlmsAssociationLN::parseObjectList(const DLMS::Variant& value, QList<ObjectListElement>& list)
{
    if (!value.isArray())
        return false;
    // One bad entry rejects the whole list and keeps the old one, while an empty array is valid
    // and clears it.
    QList<ObjectListElement> parsed;
    for (const DLMS::Variant& item : value.elements()) {
        ObjectListElement element;
        if (!parseElement(item, element))
            return false;
        parsed << element;
    }
    list = parsed;
    return true;
}

// Returns false when the value does not have the expected shape. On success the field is set
// before the signal goes out, so a slot called directly already sees the new value.
bool DlmsAssociationLN::store(ushort attr, const DLMS::Variant& data)
{
    switch (attr) {
    case 2:
        if (!parseObjectList(data, m_objectList))
            return false;
        emit updateObjectList();
        return true;
    case 3: {
        AssociatedPartnersId partners;
        // The structure test must stay first: the short circuit keeps the element accesses after
        // it from running on a value of another shape.
        if (!data.isStructure(2) || !DlmsNumbers::toNumber(data.elements().at(0), &partners.clientSap)
            || !DlmsNumbers::toNumber(data.elements().at(1), &partners.serverSap))
            return false;
        m_associatedPartnersId = partners;
        emit updateAssociatedPartnersId();
        return true;
    }
    // Both names may come as an octet string or as a structure of seven numbers. Each form has its
    // own field and signal; only the one that arrived is updated, and the signal tells which.
    case 4:
    case 6: {
        QByteArray& bytes = attr == 4 ? m_applicationContextName : m_authenticationMechanismName;
        NameStruct& name = attr == 4 ? m_applicationContextNameStruct : m_authenticationMechanismNameStruct;
        if (data.isOctetString()) {
            bytes = data.toOctetString();
            if (attr == 4)
                emit updateApplicationContextName();
            else
                emit updateAuthenticationMechanismName();
            return true;
        }
        if (!parseName(data, name))
            return false;
        if (attr == 4)
            emit updateApplicationContextNameStruct();
        else
            emit updateAuthenticationMechanismNameStruct();
        return true;
    }
    case 5: {
        if (!data.isStructure(6))
            return false;
        const QVector<DLMS::Variant>& e = data.elements();
        ContextInfo info;
        // The last element may be null, in which case cypheringInfo stays empty; the other five
        // must be present with a fitting type.
        if (!e.at(0).isBitString() || !DlmsNumbers::toNumber(e.at(1), &info.maxReceivePduSize)
            || !DlmsNumbers::toNumber(e.at(2), &info.maxSendPduSize)
            || !DlmsNumbers::toNumber(e.at(3), &info.dlmsVersionNumber)
            || !DlmsNumbers::toNumber(e.at(4), &info.qualityOfService)
            || !(e.at(5).isOctetString() || e.at(5).isNull()))
            return false;
        info.conformance = e.at(0).toBitArray();
        if (e.at(5).isOctetString())
            info.cypheringInfo = e.at(5).toOctetString();
        m_contextInfo = info;
        emit updateContextInfo();
        return true;
    }
    case 7:
        if (!data.isOctetString())
            return false;
        m_secret = data.toOctetString();
        emit updateSecrete();
        return true;
    case 8:
        if (!DlmsNumbers::toEnum(data, &m_associationStatus))
            return false;
        emit updateAssociationStatus();
        return true;
    case 9:
        if (!data.isObis())
            return false;
        m_securitySetupReference = data.toObis();
        emit updateSecuritySetupReference();
        return true;
    // An attribute without a field here counts as accepted, so that onReadSuccess still passes it
    // to the base class.
    default:
        return true;
    }
}

void DlmsAssociationLN::onReadSuccess(ushort attr, DLMS::Variant data)
{
    // The early return keeps a value that failed to decode from being reported to the base class
    // as a successful read.
    if (!store(attr, data)) {
        emit parseError(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
