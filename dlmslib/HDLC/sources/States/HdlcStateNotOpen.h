/*
 * Declares the state of a link without a connection, which handles open().
 */
#pragma once

#include "HdlcIState.h"

namespace HDLC {

class StateNotOpen : public IState
{
public:
    explicit StateNotOpen(Core* core) : IState(core, QStringLiteral("StateNotOpen")) {}

    DLMS::Error open() override;
};

} // namespace HDLC
