/*
 * Turns the replies for attributes 8 to 11 into firmware records, a switch status and a version
 * text, and sends methods 5, 6 and 7. Replies arrive through onReadSuccess or, for the reads that
 * wait, through readInto; both hand them to store, which parses into a local, sets the member and
 * then emits its update. A reply of the wrong form leaves the member as it was and is reported by
 * refuse on the first path and by parseError on the second.
 */
#include "DlmsImageTransferQuarnExtend.h"

#include "DlmsNumbers.h"

#include <algorithm>

DlmsImageTransferQuarnExtend::DlmsImageTransferQuarnExtend(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// A QObject cannot be copied, so the base is built afresh from the other proxy's object, and
// signal connections stay behind with the other proxy. A new data member must be added both here
// and in operator=.
DlmsImageTransferQuarnExtend::DlmsImageTransferQuarnExtend(const DlmsImageTransferQuarnExtend& other)
    : IDlmsBaseObject(*other.object())
    , m_loadedFirmware(other.m_loadedFirmware)
    , m_currentFirmware(other.m_currentFirmware)
    , m_lastSwitchStatus(other.m_lastSwitchStatus)
    , m_bootloaderVersion(other.m_bootloaderVersion)
{
}

DlmsImageTransferQuarnExtend& DlmsImageTransferQuarnExtend::operator=(const DlmsImageTransferQuarnExtend& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_loadedFirmware = other.m_loadedFirmware;
        m_currentFirmware = other.m_currentFirmware;
        m_lastSwitchStatus = other.m_lastSwitchStatus;
        m_bootloaderVersion = other.m_bootloaderVersion;
    }
    return *this;
}

bool DlmsImageTransferQuarnExtend::readLoadedFirmware() { return read(8); }
bool DlmsImageTransferQuarnExtend::readCurrentFirmware() { return read(9); }
bool DlmsImageTransferQuarnExtend::readLastSwitchStatus() { return read(10); }
bool DlmsImageTransferQuarnExtend::readBootloaderVersion() { return read(11); }

bool DlmsImageTransferQuarnExtend::readInto(ushort attr, bool* ok)
{
    bool fine = true;
    const QSharedPointer<DLMS::Variant> value = readSync(attr, &fine);
    // The order of the tests matters: the reply is dereferenced only after readSync has reported
    // success. When store returns true it has already emitted the update.
    if (fine && !store(attr, *value)) {
        emit parseError(attr);
        fine = false;
    }
    if (ok)
        *ok = fine;
    return fine;
}

// The reference is to the member itself, so after a failed read it still shows the last good
// record; only ok tells the two cases apart.
const DlmsImageTransferQuarnExtend::FirmwareVersion& DlmsImageTransferQuarnExtend::readLoadedFirmware(bool* ok)
{
    readInto(8, ok);
    return m_loadedFirmware;
}

const DlmsImageTransferQuarnExtend::FirmwareVersion& DlmsImageTransferQuarnExtend::readCurrentFirmware(bool* ok)
{
    readInto(9, ok);
    return m_currentFirmware;
}

DlmsImageTransferQuarnExtend::SwitchStatus DlmsImageTransferQuarnExtend::readLastSwitchStatus(bool* ok)
{
    readInto(10, ok);
    return m_lastSwitchStatus;
}

const QString& DlmsImageTransferQuarnExtend::readBootloaderVersion(bool* ok)
{
    readInto(11, ok);
    return m_bootloaderVersion;
}

bool DlmsImageTransferQuarnExtend::restart(bool async) { return execute(5, DLMS::Variant(), async); }
bool DlmsImageTransferQuarnExtend::saveAsDefault(bool async) { return execute(6, DLMS::Variant(), async); }

QVector<quint16> DlmsImageTransferQuarnExtend::changedByMethod(quint16 method) const
{
    return method == 7 ? QVector<quint16>() : IDlmsBaseObject::changedByMethod(method);
}

// Code 0xFF is the last one in Latin-1: U+00E9 passes and becomes one byte, U+0416 is refused.
// Characters stored as surrogate pairs are refused too, since both halves lie above 0xFF.
bool DlmsImageTransferQuarnExtend::authenticate(const QString& key, bool async)
{
    // toLatin1 would send '?' for the others: a different key.
    if (std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() > 0xFF; }))
        return false;
    return execute(7, DLMS::Variant(key.toLatin1()), async);
}

// The record is reset before the test, so a failed parse leaves it unset (type 0xFF, the other
// bytes zero). Pass a local, as store does, when an old value must survive. The size test also
// keeps the copy within the 17-byte array.
bool DlmsImageTransferQuarnExtend::parseFirmwareVersion(FirmwareVersion& record, const DLMS::Variant& data, bool* ok)
{
    record = FirmwareVersion();
    const bool fits = data.isOctetString() && data.toOctetString().size() == int(record.bytes.size());
    if (fits) {
        const QByteArray bytes = data.toOctetString();
        std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    }
    if (ok)
        *ok = fits;
    return fits;
}

bool DlmsImageTransferQuarnExtend::parseSwitchStatus(SwitchStatus& record, const DLMS::Variant& data, bool* ok)
{
    record = SwitchStatus();
    // The structure test comes first because the at() calls rely on three elements being present.
    const bool fits = data.isStructure(3) && data.at(0).isEnum() && data.at(1).isEnum() && data.at(2).isDateTime();
    if (fits) {
        record.type = quint8(data.at(0).toUInt64());
        record.status = quint8(data.at(1).toUInt64());
        record.time = data.at(2).toCosemDateTime();
    }
    if (ok)
        *ok = fits;
    return fits;
}

bool DlmsImageTransferQuarnExtend::parseBootloaderVersion(QString& text, const DLMS::Variant& data)
{
    quint32 n = 0;
    if (!DlmsNumbers::toNumber(data, &n))
        return false;
    // Decimal groups of three digits: 1002003 gives 1, then 1002 % 1000 = 2, then 3, so "1.2.3".
    // The parts are not padded with zeros.
    text = QStringLiteral("%1.%2.%3").arg(n / 1000000).arg(n / 1000 % 1000).arg(n % 1000);
    return true;
}

bool DlmsImageTransferQuarnExtend::store(ushort attr, const DLMS::Variant& data)
{
    switch (attr) {
    case 8:
    case 9: {
        FirmwareVersion record;
        if (!parseFirmwareVersion(record, data, nullptr))
            return false;
        if (attr == 8) {
            m_loadedFirmware = record;
            emit updateLoadedFirmware();
        } else {
            m_currentFirmware = record;
            emit updateCurrentFirmware();
        }
        return true;
    }
    case 10: {
        SwitchStatus record;
        if (!parseSwitchStatus(record, data, nullptr))
            return false;
        m_lastSwitchStatus = record;
        emit updateLastSwitchStatus();
        return true;
    }
    case 11: {
        QString text;
        if (!parseBootloaderVersion(text, data))
            return false;
        m_bootloaderVersion = text;
        emit updateBootloaderVersion();
        return true;
    }
    // An attribute not stored here counts as success, so that onReadSuccess passes it on to the
    // base class instead of refusing it.
    default:
        return true;
    }
}

void DlmsImageTransferQuarnExtend::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (!store(attr, data)) {
        refuse(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
