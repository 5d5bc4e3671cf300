#pragma once

#include "DlmsIState.h"

namespace DLMS {

// No association; the only state that can start one.
class StateNotOpen : public IState
{
public:
    explicit StateNotOpen(Core* core);

    void init() override;
    Error open() override;
};

} // namespace DLMS
