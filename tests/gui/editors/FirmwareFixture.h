#pragma once

#include "EditorMeter.h"
#include "SimObjects.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

class EditorImageTransfer;
class QLineEdit;
class QPushButton;

// The firmware page against a meter with an image transfer object: the
// maker's (with its key and extension) or another maker's, images in both
// header layouts, and the answers to the page's dialogs.
namespace Firmware {

extern const DLMS::Obis imageName; // 0.0.44.0.0.255
extern const QByteArray key;
constexpr quint32 blockSize = 64;
extern const QString otherMaker;

// A maker's image of the given size: the header at 0 with a matching CRC
// (from firmware 2.0.0), or at 0x1000 (before it); project version 261.
// Another seed gives other bytes, and so another checksum.
QByteArray newLayoutImage(int size, quint32 type = 3, int seed = 0);
QByteArray oldLayoutImage(int size, quint8 type = 2);
// The 17-byte record such a header gives.
QByteArray newLayoutIdentifier(const QByteArray& image);

// Written into the working directory; the absolute path.
QString writeFile(const QString& name, const QByteArray& bytes);

TestSupport::ModalAnswerer::Answer chooseFile(const QString& path);
TestSupport::ModalAnswerer::Answer password(const QString& text);

struct Meter {
    std::unique_ptr<EditorMeter> meter;
    QSharedPointer<SimObjects::ImageTransferState> state;

    // The meter with the image transfer, connected, in the given start mode;
    // beforeConnect makes what the main window has before any connection.
    bool start(const QString& maker, const QString& firmware, int startMode = 1,
               const std::function<void(DlmsApp::Core*)>& beforeConnect = nullptr);
    EditorMeter& m() { return *meter; }
    // "ACTION n <value>" and, with gets, "GET n" of the image transfer object.
    QStringList log(bool gets = false) const;
    QStringList actions(quint8 method) const;
    // Time-outs short enough for a meter that falls silent, long against
    // the simulated meter's answers.
    void shortenTimeouts();
};

QPushButton* button(QWidget* page, const char* name);
QLineEdit* lineEdit(QWidget* page, const char* name);
// Read, then waits until the page's buttons have been decided.
bool readAll(EditorImageTransfer& page);
// Select with the file chosen in the dialog, and OK to the warning that
// refuses it; true once the dialog was answered.
bool select(EditorImageTransfer& page, EditorMeter& meter, const QString& path, bool refused = false);
// Clicks and waits until the procedure it started has ended.
bool runToEnd(EditorImageTransfer& page, const char* buttonName, int ms = 60000);

} // namespace Firmware
