#pragma once

#include "Acse.h"
#include "DlmsIState.h"

namespace DLMS {

// Sends the association request and judges the meter's response.
class StateOpening : public IState
{
public:
    explicit StateOpening(Core* core);
    ~StateOpening() override;

    void init() override;
    void receivingData(QSharedPointer<QByteArray> apdu) override;
    // No AARE will come: an exception-response, a reply that is none, no answer in time.
    void endWait(Error error) override;

private:
    // Last step of a handler: the state may be gone afterwards.
    void fail(Error error);

    Acse m_acse;
    // What went out in the AARQ; the meter's answer must name the same.
    int m_requestedMechanism = 0;
};

} // namespace DLMS
