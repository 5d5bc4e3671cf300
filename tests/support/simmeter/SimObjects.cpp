/*
 * Builds the objects of a simulated meter on a SimDlmsServer: plain data of many types, register,
 * clock, profile, disconnect control, association secret, image transfer and push setup. Builders
 * store the starting attribute values and, where a method has an effect, attach a handler that
 * changes them later. Those handlers may keep a reference to the server, so it must outlive them.
 * The image transfer also shares an ImageTransferState with the caller, through which the helpers
 * after it schedule refusals of service at a chosen block or method.
 */
#include "SimObjects.h"

#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QBitArray>

namespace SimObjects {

namespace {

// The flag separates a structure from an array, which is what the same vector gives without it.
DLMS::Variant structure(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

// Date-times travel as octet strings of their encoded bytes, the form that the clock's handler
// turns back with toCosemDateTime.
DLMS::Variant dateTimeValue(const DLMS::DateTime& time)
{
    QByteArray bytes;
    DLMS::writeDateTime(bytes, time);
    return DLMS::Variant(bytes);
}

DLMS::DateTime makeClockTime()
{
    // The deviation of -180 minutes means local time is three hours ahead of UTC, so 12:00 here is
    // 09:00 UTC.
    return DLMS::Variant(quint16(2026), quint8(12), quint8(13), quint8(12), quint8(0), quint8(0), quint8(0),
                         qint16(-180), quint8(0))
        .toCosemDateTime();
}

// Any year, the last Sunday of the month, 03:00.
DLMS::Variant lastSunday(quint8 month)
{
    QByteArray bytes = QByteArray::fromHex("FFFF00FE0703000000800000");
    // The month follows the two year bytes; the template holds 0 there until this line fills it,
    // with 3 or 10 for the clock below.
    bytes[2] = char(month);
    return DLMS::Variant(bytes);
}

} // namespace

// Set during static initialisation, whose order across source files is not fixed, so static
// initialisers elsewhere must not read it.
const DLMS::DateTime clockTime = makeClockTime();

// Adds one writable data object per value and returns the names with the values stored, in the
// same order, so a caller can compare what it reads with what was put in.
QVector<QPair<DLMS::Obis, DLMS::Variant>> addValueTypes(SimDlmsServer& server)
{
    // Ten bits do not fill whole bytes, and the last one is set, so a bit count rounded or cut to
    // a multiple of 8 would show.
    QBitArray bits(10);
    bits.setBit(0);
    bits.setBit(9);
    // The numbers need their full width and sign: 60000 does not fit a signed 16-bit type,
    // 4000000000 not a signed 32-bit one, and 9000000000 not any 32-bit one.
    const QVector<DLMS::Variant> values = {
        DLMS::Variant(),
        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(1)), DLMS::Variant(quint16(2))}),
        structure({DLMS::Variant(true), DLMS::Variant(QStringLiteral("x"))}),
        DLMS::Variant(true),
        DLMS::Variant(bits),
        DLMS::Variant(qint32(-100000)),
        DLMS::Variant(quint32(4000000000u)),
        DLMS::Variant(QByteArray::fromHex("00FF10")),
        DLMS::Variant(QStringLiteral("visible")),
        DLMS::Variant(qint8(-5)),
        DLMS::Variant(qint16(-300)),
        DLMS::Variant(quint8(200)),
        DLMS::Variant(quint16(60000)),
        DLMS::Variant(qint64(-5000000000ll)),
        DLMS::Variant(quint64(9000000000ull)),
        DLMS::Variant(quint8(3), true),
        dateTimeValue(clockTime),
    };
    QVector<QPair<DLMS::Obis, DLMS::Variant>> objects;
    for (int i = 0; i < values.size(); ++i) {
        // The position becomes the fifth field of the name: the null value is 0.0.96.128.0.255 and
        // the date-time, at index 16, is 0.0.96.128.16.255. Inserting a value in the middle
        // renames those after it.
        const DLMS::Obis name(QStringLiteral("0.0.96.128.%1.255").arg(i));
        server.addData(name, values.at(i), SimDlmsServer::ReadWrite);
        objects << qMakePair(name, values.at(i));
    }
    return objects;
}

