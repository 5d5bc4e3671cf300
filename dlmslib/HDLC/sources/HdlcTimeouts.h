#pragma once

#include <QtGlobal>

namespace HDLC {

struct Timeouts
{
    int responseTimeout = 3000;     // ms
    int readNotReadyTimeout = 3000; // ms
    quint16 repeatCount = 3;
};

} // namespace HDLC
