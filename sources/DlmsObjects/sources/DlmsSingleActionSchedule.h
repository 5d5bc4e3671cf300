#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"

#include <QList>
#include <QString>

// Proxy of a single action schedule (class 22): a script run at each of a
// list of execution times, any field of which may be not specified. Its
// reads may also run synchronously, parsing and storing in one call.
class DlmsSingleActionSchedule : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct Script {
        // Dotted text of the script table's logical name.
        QString scriptLogicalName;
        quint16 scriptSelector = 0;
    };
    struct ExecutionTime {
        DLMS::Time time;
        DLMS::Date date;
    };

    explicit DlmsSingleActionSchedule(const DlmsObject& object);
    DlmsSingleActionSchedule(const DlmsSingleActionSchedule& other);
    DlmsSingleActionSchedule& operator=(const DlmsSingleActionSchedule& other);

    const Script& script() const { return m_script; }
    // 0 until read.
    uchar type() const { return m_type; }
    const QList<ExecutionTime>& executionTime() const { return m_executionTime; }

    bool readScript(bool sync);
    bool readType(bool sync);
    bool readExecutionTime(bool sync);

    // False, nothing sent, for a name that is not six dot-separated numbers 0-255.
    bool writeScript(const Script& script, bool sync);
    bool writeType(uchar type, bool sync);
    bool writeExecutionTime(const QList<ExecutionTime>& times, bool sync);

    static DLMS::Variant encodeExecutionTime(const QList<ExecutionTime>& times);

signals:
    void updateScript();
    void updateType();
    void updateExecutionTime();

private slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    bool parseScript(const DLMS::Variant& data, Script& out) const;
    bool parseExecutionTime(const DLMS::Variant& data, QList<ExecutionTime>& out) const;
    // Stores a reply; false, with the attribute's warning logged, when refused.
    bool store(ushort attr, const DLMS::Variant& data);
    bool readAttribute(ushort attr, bool sync);

    Script m_script;
    quint8 m_type = 0;
    QList<ExecutionTime> m_executionTime;
};
