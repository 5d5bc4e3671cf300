/*
 * Turns the modem's level into dBm or a translated label; both end values and unknown ones are
 * caught before the formula, so 17 gives 2 * 17 - 113 = -79.
 */
#include "SignalQuality.h"

#include <QCoreApplication>

namespace SignalQuality {

int toDbm(quint8 csq)
{
    return csq <= 31 ? 2 * int(csq) - 113 : 0;
}

QString text(quint8 csq)
{
    if (csq == 0)
        return QCoreApplication::translate("SignalQuality", "(-113 dBm or less)");
    if (csq == 31)
        return QCoreApplication::translate("SignalQuality", "(-51 dBm or more)");
    if (csq > 31)
        return QCoreApplication::translate("SignalQuality", "(not known)");
    return QCoreApplication::translate("SignalQuality", "(%1 dBm)").arg(toDbm(csq));
}

} // namespace SignalQuality
