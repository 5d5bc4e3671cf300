#pragma once

#include "AssociationSettings.h"
#include "DlmsError.h"

#include <QByteArray>

namespace DLMS {

// Encoder of the association request (AARQ) and decoder of the association
// response (AARE), with the diagnostics of the last response.
class Acse
{
public:
    // Writes the AARQ into out and a fresh client challenge into inForce.
    // Mechanism and proposal come from requested; the password and the
    // challenge sent come from inForce. On failure out must not be sent.
    Error buildAarq(const AssociationSettings& requested, AssociationSettings& inForce,
                    QByteArray& out);

    // Reads the AARE into inForce and the diagnostics. After a failure they
    // keep what the elements before the failing one stored.
    Error parseAare(AssociationSettings& inForce, const QByteArray& apdu);

    // Source diagnostic, association result, service error and confirmed
    // service error, from the most significant byte.
    quint32 diagnostics() const;

    quint8 sourceDiagnostic() const { return m_sourceDiagnostic; }
    quint8 associationResult() const { return m_associationResult; }
    quint8 serviceError() const { return m_serviceError; }
    quint8 confirmedServiceError() const { return m_confirmedServiceError; }
    // The value of the service error's choice, e.g. the initiate-error reason.
    quint8 serviceErrorDetail() const { return m_serviceErrorDetail; }
    // Whether the last AARE carried the result and the source diagnostic: an
    // answer without them has not accepted anything.
    bool hasResult() const { return m_hasResult; }
    bool hasSourceDiagnostic() const { return m_hasSourceDiagnostic; }

    static constexpr int ChallengeSize = 16;
    // Longest authentication value that keeps every AARQ length in one byte.
    static constexpr int MaxAuthenticationValueSize = 81;

private:
    Error parseElements(AssociationSettings& inForce, const QByteArray& apdu, const char*& cursor);
    Error parseUserInformation(AssociationSettings& inForce, const QByteArray& content);

    quint8 m_sourceDiagnostic = 0;
    quint8 m_associationResult = 0;
    quint8 m_serviceError = 0xFF;
    quint8 m_confirmedServiceError = 0;
    quint8 m_serviceErrorDetail = 0;
    bool m_hasResult = false;
    bool m_hasSourceDiagnostic = false;
};

} // namespace DLMS
