#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"

#include <QString>

// Proxy of a GSM diagnostic (class 47), all read-only: operator, registration
// and attachment states, the serving cell and the capture time. Adjacent
// cells (attribute 7) are not parsed.
class DlmsGSMDiagnostic : public IDlmsBaseObject
{
    Q_OBJECT
public:
    // cell_info: four elements in version 0; seven in version 1, with a
    // 32-bit cell id, the country and network codes and the channel.
    struct CellInfo {
        quint32 cellId = 0;
        quint16 locationId = 0;
        quint8 signalQuality = 0;
        quint8 ber = 0;
        quint16 mcc = 0;
        quint16 mnc = 0;
        quint32 channel = 0;
        int elements = 0;
    };

    explicit DlmsGSMDiagnostic(const DlmsObject& object);
    DlmsGSMDiagnostic(const DlmsGSMDiagnostic& other);
    DlmsGSMDiagnostic& operator=(const DlmsGSMDiagnostic& other);

    const QString& operatorName() const { return m_operatorName; }
    quint8 status() const { return m_status; }
    quint8 csAttachment() const { return m_csAttachment; }
    quint8 psStatus() const { return m_psStatus; }
    const CellInfo& cellInfo() const { return m_cellInfo; }
    const DLMS::DateTime& captureTime() const { return m_captureTime; }

    bool readOperatorName();
    bool readStatus();
    bool readCSAttachment();
    bool readPSStatus();
    bool readCellInfo();
    bool readCaptureTime();

    // Fills cellInfo from a structure of four or seven numbers that fit;
    // otherwise false and the record stays.
    bool parseCellInfo(const DLMS::Variant& data);

signals:
    void updateOperatorName();
    void updateStatus();
    void updateCSAttachment();
    void updatePSStatus();
    void updateCellInfo();
    void updateCaptureTime();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    QString m_operatorName;
    quint8 m_status = 4; // unknown
    quint8 m_csAttachment = 0;
    quint8 m_psStatus = 0;
    CellInfo m_cellInfo;
    DLMS::DateTime m_captureTime;
};
