// Reads a whole load-profile buffer (10,000 entries x 8 columns by default)
// from the simulated meter over TCP loopback, with GET block transfer, and
// prints what it took. The meter runs in a child process, so the CPU time
// shown is the client's alone.
//
//   bench_profile_read [--entries N] [--info BYTES] [--pdu BYTES]
//
// --info is the meter's HDLC information field length (default 128, the
// link's default), --pdu the client's APDU size (default 1024, the presets').
#include "AssociationSettings.h"
#include "BenchChildMeter.h"
#include "BenchLoadProfile.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "IOTcpIp.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>


#include <cstdio>

namespace {

using Bench::ProfileName;
using Bench::Columns;

// The meter's side: serves until its standard input closes, then prints its
// own CPU time.
int serve(QCoreApplication& app, int entries, int info)
{
    // Declared before the meter it is attached to, so it is destroyed after it.
    SimDlmsServer server;
    Bench::addLoadProfile(server, entries);
    SimMeter meter;
    SimMeter::Settings settings;
    // Both directions get the same length. The casts lose nothing, because main refuses values
    // above 2030 before it calls this.
    settings.maxInfoTransmit = quint16(info);
    settings.maxInfoReceive = quint16(info);
    meter.setSettings(settings);
    attachDlmsServer(&meter, &server);
    return Bench::serveUntilInputCloses(app, meter);
}

// Returns 1 so that main can report and leave in a single return statement.
int fail(const char* what)
{
    std::fprintf(stderr, "bench_profile_read: %s\n", what);
    return 1;
}

} // namespace

