#include "DlmsStateOpening.h"

#include "DlmsCore.h"
#include "DlmsStateNotOpen.h"

namespace DLMS {

void StateOpening::init()
{
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Open, UnsupportedMethod);
}

} // namespace DLMS
