/*
 * Runs the steps of an image transfer on the meter and mirrors the state it reports. An attribute
 * can be read in two ways: the calls without an argument get their reply through onReadSuccess,
 * while those with a bool pointer read synchronously in readInto and return the stored member.
 * Both ways end in store, which tests, keeps and signals the value. The actions are methods 1 to
 * 4, in the order initiate, send blocks, verify, activate, and it is the caller who keeps to that
 * order.
 */
#include "DlmsImageTransfer.h"

#include "DlmsNumbers.h"

#include <QDebug>

DlmsImageTransfer::DlmsImageTransfer(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsImageTransfer::DlmsImageTransfer(const DlmsImageTransfer& other)
    : IDlmsBaseObject(*other.object())
    , m_blockSize(other.m_blockSize)
    , m_blocksStatus(other.m_blocksStatus)
    , m_firstNotTransferredBlockNumber(other.m_firstNotTransferredBlockNumber)
    , m_enabled(other.m_enabled)
    , m_status(other.m_status)
    , m_activateInfo(other.m_activateInfo)
{
}

DlmsImageTransfer& DlmsImageTransfer::operator=(const DlmsImageTransfer& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_blockSize = other.m_blockSize;
        m_blocksStatus = other.m_blocksStatus;
        m_firstNotTransferredBlockNumber = other.m_firstNotTransferredBlockNumber;
        m_enabled = other.m_enabled;
        m_status = other.m_status;
        m_activateInfo = other.m_activateInfo;
    }
    return *this;
}

bool DlmsImageTransfer::readBlockSize() { return read(2); }
bool DlmsImageTransfer::readBlocksStatus() { return read(3); }
bool DlmsImageTransfer::readFirstNotTransferredBlockNumber() { return read(4); }
bool DlmsImageTransfer::readEnabled() { return read(5); }
bool DlmsImageTransfer::readStatus() { return read(6); }
bool DlmsImageTransfer::readActivateInfo() { return read(7); }

// The flag is only ever cleared here, not set to true. A caller therefore presets it, and can pass
// one flag through several reads to learn at the end whether one of them failed. The return value
// tells the outcome of this read alone, and ok may be null.
bool DlmsImageTransfer::readInto(ushort attr, bool* ok)
{
    bool fine = true;
    const QSharedPointer<DLMS::Variant> value = readSync(attr, &fine);
    // The reply is dereferenced only when the read succeeded, thanks to the short circuit; a reply
    // that store turns down counts as a failed read and is reported by parseError.
    if (fine && !store(attr, *value)) {
        emit parseError(attr);
        fine = false;
    }
    if (!fine && ok)
        *ok = false;
    return fine;
}

// The result of readInto is dropped: after a failure the call still returns what the member holds,
// so only ok shows whether the value is fresh.
quint32 DlmsImageTransfer::readBlockSize(bool* ok)
{
    readInto(2, ok);
    return m_blockSize;
}

const QBitArray& DlmsImageTransfer::readBlocksStatus(bool* ok)
{
    readInto(3, ok);
    return m_blocksStatus;
}

quint32 DlmsImageTransfer::readFirstNotTransferredBlockNumber(bool* ok)
{
    readInto(4, ok);
    return m_firstNotTransferredBlockNumber;
}

bool DlmsImageTransfer::readEnabled(bool* ok)
{
    readInto(5, ok);
    return m_enabled;
}

quint8 DlmsImageTransfer::readStatus(bool* ok)
{
    readInto(6, ok);
    return m_status;
}

// Assigns *ok on success as well as on failure, unlike the other synchronous reads. The list is
// returned by reference, so a later accepted reply changes what the caller sees through it.
const QList<DlmsImageTransfer::ActivateInfo>& DlmsImageTransfer::readActivateInfo(bool* ok)
{
    bool fine = true;
    readInto(7, &fine);
    if (ok)
        *ok = fine;
    return m_activateInfo;
}

// The two values travel as one structure, identifier before size; the flag true after the list
// asks for a structure and not an array.
bool DlmsImageTransfer::imageTransferInitiate(const InitiateRecord& record, bool async)
{
    return execute(1, DLMS::Variant({DLMS::Variant(record.identifier), DLMS::Variant(record.size)}, true), async);
}

