#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QVector>

#include <functional>

class SimDlmsServer;
class SimMeter;

// Builders of COSEM objects for the simulated meter, with realistic values
// and access, for the tests of the object proxies.
namespace SimObjects {

// Data objects 0.0.96.128.N.255 holding one value of every value type,
// readable and writable; returns each name with its value.
QVector<QPair<DLMS::Obis, DLMS::Variant>> addValueTypes(SimDlmsServer& server);

// A register (class 3): value read-write, scaler-unit read-only.
void addRegister(SimDlmsServer& server, const DLMS::Obis& name, const DLMS::Variant& value, qint8 scaler,
                 quint8 unit);

// A clock (class 8) at 2026-12-13 12:00:00, UTC+3 (deviation -180), daylight
// saving from the last Sunday of March to that of October; attributes 2, 3,
// 5 to 8 writable. Methods 1 to 4 and 6 (shift time by a long of seconds).
extern const DLMS::DateTime clockTime;
void addClock(SimDlmsServer& server, const DLMS::Obis& name);

// A profile (class 7, version 1) whose object list stops at attribute 7:
// entries in use at 6, profile entries at 7, no sort object.
void addShortProfile(SimDlmsServer& server, const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                     const QVector<QVector<DLMS::Variant>>& rows);

// A disconnect control (class 70), connected, mode 1 (writable); method 1
// opens the relay (attribute 2 false, 3 disconnected), method 2 closes it.
void addDisconnectControl(SimDlmsServer& server, const DLMS::Obis& name);

// The association's secret (attribute 7, read-only) and method 2, which
// replaces it with an octet-string argument. With a client address, that
// client associates at the low level with the secret as its password, and
// method 2 replaces the password too.
void addAssociationSecret(SimDlmsServer& server, const QByteArray& secret, quint8 lowLevelClient = 0);

// The image transfer (class 18) as a state machine. Method 1 (initiate)
// takes the identifier and size and clears the transferred-blocks bits (bit
// n = block n); method 2 sets the bit of its block and refuses a block past
// the image or one of the wrong length; method 3 (verify) fails while a
// block is missing; method 4 (activate) succeeds only after a verify. With
// a key, the maker's extension is served too: attributes 8-11 (firmware
// records, last switch, bootloader version 2.1.15), methods 5 and 6, and
// method 7, which accepts only that key; methods 1 and 2 are refused and
// attribute 5 reads false until it has, and an initiate with a 17-byte
// identifier makes it the loaded firmware (attribute 8). The status
// (attribute 6) follows the standard: 1 initiated, 3 verified, 4 verify
// failed, 6 activated.
struct ImageTransferState {
    quint32 blockSize = 0;
    QByteArray identifier;
    quint32 imageSize = 0;
    QByteArray image; // the blocks received, in place
    bool authenticated = false;
    bool verified = false;
    int activations = 0;
    int restarts = 0;
    bool maker = false;
    // Scripted faults by block number (-1: none): the block is refused once;
    // linkFault runs once the block is stored (see silenceAfterBlock).
    qint64 refuseBlockOnce = -1;
    qint64 linkFaultAfterBlock = -1;
    std::function<void()> linkFault;
    // Runs once, the next time that method (1 to 4) is handled: after what
    // it did, before its answer goes out (see closeBeforeAnswer).
    QMap<quint8, std::function<void()>> beforeAnswer;
};
QSharedPointer<ImageTransferState> addImageTransfer(SimDlmsServer& server, const DLMS::Obis& name, quint32 blockSize,
                                                    const QByteArray& makerKey = QByteArray());
// Once the block is stored and answered, the meter answers nothing more
// (SimMeter::setSilent), or closes the connection.
void silenceAfterBlock(ImageTransferState& state, SimMeter& meter, quint32 block);
void closeAfterBlock(ImageTransferState& state, SimMeter& meter, quint32 block);
// The meter does what the method asks, and the connection ends before its answer.
void closeBeforeAnswer(ImageTransferState& state, SimMeter& meter, quint8 method);
extern const QByteArray currentFirmwareRecord; // 17 bytes, type 2, size 4096, checksum 200, version 261

// A push setup (class 40) of version 0 (attributes 2-7) or 1 (2-13), every
// attribute writable, methods 1 and 2. Version 1 holds restrictions by date
// and by entry, columns, and system titles and key data with zero and
// non-UTF-8 bytes; its destination is not UTF-8 either.
void addPushSetup(SimDlmsServer& server, const DLMS::Obis& name, quint8 version);

} // namespace SimObjects
