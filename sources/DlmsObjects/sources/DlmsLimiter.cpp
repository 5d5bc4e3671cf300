/*
 * Keeps a limiter's attributes as last read and writes its thresholds, durations and emergency
 * state. Replies enter at onReadSuccess, which picks a helper by attribute; the helper returns an
 * empty string on success or a warning that goes to refuse. Thresholds are held as whole variants,
 * because the type of the last reply decides how a later integer write is encoded. The monitored
 * value and its scaler are looked up in the installed collection through the object's core.
 */
#include "DlmsLimiter.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

// The thresholds start as a quint64 zero and not as null-data, so that a write made before the
// first read already has a number type to convert to.
DlmsLimiter::DlmsLimiter(const DlmsObject& object)
    : IDlmsBaseObject(object)
    , m_activeThreshold(quint64(0))
    , m_normalThreshold(quint64(0))
    , m_emergencyThreshold(quint64(0))
{
}

DlmsLimiter::DlmsLimiter(const DlmsLimiter& other)
    : IDlmsBaseObject(*other.object())
    , m_monitoredValue(other.m_monitoredValue)
    , m_activeThreshold(other.m_activeThreshold)
    , m_normalThreshold(other.m_normalThreshold)
    , m_emergencyThreshold(other.m_emergencyThreshold)
    , m_durationOver(other.m_durationOver)
    , m_durationUnder(other.m_durationUnder)
    , m_emergencyProfileActive(other.m_emergencyProfileActive)
    , m_actions(other.m_actions)
{
}

DlmsLimiter& DlmsLimiter::operator=(const DlmsLimiter& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_monitoredValue = other.m_monitoredValue;
        m_activeThreshold = other.m_activeThreshold;
        m_normalThreshold = other.m_normalThreshold;
        m_emergencyThreshold = other.m_emergencyThreshold;
        m_durationOver = other.m_durationOver;
        m_durationUnder = other.m_durationUnder;
        m_emergencyProfileActive = other.m_emergencyProfileActive;
        m_actions = other.m_actions;
    }
    return *this;
}

// The collection's entry counts only when it has both a class and a logical name; its attribute
// index is then taken with them, never mixed with the meter's. A proxy without core, helper or
// entry falls back to the last reply. The result is returned by value because it may be composed
// here.
DlmsLimiter::ValueDefinition DlmsLimiter::monitoredValue() const
{
    const DlmsApp::Core* core = object()->core();
    const Dictionary::DictionaryHelper* helper = core ? core->dictionaryHelper() : nullptr;
    const Dictionary::Object* description = helper ? helper->findObject(object()->logicalName()) : nullptr;
    if (description && description->monitoredClassId != 0 && !description->monitoredLogicalName.isNull()) {
        ValueDefinition value;
        value.classId = description->monitoredClassId;
        value.logicalName = description->monitoredLogicalName;
        value.attributeIndex = qint16(description->monitoredAttribute);
        return value;
    }
    return m_monitoredValue;
}

int DlmsLimiter::monitoredValueScaler() const
{
    const DlmsApp::Core* core = object()->core();
    const Dictionary::DictionaryHelper* helper = core ? core->dictionaryHelper() : nullptr;
    // The lookup goes through monitoredValue(), so the scaler belongs to the object the collection
    // names, even when the meter reported another. A scaler is a power of ten, so the 0 used
    // without an entry leaves numbers unscaled.
    const Dictionary::Object* description = helper ? helper->findObject(monitoredValue().logicalName) : nullptr;
    return description ? description->scalar : 0;
}

bool DlmsLimiter::readMonitoredValue() { return read(2); }
bool DlmsLimiter::readActiveThreshold() { return read(3); }
bool DlmsLimiter::readNormalThreshold() { return read(4); }
bool DlmsLimiter::readEmergencyThreshold() { return read(5); }
bool DlmsLimiter::readThresholdDurationMinOver() { return read(6); }
bool DlmsLimiter::readThresholdDurationMinUnder() { return read(7); }
bool DlmsLimiter::readEmergencyProfileActive() { return read(10); }
bool DlmsLimiter::readActions() { return read(11); }

DLMS::Variant DlmsLimiter::thresholdValue(qint64 value, quint8 type)
{
    // A threshold is a number, which an enum is not.
    if (type == DLMS::Enum)
        return DLMS::Variant();
    return DlmsNumbers::fromShown(value, type).value;
}

// Only the type of the stored threshold is used, not its value. If the meter sent a 16-bit
// unsigned number, 500 is sent in that type, while 70000 does not fit, converts to null-data and
// makes this return false before anything is written.
bool DlmsLimiter::writeThreshold(quint16 attr, const DLMS::Variant& threshold, qint64 value)
{
    const DLMS::Variant converted = thresholdValue(value, threshold.type());
    if (converted.isNull())
        return false;
    return write(attr, converted);
}

bool DlmsLimiter::writeActiveThreshold(qint64 value) { return writeThreshold(3, m_activeThreshold, value); }
bool DlmsLimiter::writeNormalThreshold(qint64 value) { return writeThreshold(4, m_normalThreshold, value); }
bool DlmsLimiter::writeEmergencyThreshold(qint64 value) { return writeThreshold(5, m_emergencyThreshold, value); }

