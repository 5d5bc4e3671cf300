#pragma once

#include "DlmsIState.h"

namespace DLMS {

// Stand-in until the association request and response are in: refuses to open.
class StateOpening : public IState
{
public:
    explicit StateOpening(Core* core) : IState(core, QStringLiteral("StateOpening")) {}

    void init() override;
};

} // namespace DLMS
