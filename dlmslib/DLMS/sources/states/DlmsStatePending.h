#pragma once

#include "DlmsIState.h"

#include <QObject>

namespace DLMS {

class StrategyAction;

// High-level security after an accepted AARE: answers the meter's challenge
// through the association object and checks the meter's answer to ours.
class StatePending : public IState, public QObject
{
public:
    StatePending(Core* core, QObject* parent);
    ~StatePending() override;

    void init() override;
    void receivingData(QSharedPointer<QByteArray> apdu) override;
    // No answer to the challenge reply will come.
    void endWait(Error error) override;

    void onComplete(Error error);

private:
    void fail(Error error);

    StrategyAction* m_strategy;
};

} // namespace DLMS
