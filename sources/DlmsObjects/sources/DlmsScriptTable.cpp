/*
 * Requests a script table from the meter, decodes the reply into a list of scripts and asks the
 * meter to run one of them. A read only starts here: its reply comes back through onReadSuccess,
 * which has parseScript and parseActionSpecification decode it level by level. A warning text from
 * either ends the decoding and has the whole reply refused, so the scripts held are replaced
 * together or stay as they were.
 */
#include "DlmsScriptTable.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

DlmsScriptTable::DlmsScriptTable(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// Built from the other's DlmsObject, not from the other proxy, so the types read and the stale
// marks start empty.
DlmsScriptTable::DlmsScriptTable(const DlmsScriptTable& other)
    : IDlmsBaseObject(*other.object())
    , m_scripts(other.m_scripts)
{
}

DlmsScriptTable& DlmsScriptTable::operator=(const DlmsScriptTable& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_scripts = other.m_scripts;
    }
    return *this;
}

bool DlmsScriptTable::readScripts() { return read(2); }

bool DlmsScriptTable::executeScript(quint16 scriptId)
{
    // Marks no attribute stale in other windows: changedByMethod gives an empty list for class 9.
    return execute(1, DLMS::Variant(scriptId));
}

QString DlmsScriptTable::parseScript(const DLMS::Variant& data, Script& out) const
{
    if (!data.isStructure(2))
        return tr("structure of %0 elements expected").arg(2);
    Script script;
    if (!DlmsNumbers::toNumber(data.at(0), &script.scriptId))
        return tr("expected long unsigned type");
    if (!data.at(1).isArray())
        return tr("expected array type");
    for (const DLMS::Variant& element : data.at(1).elements()) {
        ActionSpecification action;
        const QString warning = parseActionSpecification(element, action);
        if (!warning.isEmpty())
            return warning;
        script.actions << action;
    }
    out = script;
    return QString();
}

QString DlmsScriptTable::parseActionSpecification(const DLMS::Variant& data, ActionSpecification& out) const
{
    if (!data.isStructure(5))
        return tr("structure of %0 elements expected").arg(5);
    ActionSpecification action;
    if (!DlmsNumbers::toEnum(data.at(0), &action.serviceId))
        return tr("expected enumeration type");
    if (!DlmsNumbers::toNumber(data.at(1), &action.classId))
        return tr("expected long unsigned type");
    if (!DlmsProxyValues::toObis(data.at(2), &action.logicalName))
        return tr("expected obis type");
    if (!DlmsNumbers::toNumber(data.at(3), &action.index))
        return tr("expected integer type");
    // Kept as received, with no type test: what type fits depends on the attribute or method
    // addressed.
    action.parameter = data.at(4);
    out = action;
    return QString();
}

void DlmsScriptTable::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (attr == 2) {
        if (!data.isArray()) {
            refuse(attr, tr("expected array type"));
            return;
        }
        QVector<Script> scripts;
        for (const DLMS::Variant& element : data.elements()) {
            Script script;
            const QString warning = parseScript(element, script);
            if (!warning.isEmpty()) {
                refuse(attr, warning);
                return;
            }
            scripts << script;
        }
        // Stored before the signal so that listeners find the new list; readSuccess follows from
        // the base class.
        m_scripts = scripts;
        emit updateScripts();
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