// The value is stored unscaled; the scaler is a power of ten for the reader to apply, so 12345
// with scaler -1 stands for 1234.5 of the unit.
void addRegister(SimDlmsServer& server, const DLMS::Obis& name, const DLMS::Variant& value, qint8 scaler,
                 quint8 unit)
{
    server.addObject(3, name);
    server.setAttribute(name, 2, value, SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, structure({DLMS::Variant(scaler), DLMS::Variant(unit, true)}));
    server.setMethod(name, 1); // reset
}

void addClock(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(8, name);
    server.setAttribute(name, 2, dateTimeValue(clockTime), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 3, DLMS::Variant(qint16(-180)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 4, DLMS::Variant(quint8(0)));
    server.setAttribute(name, 5, lastSunday(3), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 6, lastSunday(10), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 7, DLMS::Variant(qint8(60)), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 8, DLMS::Variant(true), SimDlmsServer::ReadWrite);
    server.setAttribute(name, 9, DLMS::Variant(quint8(1), true)); // internal crystal
    for (quint8 method : {1, 2, 3, 4})
        server.setMethod(name, method);
    server.setMethod(name, 6);
    // Shifts the clock by a signed number of seconds: -30 turns 12:00:00 into 11:59:30. The name
    // is captured by copy because the parameter is a reference that may be gone when the method is
    // called.
    server.setMethodHandler(name, 6, [&server, name](const DLMS::Variant& argument, std::optional<DLMS::Variant>*) {
        if (argument.type() != DLMS::Long)
            return quint8(250); // other reason
        // Starting from the stored value makes repeated shifts add up and respects a time written
        // by a client.
        const DLMS::DateTime now = server.value(name, 2).toCosemDateTime();
        DLMS::DateTime shifted(now.toQDateTime().addSecs(argument.toInt64()));
        // A QDateTime carries no clock status, so this and the deviation are copied back from the
        // old time; the shift then changes only the time itself.
        shifted.deviation = now.deviation;
        shifted.clockStatus = now.clockStatus;
        server.setValue(name, 2, dateTimeValue(shifted));
        return quint8(0);
    });
}

// Rows become structures and columns become capture definitions. Values in a row must follow the
// order of the columns, as nothing here matches the two.
void addShortProfile(SimDlmsServer& server, const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                     const QVector<QVector<DLMS::Variant>>& rows)
{
    server.addObject(7, name, 1);
    QVector<DLMS::Variant> buffer;
    for (const QVector<DLMS::Variant>& row : rows)
        buffer << structure(row);
    QVector<DLMS::Variant> captures;
    // The closing 0 is the data index and means the whole attribute is captured.
    for (const DLMS::CaptureObject& column : columns)
        captures << structure({DLMS::Variant(column.classId), DLMS::Variant(column.logicalName),
                               DLMS::Variant(qint8(column.attributeIndex)), DLMS::Variant(quint16(0))});
    server.setAttribute(name, 2, DLMS::Variant(buffer));
    // Selector 1 reads by range and selector 2 by entry.
    server.setSelectors(name, 2, {1, 2});
    server.setAttribute(name, 3, DLMS::Variant(captures));
    server.setAttribute(name, 4, DLMS::Variant(quint32(900)));
    server.setAttribute(name, 5, DLMS::Variant(quint8(1), true));
    // Counted once from the rows given, so three rows make 3; a later change of the buffer has to
    // update it too. The next attribute is the capacity, not the fill.
    server.setAttribute(name, 6, DLMS::Variant(quint32(rows.size())));
    server.setAttribute(name, 7, DLMS::Variant(quint32(1000)));
    server.setMethod(name, 1);
    server.setMethod(name, 2);
}

void addDisconnectControl(SimDlmsServer& server, const DLMS::Obis& name)
{
    server.addObject(70, name);
    server.setAttribute(name, 2, DLMS::Variant(true));
    server.setAttribute(name, 3, DLMS::Variant(quint8(1), true));
    server.setAttribute(name, 4, DLMS::Variant(quint8(1), true), SimDlmsServer::ReadWrite);
    for (quint8 method : {1, 2}) {
        server.setMethod(name, method);
        // One handler body serves both methods, with the method number captured by value for each
        // pass of the loop. Method 2 sets the output to true and the state to 1, method 1 sets
        // false and 0, so attributes 2 and 3 stay in step.
        server.setMethodHandler(name, method,
                                [&server, name, method](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                                    const bool connect = method == 2;
                                    server.setValue(name, 2, DLMS::Variant(connect));
                                    server.setValue(name, 3, DLMS::Variant(quint8(connect ? 1 : 0), true));
                                    return quint8(0);
                                });
    }
}

// Works on the association object, which is not added here. A lowLevelClient of 0 means that no
// client is registered with the secret; the attribute and method 2 are set up all the same.
void addAssociationSecret(SimDlmsServer& server, const QByteArray& secret, quint8 lowLevelClient)
{
    const DLMS::Obis& name = SimDlmsServer::associationName;
    server.setAttribute(name, 7, DLMS::Variant(secret));
    server.setMethod(name, 2);
    if (lowLevelClient)
        server.setClient(lowLevelClient, SimDlmsServer::LowLevel, secret);
    server.setMethodHandler(name, 2, [&server, name, lowLevelClient](const DLMS::Variant& argument,
                                                                      std::optional<DLMS::Variant>*) {
        if (argument.type() != DLMS::OctetString)
            return quint8(250);
        server.setValue(name, 7, argument);
        // The client's password is held apart from attribute 7, so it is registered again with the
        // new secret; otherwise the two would drift apart.
        if (lowLevelClient)
            server.setClient(lowLevelClient, SimDlmsServer::LowLevel, argument.toByteArray());
        return quint8(0);
    });
}

} // namespace SimObjects

