#include "DlmsStateOpening.h"

#include "DlmsCore.h"
#include "DlmsStateNotOpen.h"
#include "DlmsStateOpen.h"
#include "DlmsStatePending.h"

#include <QDebug>

namespace DLMS {

StateOpening::StateOpening(Core* core) : IState(core, QStringLiteral("StateOpening")) {}

StateOpening::~StateOpening() = default;

void StateOpening::init()
{
    const AssociationSettings& requested = m_core->requestedSettings();
    m_requestedMechanism = requested.mechanism;
    const QSharedPointer<QByteArray> aarq = QSharedPointer<QByteArray>::create();
    Error error = m_acse.buildAarq(requested, settingsInForce(), *aarq);
    if (error == NoError && !transfer(aarq))
        error = HdlcSendFailed;
    if (error != NoError) {
        qWarning() << "failed to send AARQ" << int(error);
        fail(error);
    }
}

void StateOpening::receivingData(QSharedPointer<QByteArray> apdu)
{
    AssociationSettings& inForce = settingsInForce();
    const Error error = m_acse.parseAare(inForce, apdu ? *apdu : QByteArray());
    if (error != NoError) {
        qWarning().nospace() << "failed parse AARE, error: " << int(error);
        fail(error);
        return;
    }
    m_core->setAcseDiagnostics(m_acse.diagnostics());

    if (m_acse.associationResult() != 0) {
        qWarning() << "assotiation result error:" << int(m_acse.associationResult())
                   << "source diagnostic:" << int(m_acse.sourceDiagnostic())
                   << "service error:" << int(m_acse.serviceError())
                   << "confirmed service error" << int(m_acse.confirmedServiceError());
        fail(AssociationResultError);
        return;
    }
    // A meter must not choose a weaker check than the one asked for, nor skip
    // the challenge check by answering a lower mechanism.
    if (inForce.mechanism != m_requestedMechanism) {
        qWarning() << "association mechanism mismatch, requested:" << m_requestedMechanism
                   << "answered:" << inForce.mechanism;
        fail(UnsupportedAuthenticationMethod);
        return;
    }
    if (inForce.mechanism < 2) {
        m_core->setStatus(Core::Associated);
        m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::Open, NoError);
        return;
    }
    m_core->setStatus(Core::Pending);
    m_core->setState(QSharedPointer<StatePending>::create(m_core, m_core), Core::None, NoError);
}

void StateOpening::exceptionResponse(Error error)
{
    qWarning().nospace() << "association refused by exception-response, error: " << int(error);
    fail(error);
}

void StateOpening::fail(Error error)
{
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Open, error);
}

} // namespace DLMS
