#pragma once

#include "DlmsData.h"

// Proxy of a register (class 3): the value and the scaler and unit of
// attribute 3, kept in the proxy's own description (the installed dictionary
// is not changed).
class DlmsRegister : public DlmsData
{
    Q_OBJECT
public:
    explicit DlmsRegister(const DlmsObject& object);
    DlmsRegister(const DlmsRegister& other);
    DlmsRegister& operator=(const DlmsRegister& other);

    int scaler() const { return object()->description().scalar; }
    int unit() const { return object()->description().unit; }

    bool readScalerUnit();
    // Reads the scaler and unit first while either is 0.
    bool readValue() override;

    static bool isScalerUnitStruct(const DLMS::Variant& value);

signals:
    void updateScalarAndUnit();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;
};
