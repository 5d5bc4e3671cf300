/*
 * Requests calibration attributes 2 to 5 from the meter, writes attributes 2 to 4 and runs method
 * 1. A read call only asks for an attribute; the reply comes to onReadSuccess, which checks its
 * form, fills a local list, replaces the member, emits the matching update signal and then hands
 * the reply to the base class. A list with one bad element is refused as a whole, so the list read
 * before stays in place. The write calls leave the members as they are, so a new value shows in
 * the getters only after the next read.
 */
#include "DlmsCalibration.h"

#include "DlmsNumbers.h"

#include <QDebug>

namespace CalibrationFields {

// The fields of a phase's factors in wire order.
qint32* fieldsOf(DlmsCalibration::CalibrationFactor& f, int i)
{
    // Reading, encoding and comparing all go through this table, so its order alone ties a field
    // to its place on the wire: index 0 is voltageTransferRatio, index 10 is
    // apparentPowerTransferOffset's last place in the structure. The index is not checked and must
    // stay within 0 to 10; a new field needs an entry here and a new count in each loop that runs
    // to 11.
    qint32* const fields[11] = {&f.voltageTransferRatio,          &f.currentTransferRatio,
                                &f.activePowerTransferCoefficient, &f.reactivePowerTransferCoefficient,
                                &f.apparentPowerTransferRatio,     &f.phaseShiftFactor,
                                &f.voltageOffsetFactor,            &f.currentOffsetFactor,
                                &f.activePowerOffsetFactor,        &f.reactivePowerOffsetFactor,
                                &f.apparentPowerOffsetFactor};
    return fields[i];
}

// Lets const records use the same pointer table. The cast is only there to call fieldsOf: the
// pointer is read at once and nothing is written through it.
qint32 fieldOf(const DlmsCalibration::CalibrationFactor& f, int i)
{
    return *fieldsOf(const_cast<DlmsCalibration::CalibrationFactor&>(f), i);
}

} // namespace CalibrationFields

