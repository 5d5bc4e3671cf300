#pragma once

#include "DlmsIState.h"
#include "Variant.h"

#include <QObject>

namespace DLMS {

class IStrategy;

// Runs the core's current command through the service strategy of its type.
class StateExchange : public IState, public QObject
{
public:
    StateExchange(Core* core, QObject* parent);
    ~StateExchange() override;

    void init() override;
    void receivingData(QSharedPointer<QByteArray> apdu) override;
    Error cancel() override;
    void endWait(Error error) override;

    void onComplete(Error error);

private:
    // Ends the command with a failure the strategy cannot see: a request the
    // link refused, or the meter's exception-response.
    void fail(Error error);
    void finish(Error error, const Variant& result, quint8 resultCode);

    IStrategy* m_strategy = nullptr;
};

} // namespace DLMS
