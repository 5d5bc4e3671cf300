/*
 * Reads and writes the script, type and execution times of a single action schedule, either
 * asynchronously or within the call. Both ways of reading meet in store, which decodes by
 * attribute number, fills the member and emits its update signal; asynchronous replies reach it
 * from onReadSuccess, synchronous ones from readAttribute. Writing builds the value and hands it
 * to writeEither but leaves the members alone, so the getters show a written value only after
 * another read.
 */
#include "DlmsSingleActionSchedule.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

DlmsSingleActionSchedule::DlmsSingleActionSchedule(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsSingleActionSchedule::DlmsSingleActionSchedule(const DlmsSingleActionSchedule& other)
    : IDlmsBaseObject(*other.object())
    , m_script(other.m_script)
    , m_type(other.m_type)
    , m_executionTime(other.m_executionTime)
{
}

DlmsSingleActionSchedule& DlmsSingleActionSchedule::operator=(const DlmsSingleActionSchedule& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_script = other.m_script;
        m_type = other.m_type;
        m_executionTime = other.m_executionTime;
    }
    return *this;
}

bool DlmsSingleActionSchedule::readScript(bool sync) { return readAttribute(2, sync); }
bool DlmsSingleActionSchedule::readType(bool sync) { return readAttribute(3, sync); }
bool DlmsSingleActionSchedule::readExecutionTime(bool sync) { return readAttribute(4, sync); }

// With sync false the result only tells whether the request was accepted, and the reply arrives
// later through onReadSuccess. With sync true the value is stored before returning, and success
// shows in the result and the update signal, not in readSuccess.
bool DlmsSingleActionSchedule::readAttribute(ushort attr, bool sync)
{
    if (!sync)
        return read(attr);
    bool ok = true;
    const QSharedPointer<DLMS::Variant> value = readSync(attr, &ok);
    // A failed read hands back null-data, which no parse takes.
    return store(attr, *value) && ok;
}

bool DlmsSingleActionSchedule::writeScript(const Script& script, bool sync)
{
    DLMS::Obis name;
    if (!DlmsProxyValues::parseObis(script.scriptLogicalName, &name))
        return false;
    // The flag true makes a structure of the two elements, name before selector, as parseScript
    // expects them.
    return writeEither(2, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(name), DLMS::Variant(script.scriptSelector)}, true),
                sync);
}

bool DlmsSingleActionSchedule::writeType(uchar type, bool sync)
{
    return writeEither(3, DLMS::Variant(quint8(type), true), sync);
}

bool DlmsSingleActionSchedule::writeExecutionTime(const QList<ExecutionTime>& times, bool sync)
{
    return writeEither(4, encodeExecutionTime(times), sync);
}

// Two times give an array of two structures, each with the time first and the date second, the
// order parseExecutionTime takes; an empty list gives an empty array.
DLMS::Variant DlmsSingleActionSchedule::encodeExecutionTime(const QList<ExecutionTime>& times)
{
    QVector<DLMS::Variant> elements;
    for (const ExecutionTime& time : times)
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(time.time), DLMS::Variant(time.date)}, true);
    return DLMS::Variant(elements);
}

bool DlmsSingleActionSchedule::parseScript(const DLMS::Variant& data, Script& out) const
{
    if (!data.isStructure())
        return false;
    // Tested before at(), since element access throws on a wrong shape and a synchronous read
    // calls store outside the try block of dispatchReadSuccess.
    if (data.count() != 2) {
        qWarning() << tr("The number of elements does not meet expectations. We expect %1, but %2 provided")
                          .arg(2)
                          .arg(data.count());
        return false;
    }
    DLMS::Obis name;
    quint16 selector = 0;
    if (!DlmsProxyValues::toObis(data.at(0), &name) || !DlmsNumbers::toNumber(data.at(1), &selector))
        return false;
    out.scriptLogicalName = name.toString();
    out.scriptSelector = selector;
    return true;
}

bool DlmsSingleActionSchedule::parseExecutionTime(const DLMS::Variant& data, QList<ExecutionTime>& out) const
{
    if (!data.isArray())
        return false;
    QList<ExecutionTime> times;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure())
            return false;
        if (element.count() != 2) {
            qWarning() << tr("The number of elements does not meet expectations. We expect %1, but %2 provided")
                              .arg(2)
                              .arg(element.count());
            return false;
        }
        ExecutionTime time;
        if (!DlmsProxyValues::toTime(element.at(0), &time.time) || !DlmsProxyValues::toDate(element.at(1), &time.date))
            return false;
        times << time;
    }
    // A bad entry has returned before this, so the list is replaced whole or not at all; an empty
    // array parses and clears it.
    out = times;
    return true;
}

bool DlmsSingleActionSchedule::store(ushort attr, const DLMS::Variant& data)
{
    switch (attr) {
    case 2:
        if (!parseScript(data, m_script)) {
            qWarning() << tr("expected structure type");
            return false;
        }
        emit updateScript();
        return true;
    case 3:
        if (!DlmsNumbers::toEnum(data, &m_type)) {
            qWarning() << tr("expected enum type");
            return false;
        }
        emit updateType();
        return true;
    case 4:
        if (!parseExecutionTime(data, m_executionTime)) {
            qWarning() << tr("expected array type");
            return false;
        }
        emit updateExecutionTime();
        return true;
    // No member holds other attributes: their replies count as accepted, and onReadSuccess still
    // reports them through readSuccess.
    default:
        qWarning() << tr("unexpected attribute %1").arg(attr);
        return true;
    }
}

void DlmsSingleActionSchedule::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (!store(attr, data)) {
        // Goes without a text because store has logged the warning; parseError is emitted in place
        // of readSuccess.
        refuse(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
