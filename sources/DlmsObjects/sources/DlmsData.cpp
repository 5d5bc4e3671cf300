/*
 * Keeps the last value received for attribute 2 without checking its type, and sends values as
 * given.
 */
#include "DlmsData.h"

DlmsData::DlmsData(const DlmsObject& object, QObject* parent)
    : IDlmsBaseObject(object, parent)
{
}

DlmsData::DlmsData(const DlmsData& other, QObject* parent)
    : IDlmsBaseObject(*other.object(), parent)
    , m_value(other.m_value)
{
}

DlmsData& DlmsData::operator=(const DlmsData& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_value = other.m_value;
    }
    return *this;
}

bool DlmsData::readValue()
{
    return read(2);
}

bool DlmsData::writeValue(const DLMS::Variant& value, bool sync)
{
    if (!sync)
        return write(2, value);
    // Starts as true, so the result turns false only if writeSync reports that through the
    // pointer.
    bool ok = true;
    writeSync(2, value, &ok);
    return ok;
}

void DlmsData::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (attr == 2) {
        m_value = data;
        emit updateValue();
    }
    // Called last, after the new value is stored and announced.
    IDlmsBaseObject::onReadSuccess(attr, data);
}
