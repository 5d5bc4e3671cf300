// Sends a firmware image (64 KiB by default) to the simulated meter through
// the image transfer proxy's waiting calls, as the firmware editor does:
// unlock, initiate, every block, blocks status, verify. The application core
// runs in its worker thread, the meter in this one over TCP loopback.
//
//   bench_image_transfer [--size BYTES] [--block BYTES]
#include "DlmsImageTransfer.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "MeterConnection.h"
#include "SimObjects.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

namespace {

const DLMS::Obis ImageName(QStringLiteral("0.0.44.0.0.255"));
const QByteArray Key("BENCHKEY");

int fail(const char* what)
{
    std::fprintf(stderr, "bench_image_transfer: %s\n", what);
    return 1;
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QCommandLineParser parser;
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Image size."), QStringLiteral("bytes"),
                                        QStringLiteral("65536"));
    const QCommandLineOption blockOption(QStringLiteral("block"), QStringLiteral("Block size."),
                                         QStringLiteral("bytes"), QStringLiteral("200"));
    parser.addOptions({sizeOption, blockOption});
    parser.addHelpOption();
    parser.process(app);
    const int size = parser.value(sizeOption).toInt();
    const int block = parser.value(blockOption).toInt();
    if (size <= 0 || block <= 0 || block > 4096)
        return fail("bad option");

    MeterConnection connection;
    if (!connection.isValid())
        return fail("the meter does not listen");
    const QSharedPointer<SimObjects::ImageTransferState> state =
        SimObjects::addImageTransfer(connection.server, ImageName, quint32(block), Key);
    if (!connection.identify())
        return fail("the association does not open");

    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + 7) & 0xFF);

    DlmsImageTransfer transfer(DlmsObject(description(), connection.core));
    DlmsImageTransferQuarnExtend extend(DlmsObject(description(), connection.core));
    QElapsedTimer wall;
    wall.start();
    if (!extend.authenticate(QString::fromLatin1(Key), false))
        return fail("authentication refused");
    if (!transfer.imageTransferInitiate({QByteArray("bench"), quint32(size)}, false))
        return fail("initiate refused");
    const quint32 blocks = quint32((size + block - 1) / block);
    for (quint32 n = 0; n < blocks; ++n) {
        if (!transfer.imageBlockTransfer({n, image.mid(int(n) * block, block)}, false))
            return fail("a block was refused");
    }
    bool ok = true;
    const QBitArray status = transfer.readBlocksStatus(&ok);
    if (!ok || status.count(true) != int(blocks))
        return fail("blocks missing");
    if (!transfer.imageVerify(0, false))
        return fail("verify failed");
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (state->image != image)
        return fail("the meter holds other bytes");
    std::printf("image %d bytes in %u blocks of %d: %.3f s wall, %.0f blocks/s, %.1f KiB/s\n", size, blocks, block,
                seconds, blocks / seconds, size / 1024.0 / seconds);
    return 0;
}
