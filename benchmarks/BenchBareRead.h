#pragma once

// The bare protocol read the benchmarks measure a window against: the
// protocol stack alone, in the calling thread, with the link's defaults, one
// request per block of entries, each sent when the one before ended.

#include "AssociationSettings.h"
#include "BenchMeasures.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "IOTcpIp.h"
#include "Obis.h"
#include "SelectiveAccess.h"

#include <QElapsedTimer>

#include <algorithm>

namespace Bench {

struct ReadFigures
{
    double wall = 0;
    double cpu = 0;
    double windowCpu = 0; // of the thread that runs the window (all of it when bare)
    qint64 framesSent = 0;
    qint64 framesReceived = 0;
    int rows = 0;
};

// Null on success, else what failed. A block of 0 reads the buffer whole.
inline const char* readBare(int port, const DLMS::Obis& profile, int entries, int block, ReadFigures& figures)
{
    auto io = QSharedPointer<IO::IOTcpIp>::create();
    if (!io->open(QStringLiteral("127.0.0.1"), port, false))
        return "no connection";
    QObject::connect(io.data(), &IO::IIO::DataTransmit, [&] { ++figures.framesSent; });
    QObject::connect(io.data(), &IO::IIO::DataReceive, [&] { ++figures.framesReceived; });
    auto hdlc = QSharedPointer<HDLC::Core>::create(io);
    DLMS::Core core(hdlc);
    int linkResult = -1;
    QObject::connect(hdlc.data(), &HDLC::Core::onOpenConnection, [&](DLMS::Error error) { linkResult = error; });
    hdlc->open(HDLC::Parameters(), 17, 1, DLMS::publicClientSettings.clientAddress);
    if (!waitFor([&] { return linkResult >= 0; }, 30000) || linkResult != 0)
        return "the link does not open";
    DLMS::AssociationSettings settings = DLMS::publicClientSettings;
    settings.keepAliveEnabled = false;
    int associationResult = -1;
    QObject::connect(&core, &DLMS::Core::onOpenConnection, [&](DLMS::Error error) { associationResult = error; });
    core.open(settings);
    if (!waitFor([&] { return associationResult >= 0; }, 30000) || associationResult != 0)
        return "the association does not open";

    figures.framesSent = figures.framesReceived = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const int size = block > 0 ? block : entries;
    for (int first = 1; first <= entries; first += size) {
        const int last = std::min(first + size - 1, entries);
        auto command = block > 0 ? QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, profile, 2, 7,
                                                                       DLMS::entryDescriptor(quint32(first),
                                                                                             quint32(last), 1, 0),
                                                                       2)
                                 : QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, profile, 2, 7);
        bool finished = false;
        QObject::connect(command.data(), &DlmsCommand::executeComplete, [&] { finished = true; });
        core.execute(command);
        if (!waitFor([&] { return finished; }, 600 * 1000) || command->status() != DlmsCommand::Success)
            return "a block did not come back";
        figures.rows += command->result().count();
    }
    figures.wall = double(wall.nsecsElapsed()) / 1e9;
    figures.cpu = cpuSeconds() - cpuBefore;
    figures.windowCpu = figures.cpu;
    hdlc->close();
    waitFor([&] { return !hdlc->isConnected(); }, 10000);
    return nullptr;
}

} // namespace Bench
