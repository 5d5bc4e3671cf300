#pragma once

#include "IDlmsBaseObject.h"
#include "Obis.h"

// Proxy of a limiter (class 71): the value it monitors, its thresholds, the
// minimum durations over and under them, the emergency profile state and the
// scripts run on crossing. Thresholds keep the number type the meter uses,
// and writes send that type.
class DlmsLimiter : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct ValueDefinition {
        quint16 classId = 0;
        DLMS::Obis logicalName;
        qint16 attributeIndex = 0;
    };
    struct ActionItem {
        DLMS::Obis scriptLogicalName;
        quint16 scriptSelector = 0;
    };
    struct Actions {
        ActionItem actionOverThreshold;
        ActionItem actionUnderThreshold;
    };

    explicit DlmsLimiter(const DlmsObject& object);
    DlmsLimiter(const DlmsLimiter& other);
    DlmsLimiter& operator=(const DlmsLimiter& other);

    // The installed collection's monitored value when it names one, else the meter's.
    ValueDefinition monitoredValue() const;
    // What the meter last reported in attribute 2, whatever the collection names.
    const ValueDefinition& reportedMonitoredValue() const { return m_monitoredValue; }
    // The scaler of the monitored object in the installed collection; 0 without one.
    int monitoredValueScaler() const;
    const DLMS::Variant& activeThreshold() const { return m_activeThreshold; }
    const DLMS::Variant& normalThreshold() const { return m_normalThreshold; }
    const DLMS::Variant& emergencyThreshold() const { return m_emergencyThreshold; }
    quint32 thresholdDurationMinOver() const { return m_durationOver; }
    quint32 thresholdDurationMinUnder() const { return m_durationUnder; }
    bool emergencyProfileActive() const { return m_emergencyProfileActive; }
    Actions actions() const { return m_actions; }

    bool readMonitoredValue();
    bool readActiveThreshold();
    bool readNormalThreshold();
    bool readEmergencyThreshold();
    bool readThresholdDurationMinOver();
    bool readThresholdDurationMinUnder();
    bool readEmergencyProfileActive();
    bool readActions();

    // False, nothing sent, when the value does not fit the stored threshold's type.
    bool writeActiveThreshold(qint64 value);
    bool writeNormalThreshold(qint64 value);
    bool writeEmergencyThreshold(qint64 value);
    // A threshold (3, 4 or 5) as a number of its own: a float keeps its fraction.
    bool writeThresholdValue(quint16 attr, const DLMS::Variant& value);
    bool writeThresholdDurationMinOver(quint32 value);
    bool writeThresholdDurationMinUnder(quint32 value);
    bool writeEmergencyProfileActive(bool value);

    // The value of the given number type, or null-data when it does not fit.
    static DLMS::Variant thresholdValue(qint64 value, quint8 type);

signals:
    void updateMonitoredValue();
    void updateActiveThreshold();
    void updateNormalThreshold();
    void updateEmergencyThreshold();
    void updateThresholdDurationMinOver();
    void updateThresholdDurationMinUnder();
    void updateEmergencyProfileActive();
    void updateActions();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Each returns the warning of the first failed test, empty when stored.
    QString onReadMonitoredValue(const DLMS::Variant& data);
    QString onReadThreshold(const DLMS::Variant& data, DLMS::Variant& threshold);
    QString onReadDuration(const DLMS::Variant& data, quint32& duration);
    QString onReadEmergencyProfileActive(const DLMS::Variant& data);
    QString onReadActions(const DLMS::Variant& data);
    QString parseActionItem(const DLMS::Variant& data, ActionItem& out) const;
    bool writeThreshold(quint16 attr, const DLMS::Variant& threshold, qint64 value);

    ValueDefinition m_monitoredValue;
    DLMS::Variant m_activeThreshold;
    DLMS::Variant m_normalThreshold;
    DLMS::Variant m_emergencyThreshold;
    quint32 m_durationOver = 0;
    quint32 m_durationUnder = 0;
    bool m_emergencyProfileActive = false;
    Actions m_actions;
};
