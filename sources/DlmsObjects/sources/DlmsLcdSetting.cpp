/*
 * Keeps a local copy of attributes 2 to 5 and sends new values for them. A read is only requested
 * here; its reply comes to onReadSuccess, which converts it, emits the matching update and then
 * calls the base handler. A reply that does not convert ends in refuse, with neither the update
 * nor the base handler run.
 */
#include "DlmsLcdSetting.h"

#include "DlmsNumbers.h"

#include <QDebug>

DlmsLcdSetting::DlmsLcdSetting(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The remembered types are copied with the values, so typeRead answers for the copy as it does for
// the source.
DlmsLcdSetting::DlmsLcdSetting(const DlmsLcdSetting& other)
    : IDlmsBaseObject(*other.object())
    , m_readTypes(other.m_readTypes)
    , m_displayTime(other.m_displayTime)
    , m_returnTime(other.m_returnTime)
    , m_backlightMode(other.m_backlightMode)
    , m_displayedValues(other.m_displayedValues)
{
}

DlmsLcdSetting& DlmsLcdSetting::operator=(const DlmsLcdSetting& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_readTypes = other.m_readTypes;
        m_displayTime = other.m_displayTime;
        m_returnTime = other.m_returnTime;
        m_backlightMode = other.m_backlightMode;
        m_displayedValues = other.m_displayedValues;
    }
    return *this;
}

bool DlmsLcdSetting::readDisplayTime() { return read(2); }
bool DlmsLcdSetting::readReturnTime() { return read(3); }
bool DlmsLcdSetting::readBacklightMode() { return read(4); }
bool DlmsLcdSetting::readDisplayedValues() { return read(5); }

bool DlmsLcdSetting::writeDisplayTime(uchar seconds) { return write(2, DLMS::Variant(quint8(seconds))); }
bool DlmsLcdSetting::writeReturnTime(uchar seconds) { return write(3, DLMS::Variant(quint8(seconds))); }

// The stored mode is not touched by a write; it changes when a reply to attribute 4 arrives or
// another proxy is assigned.
bool DlmsLcdSetting::writeBacklightMode(DlmsLcdSetting::BackLightMode mode)
{
    return write(4, DLMS::Variant(quint8(mode), true));
}

bool DlmsLcdSetting::writeDisplayedValues(ushort values) { return write(5, DLMS::Variant(quint16(values))); }

void DlmsLcdSetting::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2:
        if (!DlmsNumbers::toNumber(data, &m_displayTime)) {
            refuse(attr, tr("expected number type"));
            return;
        }
        // The type is remembered only after the conversion succeeded and before the signal, so a
        // slot called directly by the update can already ask typeRead for it.
        m_readTypes.remember(attr, data);
        emit updateDisplayTime();
        break;
    case 3:
        if (!DlmsNumbers::toNumber(data, &m_returnTime)) {
            refuse(attr, tr("expected number type"));
            return;
        }
        m_readTypes.remember(attr, data);
        emit updateReturnTime();
        break;
    case 4: {
        quint8 mode = 0;
        if (!DlmsNumbers::toEnum(data, &mode)) {
            refuse(attr, tr("expected enum type"));
            return;
        }
        // The number is not checked against the named modes: a reply of 7 is stored as 7, so code
        // that switches on the mode needs a default branch.
        m_backlightMode = BackLightMode(mode);
        emit updateBacklightMode();
        break;
    }
    case 5:
        if (!DlmsNumbers::toNumber(data, &m_displayedValues)) {
            refuse(attr, tr("expected number type"));
            return;
        }
        emit updateDisplayedValues();
        break;
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
