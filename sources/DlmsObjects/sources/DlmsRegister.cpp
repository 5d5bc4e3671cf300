/*
 * Adds the scaler and unit of attribute 3 to the value handling of DlmsData. Replies to attribute
 * 3 are checked and stored here, and the others go on to DlmsData.
 */
#include "DlmsRegister.h"

#include "DlmsNumbers.h"

#include <QDebug>

DlmsRegister::DlmsRegister(const DlmsObject& object)
    : DlmsData(object)
{
}

// The scaler and unit live in the object's description, so this class has no fields of its own to
// copy.
DlmsRegister::DlmsRegister(const DlmsRegister& other)
    : DlmsData(other)
{
}

DlmsRegister& DlmsRegister::operator=(const DlmsRegister& other)
{
    DlmsData::operator=(other);
    return *this;
}

bool DlmsRegister::readScalerUnit()
{
    return read(3);
}

bool DlmsRegister::readValue()
{
    // The result of this read is dropped: a failure here does not stop the value from being read.
    // A register whose scaler really is 0 has attribute 3 read before each value.
    if (scaler() == 0 || unit() == 0)
        readScalerUnit();
    return read(2);
}

bool DlmsRegister::isScalerUnitStruct(const DLMS::Variant& value)
{
    if (!value.isStructure(2)) {
        qWarning() << tr("structure of %0 elements expected").arg(2);
        return false;
    }
    if (!value.elements().at(0).isNumber()) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(0);
        return false;
    }
    if (!value.elements().at(1).isEnum()) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(1);
        return false;
    }
    return true;
}

void DlmsRegister::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (attr == 3) {
        if (!isScalerUnitStruct(data)) {
            refuse(attr);
            return;
        }
        // Converted into locals, so a refusal leaves the description untouched.
        int scaler = 0;
        quint8 unit = 0;
        if (!DlmsNumbers::toNumber(data.elements().at(0), &scaler)) {
            refuse(attr, tr("attribute %0 is of the wrong type").arg(0));
            return;
        }
        // A scaler is an integer8: anything else would be stored wrapped.
        if (scaler < -128 || scaler > 127) {
            // Stored in 8 bits, 200 would turn into -56.
            refuse(attr, tr("scaler %0 is outside -128..127").arg(scaler));
            return;
        }
        DlmsNumbers::toEnum(data.elements().at(1), &unit);
        object()->description().scalar = scaler;
        object()->description().unit = unit;
        emit updateScalarAndUnit();
        // Goes straight to the base handler, past the one of DlmsData.
        IDlmsBaseObject::onReadSuccess(attr, data);
        return;
    }
    DlmsData::onReadSuccess(attr, data);
}
