/*
 * Negotiates the association: init builds an AARQ from the requested settings and sends it, and
 * receivingData checks the AARE step by step, from parsing through acceptance to the mechanism.
 * Mechanisms below 2 go straight to StateOpen and report the open; higher ones go to StatePending,
 * which reports it later. Failures return the core to StateNotOpen, with the error as the result
 * of the open.
 */
#include "DlmsStateOpening.h"

#include "DlmsCore.h"
#include "DlmsStateNotOpen.h"
#include "DlmsStateOpen.h"
#include "DlmsStatePending.h"

#include <QDebug>

namespace DLMS {

namespace {

// The service-error choice whose value says why the xDLMS InitiateRequest
// was refused.
constexpr quint8 InitiateServiceError = 6;

// Reasons above 4 have no name here and come back as digits, so 7 gives "7".
QString initiateErrorName(quint8 reason)
{
    switch (reason) {
    case 0: return QStringLiteral("other");
    case 1: return QStringLiteral("DLMS version too low");
    case 2: return QStringLiteral("incompatible conformance");
    case 3: return QStringLiteral("PDU size too short");
    case 4: return QStringLiteral("refused by the VDE handler");
    default: return QString::number(reason);
    }
}

} // namespace

StateOpening::StateOpening(Core* core) : IState(core, QStringLiteral("StateOpening")) {}

StateOpening::~StateOpening() = default;

void StateOpening::init()
{
    const AssociationSettings& requested = m_core->requestedSettings();
    // Kept apart from the settings in force, which parseAare receives by reference; receivingData
    // compares the two afterwards.
    m_requestedMechanism = requested.mechanism;
    const QSharedPointer<QByteArray> aarq = QSharedPointer<QByteArray>::create();
    // A build error skips the sending, and a refused send becomes HdlcSendFailed. Either way the
    // opening ends here instead of waiting for an answer to a request that never left.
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
    // A null APDU is parsed as an empty one, so the parser judges that case too.
    const Error error = m_acse.parseAare(inForce, apdu ? *apdu : QByteArray());
    if (error != NoError) {
        qWarning().nospace() << "failed parse AARE, error: " << int(error);
        fail(error);
        return;
    }
    // Stored before the verdict, so the diagnostics of a refusal reach the core as well.
    m_core->setAcseDiagnostics(m_acse.diagnostics());

    // Without its result and diagnostic an AARE has accepted nothing.
    if (!m_acse.hasResult() || !m_acse.hasSourceDiagnostic()) {
        qWarning() << "association response without"
                   << (m_acse.hasResult() ? "source diagnostic" : "result");
        fail(AssociationResultError);
        return;
    }
    if (m_acse.associationResult() != 0) {
        qWarning() << "assotiation result error:" << int(m_acse.associationResult())
                   << "source diagnostic:" << int(m_acse.sourceDiagnostic())
                   << "service error:" << int(m_acse.serviceError())
                   << "confirmed service error" << int(m_acse.confirmedServiceError());
        // The detail is put into words only for this choice; a detail of 3, for example, is logged
        // as "PDU size too short".
        if (m_acse.serviceError() == InitiateServiceError)
            qWarning().noquote() << "initiate error:" << initiateErrorName(m_acse.serviceErrorDetail());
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
    // Mechanisms 0 (no security) and 1 (password) are settled by the AARE itself; from 2 upwards
    // the challenge exchange still has to succeed.
    if (inForce.mechanism < 2) {
        m_core->setStatus(Core::Associated);
        m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::Open, NoError);
        return;
    }
    m_core->setStatus(Core::Pending);
    m_core->setState(QSharedPointer<StatePending>::create(m_core, m_core), Core::None, NoError);
}

void StateOpening::endWait(Error error)
{
    qWarning().nospace() << "association opening ended without an AARE, error: " << int(error);
    fail(error);
}

void StateOpening::fail(Error error)
{
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Open, error);
}

} // namespace DLMS
