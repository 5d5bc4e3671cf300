#pragma once

#include "DlmsError.h"
#include "Obis.h"
#include "Variant.h"

#include <QMetaType>
#include <QObject>
#include <QSharedPointer>

#include <functional>

// One GET, SET or ACTION request to the meter and its outcome. Every finished
// command emits executeComplete, then exactly one of executeSuccess,
// executeFail or executeCancel. executeSuccess means the exchange worked; a
// non-zero resultCode is then the meter's refusal.
class DlmsCommand : public QObject
{
    Q_OBJECT
public:
    enum Status : quint8 { Pending = 0, Success = 1, Fail = 2, Cancelled = 3 };
    enum Type : quint8 { Get = 1, Set = 2, Action = 3 };

    DlmsCommand();
    DlmsCommand(quint8 type, const DLMS::Obis& obis, quint8 index, quint16 classId,
                const DLMS::Variant& parameter = DLMS::Variant(), quint8 selector = 0);
    // A copy carries the request only and starts pending, without connections.
    DlmsCommand(const DlmsCommand& other);
    DlmsCommand& operator=(const DlmsCommand& other);
    ~DlmsCommand() override;

    quint8 status() const { return m_status; }
    quint8 selector() const { return m_selector; }
    quint8 type() const { return m_type; }
    void setType(quint8 type) { m_type = type; }
    DLMS::Obis obis() const { return m_obis; }
    quint8 index() const { return m_index; }
    quint16 classId() const { return m_classId; }
    DLMS::Variant& parameter() { return m_parameter; }
    const DLMS::Variant& parameter() const { return m_parameter; }
    void setParameter(const DLMS::Variant& parameter) { m_parameter = parameter; }
    // A value of the moment the request goes (the desktop's clock then), not
    // of the moment it was queued: built in the core's thread, so it may
    // touch nothing but what it holds.
    void setParameterAtSend(std::function<DLMS::Variant()> build) { m_parameterAtSend = std::move(build); }
    // For the DLMS core, as the request goes.
    void takeParameterAtSend();
    DLMS::Variant& result() { return m_result; }
    const DLMS::Variant& result() const { return m_result; }
    quint8 resultCode() const { return m_resultCode; }

    // For the DLMS core and its states.
    void complete(DLMS::Error error, const DLMS::Variant& result, quint8 resultCode);
    void cancel();

signals:
    void executeComplete();
    void executeSuccess();
    void executeFail(DLMS::Error error);
    void executeCancel();

private:
    quint8 m_status = Pending;
    quint8 m_selector = 0;
    quint8 m_type = 0;
    DLMS::Obis m_obis;
    quint8 m_index = 0;
    quint16 m_classId = 0;
    DLMS::Variant m_parameter;
    std::function<DLMS::Variant()> m_parameterAtSend;
    DLMS::Variant m_result;
    quint8 m_resultCode = 0;
};

Q_DECLARE_METATYPE(QSharedPointer<DlmsCommand>)
