/*
 * Declares a proxy that keeps the last accepted reply for each calibration attribute and announces
 * a new one by signal. The getters return these stored values without asking the meter, so a
 * caller first calls the read method, waits for the update signal and then takes the value. The
 * factors of attribute 2 are held twice, as qint32 fields and as the value received.
 */
#pragma once

#include "IDlmsBaseObject.h"

#include <QVector>

// Proxy of the maker's calibration object (class 8192): per-phase factors of
// the measuring circuits, start currents, the clock accuracy factor and the
// factors the meter's VPP calibration measured.
class DlmsCalibration : public IDlmsBaseObject
{
    Q_OBJECT
public:
    // Field n is element n of the phase's structure.
    struct CalibrationFactor {
        // The order of these fields is repeated in the pointer table of fieldsOf, which reading,
        // encoding and comparing use; a change here has to be made there too.
        qint32 voltageTransferRatio = 0;
        qint32 currentTransferRatio = 0;
        qint32 activePowerTransferCoefficient = 0;
        qint32 reactivePowerTransferCoefficient = 0;
        qint32 apparentPowerTransferRatio = 0;
        qint32 phaseShiftFactor = 0;
        qint32 voltageOffsetFactor = 0;
        qint32 currentOffsetFactor = 0;
        qint32 activePowerOffsetFactor = 0;
        qint32 reactivePowerOffsetFactor = 0;
        qint32 apparentPowerOffsetFactor = 0;
    };
    // On the wire this is a structure of 3 elements, not 4: voltage, voltageHW and a nested
    // structure that holds gain and shift.
    struct VPPFactor {
        quint32 voltage = 0;
        quint32 voltageHW = 0;
        qint32 gain = 0;
        qint32 shift = 0;
    };

    explicit DlmsCalibration(const DlmsObject& object);
    DlmsCalibration(const DlmsCalibration& other);
    DlmsCalibration& operator=(const DlmsCalibration& other);

    const QVector<CalibrationFactor>& calibrationFactors() const { return m_calibrationFactors; }
    // The factors as the meter sent them, in its types; null until read.
    const DLMS::Variant& calibrationFactorsRead() const { return m_calibrationFactorsRead; }
    const QVector<quint32>& startCurrent() const { return m_startCurrent; }
    quint8 clockAccuracyFactor() const { return m_clockAccuracyFactor; }
    const QVector<VPPFactor>& calibrationVPPFactors() const { return m_vppFactors; }

    bool readCalibrationFactors();
    bool readStartCurrent();
    bool readClockAccuracyFactor();
    bool readCalibrationVPPFactors();

    bool writeCalibrationFactors(const QVector<CalibrationFactor>& factors);
    bool writeStartCurrent(const QVector<quint32>& currents);
    bool writeClockAccuracyFactor(uchar factor);

    bool calibrateVPP();

    // Static, so the value a write would send can be built and examined without a proxy or a
    // connection.
    static DLMS::Variant encodeCalibrationFactors(const QVector<CalibrationFactor>& factors);

signals:
    void updateCalibrationFactors();
    void updateStartCurrent();
    void updateClockAccuracyFactor();
    void updateCalibrationVPPFactors();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    QVector<CalibrationFactor> m_calibrationFactors;
    // Set together with m_calibrationFactors from the same reply, and copied with it.
    DLMS::Variant m_calibrationFactorsRead;
    QVector<quint32> m_startCurrent;
    quint8 m_clockAccuracyFactor = 0;
    QVector<VPPFactor> m_vppFactors;
};

bool operator==(const DlmsCalibration::CalibrationFactor& left, const DlmsCalibration::CalibrationFactor& right);
bool operator==(const DlmsCalibration::VPPFactor& left, const DlmsCalibration::VPPFactor& right);
