#pragma once

#include <QByteArray>

namespace DLMS {

// What stands in for a secret byte in a masked copy.
constexpr char MaskByte = '*';

// A copy of a block of HDLC frames, for display and logging, in which every
// secret a client request carries is overwritten with MaskByte: the
// calling-authentication-value of an AARQ, the value of a SET of the
// association secret (class 15 attribute 7) and the parameter of the
// change-secret method (class 15 method 2). Everything else, lengths and
// check sequences included, is kept, so the frame's shape stays readable.
// Bytes that form no frame are copied unchanged.
QByteArray maskSecrets(const QByteArray& frames);

} // namespace DLMS
