/*
 * Holds the register list, the masks and the active mask of a register activation object, and
 * sends the methods that change them. onReadSuccess hands each reply to the parser of its
 * attribute, which returns an empty string when it stored the reply and a warning text when it did
 * not. The methods leave the members as they are, so the lists have to be read again to show a
 * change.
 */
#include "DlmsRegisterActivation.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

DlmsRegisterActivation::DlmsRegisterActivation(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The base is built from the other proxy's object because a QObject cannot be copied; signal
// connections stay with the original.
DlmsRegisterActivation::DlmsRegisterActivation(const DlmsRegisterActivation& other)
    : IDlmsBaseObject(*other.object())
    , m_registerAssignment(other.m_registerAssignment)
    , m_maskList(other.m_maskList)
    , m_activeMask(other.m_activeMask)
{
}

DlmsRegisterActivation& DlmsRegisterActivation::operator=(const DlmsRegisterActivation& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_registerAssignment = other.m_registerAssignment;
        m_maskList = other.m_maskList;
        m_activeMask = other.m_activeMask;
    }
    return *this;
}

bool DlmsRegisterActivation::readRegisterAssignment() { return read(2); }
bool DlmsRegisterActivation::readMaskList() { return read(3); }
bool DlmsRegisterActivation::readActiveMask() { return read(4); }

// Drops what was read of one attribute and signals it, so that views empty themselves as well.
// Other attribute numbers are ignored.
void DlmsRegisterActivation::forget(quint16 attr)
{
    switch (attr) {
    case 2:
        m_registerAssignment.clear();
        emit updateRegisterAssignment();
        break;
    case 3:
        m_maskList.clear();
        emit updateMaskList();
        break;
    case 4:
        m_activeMask.clear();
        emit updateActiveMask();
        break;
    default:
        break;
    }
}


bool DlmsRegisterActivation::addRegister(const ObjectDefinition& definition)
{
    // The argument is an entry of the list the meter holds: it goes in the
    // types of the entries read.
    return execute(1, asEntryOf(2, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(definition.classId),
                                                                        DLMS::Variant(definition.logicalName)},
                                                 true)));
}

// Sends nothing unless every position lies in 1..255. An empty index list passes and goes as an
// empty array.
bool DlmsRegisterActivation::addMask(const Mask& mask)
{
    QVector<DLMS::Variant> positions;
    for (quint32 position : mask.indexList) {
        // The positions go as 8-bit numbers: without this test 300 would be sent as 44 and select
        // another register.
        if (position < 1 || position > 255)
            return false;
        positions << DLMS::Variant(quint8(position));
    }
    // The 2 is the method number and the 3 is the attribute whose entries set the types.
    return execute(2, asEntryOf(3, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(mask.maskName),
                                                                        DLMS::Variant(positions)},
                                                 true)));
}

// The argument is the bare name and not an entry of the mask list, so it is not fitted to the
// entries read.
bool DlmsRegisterActivation::deleteMask(const QByteArray& maskName)
{
    return execute(3, DLMS::Variant(maskName));
}

// The entries are gathered in a local list and replace the member only at the end: one bad entry
// refuses the whole reply and keeps the old list. An empty array is valid and clears it.
QString DlmsRegisterActivation::onReadRegisterAssignment(const DLMS::Variant& data)
{
    if (!data.isArray())
        return tr("expected array type");
    QVector<ObjectDefinition> definitions;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(2))
            return tr("structure of %0 elements expected").arg(2);
        ObjectDefinition definition;
        if (!DlmsNumbers::toNumber(element.at(0), &definition.classId))
            return tr("expected long unsigned type");
        if (!DlmsProxyValues::toObis(element.at(1), &definition.logicalName))
            return tr("expected obis type");
        definitions << definition;
    }
    m_registerAssignment = definitions;
    emit updateRegisterAssignment();
    return QString();
}

QString DlmsRegisterActivation::onReadMaskList(const DLMS::Variant& data)
{
    if (!data.isArray())
        return tr("expected array type");
    QVector<Mask> masks;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(2))
            return tr("structure of %0 elements expected").arg(2);
        if (!element.at(0).isOctetString())
            return tr("expected octet string type");
        if (!element.at(1).isArray())
            return tr("expected array type");
        Mask mask;
        mask.maskName = element.at(0).toOctetString();
        // Positions are kept as the meter sent them, with no range test; the limit of 1..255
        // applies only when addMask sends them.
        for (const DLMS::Variant& index : element.at(1).elements()) {
            quint32 position = 0;
            if (!DlmsNumbers::toNumber(index, &position))
                return tr("expected unsigned type");
            mask.indexList << position;
        }
        masks << mask;
    }
    m_maskList = masks;
    emit updateMaskList();
    return QString();
}

// The name is stored without checking that m_maskList has a mask of that name, so the two
// attributes may be read in either order.
QString DlmsRegisterActivation::onReadActiveMask(const DLMS::Variant& data)
{
    if (!data.isOctetString())
        return tr("expected octet string type");
    m_activeMask = data.toOctetString();
    emit updateActiveMask();
    return QString();
}

void DlmsRegisterActivation::onReadSuccess(ushort attr, DLMS::Variant data)
{
    QString warning;
    switch (attr) {
    case 2:
        warning = onReadRegisterAssignment(data);
        break;
    case 3:
        warning = onReadMaskList(data);
        break;
    case 4:
        warning = onReadActiveMask(data);
        break;
    default:
        break;
    }
    // A refused reply stops here and does not reach the base handler. Attributes without a case
    // leave the warning empty and are passed on.
    if (!warning.isEmpty()) {
        refuse(attr, warning);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

bool operator==(const DlmsRegisterActivation::ObjectDefinition& left,
                const DlmsRegisterActivation::ObjectDefinition& right)
{
    return left.classId == right.classId && left.logicalName == right.logicalName;
}

// Masks with the same name but different positions are not equal.
bool operator==(const DlmsRegisterActivation::Mask& left, const DlmsRegisterActivation::Mask& right)
{
    return left.maskName == right.maskName && left.indexList == right.indexList;
}