namespace SimObjects {

// It is 17 bytes long, the length by which method 1 of the image transfer recognises a firmware
// record identifier.
const QByteArray currentFirmwareRecord = QByteArray::fromHex("0200100000c80000000000000005010000");

// Methods 1 to 4 initiate, take blocks, verify and activate, and they depend on that order. An
// empty makerKey gives the plain object, open from the start; otherwise methods 1 and 2 answer 3
// until method 7 has received the key. The block size must not be 0, as block counts are divided
// by it. Handlers read the state when called, so the caller can still change it after this
// returns.
QSharedPointer<ImageTransferState> addImageTransfer(SimDlmsServer& server, const DLMS::Obis& name, quint32 blockSize,
                                                    const QByteArray& makerKey)
{
    // The standard's image_transfer_status values.
    enum : quint8 { Idle = 0, Initiated = 1, Verified = 3, VerifyFailed = 4, Activated = 6 };
    auto state = QSharedPointer<ImageTransferState>::create();
    state->blockSize = blockSize;
    state->authenticated = makerKey.isEmpty();
    server.addObject(18, name);
    server.setAttribute(name, 2, DLMS::Variant(blockSize));
    server.setAttribute(name, 3, DLMS::Variant(QBitArray()));
    server.setAttribute(name, 4, DLMS::Variant(quint32(0)));
    server.setAttribute(name, 5, DLMS::Variant(true), SimDlmsServer::ReadWrite);
    // The maker's meter keeps the transfer disabled until method 7 took the key.
    server.setReader(name, 5, [state] { return DLMS::Variant(state->authenticated); });
    server.setAttribute(name, 6, DLMS::Variant(quint8(Idle), true));
    server.setAttribute(name, 7, DLMS::Variant(QVector<DLMS::Variant>()));
    for (quint8 method = 1; method <= 4; ++method)
        server.setMethod(name, method);

    // Each method's scripted moment runs once its answer is decided.
    const auto handle = [&server, name, state](quint8 method, const SimDlmsServer::MethodHandler& handler) {
        server.setMethodHandler(name, method, [state, method, handler](const DLMS::Variant& a,
                                                                       std::optional<DLMS::Variant>* returnData) {
            // The handler runs first, so its changes are already in place when the moment fires,
            // whatever the result. Taking the entry out of the map makes it fire once; a method
            // with no entry yields an empty function and is skipped.
            const quint8 result = handler(a, returnData);
            if (const std::function<void()> moment = state->beforeAnswer.take(method))
                moment();
            return result;
        });
    };
    // Rounds up so that a short last block counts: 1000 bytes in blocks of 256 give 1255 / 256 =
    // 4. It is computed on each call because the size is known only after method 1.
    auto blockCount = [state] { return (state->imageSize + state->blockSize - 1) / state->blockSize; };
    auto bits = [&server, name] { return server.value(name, 3).toBitArray(); };

    handle(1, [&server, name, state](const DLMS::Variant& a, std::optional<DLMS::Variant>*) {
        if (!state->authenticated)
            return quint8(3);
        if (!a.isStructure(2) || !a.at(0).isOctetString() || a.at(1).type() != DLMS::DoubleLongUnsigned)
            return quint8(250);
        // From here the new transfer replaces the old one; the checks above leave the previous
        // state untouched when they refuse.
        state->identifier = a.at(0).toOctetString();
        // The maker's meter reports a firmware record identifier as the loaded firmware.
        if (state->maker && state->identifier.size() == 17)
            server.setValue(name, 8, DLMS::Variant(state->identifier));
        state->imageSize = quint32(a.at(1).toUInt64());
        // Allocated at full size, so that blocks can be written at their offsets in any order.
        state->image = QByteArray(int(state->imageSize), '\0');
        // Without this, an earlier image's verification would let method 4 activate the new one
        // before its blocks arrived.
        state->verified = false;
        const int count = int((state->imageSize + state->blockSize - 1) / state->blockSize);
        server.setValue(name, 3, DLMS::Variant(QBitArray(count)));
        server.setValue(name, 4, DLMS::Variant(quint32(0)));
        server.setValue(name, 6, DLMS::Variant(quint8(Initiated), true));
        return quint8(0);
    });
    handle(2, [&server, name, state, blockCount, bits](const DLMS::Variant& a, std::optional<DLMS::Variant>*) {
        if (!state->authenticated)
            return quint8(3);
        if (!a.isStructure(2) || a.at(0).type() != DLMS::DoubleLongUnsigned || !a.at(1).isOctetString())
            return quint8(250);
        const quint32 n = quint32(a.at(0).toUInt64());
        const QByteArray data = a.at(1).toOctetString();
        // Blocks count from 0, so four blocks accept 0 to 3. This also keeps the offset below the
        // image size, and the subtraction that follows cannot wrap.
        if (n >= blockCount())
            return quint8(250);
        // Compared as 64-bit, so that -1 can mean no block without matching a real number.
        // Clearing it first lets the repeat of the same block through, and the refused data leaves
        // image and bitmap unchanged.
        if (qint64(n) == state->refuseBlockOnce) {
            state->refuseBlockOnce = -1;
            return quint8(250);
        }
        const quint32 offset = n * state->blockSize;
        // Only the last block may be short: with 1000 bytes and blocks of 256, block 3 starts at
        // 768 and must hold exactly 232.
        const quint32 expected = qMin(state->blockSize, state->imageSize - offset);
        if (quint32(data.size()) != expected)
            return quint8(250);
        state->image.replace(int(offset), data.size(), data);
        QBitArray status = bits();
        status.setBit(int(n));
        // Finds the first block not yet received: with blocks 0, 1 and 3 present it is 2, and with
        // none missing it equals the block count.
        quint32 first = 0;
        while (first < quint32(status.size()) && status.testBit(int(first)))
            ++first;
        server.setValue(name, 3, DLMS::Variant(status));
        server.setValue(name, 4, DLMS::Variant(first));
        // Fires after the block is stored and marked, so the client can lose the link while the
        // meter already has the block. It is disarmed before the call and so happens once.
        if (qint64(n) == state->linkFaultAfterBlock && state->linkFault) {
            state->linkFaultAfterBlock = -1;
            state->linkFault();
        }
        return quint8(0);
    });
    handle(3, [&server, name, state, bits](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
        const QBitArray status = bits();
        // Verification means that every block has arrived; the content is not examined. An empty
        // bitmap fails, and a failed attempt clears an earlier success.
        state->verified = !status.isEmpty() && status.count(true) == status.size();
        server.setValue(name, 6, DLMS::Variant(quint8(state->verified ? Verified : VerifyFailed), true));
        if (!state->verified)
            return quint8(250);
        // The list of images to activate is filled only on success, with one entry of size,
        // identifier and signature.
        server.setValue(name, 7,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(
                            QVector<DLMS::Variant>{DLMS::Variant(state->imageSize), DLMS::Variant(state->identifier),
                                                   DLMS::Variant(QByteArray::fromHex("5349474e"))},
                            true)}));
        return quint8(0);
    });
    // The flag is kept after activation, so a repeated call succeeds and is counted again.
    handle(4, [&server, name, state](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
        if (!state->verified)
            return quint8(250);
        ++state->activations;
        server.setValue(name, 6, DLMS::Variant(quint8(Activated), true));
        return quint8(0);
    });

    if (makerKey.isEmpty())
        return state;
    // The handlers above look at this flag when called, so setting it after they were registered
    // is enough. Attribute 8 then follows the identifier given to method 1.
    state->maker = true;
    server.setAttribute(name, 8, DLMS::Variant(QByteArray::fromHex("0100080000ff0000000000000004010000")));
    server.setAttribute(name, 9, DLMS::Variant(currentFirmwareRecord));
    server.setAttribute(name, 10,
                        DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint8(3), true), DLMS::Variant(quint8(0), true),
                                       DLMS::Variant(quint16(2026), quint8(11), quint8(30), quint8(10), quint8(0),
                                                     quint8(0), quint8(0), qint16(-180), quint8(0))},
                                      true));
    server.setAttribute(name, 11, DLMS::Variant(quint32(2001015)));
    for (quint8 method = 5; method <= 7; ++method)
        server.setMethod(name, method);
    // Methods 5 and 7 are registered directly, not through the wrapper, so a moment set in
    // beforeAnswer does not fire for them.
    server.setMethodHandler(name, 5, [state](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
        ++state->restarts;
        return quint8(0);
    });
    server.setMethodHandler(name, 7, [state, makerKey](const DLMS::Variant& a, std::optional<DLMS::Variant>*) {
        // Each call decides anew: a wrong key after the right one closes the transfer again.
        state->authenticated = a.isOctetString() && a.toOctetString() == makerKey;
        return quint8(state->authenticated ? 0 : 3);
    });
    return state;
}