bool DlmsImageTransfer::imageBlockTransfer(const ImageBlock& block, bool async)
{
    return execute(2, DLMS::Variant({DLMS::Variant(block.number), DLMS::Variant(block.data)}, true), async);
}

bool DlmsImageTransfer::imageVerify(qint8 parameter, bool async)
{
    return execute(3, DLMS::Variant(parameter), async);
}

bool DlmsImageTransfer::imageActivate(qint8 parameter, bool async)
{
    return execute(4, DLMS::Variant(parameter), async);
}

// Fills list from an array of structures of size, identification and signature. The flag, when
// given, starts as false and turns true only at the end, so each early return leaves it false, in
// step with the return value.
bool DlmsImageTransfer::parseImageActivateInfo(const DLMS::Variant& data, QList<ActivateInfo>& list, bool* ok) const
{
    if (ok)
        *ok = false;
    if (!data.isArray())
        return false;
    QList<ActivateInfo> parsed;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(3)) {
            qWarning() << tr("structure of %0 elements expected").arg(3);
            return false;
        }
        ActivateInfo info;
        // Holds the position of the first element that fails, or -1 when all three fit. A
        // structure with a good size but a number in place of the identification gives 1, and the
        // signature is then not tested.
        int wrong = -1;
        if (!DlmsNumbers::toNumber(element.at(0), &info.size))
            wrong = 0;
        else if (!element.at(1).isOctetString())
            wrong = 1;
        else if (!element.at(2).isOctetString())
            wrong = 2;
        if (wrong >= 0) {
            qWarning() << tr("attribute %0 is of the wrong type").arg(wrong);
            return false;
        }
        info.identification = element.at(1).toOctetString();
        info.signature = element.at(2).toOctetString();
        parsed << info;
    }
    // The caller's list is replaced only once the whole array has parsed; store passes
    // m_activateInfo itself, which thus keeps its former records on failure. An empty array clears
    // it.
    list = parsed;
    if (ok)
        *ok = true;
    return true;
}

// Common end of both reading ways. False means the reply was turned down, and no update signal
// goes out then; the callers report the failure, each in its own way.
bool DlmsImageTransfer::store(ushort attr, const DLMS::Variant& data)
{
    switch (attr) {
    case 2:
        if (!DlmsNumbers::toNumber(data, &m_blockSize)) {
            qWarning() << tr("expected double long usigned type");
            return false;
        }
        emit updateBlockSize();
        return true;
    case 3:
        if (!data.isBitString()) {
            qWarning() << tr("expected bit string type");
            return false;
        }
        m_blocksStatus = data.toBitArray();
        emit updateBlocksStatus();
        return true;
    case 4:
        if (!DlmsNumbers::toNumber(data, &m_firstNotTransferredBlockNumber)) {
            qWarning() << tr("expected double long usigned type");
            return false;
        }
        emit updateFirstNotTransferredBlockNumber();
        return true;
    case 5:
        if (!data.isBoolean()) {
            qWarning() << tr("expected boolean type");
            return false;
        }
        m_enabled = data.toBool();
        emit updateEnabled();
        return true;
    case 6:
        if (!DlmsNumbers::toEnum(data, &m_status)) {
            qWarning() << tr("expected enumeration type");
            return false;
        }
        emit updateStatus();
        return true;
    case 7:
        // No warning is added here, since the parser logs the faulty element itself.
        if (!parseImageActivateInfo(data, m_activateInfo, nullptr))
            return false;
        emit updateActivateInfo();
        return true;
    // An attribute without a case counts as accepted, so that onReadSuccess still hands it to the
    // base class.
    default:
        return true;
    }
}

void DlmsImageTransfer::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (!store(attr, data)) {
        // No text is passed along, unlike in the proxies that give refuse their warning: store has
        // its own logging.
        refuse(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

void DlmsImageTransfer::onExecuteSuccess(ushort method)
{
    // Activation alone has a signal of its own, sent before the base class handles the success;
    // the other methods go straight to the base.
    if (method == 4)
        emit onActivationSuccess();
    IDlmsBaseObject::onExecuteSuccess(method);
}
