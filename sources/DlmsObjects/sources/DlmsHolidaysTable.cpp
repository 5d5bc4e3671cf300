/*
 * Converts the table of special days between the meter's array of three-element structures and a
 * vector of records. A read reply goes through the list parser, which calls the record parser for
 * each element; an empty warning text means success. A write encodes the vector it is given and
 * does not take the stored entries, so a caller changing one day passes the other days along with
 * it.
 */
#include "DlmsHolidaysTable.h"

#include "DlmsNumbers.h"

#include <QDebug>

DlmsSpecialDaysTable::DlmsSpecialDaysTable(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsSpecialDaysTable::DlmsSpecialDaysTable(const DlmsSpecialDaysTable& other)
    : IDlmsBaseObject(*other.object())
    , m_entries(other.m_entries)
{
}

DlmsSpecialDaysTable& DlmsSpecialDaysTable::operator=(const DlmsSpecialDaysTable& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_entries = other.m_entries;
    }
    return *this;
}

bool DlmsSpecialDaysTable::readEntries() { return read(2); }

bool DlmsSpecialDaysTable::writeEntries(const QVector<SpecialDay>& entries)
{
    return write(2, encodeEntries(entries));
}

DLMS::Variant DlmsSpecialDaysTable::encodeEntries(const QVector<SpecialDay>& entries)
{
    QVector<DLMS::Variant> elements;
    for (const SpecialDay& day : entries) {
        // The flag true makes each element a structure; it is left off for the outer list, which
        // goes as an array. Order and number of the values must match what the record parser
        // reads: index, date, day id.
        elements << DLMS::Variant(
            QVector<DLMS::Variant>{DLMS::Variant(day.index), DLMS::Variant(day.date), DLMS::Variant(day.dayId)}, true);
    }
    return DLMS::Variant(elements);
}

QString DlmsSpecialDaysTable::parseEntries(const DLMS::Variant& data, QVector<SpecialDay>& out) const
{
    if (!data.isArray())
        return tr("expected array type");
    // Entries gather in a local list, so one bad element discards the whole reply: if the second
    // of three days has id 300, too large for a quint8, the old table stays in place. An empty
    // array parses well and empties the table.
    QVector<SpecialDay> entries;
    for (const DLMS::Variant& element : data.elements()) {
        SpecialDay day;
        const QString warning = parseEntries(element, day);
        if (!warning.isEmpty())
            return warning;
        entries << day;
    }
    out = entries;
    return QString();
}

QString DlmsSpecialDaysTable::parseEntries(const DLMS::Variant& data, SpecialDay& out) const
{
    if (!data.isStructure(3))
        return tr("structure of %0 elements expected").arg(3);
    SpecialDay day;
    if (!DlmsNumbers::toNumber(data.at(0), &day.index))
        return tr("expected long unsigned type");
    if (!data.at(1).isDate())
        return tr("expected Date type");
    if (!DlmsNumbers::toNumber(data.at(2), &day.dayId))
        return tr("expected unsigned type");
    // The date is converted only after its type test above has passed.
    day.date = data.at(1).toCosemDate();
    out = day;
    return QString();
}

void DlmsSpecialDaysTable::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (attr == 2) {
        const QString warning = parseEntries(data, m_entries);
        if (!warning.isEmpty()) {
            refuse(attr, warning);
            return;
        }
        emit updateEntries();
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

// Dates are compared field by field, weekday included, and index counts too: the same day under
// another index is a different entry.
bool operator==(const DlmsSpecialDaysTable::SpecialDay& left, const DlmsSpecialDaysTable::SpecialDay& right)
{
    return left.index == right.index && left.dayId == right.dayId && left.date.year == right.date.year
        && left.date.month == right.date.month && left.date.day == right.date.day
        && left.date.dayOfWeek == right.date.dayOfWeek;
}
