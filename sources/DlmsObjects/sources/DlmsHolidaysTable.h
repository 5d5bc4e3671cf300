#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"

#include <QVector>

// Proxy of a special days table (class 11): the dates on which the activity
// calendar runs another day profile. The table is always written whole.
class DlmsSpecialDaysTable : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct SpecialDay {
        quint16 index = 0;
        DLMS::Date date;
        quint8 dayId = 0;
    };

    explicit DlmsSpecialDaysTable(const DlmsObject& object);
    DlmsSpecialDaysTable(const DlmsSpecialDaysTable& other);
    DlmsSpecialDaysTable& operator=(const DlmsSpecialDaysTable& other);

    const QVector<SpecialDay>& entries() const { return m_entries; }

    bool readEntries();
    bool writeEntries(const QVector<SpecialDay>& entries);

    static DLMS::Variant encodeEntries(const QVector<SpecialDay>& entries);

signals:
    void updateEntries();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // The warning of the first failed test; empty when the whole reply parsed.
    QString parseEntries(const DLMS::Variant& data, QVector<SpecialDay>& out) const;
    QString parseEntries(const DLMS::Variant& data, SpecialDay& out) const;

    QVector<SpecialDay> m_entries;
};

bool operator==(const DlmsSpecialDaysTable::SpecialDay& left, const DlmsSpecialDaysTable::SpecialDay& right);
inline bool operator!=(const DlmsSpecialDaysTable::SpecialDay& l, const DlmsSpecialDaysTable::SpecialDay& r)
{
    return !(l == r);
}
