/*
 * Builds the four starting settings, which differ only in client address and mechanism, and checks
 * whether a secret is pure ASCII.
 */
#include "AssociationSettings.h"

namespace DLMS {

namespace {

AssociationSettings preset(quint8 clientAddress, int mechanism)
{
    AssociationSettings settings;
    settings.clientAddress = clientAddress;
    settings.mechanism = mechanism;
    return settings;
}

} // namespace

const AssociationSettings publicClientSettings = preset(16, 0);
const AssociationSettings readerSettings = preset(32, 1);
const AssociationSettings configuratorSettings = preset(48, 2);
const AssociationSettings developerSettings = preset(64, 2);

bool loginSendsAsWritten(const QString& secret)
{
    for (const QChar c : secret) {
        // "é" (U+00E9) fails here: one byte in Latin-1, two in UTF-8. An empty secret passes.
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

} // namespace DLMS