// Uses the same single slot as closeAfterBlock, so the later of the two calls wins. The meter is
// held by reference and must exist for as long as the fault is armed.
void silenceAfterBlock(ImageTransferState& state, SimMeter& meter, quint32 block)
{
    state.linkFaultAfterBlock = block;
    // Queued: the handler runs inside the meter's handling of the frame.
    state.linkFault = [&meter] {
        QMetaObject::invokeMethod(&meter, [&meter] { meter.setSilent(true); }, Qt::QueuedConnection);
    };
}

// The method has already taken effect when the connection closes, so the client cannot tell
// success from failure. Works for methods 1 to 4 of the image transfer, which go through the
// wrapper.
void closeBeforeAnswer(ImageTransferState& state, SimMeter& meter, quint8 method)
{
    // At once, not queued: the handler runs in the meter's thread, and the
    // answer then finds no connection to go out on.
    state.beforeAnswer[method] = [&meter] { meter.closeConnection(); };
}

void closeAfterBlock(ImageTransferState& state, SimMeter& meter, quint32 block)
{
    state.linkFaultAfterBlock = block;
    state.linkFault = [&meter] {
        // Queued so that the connection is not closed under the handler still working on its
        // frame; the block is kept, and a new connection can go on from the first missing one.
        QMetaObject::invokeMethod(&meter, [&meter] { meter.closeConnection(); }, Qt::QueuedConnection);
    };
}

} // namespace SimObjects

