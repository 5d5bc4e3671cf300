// Sends a firmware image (64 KiB by default) to the simulated meter and
// prints what it took. The application core runs in its worker thread, the
// meter in this one over TCP loopback, without delays.
//
//   bench_image_transfer [--mode proxy|editor] [--size BYTES] [--block BYTES]
//                        [--pdu BYTES] [--info BYTES]
//
// proxy:  the image transfer proxy's waiting calls, as the firmware page's
//         Download makes them: unlock, initiate, every block, blocks status,
//         verify.
// editor: the firmware page itself (offscreen): initiate and verify through
//         the proxy, the blocks by the page's Transfer, which reads the block
//         size and status and sends every missing block.
// --pdu is the client's APDU size (default 1024), --info the HDLC information
// field length of both ends (default 128). The CPU time is the process's:
// client and simulated meter together.
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsImageTransfer.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "EditorImageTransfer.h"
#include "MeterConnection.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

const DLMS::Obis ImageName(QStringLiteral("0.0.44.0.0.255"));
const QByteArray Key("BENCHKEY");

int fail(const char* what)
{
    std::fprintf(stderr, "bench_image_transfer: %s\n", what);
    return 1;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Dictionary::Object description()
{
    QMap<quint16, Dictionary::Attribute> attributes;
    for (quint8 a = 1; a <= 11; ++a) {
        Dictionary::Attribute attribute;
        attribute.number = a;
        attribute.access = 1;
        attributes.insert(a, attribute);
    }
    QMap<quint16, Dictionary::Method> methods;
    for (quint8 m = 1; m <= 7; ++m) {
        Dictionary::Method method;
        method.number = m;
        method.access = 1;
        methods.insert(m, method);
    }
    return Dictionary::Object(ImageName, 18, 0, attributes, methods);
}

bool waitFor(const std::function<bool()>& condition, int ms = 60000)
{
    return MeterConnection::waitFor(condition, ms);
}

QPushButton* pageButton(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QCommandLineParser parser;
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("proxy or editor."),
                                        QStringLiteral("mode"), QStringLiteral("proxy"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Image size."), QStringLiteral("bytes"),
                                        QStringLiteral("65536"));
    const QCommandLineOption blockOption(QStringLiteral("block"), QStringLiteral("Block size."),
                                         QStringLiteral("bytes"), QStringLiteral("200"));
    const QCommandLineOption pduOption(QStringLiteral("pdu"), QStringLiteral("Client APDU size."),
                                       QStringLiteral("bytes"), QStringLiteral("1024"));
    const QCommandLineOption infoOption(QStringLiteral("info"), QStringLiteral("HDLC information field length."),
                                        QStringLiteral("bytes"), QStringLiteral("128"));
    parser.addOptions({modeOption, sizeOption, blockOption, pduOption, infoOption});
    parser.addHelpOption();
    parser.process(app);
    const QString mode = parser.value(modeOption);
    const int size = parser.value(sizeOption).toInt();
    const int block = parser.value(blockOption).toInt();
    const int pdu = parser.value(pduOption).toInt();
    const int info = parser.value(infoOption).toInt();
    if ((mode != QLatin1String("proxy") && mode != QLatin1String("editor")) || size <= 0 || block <= 0
        || block > 4096 || pdu < 64 || pdu > 0xFFFF || info < 32 || info > 2030)
        return fail("bad option");
    const bool editorPath = mode == QLatin1String("editor");

    // The settings and the log file of the page go to a directory of their own.
    QTemporaryDir directory;
    if (!directory.isValid() || !QDir::setCurrent(directory.path()))
        return fail("no working directory");

    MeterConnection connection;
    if (!connection.isValid())
        return fail("the meter does not listen");
    SimMeter::Settings link = connection.meter.settings();
    link.maxInfoTransmit = link.maxInfoReceive = quint16(info);
    connection.meter.setSettings(link);
    SimDlmsServer::Settings server = connection.server.settings();
    // A whole block fits one request.
    server.maxReceivePduSize = quint16(qMax(pdu, block + 64));
    connection.server.setSettings(server);
    connection.linkParameters.maxInfoLengthTransmit = connection.linkParameters.maxInfoLengthReceive = quint16(info);
    connection.associationSettings.maxPduSize = quint16(pdu);
    // The page's path is another maker's meter: no key, Transfer shown.
    if (editorPath)
        connection.server.setValue(SimDlmsServer::manufacturerName, 2, DLMS::Variant(QStringLiteral("Bench Meters")));
    const QSharedPointer<SimObjects::ImageTransferState> state =
        SimObjects::addImageTransfer(connection.server, ImageName, quint32(block), editorPath ? QByteArray() : Key);
    if (!connection.identify())
        return fail("the association does not open");

    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + 7) & 0xFF);
    const quint32 blocks = quint32((size + block - 1) / block);

    DlmsImageTransfer transfer(DlmsObject(description(), connection.core));
    DlmsImageTransferQuarnExtend extend(DlmsObject(description(), connection.core));
    Dictionary::DictionaryCollection collection;
    collection.insertObject(description());
    std::unique_ptr<EditorImageTransfer> page;
    TestSupport::ModalAnswerer answerer;
    if (editorPath) {
        connection.core->dictionaryHelper()->setCollection(&collection);
        connection.core->setReady(true);
        QCoreApplication::processEvents();
        page = std::make_unique<EditorImageTransfer>(connection.core, DLMS::Obis());
        pageButton(page.get(), "pushButtonRead")->click();
        if (!waitFor([&] { return pageButton(page.get(), "pushButtonSelect")->isEnabled(); }))
            return fail("the page does not read");
        QFile file(QStringLiteral("image.bin"));
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != size)
            return fail("the image file cannot be written");
        file.close();
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("image.bin")));
        pageButton(page.get(), "pushButtonSelect")->click();
        if (page->image() != image)
            return fail("the page did not load the image");
    }

    connection.clearRecords();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    if (!editorPath && !extend.authenticate(QString::fromLatin1(Key), false))
        return fail("authentication refused");
    if (!transfer.imageTransferInitiate({QByteArray("bench"), quint32(size)}, false))
        return fail("initiate refused");
    if (editorPath) {
        // The page learns the new status, then sends the blocks.
        pageButton(page.get(), "pushButtonRead")->click();
        if (!waitFor([&] { return pageButton(page.get(), "pushButtonTransfer")->isEnabled(); }))
            return fail("Transfer stays disabled");
        pageButton(page.get(), "pushButtonTransfer")->click();
        if (page->isRunning())
            return fail("the block transfer did not end");
    } else {
        for (quint32 n = 0; n < blocks; ++n) {
            if (!transfer.imageBlockTransfer({n, image.mid(int(n) * block, block)}, false))
                return fail("a block was refused");
        }
        bool ok = true;
        const QBitArray status = transfer.readBlocksStatus(&ok);
        if (!ok || status.count(true) != int(blocks))
            return fail("blocks missing");
    }
    if (!transfer.imageVerify(0, false))
        return fail("verify failed");
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    // The transport's signals reach this thread queued.
    QCoreApplication::processEvents();
    if (state->image != image)
        return fail("the meter holds other bytes");
    if (editorPath)
        connection.core->dictionaryHelper()->setCollection(nullptr);

    std::printf("%s path: image %d bytes in %u blocks of %d, APDU size %d, HDLC information field %d\n",
                qPrintable(mode), size, blocks, block, pdu, info);
    std::printf("wall time          %.3f s, %.0f blocks/s, %.1f KiB/s\n", seconds, blocks / seconds,
                size / 1024.0 / seconds);
    std::printf("CPU time           %.3f s (user + system, client and meter)\n", cpu);
    std::printf("frames client->meter %d, meter->client %d\n", connection.framesTransmitted,
                connection.framesReceived);
    std::printf("bytes  client->meter %d, meter->client %d\n", connection.bytesTransmitted,
                connection.bytesReceived);
    return 0;
}
