#pragma once

#include "IDlmsBaseObject.h"
#include "Obis.h"

#include <QVector>

// Proxy of a script table (class 9): the scripts the meter runs, each a list
// of attribute writes and method calls. Read and executed, never written.
class DlmsScriptTable : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct ActionSpecification {
        // 1 writes an attribute, 2 executes a method.
        quint8 serviceId = 0;
        quint16 classId = 0;
        DLMS::Obis logicalName;
        qint32 index = 0;
        DLMS::Variant parameter;
    };
    struct Script {
        quint32 scriptId = 0;
        QVector<ActionSpecification> actions;
    };

    explicit DlmsScriptTable(const DlmsObject& object);
    DlmsScriptTable(const DlmsScriptTable& other);
    DlmsScriptTable& operator=(const DlmsScriptTable& other);

    const QVector<Script>& scripts() const { return m_scripts; }

    bool readScripts();
    bool executeScript(quint16 scriptId);

signals:
    void updateScripts();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // The warning of the first failed test; empty when the element parsed.
    QString parseScript(const DLMS::Variant& data, Script& out) const;
    QString parseActionSpecification(const DLMS::Variant& data, ActionSpecification& out) const;

    QVector<Script> m_scripts;
};
