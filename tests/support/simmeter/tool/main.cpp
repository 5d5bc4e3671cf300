// Serves a default simulated meter over TCP or a serial device, for trying a
// client by hand.

#include "SimDefaultMeter.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QPair>

#include <cstdio>

namespace {

// Returns the exit status, so a caller in main can report and stop with a single return statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "simmeter: %s\n", qPrintable(message));
    return 2;
}

// Base 0 lets the prefix choose the notation: 16 and 0x10 both give 16, while 010 gives 8. The
// lower bound is fixed at 0, so callers that need at least 1 test for that themselves. value is
// overwritten even when the result is false.
bool toNumber(const QString& text, int max, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 0);
    return ok && value >= 0 && value <= max;
}

} // namespace

// Reads the options, fills the link settings, builds the DLMS server with its clients and objects,
// joins it to the meter, then opens the serial device or the TCP port and runs the event loop. Bad
// input ends the run with status 2 at the first option found wrong. The transport is opened last,
// so no peer can connect before the meter is fully set up.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simmeter"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated meter: the server end of an HDLC link and a DLMS association.\n"
        "Clients: 16 public; 32 low-level security, password 123456; 48 and 64\n"
        "high-level security, secrets 1234567890123456 and 6543210987654321."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: ephemeral)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serve on this serial device instead of TCP."),
                                    QStringLiteral("path"));
    // Read and checked only when --serial is given; a bad rate goes unnoticed when serving over
    // TCP.
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Baud rate of the serial device."),
                                  QStringLiteral("rate"), QStringLiteral("9600"));
    const QCommandLineOption server(QStringLiteral("server-address"),
                                    QStringLiteral("Server address as upper/lower, e.g. 1/17."),
                                    QStringLiteral("upper/lower"), QStringLiteral("1/17"));
    const QCommandLineOption size(QStringLiteral("address-size"),
                                  QStringLiteral("Server address bytes in sent frames: 1, 2 or 4 (0: smallest that fits)."),
                                  QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption client(QStringLiteral("client-address"),
                                    QStringLiteral("Accepted client address; repeat for more (default: any)."),
                                    QStringLiteral("address"));
    const QCommandLineOption maxTx(QStringLiteral("max-info-tx"), QStringLiteral("Maximum information field length the meter sends."),
                                   QStringLiteral("bytes"), QStringLiteral("128"));
    const QCommandLineOption maxRx(QStringLiteral("max-info-rx"), QStringLiteral("Maximum information field length the meter takes."),
                                   QStringLiteral("bytes"), QStringLiteral("128"));
    const QCommandLineOption windowTx(QStringLiteral("window-tx"), QStringLiteral("Transmit window size offered."),
                                      QStringLiteral("frames"), QStringLiteral("1"));
    const QCommandLineOption windowRx(QStringLiteral("window-rx"), QStringLiteral("Receive window size offered."),
                                      QStringLiteral("frames"), QStringLiteral("1"));
    const QCommandLineOption reply(QStringLiteral("reply"), QStringLiteral("Answer every request with these bytes (hex) instead of serving the meter."),
                                   QStringLiteral("hex"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("A client with low-level security, e.g. 32=123456; repeat for more."),
                                      QStringLiteral("client=password"));
    const QCommandLineOption secret(QStringLiteral("secret"),
                                    QStringLiteral("A client with high-level security and its 16-character secret; repeat for more."),
                                    QStringLiteral("client=secret"));
    const QCommandLineOption maxPdu(QStringLiteral("max-pdu"), QStringLiteral("Maximum APDU size the meter receives."),
                                    QStringLiteral("bytes"), QStringLiteral("1024"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print every frame received and sent."));
    // The identity the meter reports; the client's pages follow the maker, model and firmware.
    const QCommandLineOption manufacturer(QStringLiteral("manufacturer"),
                                          QStringLiteral("Manufacturer the meter reports (default: LLC Velmar)."),
                                          QStringLiteral("name"));
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("Model the meter reports (default: Z43M.10-GK)."),
                                   QStringLiteral("model"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version the meter reports (default: 2.2.0)."),
                                      QStringLiteral("version"));
    // --serial already names the serial device.
    const QCommandLineOption serialNumber(QStringLiteral("serial-number"),
                                          QStringLiteral("Serial number the meter reports (default: 00012345)."),
                                          QStringLiteral("number"));
    parser.addOptions({port, serial, baud, server, size, client, maxTx, maxRx, windowTx, windowRx, reply, password,
                       secret, maxPdu, verbose, manufacturer, model, firmware, serialNumber});
    // Prints the help or reports an unknown option and exits the process by itself, so the code
    // below sees only options that parsed.
    parser.process(app);

    SimMeter::Settings settings;
    const QStringList address = parser.value(server).split(QLatin1Char('/'));
    // value is scratch space shared by the checks below, including those inside addClients. Each
    // result must be copied out before the next toNumber call replaces it.
    int upper = 0, lower = 0, value = 0;
    // An address byte carries 7 bits, so two bytes per half reach at most 16383. The default 1/17
    // gives upper 1 and lower 17; a text without a slash, or with two, fails the size test.
    if (address.size() != 2 || !toNumber(address[0], 16383, upper) || !toNumber(address[1], 16383, lower))
        return fail(QStringLiteral("bad --server-address, expected upper/lower (0 to 16383 each)"));
    settings.serverUpper = static_cast<quint16>(upper);
    settings.serverLower = static_cast<quint16>(lower);
    // HDLC addresses take 1, 2 or 4 bytes, so 3 is refused although it lies in the range; 0 passes
    // and leaves the choice of size open.
    if (!toNumber(parser.value(size), 4, value) || value == 3)
        return fail(QStringLiteral("bad --address-size, expected 0, 1, 2 or 4"));
    settings.addressSize = value;
    // A client address is a single byte with 7 usable bits, hence 127. Without the option the loop
    // does not run and the list stays empty.
    for (const QString& text : parser.values(client)) {
        if (!toNumber(text, 127, value))
            return fail(QStringLiteral("bad --client-address %1, expected 0 to 127").arg(text));
        settings.clients.append(static_cast<quint8>(value));
    }
    if (!toNumber(parser.value(maxTx), 2030, value) || value == 0)
        return fail(QStringLiteral("bad --max-info-tx, expected 1 to 2030"));
    settings.maxInfoTransmit = static_cast<quint16>(value);
    if (!toNumber(parser.value(maxRx), 65535, value) || value == 0)
        return fail(QStringLiteral("bad --max-info-rx, expected 1 to 65535"));
    settings.maxInfoReceive = static_cast<quint16>(value);
    // HDLC numbers frames modulo 8, so at most 7 can be outstanding. toNumber lets 0 through,
    // which would allow no frame at all, so it is refused here.
    if (!toNumber(parser.value(windowTx), 7, value) || value == 0)
        return fail(QStringLiteral("bad --window-tx, expected 1 to 7"));
    settings.windowTransmit = static_cast<quint8>(value);
    if (!toNumber(parser.value(windowRx), 7, value) || value == 0)
        return fail(QStringLiteral("bad --window-rx, expected 1 to 7"));
    settings.windowReceive = static_cast<quint8>(value);

    // Declared before the meter, which is given a pointer to it: locals are destroyed in reverse
    // order, so the server outlives the meter.
    SimDlmsServer dlms;
    dlms.setClient(32, SimDlmsServer::LowLevel, "123456");
    dlms.setClient(48, SimDlmsServer::HighLevel, "1234567890123456");
    dlms.setClient(64, SimDlmsServer::HighLevel, "6543210987654321");
    // Splits each text at the first equals sign, so the key may itself contain one: 5=a=b gives
    // client 5 the key a=b. Returns false at the first bad entry; the ones before it are already
    // set, which does not matter because main then exits.
    const auto addClients = [&](const QCommandLineOption& option, SimDlmsServer::Mechanism mechanism) {
        for (const QString& text : parser.values(option)) {
            const int equals = text.indexOf(QLatin1Char('='));
            if (equals < 0 || !toNumber(text.left(equals), 127, value))
                return false;
            const QByteArray key = text.mid(equals + 1).toUtf8();
            // Counted in bytes after the UTF-8 conversion, so a secret with 16 characters outside
            // ASCII is too long. Low-level passwords may have any length, even none.
            if (mechanism == SimDlmsServer::HighLevel && key.size() != 16)
                return false;
            dlms.setClient(static_cast<quint8>(value), mechanism, key);
        }
        return true;
    };
    if (!addClients(password, SimDlmsServer::LowLevel))
        return fail(QStringLiteral("bad --password, expected client=password"));
    if (!addClients(secret, SimDlmsServer::HighLevel))
        return fail(QStringLiteral("bad --secret, expected client=secret with a secret of 16 bytes"));
    if (!toNumber(parser.value(maxPdu), 65535, value) || value < 12)
        return fail(QStringLiteral("bad --max-pdu, expected 12 to 65535"));
    SimDlmsServer::Settings dlmsSettings;
    dlmsSettings.maxReceivePduSize = static_cast<quint16>(value);
    dlms.setSettings(dlmsSettings);
    // Goes before the identity loop, so that the values given on the command line are written over
    // the defaults and not the reverse.
    SimDefaultMeter::addObjects(dlms);
    const QPair<const QCommandLineOption*, DLMS::Obis> identity[] = {
        {&manufacturer, SimDlmsServer::manufacturerName},
        {&model, SimDlmsServer::modelName},
        {&firmware, SimDlmsServer::firmwareName},
        {&serialNumber, SimDlmsServer::serialNumberName},
    };
    for (const auto& item : identity) {
        // These options have no default value of their own, so writing an unset one would blank
        // the string; skipping it keeps what the objects were created with.
        if (parser.isSet(*item.first))
            dlms.setValue(item.second, 2, DLMS::Variant(parser.value(*item.first)));
    }

    SimMeter meter;
    meter.setSettings(settings);
    attachDlmsServer(&meter, &dlms);
    if (parser.isSet(reply)) {
        const QByteArray hex = parser.value(reply).toLatin1();
        const QByteArray bytes = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hex digits instead of failing, so the result is
        // turned back and compared. 7EA0 passes in either case; "7e a0" loses its space and 7ea
        // comes back as 07ea, so both are refused.
        if (bytes.toHex() != hex.toLower())
            return fail(QStringLiteral("bad --reply, expected hexadecimal bytes"));
        meter.setCannedReply(bytes);
    }
    // Connected before the transport opens, so the first frame is printed too. The arrows are seen
    // from the meter: "<-" came in, "->" went out.
    if (parser.isSet(verbose)) {
        QObject::connect(&meter, &SimMeter::frameReceived, [](const QByteArray& bytes) {
            std::printf("<- %s\n", bytes.toHex(' ').toUpper().constData());
            std::fflush(stdout);
        });
        QObject::connect(&meter, &SimMeter::frameSent, [](const QByteArray& bytes) {
            std::printf("-> %s\n", bytes.toHex(' ').toUpper().constData());
            std::fflush(stdout);
        });
    }

    // Serial wins when both transports are named, and --port is then not even checked.
    if (parser.isSet(serial)) {
        if (!toNumber(parser.value(baud), 4000000, value) || value == 0)
            return fail(QStringLiteral("bad --baud"));
        if (!meter.openSerial(parser.value(serial), value))
            return fail(QStringLiteral("cannot open %1").arg(parser.value(serial)));
        std::printf("serving on %s\n", qPrintable(parser.value(serial)));
    } else {
        if (!toNumber(parser.value(port), 65535, value))
            return fail(QStringLiteral("bad --port, expected 0 to 65535"));
        if (!meter.listen(static_cast<quint16>(value)))
            return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(value));
        // Prints the port from the meter, not the one asked for: with --port 0 the system picks a
        // free one, and this line is how the user learns it.
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(meter.port()));
    }
    // Output to a pipe is buffered, and exec blocks from here on; without the flush a script
    // waiting for the port would not see it.
    std::fflush(stdout);
    return app.exec();
}
