#pragma once

#include "IDlmsBaseObject.h"
#include "Obis.h"

#include <QByteArray>
#include <QVector>

// Proxy of a register activation (class 6): the registers it governs, the
// named masks over them and the active mask. Changed through its methods
// only.
class DlmsRegisterActivation : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct ObjectDefinition {
        quint16 classId = 0;
        DLMS::Obis logicalName;
    };
    struct Mask {
        QByteArray maskName;
        // Positions in the register assignment, 1 for the first.
        QVector<quint32> indexList;
    };

    explicit DlmsRegisterActivation(const DlmsObject& object);
    DlmsRegisterActivation(const DlmsRegisterActivation& other);
    DlmsRegisterActivation& operator=(const DlmsRegisterActivation& other);

    const QVector<ObjectDefinition>& registerAssignment() const { return m_registerAssignment; }
    const QVector<Mask>& maskList() const { return m_maskList; }
    const QByteArray& activeMask() const { return m_activeMask; }

    bool readRegisterAssignment();
    bool readMaskList();
    bool readActiveMask();
    // Drops what is held of an attribute whose read brought no value, and
    // tells so through its update signal.
    void forget(quint16 attr);

    bool addRegister(const ObjectDefinition& definition);
    // False, nothing sent, for a position outside 1-255: the method carries
    // each as one unsigned byte.
    bool addMask(const Mask& mask);
    bool deleteMask(const QByteArray& maskName);

signals:
    void updateRegisterAssignment();
    void updateMaskList();
    void updateActiveMask();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Each returns the warning of the first failed test, empty when the
    // whole reply parsed and was stored.
    QString onReadRegisterAssignment(const DLMS::Variant& data);
    QString onReadMaskList(const DLMS::Variant& data);
    QString onReadActiveMask(const DLMS::Variant& data);

    QVector<ObjectDefinition> m_registerAssignment;
    QVector<Mask> m_maskList;
    QByteArray m_activeMask;
};

bool operator==(const DlmsRegisterActivation::ObjectDefinition& left,
                const DlmsRegisterActivation::ObjectDefinition& right);
bool operator==(const DlmsRegisterActivation::Mask& left, const DlmsRegisterActivation::Mask& right);
