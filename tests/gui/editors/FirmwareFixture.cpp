/*
 * Builds firmware images in two header layouts, starts a meter that holds an image transfer
 * object, and drives the firmware page through its buttons. The images are a repeatable byte
 * pattern with header fields written over it, little-endian. Answers to dialogs are handed to the
 * meter's ModalAnswerer before the click that opens them, because such a click returns only after
 * the dialog has closed.
 */
#include "FirmwareFixture.h"

#include "AppSettings.h"
#include "ByteStream.h"
#include "EditorImageTransfer.h"
#include "HdlcCore.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

namespace Firmware {

const DLMS::Obis imageName(QStringLiteral("0.0.44.0.0.255"));
const QByteArray key("FW-KEY-42");
const QString otherMaker = QStringLiteral("Other Meters Ltd");

namespace {

void putU32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray pattern(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    // With seed 0 the bytes begin 07, 8A, 0D. Only the low byte counts, so seeds 256 apart give
    // the same image.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7 + seed) & 0xFF);
    return bytes;
}

} // namespace

QByteArray newLayoutImage(int size, quint32 type, int seed)
{
    QByteArray image = pattern(size, seed);
    putU32(image, 0x00, quint32(size));
    putU32(image, 0x18, 261);
    putU32(image, 0x1C, 0x01020304);
    putU32(image, 0x20, type);
    // The checksum covers what follows the 0x28-byte header, 960 bytes of a 1000-byte image, so
    // the header fields do not affect it. The size must be above 0x28.
    putU32(image, 0x04, DLMS::crc32(image.constData() + 0x28, size - 0x28));
    return image;
}

QByteArray oldLayoutImage(int size, quint8 type)
{
    QByteArray image = pattern(size);
    // The last field written is at 0x1059, so the image needs at least 0x105A (4186) bytes. This
    // layout gets no checksum.
    putU32(image, 0x1000, quint32(size));
    putU32(image, 0x1050, 262);
    putU32(image, 0x1054, 0x0A0B0C0D);
    image[0x1059] = char(type);
    return image;
}

QByteArray newLayoutIdentifier(const QByteArray& image)
{
    // The type's low byte comes first, then size, checksum, and the field at 0x1C ahead of the one
    // at 0x18. The fields are copied as they lie, little-endian: type 3 and size 1000 begin 03 E8
    // 03 00 00.
    QByteArray record(1, image[0x20]);
    record += image.mid(0x00, 4) + image.mid(0x04, 4) + image.mid(0x1C, 4) + image.mid(0x18, 4);
    return record;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return QDir::current().absoluteFilePath(name);
}

TestSupport::ModalAnswerer::Answer chooseFile(const QString& path)
{
    return TestSupport::ModalAnswerer::saveAs(path);
}

TestSupport::ModalAnswerer::Answer password(const QString& text)
{
    return [text](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("pushButtonOk"));
        // Closed rather than left open, since a modal dialog without an answer would hold up the
        // test.
        if (!edit || !ok) {
            modal->close();
            return;
        }
        edit->setText(text);
        ok->click();
    };
}

bool Meter::start(const QString& maker, const QString& firmware, int startMode,
                  const std::function<void(DlmsApp::Core*)>& beforeConnect)
{
    meter = std::make_unique<EditorMeter>(maker, firmware);
    if (!meter->isValid())
        return false;
    AppSettings::instance()->setStartModeForTests(startMode);
    const bool makers = maker == QLatin1String(EditorMeter::maker);
    // Added before connect(), which builds the collection from the object list the meter reports
    // at that moment.
    state = SimObjects::addImageTransfer(meter->server(), imageName, blockSize, makers ? key : QByteArray());
    if (beforeConnect)
        beforeConnect(meter->core());
    return meter->connect();
}

void Meter::shortenTimeouts()
{
    const QSharedPointer<HDLC::Core> hdlc = meter->core()->hdlc();
    // Runs in the thread of the HDLC core and returns once the time-outs are set. Calling this
    // from that same thread would deadlock.
    QMetaObject::invokeMethod(hdlc.data(), [hdlc] {
        HDLC::Timeouts timeouts;
        timeouts.responseTimeout = 1000;
        timeouts.readNotReadyTimeout = 1000;
        hdlc->setTimeouts(timeouts);
    }, Qt::BlockingQueuedConnection);
}

QStringList Meter::log(bool gets) const
{
    return meter->log(imageName, gets);
}

QStringList Meter::actions(quint8 method) const
{
    // The space after the number keeps method 1 from matching "ACTION 10".
    return log().filter(QRegularExpression(QStringLiteral("^ACTION %1 ").arg(method)));
}

QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

QLineEdit* lineEdit(QWidget* page, const char* name)
{
    return page->findChild<QLineEdit*>(QString::fromLatin1(name));
}

bool readAll(EditorImageTransfer& page)
{
    QPushButton* read = button(&page, "pushButtonRead");
    if (!read->isEnabled())
        return false;
    read->click();
    // Select is enabled once both proxies have reported their last answer.
    return editorWait([&] { return button(&page, "pushButtonSelect")->isEnabled(); });
}

bool select(EditorImageTransfer& page, EditorMeter& meter, const QString& path, bool refused)
{
    // Boxes seen earlier stay in the list, so only growth past this count shows that the click
    // opened one.
    const int before = meter.boxes.seen().size();
    meter.boxes.expect(chooseFile(path));
    if (refused)
        meter.boxes.expect(TestSupport::ModalAnswerer::clickOk());
    button(&page, "pushButtonSelect")->click();
    return meter.boxes.seen().size() > before;
}

bool runToEnd(EditorImageTransfer& page, const char* buttonName, int ms)
{
    QPushButton* start = button(&page, buttonName);
    if (!start->isEnabled())
        return false;
    // The run waits inside the click: the click returns when it has ended.
    start->click();
    return editorWait([&] { return !page.isRunning(); }, ms);
}

} // namespace Firmware
