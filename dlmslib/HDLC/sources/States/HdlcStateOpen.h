/*
 * Declares the idle state of an established link, which takes notifications and starts an exchange
 * or the closing.
 */
#pragma once

#include "HdlcIState.h"

namespace HDLC {

class StateOpen : public IState
{
public:
    explicit StateOpen(Core* core) : IState(core, QStringLiteral("StateOpen")) {}

    void receivingData(QSharedPointer<QByteArray> data) override;
    DLMS::Error close() override;
    DLMS::Error send(QSharedPointer<QByteArray> apdu) override;
};

} // namespace HDLC
