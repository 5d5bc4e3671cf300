#pragma once

#include <QByteArray>
#include <QString>

namespace DLMS {

// What one application association asks for and, once opened, what the meter
// agreed to. Copied freely; the core keeps the requested and the granted form.
struct AssociationSettings
{
    int mechanism = 0;
    // Always typed by the engineer: the program carries no default secret.
    QString password;
    int logicalNames = 1;
    int conformance = 0x1E1D;
    quint16 dlmsVersion = 6;
    quint16 maxPduSize = 1024;
    QByteArray clientChallenge;
    QByteArray serverChallenge;
    quint8 clientAddress = 16;
    bool keepAliveEnabled = true;
    int keepAliveTimeout = 30000;
};

// The starting points of the connection page, one per client.
extern const AssociationSettings publicClientSettings;
extern const AssociationSettings readerSettings;
extern const AssociationSettings configuratorSettings;
extern const AssociationSettings developerSettings;

// Whether a login can send the secret as the bytes a change of secret writes
// (its Latin-1 form): the low level sends those, the high level keys with
// the UTF-8 form, so only ASCII is the same for both.
bool loginSendsAsWritten(const QString& secret);

} // namespace DLMS
