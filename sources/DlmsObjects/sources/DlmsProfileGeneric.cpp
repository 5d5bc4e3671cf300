/*
 * Keeps typed copies of a profile generic's attributes and moves them to and from the meter. A
 * queued read comes back through onReadSuccess, a synchronous one through readSyncInto; both end
 * in store, which checks the reply, replaces the member and emits its update signal. Two attribute
 * numbers depend on the object's description, so they are worked out at construction and used by
 * store and the read methods alike. The type of the capture period is kept from the read, because
 * the write sends the period back in it.
 */
#include "DlmsProfileGeneric.h"

#include "DlmsNumbers.h"

#include <QDebug>

// The columns start as the description lists them, so they are there before attribute 3 is read; a
// successful read replaces them.
DlmsProfileGeneric::DlmsProfileGeneric(const DlmsObject& object)
    : IDlmsBaseObject(object)
    , m_captureObjects(object.description().captureObjects)
{
    // Six zero bytes, since a logical name has exactly six; they stand until attribute 6 is read.
    m_sortObject.logicalName = DLMS::Obis(QByteArray(6, '\0'));
    m_entriesInUseAttribute = object.profileEntriesInUseAttribute();
    // The two counts sit side by side: 7 and 8, or 6 and 7 where the description stops at 7.
    m_profileEntriesAttribute = m_entriesInUseAttribute + 1;
}

DlmsProfileGeneric::DlmsProfileGeneric(const DlmsProfileGeneric& other)
    : IDlmsBaseObject(*other.object())
{
    // The base gets its own copy of the object; the values read so far are copied here, among them
    // columns that may have come from the meter and not from the description.
    copyMembers(other);
}

DlmsProfileGeneric& DlmsProfileGeneric::operator=(const DlmsProfileGeneric& other)
{
    if (this != &other) {
        *object() = *other.object();
        copyMembers(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment: a member added to the class has to be added
// here, or copies lose its value.
void DlmsProfileGeneric::copyMembers(const DlmsProfileGeneric& other)
{
    m_buffer = other.m_buffer;
    m_captureObjects = other.m_captureObjects;
    m_capturePeriod = other.m_capturePeriod;
    m_capturePeriodType = other.m_capturePeriodType;
    m_sortMethod = other.m_sortMethod;
    m_sortObject = other.m_sortObject;
    m_entriesInUse = other.m_entriesInUse;
    m_profileEntries = other.m_profileEntries;
    m_entriesInUseAttribute = other.m_entriesInUseAttribute;
    m_profileEntriesAttribute = other.m_profileEntriesAttribute;
}

// Fills the output only after all four elements have passed, so a refused value leaves
// captureObject as it was. The optional ok repeats the return value.
bool DlmsProfileGeneric::parseCaptureObject(const DLMS::Variant& value, DLMS::CaptureObject& captureObject,
                                            bool* ok)
{
    const auto done = [ok](bool result) {
        if (ok)
            *ok = result;
        return result;
    };
    if (!value.isStructure(4)) {
        qWarning() << tr("structure of %0 elements expected").arg(4);
        return done(false);
    }
    const QVector<DLMS::Variant>& e = value.elements();
    quint16 classId = 0;
    if (!DlmsNumbers::toNumber(e.at(0), &classId)) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(0);
        return done(false);
    }
    if (!e.at(1).isObis()) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(1);
        return done(false);
    }
    // Read as a signed byte, so a negative index is accepted; the packing below turns it into its
    // unsigned byte.
    qint8 attribute = 0;
    if (!DlmsNumbers::toNumber(e.at(2), &attribute)) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(2);
        return done(false);
    }
    quint16 dataIndex = 0;
    // The data index gets one byte of the packed field; 256 shifted by 8 would drop out of the 16
    // bits and look like 0.
    if (!DlmsNumbers::toNumber(e.at(3), &dataIndex) || dataIndex > 0xFF) {
        qWarning() << tr("attribute %0 is of the wrong type").arg(3);
        return done(false);
    }
    captureObject.classId = classId;
    captureObject.logicalName = e.at(1).toObis();
    // The cast to quint8 stops sign extension: attribute -1 with data index 2 gives 0xFF | 0x0200
    // = 0x02FF, while a widened -1 would be 0xFFFF and hide the data index.
    captureObject.attributeIndex = quint16(quint8(attribute)) | quint16(dataIndex << 8);
    return done(true);
}

bool DlmsProfileGeneric::parseCaptureObjects(const DLMS::Variant& value,
                                             QVector<DLMS::CaptureObject>& captureObjects, bool* ok)
{
    const auto done = [ok](bool result) {
        if (ok)
            *ok = result;
        return result;
    };
    if (!value.isArray()) {
        qWarning() << tr("expected array type");
        return done(false);
    }
    QVector<DLMS::CaptureObject> parsed;
    parsed.reserve(value.count());
    // An empty array passes and gives an empty column list; the first bad element refuses the
    // whole reply.
    for (const DLMS::Variant& element : value.elements()) {
        DLMS::CaptureObject captureObject;
        if (!parseCaptureObject(element, captureObject))
            return done(false);
        parsed << captureObject;
    }
    captureObjects = parsed;
    return done(true);
}

