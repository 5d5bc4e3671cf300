#pragma once

#include "DlmsReadTypes.h"
#include "IDlmsBaseObject.h"

// Proxy of the maker's display settings (class 8193): display and return
// times in seconds, the backlight mode and the bit set of displayed values.
class DlmsLcdSetting : public IDlmsBaseObject
{
    Q_OBJECT
public:
    enum BackLightMode : quint8 { BackLightOff = 0, BackLightOn = 1, BackLightAuto = 2 };
    Q_ENUM(BackLightMode)

    explicit DlmsLcdSetting(const DlmsObject& object);
    DlmsLcdSetting(const DlmsLcdSetting& other);
    DlmsLcdSetting& operator=(const DlmsLcdSetting& other);

    quint8 displayTime() const { return m_displayTime; }
    quint8 returnTime() const { return m_returnTime; }
    BackLightMode backlightMode() const { return m_backlightMode; }
    quint16 displayedValues() const { return m_displayedValues; }
    // The type the meter sent a time in, or `built` before a read.
    quint8 typeRead(quint16 attr, quint8 built) const { return m_readTypes.typeOf(attr, built); }

signals:
    void updateDisplayTime();
    void updateReturnTime();
    void updateBacklightMode();
    void updateDisplayedValues();

public slots:
    bool readDisplayTime();
    bool readReturnTime();
    bool readBacklightMode();
    bool readDisplayedValues();
    bool writeDisplayTime(uchar seconds);
    bool writeReturnTime(uchar seconds);
    bool writeBacklightMode(DlmsLcdSetting::BackLightMode mode);
    bool writeDisplayedValues(ushort values);

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    DlmsReadTypes m_readTypes;
    quint8 m_displayTime = 0;
    quint8 m_returnTime = 0;
    BackLightMode m_backlightMode = BackLightOff;
    quint16 m_displayedValues = 0;
};