namespace SimObjects {

namespace {

DLMS::Variant simStructure(const QVector<DLMS::Variant>& e) { return DLMS::Variant(e, true); }
DLMS::Variant simEnum(quint8 v) { return DLMS::Variant(v, true); }
DLMS::Variant simName(const char* text)
{
    const DLMS::Obis name(QString::fromLatin1(text));
    // The length is explicit because names contain zero bytes, at which a plain C string would
    // end. The bytes are copied before the temporary they come from is destroyed.
    return DLMS::Variant(QByteArray(name.toByteArray().constData(), 6));
}

} // namespace

// Version 0 has four-member object definitions, a plain retry delay and attributes up to 7; other
// versions add a restriction and column list to each definition, a structured delay and attributes
// 8 to 13. The destination in attribute 3 is given an explicit length of 16 because it contains a
// zero byte.
void addPushSetup(SimDlmsServer& server, const DLMS::Obis& name, quint8 version)
{
    using DLMS::Variant;
    server.addObject(40, name, version);
    const auto set = [&](quint8 index, const Variant& value) {
        server.setAttribute(name, index, value, SimDlmsServer::ReadWrite);
    };
    const QByteArray dateFrom = QByteArray::fromHex("07ea0c01ff"); // 2026-12-01, a zero-free date
    // Unlike dateFrom, this one ends in a zero byte, so the pair covers both cases.
    const QByteArray dateTo = QByteArray::fromHex("07ea0c1f00");
    const Variant clockDefinition = version == 0
        ? simStructure({Variant(quint16(8)), simName("0.0.1.0.0.255"), Variant(qint8(2)), Variant(quint16(0))})
        : simStructure({Variant(quint16(8)), simName("0.0.1.0.0.255"), Variant(qint8(2)), Variant(quint16(0)),
                        simStructure({simEnum(0), Variant()}), Variant(QVector<Variant>())});
    QVector<Variant> objects{clockDefinition};
    if (version == 0) {
        objects << simStructure({Variant(quint16(3)), simName("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint16(0))});
    } else {
        // Restriction type 1 limits the profile by date, from dateFrom to dateTo, and the list
        // after it names the two columns to send.
        objects << simStructure(
            {Variant(quint16(7)), simName("1.0.99.1.0.255"), Variant(qint8(2)), Variant(quint16(0)),
             simStructure({simEnum(1), simStructure({Variant(dateFrom), Variant(dateTo)})}),
             Variant(QVector<Variant>{
                 simStructure({Variant(quint16(8)), simName("0.0.1.0.0.255"), Variant(qint8(2)), Variant(quint16(0))}),
                 simStructure({Variant(quint16(3)), simName("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint16(0))})})});
        // Restriction type 2 limits by entry, here 1 to 96, with an empty column list. Together
        // with the clock's type 0 the three definitions cover each restriction kind used here.
        objects << simStructure({Variant(quint16(7)), simName("1.0.99.2.0.255"), Variant(qint8(2)), Variant(quint16(0)),
                                 simStructure({simEnum(2), simStructure({Variant(quint32(1)), Variant(quint32(96))})}),
                                 Variant(QVector<Variant>())});
    }
    set(2, Variant(objects));
    set(3, simStructure({simEnum(0), Variant(QByteArray("10.0.0.1:4059\x00\xff\\", 16)), simEnum(0)}));
    set(4, Variant(QVector<Variant>{simStructure(
               {Variant(QByteArray::fromHex("ffffffffff01000000800000")),
                Variant(QByteArray::fromHex("ffffffffff05000000800000"))})}));
    set(5, Variant(quint16(300)));
    set(6, Variant(quint8(3)));
    set(7, version == 0 ? Variant(quint16(60))
                        : simStructure({Variant(quint16(60)), Variant(quint16(2)), Variant(quint16(3600))}));
    for (quint8 method : {1, 2})
        server.setMethod(name, method);
    if (version == 0)
        return;
    set(8, simName("0.0.25.9.0.255"));
    set(9, Variant(qint8(1)));
    const QByteArray title = QByteArray::fromHex("4b4c5600ff123456");
    // Starts with a zero byte, so its length must be carried along. It appears in the second and
    // third entries of attribute 10, whose key information uses choices 1 and 2; the first entry
    // uses choice 0, with an enum in place of a key.
    const QByteArray key = QByteArray::fromHex("00c3289affeeddcc00112233445566778899aabb");
    set(10, Variant(QVector<Variant>{
                simStructure({simEnum(1), simStructure({Variant(QByteArray::fromHex("0001ff")), Variant(title),
                                                        Variant(QByteArray(8, '\0')), Variant(QByteArray()),
                                                        simStructure({simEnum(0), simEnum(2)})})}),
                simStructure({simEnum(2), simStructure({Variant(QByteArray("tx")), Variant(title), Variant(title),
                                                        Variant(QByteArray("\xd0\x00", 2)),
                                                        simStructure({simEnum(1), simStructure({simEnum(0), Variant(key)})})})}),
                simStructure({simEnum(3), simStructure({Variant(QByteArray()), Variant(QByteArray()), Variant(title),
                                                        Variant(QByteArray()),
                                                        simStructure({simEnum(2), simStructure({Variant(QByteArray("\x80")),
                                                                                                Variant(key)})})})})}));
    set(11, simEnum(1));
    set(12, simStructure({Variant(quint16(2026), quint8(12), quint8(1), quint8(0), quint8(0), quint8(0), quint8(0),
                                  qint16(-180), quint8(0)),
                          Variant(quint32(86400))}));
    set(13, Variant(quint16(2026), quint8(12), quint8(13), quint8(11), quint8(30), quint8(0), quint8(0), qint16(-180),
                    quint8(0)));
}

} // namespace SimObjects