// Each branch replaces its member before it emits, so a slot connected directly reads the new
// value through the getter.
bool DlmsProfileGeneric::store(int attr, const DLMS::Variant& data)
{
    // The entries come first: without attribute 8 in the description,
    // entries in use is attribute 6, not the sort object.
    if (attr == m_entriesInUseAttribute) {
        if (!DlmsNumbers::toNumber(data, &m_entriesInUse)) {
            qWarning() << tr("expected number type");
            return false;
        }
        emit updateEntriesInUse();
        return true;
    }
    if (attr == m_profileEntriesAttribute) {
        if (!DlmsNumbers::toNumber(data, &m_profileEntries)) {
            qWarning() << tr("expected number type");
            return false;
        }
        emit updateProfileEntries();
        return true;
    }
    switch (attr) {
    case 2:
        if (!data.isArray()) {
            qWarning() << tr("expected array type");
            return false;
        }
        m_buffer = data.elements();
        emit updateBuffer();
        return true;
    case 3:
        if (!parseCaptureObjects(data, m_captureObjects))
            return false;
        emit updateCaptureObject();
        return true;
    case 4:
        if (!DlmsNumbers::toNumber(data, &m_capturePeriod)) {
            qWarning() << tr("expected number type");
            return false;
        }
        // Kept for writeCapturePeriod, which converts the seconds to this type.
        m_capturePeriodType = data.type();
        emit updateCapturePeriod();
        return true;
    case 5:
        if (!DlmsNumbers::toEnum(data, &m_sortMethod)) {
            qWarning() << tr("expected enum type");
            return false;
        }
        emit updateSortMethod();
        return true;
    case 6:
        if (!parseCaptureObject(data, m_sortObject))
            return false;
        emit updateSortObject();
        return true;
    // An attribute without a member here is accepted, so that onReadSuccess still passes it on.
    default:
        return true;
    }
}

// The members are replaced before the base class handles the reply; a refused reply goes to refuse
// and does not reach the base handler.
void DlmsProfileGeneric::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (!store(attr, data)) {
        refuse(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

// A synchronous read does not emit the object's result signals, so the value is stored here and
// not by onReadSuccess. True means read and stored.
bool DlmsProfileGeneric::readSyncInto(int attr, const DLMS::Variant& accessParameters, quint8 selector)
{
    bool ok = true;
    const QSharedPointer<DLMS::Variant> value = readSync(quint16(attr), accessParameters, selector, &ok);
    // A failed read has reported itself; the members stay as they were.
    if (!ok)
        return false;
    if (!store(attr, *value)) {
        emit parseError(quint16(attr));
        return false;
    }
    return true;
}

// With sync the answer tells that the buffer was read and stored; without it the answer is that of
// read, and the buffer arrives later through onReadSuccess.
bool DlmsProfileGeneric::readBuffer(const DLMS::Variant& accessParameters, quint8 selector, bool sync)
{
    if (sync)
        return readSyncInto(2, accessParameters, selector);
    return read(2, accessParameters, selector);
}

bool DlmsProfileGeneric::readCaptureObjects(bool sync) { return sync ? readSyncInto(3) : read(3); }
bool DlmsProfileGeneric::readCapturePeriod(bool sync) { return sync ? readSyncInto(4) : read(4); }
bool DlmsProfileGeneric::readSortMethod(bool sync) { return sync ? readSyncInto(5) : read(5); }
bool DlmsProfileGeneric::readSortObject(bool sync) { return sync ? readSyncInto(6) : read(6); }

bool DlmsProfileGeneric::readEntriesInUse(bool sync)
{
    return sync ? readSyncInto(m_entriesInUseAttribute) : read(quint16(m_entriesInUseAttribute));
}

bool DlmsProfileGeneric::readProfileEntries(bool sync)
{
    return sync ? readSyncInto(m_profileEntriesAttribute) : read(quint16(m_profileEntriesAttribute));
}

bool DlmsProfileGeneric::writeCaptureObjects(const DLMS::Variant& captureObjects)
{
    return write(3, captureObjects);
}

bool DlmsProfileGeneric::writeCapturePeriod(quint32 seconds, bool sync)
{
    // Back in the type the meter sent it in.
    DLMS::Variant value(seconds);
    // Type 0 means the period has not been read, and the seconds go as the 32-bit number they are.
    // After a period read as a 16-bit number, 900 is converted to that type first.
    if (m_capturePeriodType != 0 && m_capturePeriodType != value.type())
        value = DLMS::Variant::convert(value, m_capturePeriodType);
    if (!sync)
        return write(4, value);
    bool ok = true;
    writeSync(4, value, &ok);
    return ok;
}

bool DlmsProfileGeneric::isBufferSelectorSupported(quint8 selector) const
{
    return object()->isAccessSelectorSupported(2, selector);
}

bool DlmsProfileGeneric::reset() { return execute(1); }
bool DlmsProfileGeneric::capture() { return execute(2); }