// Unlike writeThreshold, this sends the variant in its own type, without looking at the stored
// threshold. The range test keeps other attributes from being written through it.
bool DlmsLimiter::writeThresholdValue(quint16 attr, const DLMS::Variant& value)
{
    if (attr < 3 || attr > 5 || !value.isNumber())
        return false;
    return write(attr, value);
}

bool DlmsLimiter::writeThresholdDurationMinOver(quint32 value) { return write(6, DLMS::Variant(value)); }
bool DlmsLimiter::writeThresholdDurationMinUnder(quint32 value) { return write(7, DLMS::Variant(value)); }
bool DlmsLimiter::writeEmergencyProfileActive(bool value) { return write(10, DLMS::Variant(value)); }

QString DlmsLimiter::onReadMonitoredValue(const DLMS::Variant& data)
{
    if (!data.isStructure(3))
        return tr("structure of %0 elements expected").arg(3);
    // Filled as a local and stored only when all three elements have converted, so a bad last
    // element cannot leave a new class beside an old attribute index.
    ValueDefinition value;
    if (!DlmsNumbers::toNumber(data.at(0), &value.classId))
        return tr("expected long unsigned type");
    if (!DlmsProxyValues::toObis(data.at(1), &value.logicalName))
        return tr("expected obis type");
    if (!DlmsNumbers::toNumber(data.at(2), &value.attributeIndex))
        return tr("expected integer type");
    m_monitoredValue = value;
    emit updateMonitoredValue();
    return QString();
}

// One helper serves three thresholds, so the caller emits the update that belongs to the
// attribute. The variant is stored unconverted, since its type is needed by writeThreshold.
QString DlmsLimiter::onReadThreshold(const DLMS::Variant& data, DLMS::Variant& threshold)
{
    if (!data.isNumber())
        return tr("expected number type");
    threshold = data;
    return QString();
}

QString DlmsLimiter::onReadDuration(const DLMS::Variant& data, quint32& duration)
{
    if (!DlmsNumbers::toNumber(data, &duration))
        return tr("expected double long unsigned type");
    return QString();
}

QString DlmsLimiter::onReadEmergencyProfileActive(const DLMS::Variant& data)
{
    if (!data.isBoolean())
        return tr("expected boolean type");
    m_emergencyProfileActive = data.toBool();
    emit updateEmergencyProfileActive();
    return QString();
}

// The output is assigned only once both elements have converted; on a warning it keeps what it
// held.
QString DlmsLimiter::parseActionItem(const DLMS::Variant& data, ActionItem& out) const
{
    if (!data.isStructure(2))
        return tr("structure of %0 elements expected").arg(2);
    ActionItem item;
    if (!DlmsProxyValues::toObis(data.at(0), &item.scriptLogicalName))
        return tr("expected obis type");
    if (!DlmsNumbers::toNumber(data.at(1), &item.scriptSelector))
        return tr("expected long unsigned type");
    out = item;
    return QString();
}

QString DlmsLimiter::onReadActions(const DLMS::Variant& data)
{
    if (!data.isStructure(2))
        return tr("structure of %0 elements expected").arg(2);
    Actions actions;
    // The second item is parsed only if the first was good, so the warning is that of the first
    // failure. Both must succeed before m_actions changes: a good first script with a bad second
    // one stores neither.
    QString warning = parseActionItem(data.at(0), actions.actionOverThreshold);
    if (warning.isEmpty())
        warning = parseActionItem(data.at(1), actions.actionUnderThreshold);
    if (!warning.isEmpty())
        return warning;
    m_actions = actions;
    emit updateActions();
    return QString();
}

void DlmsLimiter::onReadSuccess(ushort attr, DLMS::Variant data)
{
    QString warning;
    switch (attr) {
    case 2:
        warning = onReadMonitoredValue(data);
        break;
    case 3:
        warning = onReadThreshold(data, m_activeThreshold);
        if (warning.isEmpty())
            emit updateActiveThreshold();
        break;
    case 4:
        warning = onReadThreshold(data, m_normalThreshold);
        if (warning.isEmpty())
            emit updateNormalThreshold();
        break;
    case 5:
        warning = onReadThreshold(data, m_emergencyThreshold);
        if (warning.isEmpty())
            emit updateEmergencyThreshold();
        break;
    case 6:
        warning = onReadDuration(data, m_durationOver);
        if (warning.isEmpty())
            emit updateThresholdDurationMinOver();
        break;
    case 7:
        warning = onReadDuration(data, m_durationUnder);
        if (warning.isEmpty())
            emit updateThresholdDurationMinUnder();
        break;
    case 10:
        warning = onReadEmergencyProfileActive(data);
        break;
    case 11:
        warning = onReadActions(data);
        break;
    // Attributes without a case leave the warning empty and so reach the base handler, as accepted
    // replies do.
    default:
        break;
    }
    // An empty warning means success, so a new helper must return a non-empty text for every
    // refusal. The return keeps a refused reply from the base handler.
    if (!warning.isEmpty()) {
        refuse(attr, warning);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
