#pragma once

#include "DlmsError.h"
#include "IIO.h"

#include <QByteArray>
#include <QPair>

// The service exchange, outside DLMS and HDLC, that asks the meter on a line
// for its physical address (the lower HDLC address).
namespace PhysicalAddressQuery {

// The error code and, on success, the address's two bytes, high byte first.
using Result = QPair<DLMS::Error, QByteArray>;

extern const QByteArray request;
constexpr int ReplyTimeoutMs = 3000;

// 0 with the address, or 266 for a reply too short, with a wrong magic or a
// wrong CRC-16/X.25.
Result parseReply(const QByteArray& reply);

// Blocks the calling thread for the exchange. Takes its own copies, so a
// caller may hand it what it read in another thread.
Result read(IO::IOFactory& factory, const IO::IOSettings& settings);

} // namespace PhysicalAddressQuery
