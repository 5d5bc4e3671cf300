#pragma once

#include "IDlmsBaseObject.h"

// Proxy of a data object (class 1): the value of attribute 2, as received.
class DlmsData : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsData(const DlmsObject& object, QObject* parent = nullptr);
    DlmsData(const DlmsData& other, QObject* parent = nullptr);
    DlmsData& operator=(const DlmsData& other);

    DLMS::Variant value() const { return m_value; }

    virtual bool readValue();
    // Sends the value as the caller built it; sync waits and returns whether
    // the meter took it.
    virtual bool writeValue(const DLMS::Variant& value, bool sync = false);

signals:
    void updateValue();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    DLMS::Variant m_value;
};
