/*
 * Requests the diagnostic attributes by number and stores their replies. onReadSuccess picks the
 * test by attribute, and a reply that fails it is refused and goes no further. One that passes is
 * stored, signalled and handed to the base class, in that order, so a slot run by the update
 * signal already finds the new value in the getter. The cell record is the one composite reply and
 * has its own parser.
 */
#include "DlmsGSMDiagnostic.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

DlmsGSMDiagnostic::DlmsGSMDiagnostic(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The base is built anew from the object description, since a QObject cannot be copied; the
// source's signal connections do not come along.
DlmsGSMDiagnostic::DlmsGSMDiagnostic(const DlmsGSMDiagnostic& other)
    : IDlmsBaseObject(*other.object())
    , m_operatorName(other.m_operatorName)
    , m_status(other.m_status)
    , m_csAttachment(other.m_csAttachment)
    , m_psStatus(other.m_psStatus)
    , m_cellInfo(other.m_cellInfo)
    , m_captureTime(other.m_captureTime)
{
}

DlmsGSMDiagnostic& DlmsGSMDiagnostic::operator=(const DlmsGSMDiagnostic& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_operatorName = other.m_operatorName;
        m_status = other.m_status;
        m_csAttachment = other.m_csAttachment;
        m_psStatus = other.m_psStatus;
        m_cellInfo = other.m_cellInfo;
        m_captureTime = other.m_captureTime;
    }
    return *this;
}

bool DlmsGSMDiagnostic::readOperatorName() { return read(2); }
bool DlmsGSMDiagnostic::readStatus() { return read(3); }
bool DlmsGSMDiagnostic::readCSAttachment() { return read(4); }
bool DlmsGSMDiagnostic::readPSStatus() { return read(5); }
bool DlmsGSMDiagnostic::readCellInfo() { return read(6); }
bool DlmsGSMDiagnostic::readCaptureTime() { return read(8); }

bool DlmsGSMDiagnostic::parseCellInfo(const DLMS::Variant& data)
{
    if (!data.isStructure(4) && !data.isStructure(7)) {
        qWarning() << tr("The number of elements does not meet expectations. We expect %0.").arg(QStringLiteral("4 or 7"));
        return false;
    }
    // Parsing into a local record keeps the former cell whole when a later element fails: with a
    // good cell id but a signal quality of 300, which a quint8 cannot hold, nothing of the reply
    // reaches m_cellInfo.
    CellInfo info;
    info.elements = data.count();
    if (!DlmsNumbers::toNumber(data.at(0), &info.cellId) || !DlmsNumbers::toNumber(data.at(1), &info.locationId)
        || !DlmsNumbers::toNumber(data.at(2), &info.signalQuality) || !DlmsNumbers::toNumber(data.at(3), &info.ber))
        return false;
    // A reply of four elements leaves mcc, mnc and channel at 0; the elements count is what tells
    // those zeros from ones the meter sent.
    if (info.elements == 7
        && (!DlmsNumbers::toNumber(data.at(4), &info.mcc) || !DlmsNumbers::toNumber(data.at(5), &info.mnc)
            || !DlmsNumbers::toNumber(data.at(6), &info.channel)))
        return false;
    m_cellInfo = info;
    return true;
}

void DlmsGSMDiagnostic::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2:
        if (!data.isVisibleString()) {
            refuse(attr, tr("expected string type"));
            return;
        }
        m_operatorName = data.toString();
        emit updateOperatorName();
        break;
    case 3:
    case 4:
    case 5: {
        quint8 value = 0;
        if (!DlmsNumbers::toEnum(data, &value)) {
            refuse(attr, tr("expected enum type"));
            return;
        }
        // The case labels let in only 3, 4 and 5, so the last branch means 5; a label added above
        // needs a branch of its own here.
        if (attr == 3) {
            m_status = value;
            emit updateStatus();
        } else if (attr == 4) {
            m_csAttachment = value;
            emit updateCSAttachment();
        } else {
            m_psStatus = value;
            emit updatePSStatus();
        }
        break;
    }
    case 6:
        if (!parseCellInfo(data)) {
            refuse(attr, tr("expected structure type"));
            return;
        }
        emit updateCellInfo();
        break;
    case 8:
        if (!DlmsProxyValues::toDateTime(data, &m_captureTime)) {
            refuse(attr, tr("expected dateTime type"));
            return;
        }
        emit updateCaptureTime();
        break;
    // Attributes without a case, such as 7, reach the base handler with no test made and nothing
    // stored.
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
