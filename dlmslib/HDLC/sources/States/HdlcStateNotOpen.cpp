/*
 * Leaves the closed state by installing StateOpening; NoError says only that opening has begun.
 */
#include "HdlcStateNotOpen.h"

#include "HdlcCore.h"
#include "HdlcStateOpening.h"

namespace HDLC {

DLMS::Error StateNotOpen::open()
{
    m_core->setState(QSharedPointer<StateOpening>::create(m_core), Core::None, DLMS::NoError);
    return DLMS::NoError;
}

} // namespace HDLC