// The same program plays both sides: started with --serve it is the meter, otherwise it starts
// that child and becomes the client. The client brings up TCP, then the HDLC link, then the
// association, each needing the one before, and only then times a single GET.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QCommandLineParser parser;
    const QCommandLineOption entriesOption(QStringLiteral("entries"), QStringLiteral("Profile entries."),
                                           QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption infoOption(QStringLiteral("info"), QStringLiteral("HDLC information field length."),
                                        QStringLiteral("bytes"), QStringLiteral("128"));
    const QCommandLineOption pduOption(QStringLiteral("pdu"), QStringLiteral("Client APDU size."),
                                       QStringLiteral("bytes"), QStringLiteral("1024"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the meter (internal)."));
    parser.addOptions({entriesOption, infoOption, pduOption, serveOption});
    parser.addHelpOption();
    parser.process(app);
    const int entries = parser.value(entriesOption).toInt();
    const int info = parser.value(infoOption).toInt();
    const int pdu = parser.value(pduOption).toInt();
    // Text that is not a number becomes 0 and is refused here too. The upper limits also keep the
    // quint16 casts below exact: 65535 fits, while 65536 would wrap to 0.
    if (entries <= 0 || info < 32 || info > 2030 || pdu < 64 || pdu > 0xFFFF)
        return fail("bad option");
    if (parser.isSet(serveOption))
        return serve(app, entries, info);

    // The meter.
    QProcess meterProcess;
    // The child gets the same information field length as the client. The APDU size is not passed
    // on, as it belongs to the client's association alone.
    const int port = Bench::startChildMeter(meterProcess, {QStringLiteral("--serve"), QStringLiteral("--entries"),
                                                           QString::number(entries), QStringLiteral("--info"),
                                                           QString::number(info)});
    if (port == 0)
        return fail("the meter did not start");

    // The client, with the program's time-outs.
    auto io = QSharedPointer<IO::IOTcpIp>::create();
    if (!io->open(QStringLiteral("127.0.0.1"), port, false))
        return fail("no connection");
    qint64 framesOut = 0, framesIn = 0, bytesOut = 0, bytesIn = 0;
    // One signal counts as one frame. The counters are captured by reference, so they can be set
    // back to zero later without connecting again.
    QObject::connect(io.data(), &IO::IIO::DataTransmit, [&](QSharedPointer<QByteArray> data) {
        ++framesOut;
        bytesOut += data->size();
    });
    QObject::connect(io.data(), &IO::IIO::DataReceive, [&](QSharedPointer<QByteArray> data) {
        ++framesIn;
        bytesIn += data->size();
    });
    // The layers are stacked here: the DLMS core talks through HDLC, which talks through the
    // socket.
    auto hdlc = QSharedPointer<HDLC::Core>::create(io);
    DLMS::Core core(hdlc);

    // -1 means no answer yet, 0 success and a positive value an error. The handler is connected
    // before open() so that an early answer is not missed.
    int linkResult = -1;
    QObject::connect(hdlc.data(), &HDLC::Core::onOpenConnection, [&](DLMS::Error error) { linkResult = error; });
    HDLC::Parameters parameters;
    parameters.maxInfoLengthTransmit = quint16(info);
    parameters.maxInfoLengthReceive = quint16(info);
    hdlc->open(parameters, 17, 1, 16);
    // A time-out leaves -1 and an error leaves a positive value; either way the program ends here.
    if (!Bench::waitFor([&] { return linkResult >= 0; }, 30000) || linkResult != 0)
        return fail("the link does not open");

    // A copy of the public client's settings, in which only the APDU size and the keep-alive are
    // changed.
    DLMS::AssociationSettings settings = DLMS::publicClientSettings;
    settings.maxPduSize = quint16(pdu);
    // Keep-alive traffic during the read would otherwise add to the frames and bytes counted.
    settings.keepAliveEnabled = false;
    // Same convention as linkResult: -1 until the association is answered.
    int associationResult = -1;
    QObject::connect(&core, &DLMS::Core::onOpenConnection, [&](DLMS::Error error) { associationResult = error; });
    core.open(settings);
    if (!Bench::waitFor([&] { return associationResult >= 0; }, 30000) || associationResult != 0)
        return fail("the association does not open");

    // Drops what opening the link and the association cost from the totals.
    framesOut = framesIn = bytesOut = bytesIn = 0;
    // Asks for attribute 2 of the class 7 object, the buffer, without giving a range of entries.
    auto command = QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, ProfileName, 2, 7);
    bool finished = false;
    // Says only that the command ended, well or badly; the status is looked at after the wait.
    QObject::connect(command.data(), &DlmsCommand::executeComplete, [&] { finished = true; });
    const double cpuBefore = Bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    core.execute(command);
    // Waits up to one hour (3600 * 1000 ms), as a long profile in short frames may take many
    // minutes.
    if (!Bench::waitFor([&] { return finished; }, 3600 * 1000))
        return fail("the read did not end");
    // Both clocks are read before the result is checked and the link closed, so neither adds to
    // the times.
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = Bench::cpuSeconds() - cpuBefore;

    const DLMS::Variant& buffer = command->result();
    // The order matters: entries is at least 1, so once the count matches, at(0) exists.
    if (command->status() != DlmsCommand::Success || buffer.count() != entries
        || buffer.at(0).count() != Columns)
        return fail("the buffer did not come back whole");

    hdlc->close();
    // The outcome is not checked: if the link is still open after 10 s, the figures are printed
    // all the same.
    Bench::waitFor([&] { return !hdlc->isConnected(); }, 10000);
    // Stops the child after the link has closed and collects the text it printed, its own CPU
    // time.
    const QByteArray meterReport = Bench::stopChildMeter(meterProcess);

    std::printf("profile read: %d entries x %d columns, HDLC information field %d, APDU size %d\n", entries,
                Columns, info, pdu);
    std::printf("wall time          %.3f s\n", seconds);
    std::printf("client CPU time    %.3f s (user + system)\n", cpu);
    std::printf("frames client->meter %lld, meter->client %lld\n", framesOut, framesIn);
    std::printf("bytes  client->meter %lld, meter->client %lld\n", bytesOut, bytesIn);
    // For example, 10000 entries in 20 s give 500.0.
    std::printf("entries per second %.1f\n", entries / seconds);
    // For example, 20 s over 4000 frames give 5.00 ms. With no frame received it prints 0.00
    // instead of dividing by zero.
    std::printf("wall time per frame received %.2f ms\n", framesIn > 0 ? seconds * 1000 / framesIn : 0.0);
    std::printf("%s\n", meterReport.constData());
    return 0;
}
