#pragma once

#include <QtGlobal>

namespace HDLC {

// Link parameters as seen from the client. Only the transmit length bounds
// anything (the size of outgoing I-frames); the rest is kept for callers.
struct Parameters
{
    quint8 windowSizeTransmit = 1;
    quint8 windowSizeReceive = 1;
    quint16 maxInfoLengthTransmit = 128;
    quint16 maxInfoLengthReceive = 128;

    bool operator==(const Parameters& other) const
    {
        return windowSizeTransmit == other.windowSizeTransmit
            && windowSizeReceive == other.windowSizeReceive
            && maxInfoLengthTransmit == other.maxInfoLengthTransmit
            && maxInfoLengthReceive == other.maxInfoLengthReceive;
    }
    bool operator!=(const Parameters& other) const { return !(*this == other); }
};

} // namespace HDLC