DlmsCalibration::DlmsCalibration(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// Builds a new base from the other proxy's object description and copies the values read so far.
// Signal connections are not copied, so a copy has to be connected anew.
DlmsCalibration::DlmsCalibration(const DlmsCalibration& other)
    : IDlmsBaseObject(*other.object())
    , m_calibrationFactors(other.m_calibrationFactors)
    , m_calibrationFactorsRead(other.m_calibrationFactorsRead)
    , m_startCurrent(other.m_startCurrent)
    , m_clockAccuracyFactor(other.m_clockAccuracyFactor)
    , m_vppFactors(other.m_vppFactors)
{
}

DlmsCalibration& DlmsCalibration::operator=(const DlmsCalibration& other)
{
    // Self-assignment is skipped. Otherwise the description and the values are replaced together,
    // so that the values never belong to another object than the one described; no update signal
    // is emitted here.
    if (this != &other) {
        *object() = *other.object();
        m_calibrationFactors = other.m_calibrationFactors;
        m_calibrationFactorsRead = other.m_calibrationFactorsRead;
        m_startCurrent = other.m_startCurrent;
        m_clockAccuracyFactor = other.m_clockAccuracyFactor;
        m_vppFactors = other.m_vppFactors;
    }
    return *this;
}

bool DlmsCalibration::readCalibrationFactors() { return read(2); }
bool DlmsCalibration::readStartCurrent() { return read(3); }
bool DlmsCalibration::readClockAccuracyFactor() { return read(4); }
bool DlmsCalibration::readCalibrationVPPFactors() { return read(5); }

// Builds the value in the form onReadSuccess accepts: an array with one structure of 11 numbers
// per phase. Three phases give 3 structures and 33 numbers; an empty list gives an empty array.
DLMS::Variant DlmsCalibration::encodeCalibrationFactors(const QVector<CalibrationFactor>& factors)
{
    QVector<DLMS::Variant> phases;
    for (const CalibrationFactor& factor : factors) {
        QVector<DLMS::Variant> fields;
        for (int i = 0; i < 11; ++i)
            fields << DLMS::Variant(CalibrationFields::fieldOf(factor, i));
        // The true flag makes this list a structure. The outer list is built without it and
        // becomes an array, which is what the reader checks for on each level.
        phases << DLMS::Variant(fields, true);
    }
    return DLMS::Variant(phases);
}

bool DlmsCalibration::writeCalibrationFactors(const QVector<CalibrationFactor>& factors)
{
    // The factors go out as qint32 values whatever types the meter used in its reply; those types
    // remain visible in calibrationFactorsRead.
    return write(2, encodeCalibrationFactors(factors));
}

bool DlmsCalibration::writeStartCurrent(const QVector<quint32>& currents)
{
    QVector<DLMS::Variant> elements;
    for (quint32 current : currents)
        elements << DLMS::Variant(current);
    return write(3, DLMS::Variant(elements));
}

bool DlmsCalibration::writeClockAccuracyFactor(uchar factor)
{
    return write(4, DLMS::Variant(quint8(factor)));
}

// Only starts the method. The factors it leaves in the meter reach m_vppFactors through a later
// readCalibrationVPPFactors.
bool DlmsCalibration::calibrateVPP() { return execute(1); }

void DlmsCalibration::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2: {
        if (!data.isArray()) {
            refuse(attr, tr("expected array type"));
            return;
        }
        // Phases are gathered in a local list so that a bad phase can end the method with the
        // members untouched: if phase 3 of 3 is malformed, the first two are dropped as well.
        QVector<CalibrationFactor> factors;
        for (const DLMS::Variant& phase : data.elements()) {
            if (!phase.isStructure(11)) {
                refuse(attr, tr("structure of %0 elements expected").arg(11));
                return;
            }
            CalibrationFactor factor;
            for (int i = 0; i < 11; ++i) {
                const DLMS::Variant& element = phase.at(i);
                // A float no qint32 holds whole (12.5) is the meter's factor
                // all the same: the value read keeps it, its field stays 0.
                const bool isFloat = element.type() == DLMS::Float32 || element.type() == DLMS::Float64;
                // Conversion is tried first, so a float is excused only when it fails. An element
                // that is neither convertible nor a float refuses the whole reply.
                if (!DlmsNumbers::toNumber(element, CalibrationFields::fieldsOf(factor, i)) && !isFloat) {
                    refuse(attr, tr("expected number type"));
                    return;
                }
            }
            factors << factor;
        }
        m_calibrationFactors = factors;
        // Kept beside the converted factors because the conversion can lose a fraction. Both
        // members are set before the signal, so a slot sees them in step.
        m_calibrationFactorsRead = data;
        emit updateCalibrationFactors();
        break;
    }
    case 3: {
        if (!data.isArray()) {
            refuse(attr, tr("expected array type"));
            return;
        }
        QVector<quint32> currents;
        for (const DLMS::Variant& element : data.elements()) {
            quint32 current = 0;
            if (!DlmsNumbers::toNumber(element, &current)) {
                refuse(attr, tr("expected number type"));
                return;
            }
            currents << current;
        }
        m_startCurrent = currents;
        emit updateStartCurrent();
        break;
    }
    case 4:
        if (!DlmsNumbers::toNumber(data, &m_clockAccuracyFactor)) {
            refuse(attr, tr("expected number type"));
            return;
        }
        emit updateClockAccuracyFactor();
        break;
    case 5: {
        if (!data.isArray()) {
            refuse(attr, tr("expected array type"));
            return;
        }
        QVector<VPPFactor> factors;
        for (const DLMS::Variant& phase : data.elements()) {
            // The order of the tests matters: the inner pair at index 2 is looked at only once the
            // phase is known to have 3 elements.
            if (!phase.isStructure(3) || !phase.at(2).isStructure(2)) {
                // Names the size that was missed: if the outer structure has its 3 elements, the
                // inner one failed and the message says 2, otherwise it says 3.
                refuse(attr, tr("structure of %0 elements expected").arg(phase.isStructure(3) ? 2 : 3));
                return;
            }
            VPPFactor factor;
            if (!DlmsNumbers::toNumber(phase.at(0), &factor.voltage)
                || !DlmsNumbers::toNumber(phase.at(1), &factor.voltageHW)
                || !DlmsNumbers::toNumber(phase.at(2).at(0), &factor.gain)
                || !DlmsNumbers::toNumber(phase.at(2).at(1), &factor.shift)) {
                refuse(attr, tr("expected number type"));
                return;
            }
            factors << factor;
        }
        m_vppFactors = factors;
        emit updateCalibrationVPPFactors();
        break;
    }
    default:
        break;
    }
    // Reached after a stored reply and for attributes with no case above. A refused reply has
    // already returned and does not get here.
    IDlmsBaseObject::onReadSuccess(attr, data);
}

bool operator==(const DlmsCalibration::CalibrationFactor& left, const DlmsCalibration::CalibrationFactor& right)
{
    // Compares the qint32 fields only. A float of 12.5 left its field at 0, so it counts as 0
    // here; the value as sent has to be compared through calibrationFactorsRead.
    for (int i = 0; i < 11; ++i) {
        if (CalibrationFields::fieldOf(left, i) != CalibrationFields::fieldOf(right, i))
            return false;
    }
    return true;
}

bool operator==(const DlmsCalibration::VPPFactor& left, const DlmsCalibration::VPPFactor& right)
{
    return left.voltage == right.voltage && left.voltageHW == right.voltageHW && left.gain == right.gain
        && left.shift == right.shift;
}
