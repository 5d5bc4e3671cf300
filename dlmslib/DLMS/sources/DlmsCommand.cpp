/*
 * Carries a request through one life: it starts Pending, may have its parameter built as it goes
 * out, and ends once through complete or cancel. Both check the status first, so a second ending
 * changes nothing and emits nothing.
 */
#include "DlmsCommand.h"

#include <QDebug>

DlmsCommand::DlmsCommand() : QObject(nullptr) {}

DlmsCommand::DlmsCommand(quint8 type, const DLMS::Obis& obis, quint8 index, quint16 classId,
                         const DLMS::Variant& parameter, quint8 selector)
    : QObject(nullptr),
      m_selector(selector),
      m_type(type),
      m_obis(obis),
      m_index(index),
      m_classId(classId),
      m_parameter(parameter)
{
}

DlmsCommand::DlmsCommand(const DlmsCommand& other)
    : QObject(nullptr),
      m_selector(other.m_selector),
      m_type(other.m_type),
      m_obis(other.m_obis),
      m_index(other.m_index),
      m_classId(other.m_classId),
      m_parameter(other.m_parameter),
      m_parameterAtSend(other.m_parameterAtSend)
{
}

DlmsCommand& DlmsCommand::operator=(const DlmsCommand& other)
{
    if (this == &other)
        return *this;
    // Assignment makes even a finished command a fresh request, so the old outcome is cleared with
    // it. Connections to this object stay, and their slots hear the new outcome too.
    m_status = Pending;
    m_selector = other.m_selector;
    m_type = other.m_type;
    m_obis = other.m_obis;
    m_index = other.m_index;
    m_classId = other.m_classId;
    m_parameter = other.m_parameter;
    m_parameterAtSend = other.m_parameterAtSend;
    m_result = DLMS::Variant();
    m_resultCode = 0;
    return *this;
}

DlmsCommand::~DlmsCommand() = default;

void DlmsCommand::takeParameterAtSend()
{
    // Without a builder the parameter set earlier stands.
    if (m_parameterAtSend)
        m_parameter = m_parameterAtSend();
}

void DlmsCommand::complete(DLMS::Error error, const DLMS::Variant& result, quint8 resultCode)
{
    // A second outcome would break the one-outcome promise to the holders.
    if (m_status != Pending) {
        qWarning() << "command already finished";
        return;
    }
    // Status, result and code are set before the first signal, so a directly connected slot reads
    // the final outcome. NoError with resultCode 3 still counts as Success.
    m_status = error != DLMS::NoError ? Fail : Success;
    m_result = result;
    m_resultCode = resultCode;
    emit executeComplete();
    if (error != DLMS::NoError)
        emit executeFail(error);
    else
        emit executeSuccess();
}

void DlmsCommand::cancel()
{
    if (m_status != Pending) {
        qWarning() << "command already finished";
        return;
    }
    // Set before the signals, so a slot that calls cancel or complete again is turned away.
    m_status = Cancelled;
    emit executeComplete();
    emit executeCancel();
}
