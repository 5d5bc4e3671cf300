/*
 * Turns the replies for attributes 2 to 13 of a push setup into typed members, and edited values
 * back into the structures the meter takes. Queued replies arrive in onReadSuccess and synchronous
 * ones in the callback of readAttribute; both go to store, which checks the form, replaces the
 * member and emits its update signal. The raw replies of plain numbers and of the repetition delay
 * are kept as well, since writes match the types found there. Octet-strings are held as text with
 * escapes, which the encoders turn back into bytes. Version 0 objects use shorter forms of
 * attributes 2 and 7.
 */
#include "DlmsPushSetup.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>

// Parses into locals: a caller replaces its member only with a whole value.
namespace PushSetupParse {

using DLMS::Variant;

// Callers put this first in their && chains: once it has passed, at(0) to at(expected - 1) exist.
// A value that is no structure fails without a message here, a wrong count with both numbers.
bool counted(const Variant& v, int expected)
{
    if (!v.isStructure())
        return false;
    if (v.count() != expected) {
        qWarning() << DlmsPushSetup::tr("The number of elements does not meet expectations. We expect %1, but %2 provided.")
                          .arg(expected)
                          .arg(v.count());
        return false;
    }
    return true;
}

// The bytes become escaped text, not decoded text, so that octets can give back the same bytes on
// a write.
bool text(const Variant& v, QString* out)
{
    if (!v.isOctetString())
        return false;
    *out = DlmsPushSetup::octetsToText(v.toOctetString());
    return true;
}

// The length is tested first, so an octet-string of any other size is refused and the output keeps
// its old value.
bool logicalName(const Variant& v, QString* out)
{
    if (!v.isOctetString() || v.toOctetString().size() != 6)
        return false;
    *out = DLMS::Obis(v.toOctetString()).toString();
    return true;
}

bool dateTime(const Variant& v, DLMS::DateTime* out)
{
    if (!v.isDateTime())
        return false;
    *out = v.toCosemDateTime();
    return true;
}

// The type in element 0 decides how element 1 is read. The output may be half filled on failure,
// so the caller must drop it then.
bool restriction(const Variant& v, DlmsPushSetup::RestrictionElement* out)
{
    if (!counted(v, 2) || !DlmsNumbers::toEnum(v.at(0), &out->restrictionType))
        return false;
    const Variant& value = v.at(1);
    switch (out->restrictionType) {
    case 0:
        // Without a restriction, element 1 is not looked at, whatever the meter put there;
        // encodePushObjectList sends an empty value in its place.
        return true;
    case 1:
        // The two dates stay escaped text and are not interpreted, so their bytes go back as they
        // came unless someone edits them.
        return counted(value, 2) && text(value.at(0), &out->byDate.fromDate) && text(value.at(1), &out->byDate.toDate);
    case 2:
        return counted(value, 2) && DlmsNumbers::toNumber(value.at(0), &out->byEntry.fromEntry)
            && DlmsNumbers::toNumber(value.at(1), &out->byEntry.toEntry);
    default:
        return false; // a type this tool cannot write back
    }
}

// Reads the four leading fields that an object definition and a column have in common. It does not
// check the count: the caller must have passed the value through counted.
template <typename Definition>
bool definitionHead(const Variant& v, Definition* out)
{
    return DlmsNumbers::toNumber(v.at(0), &out->classId) && logicalName(v.at(1), &out->logicalName)
        && DlmsNumbers::toNumber(v.at(2), &out->attributeIndex) && DlmsNumbers::toNumber(v.at(3), &out->dataIndex);
}

// Appends to the output, so it expects an empty list; after a failure the list may hold the
// columns parsed up to then.
bool columns(const Variant& v, QVector<DlmsPushSetup::CaptureObjectDefinition>* out)
{
    if (!v.isArray())
        return false;
    for (const Variant& element : v.elements()) {
        DlmsPushSetup::CaptureObjectDefinition column;
        if (!counted(element, 4) || !definitionHead(element, &column))
            return false;
        *out << column;
    }
    return true;
}

// A definition has four elements in version 0 and six in later versions, where the restriction and
// the columns follow. One bad definition refuses the whole list, and store then keeps the old one.
bool objectList(const Variant& v, bool version0, QList<DlmsPushSetup::ObjectDefinition>* out)
{
    if (!v.isArray())
        return false;
    for (const Variant& element : v.elements()) {
        DlmsPushSetup::ObjectDefinition definition;
        if (!counted(element, version0 ? 4 : 6) || !definitionHead(element, &definition))
            return false;
        if (!version0 && (!restriction(element.at(4), &definition.restriction)
                          || !columns(element.at(5), &definition.columns)))
            return false;
        *out << definition;
    }
    return true;
}

// The key type in element 0 selects the form of element 1: a single id, a key id with ciphered
// data, or parameters with ciphered data. Another type is refused, and the whole parameter list
// with it.
bool keyInfo(const Variant& v, DlmsPushSetup::KeyInfoElement* out)
{
    if (!counted(v, 2) || !DlmsNumbers::toEnum(v.at(0), &out->keyInfoType))
        return false;
    const Variant& options = v.at(1);
    switch (out->keyInfoType) {
    case 0:
        // The id is accepted as an enum or as a plain number; encodeProtectionParameters sends it
        // as an enum in both cases.
        return DlmsNumbers::toEnum(options, &out->identifiedKeyId)
            || DlmsNumbers::toNumber(options, &out->identifiedKeyId);
    case 1:
        return counted(options, 2) && DlmsNumbers::toEnum(options.at(0), &out->wrappedOptions.kekId)
            && text(options.at(1), &out->wrappedOptions.keyCipheredData);
    case 2:
        return counted(options, 2) && text(options.at(0), &out->agreedOptions.keyParameters)
            && text(options.at(1), &out->agreedOptions.keyCipheredData);
    default:
        return false;
    }
}

bool protection(const Variant& v, QList<DlmsPushSetup::ProtectionParametersElement>* out)
{
    if (!v.isArray())
        return false;
    for (const Variant& element : v.elements()) {
        DlmsPushSetup::ProtectionParametersElement parameters;
        if (!counted(element, 2) || !DlmsNumbers::toEnum(element.at(0), &parameters.protectionType))
            return false;
        // The five options are read by position: transaction id, originator title, recipient
        // title, other information, key info. encodeProtectionParameters must keep the same order.
        const Variant& o = element.at(1);
        DlmsPushSetup::ProtectionOptions& options = parameters.protectionOptions;
        if (!counted(o, 5) || !text(o.at(0), &options.transactionId) || !text(o.at(1), &options.originatorSystemTitle)
            || !text(o.at(2), &options.recipientSystemTitle) || !text(o.at(3), &options.otherInformation)
            || !keyInfo(o.at(4), &options.keyInfo))
            return false;
        *out << parameters;
    }
    return true;
}

// The reverse of text. A broken escape gives false and leaves the output alone, which lets the
// encoders give up before anything is sent.
bool octets(const QString& t, Variant* out)
{
    bool ok = false;
    const QByteArray bytes = DlmsPushSetup::textToOctets(t, &ok);
    if (ok)
        *out = Variant(bytes);
    return ok;
}

bool nameValue(const QString& t, Variant* out)
{
    bool ok = false;
    const QByteArray bytes = DlmsPushSetup::logicalNameBytes(t, &ok);
    if (ok)
        *out = Variant(bytes);
    return ok;
}

// A number in the type of the one read in its place; one of the same width
// and the other signedness is taken bit for bit (a SAP read as 255 is -1).
// Null when that type cannot hold it: a number is never cut.
Variant inTypeOf(const Variant& value, const Variant& read)
{
    // With nothing read yet, or a read value that is neither number nor enum, there is no type to
    // match and the value goes as it was built.
    if (!(read.isNumber() || read.isEnum()) || read.type() == value.type())
        return value;
    const int width = Variant::numericWidth(read);
    // The limit of 8 bytes protects the shift below: shifting a 64-bit one by 64 is undefined.
    // Wider numbers take the conversions further down.
    if (width == Variant::numericWidth(value) && width > 0 && width < 8) {
        // The mask keeps just the bytes of the shared width. For one byte it is (1 << 8) - 1 =
        // 0xFF, so -1 becomes 255 and can go out as an unsigned byte.
        const quint64 bits = value.toUInt64() & ((quint64(1) << (8 * width)) - 1);
        const Variant same = Variant::convert(Variant(bits), read.type());
        if (same.type() == read.type())
            return same;
    }
    // Reached when the widths differ or the bitwise way did not give the type read. 300 for a
    // number read as one unsigned byte comes back null, and the caller then refuses the write.
    if (DlmsNumbers::isWholeNumber(read.type()))
        return DlmsNumbers::inType(value, read.type());
    // For the types isWholeNumber does not count, a conversion that misses the type sends the
    // value in its own type instead of null.
    const Variant converted = Variant::convert(value, read.type());
    return converted.type() == read.type() ? converted : value;
}

} // namespace PushSetupParse

using namespace PushSetupParse;

DlmsPushSetup::DlmsPushSetup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The base copies the object and the assignment brings the members over, so the member list has to
// be kept in one place only.
DlmsPushSetup::DlmsPushSetup(const DlmsPushSetup& other)
    : IDlmsBaseObject(*other.object())
{
    *this = other;
}

// Lists the members one by one: a new member left out here would keep its old value after an
// assignment and its default in a copy.
DlmsPushSetup& DlmsPushSetup::operator=(const DlmsPushSetup& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_pushObjectList = other.m_pushObjectList;
        m_sendDestinationAndMethod = other.m_sendDestinationAndMethod;
        m_communicationWindow = other.m_communicationWindow;
        m_randomisationStartInterval = other.m_randomisationStartInterval;
        m_numberOfRetries = other.m_numberOfRetries;
        m_repetitionDelay = other.m_repetitionDelay;
        m_portReference = other.m_portReference;
        m_pushClientSap = other.m_pushClientSap;
        m_pushProtectionParameters = other.m_pushProtectionParameters;
        m_pushOperationMethod = other.m_pushOperationMethod;
        m_confirmationParameters = other.m_confirmationParameters;
        m_lastConfirmationDateTime = other.m_lastConfirmationDateTime;
        // The raw replies go along, so that a copy writes its numbers in the types the meter sent.
        m_numbersRead = other.m_numbersRead;
    }
    return *this;
}

// A negative element asks for the whole reply, any other for one field of a structure. Null stands
// for not read yet, not a structure, or an index past its end.
DLMS::Variant DlmsPushSetup::numberRead(ushort attr, int element) const
{
    const Variant read = m_numbersRead.value(attr);
    if (element < 0)
        return read;
    return read.isStructure() && element < read.count() ? read.at(element) : Variant();
}

quint8 DlmsPushSetup::typeRead(ushort attr, int element) const
{
    const Variant read = numberRead(attr, element);
    // 0 stands for no type known, as long as nothing has been read in that place.
    return read.isNull() ? 0 : read.type();
}

// Gives null where the value does not fit the type read, so the result has to be tested before it
// is sent.
DLMS::Variant DlmsPushSetup::asRead(ushort attr, const DLMS::Variant& value, int element) const
{
    return inTypeOf(value, numberRead(attr, element));
}

bool DlmsPushSetup::isVersion0() const { return object()->version() == 0; }

// Shows any bytes as plain ASCII without loss: 41 5C 00 becomes A\\\x00, and textToOctets turns
// that back into the same three bytes.
QString DlmsPushSetup::octetsToText(const QByteArray& bytes)
{
    QString result;
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        // A backslash is doubled to keep it apart from an escape: the four bytes of the text \x41
        // would otherwise read back as the single byte 41.
        if (b == '\\')
            result += QStringLiteral("\\\\");
        else if (b >= 0x20 && b < 0x7F)
            result += QLatin1Char(char(b));
        else
            result += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return result;
}

// Takes what octetsToText gives, and typed text beyond ASCII as well, which goes as UTF-8. ok
// stays false until the end is reached, so an empty result with ok true is a valid empty string.
QByteArray DlmsPushSetup::textToOctets(const QString& text, bool* ok)
{
    // Each digit is tested here because toUInt is more lenient: it would skip a blank and take "
    // 4" as 4.
    const auto hexDigit = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    QByteArray result;
    QString run; // text between escapes, sent as UTF-8
    *ok = false;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            run += text.at(i);
            continue;
        }
        // The text is converted a run at a time and not by character: a character outside the
        // basic plane is two QChars, which give correct UTF-8 only together.
        result += run.toUtf8();
        run.clear();
        // Tested before the hexadecimal form, so a doubled backslash followed by x41 gives a
        // backslash and the letters x41, not the byte 41.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\\')) {
            result += '\\';
            ++i;
            continue;
        }
        // An escape takes four characters, so i + 3 must still be inside the text. A single
        // backslash at the end, or \x4 with one digit, refuses the whole text.
        if (i + 3 >= text.size() || text.at(i + 1) != QLatin1Char('x') || !hexDigit(text.at(i + 2))
            || !hexDigit(text.at(i + 3)))
            return QByteArray();
        result += char(text.mid(i + 2, 2).toUInt(nullptr, 16));
        // Three here and one from the loop step past the whole escape.
        i += 3;
    }
    result += run.toUtf8();
    *ok = true;
    return result;
}

// "0.0.25.9.0.255" gives the bytes 00 00 19 09 00 FF. Fewer or more than six parts, or a part over
// 255, gives false.
QByteArray DlmsPushSetup::logicalNameBytes(const QString& text, bool* ok)
{
    *ok = false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 6)
        return QByteArray();
    QByteArray bytes;
    for (const QString& part : parts) {
        bool number = false;
        const uint n = part.toUInt(&number);
        // toUInt ignores blanks around a number, so the comparison with the trimmed part is what
        // refuses "1. 2".
        if (!number || n > 255 || part.trimmed() != part || part.isEmpty())
            return QByteArray();
        bytes += char(n);
    }
    *ok = true;
    return bytes;
}

// Builds what objectList reads: four fields for version 0, six otherwise. The output is set only
// at the end, so a name or date that cannot be encoded leaves it untouched.
bool DlmsPushSetup::encodePushObjectList(const QList<ObjectDefinition>& list, DLMS::Variant* out) const
{
    QVector<Variant> definitions;
    for (const ObjectDefinition& d : list) {
        Variant name;
        if (!nameValue(d.logicalName, &name))
            return false;
        QVector<Variant> fields{Variant(d.classId), name, Variant(d.attributeIndex), Variant(d.dataIndex)};
        if (!isVersion0()) {
            const RestrictionElement& r = d.restriction;
            // Stays empty unless the restriction type is 1 or 2, which matches the reader: it
            // ignores this element for type 0.
            Variant value;
            if (r.restrictionType == 1) {
                Variant from, to;
                if (!octets(r.byDate.fromDate, &from) || !octets(r.byDate.toDate, &to))
                    return false;
                // The second argument makes the list a structure; without it the list is an array,
                // as with the columns below. The reader tells the two apart, so the flag matters.
                value = Variant(QVector<Variant>{from, to}, true);
            } else if (r.restrictionType == 2) {
                value = Variant(QVector<Variant>{Variant(r.byEntry.fromEntry), Variant(r.byEntry.toEntry)}, true);
            }
            QVector<Variant> columns;
            for (const CaptureObjectDefinition& c : d.columns) {
                Variant columnName;
                if (!nameValue(c.logicalName, &columnName))
                    return false;
                columns << Variant(QVector<Variant>{Variant(c.classId), columnName, Variant(c.attributeIndex),
                                                    Variant(c.dataIndex)},
                                   true);
            }
            // For a number the same flag makes an enum, the form restriction requires for the
            // type.
            fields << Variant(QVector<Variant>{Variant(r.restrictionType, true), value}, true) << Variant(columns);
        }
        definitions << Variant(fields, true);
    }
    *out = Variant(definitions);
    return true;
}

// Builds what protection reads, with the key info nested as a type and its options. Any text with
// a broken escape ends the work before the output is set.
bool DlmsPushSetup::encodeProtectionParameters(const QList<ProtectionParametersElement>& list, DLMS::Variant* out)
{
    QVector<Variant> elements;
    for (const ProtectionParametersElement& p : list) {
        const ProtectionOptions& o = p.protectionOptions;
        const KeyInfoElement& k = o.keyInfo;
        Variant transaction, originator, recipient, other;
        if (!octets(o.transactionId, &transaction) || !octets(o.originatorSystemTitle, &originator)
            || !octets(o.recipientSystemTitle, &recipient) || !octets(o.otherInformation, &other))
            return false;
        // Filled for the key types 0, 1 and 2, the ones keyInfo accepts on a read.
        Variant key;
        if (k.keyInfoType == 0) {
            key = Variant(QVector<Variant>{Variant(quint8(0), true), Variant(k.identifiedKeyId, true)}, true);
        } else if (k.keyInfoType == 1) {
            Variant data;
            if (!octets(k.wrappedOptions.keyCipheredData, &data))
                return false;
            key = Variant(QVector<Variant>{Variant(quint8(1), true),
                                           Variant(QVector<Variant>{Variant(k.wrappedOptions.kekId, true), data}, true)},
                          true);
        } else if (k.keyInfoType == 2) {
            Variant parameters, data;
            if (!octets(k.agreedOptions.keyParameters, &parameters) || !octets(k.agreedOptions.keyCipheredData, &data))
                return false;
            key = Variant(QVector<Variant>{Variant(quint8(2), true), Variant(QVector<Variant>{parameters, data}, true)},
                          true);
        }
        elements << Variant(QVector<Variant>{Variant(p.protectionType, true),
                                             Variant(QVector<Variant>{transaction, originator, recipient, other, key},
                                                     true)},
                            true);
    }
    *out = Variant(elements);
    return true;
}

// A case that takes the reply replaces its member, emits and returns true; a break means refused,
// and leads to the warning at the end. The sync flag changes nothing but the wording of some
// warnings.
bool DlmsPushSetup::store(ushort attr, const DLMS::Variant& data, bool sync)
{
    QString warning;
    switch (attr) {
    case 2: {
        // Parsed into a local list, because the parser appends as it goes: a reply that fails at
        // its third definition must not leave two of them in the member.
        QList<ObjectDefinition> list;
        if (!objectList(data, isVersion0(), &list)) {
            warning = tr("expected type array");
            break;
        }
        m_pushObjectList = list;
        emit updatePushObjectList();
        return true;
    }
    case 3: {
        SendDestinationAndMethod value;
        if (!counted(data, 3) || !DlmsNumbers::toEnum(data.at(0), &value.transportService)
            || !text(data.at(1), &value.destination) || !DlmsNumbers::toEnum(data.at(2), &value.message)) {
            warning = sync ? tr("expected type structure") : tr("expected struct type");
            break;
        }
        m_sendDestinationAndMethod = value;
        emit updateSendDestinationAndMethod();
        return true;
    }
    case 4: {
        QList<WindowElement> list;
        // An empty array is a valid reply and clears the windows. The first bad window ends the
        // loop, and the list gathered so far is dropped.
        bool fine = data.isArray();
        for (int i = 0; fine && i < data.count(); ++i) {
            WindowElement window;
            fine = counted(data.at(i), 2) && dateTime(data.at(i).at(0), &window.startTime)
                && dateTime(data.at(i).at(1), &window.endTime);
            list << window;
        }
        if (!fine) {
            warning = tr("expected type array");
            break;
        }
        m_communicationWindow = list;
        emit updateCommunicationWindow();
        return true;
    }
    case 5:
        if (!DlmsNumbers::toNumber(data, &m_randomisationStartInterval)) {
            warning = tr("expected number type");
            break;
        }
        // The reply is kept with its type, which writeNumberAsRead looks up by attribute number.
        m_numbersRead.insert(attr, data);
        emit updateRandomisationStartInterval();
        return true;
    case 6:
        if (!DlmsNumbers::toNumber(data, &m_numberOfRetries)) {
            warning = tr("expected number type");
            break;
        }
        m_numbersRead.insert(attr, data);
        emit updateNumberOfRetries();
        return true;
    case 7: {
        // Starts from the present value, so a version 0 reply, a single number, replaces the
        // minimum and leaves exponent and maximum as they were.
        RepetitionDelay value = m_repetitionDelay;
        bool fine = false;
        if (isVersion0()) {
            fine = DlmsNumbers::toNumber(data, &value.minimum);
            value.structured = false;
        } else {
            fine = counted(data, 3) && DlmsNumbers::toNumber(data.at(0), &value.minimum)
                && DlmsNumbers::toNumber(data.at(1), &value.exponent) && DlmsNumbers::toNumber(data.at(2), &value.maximum);
            value.structured = true;
        }
        if (!fine) {
            warning = tr("expected struct or number type");
            break;
        }
        m_repetitionDelay = value;
        // Kept whole, so that a later write can match each of the three fields to its own type.
        m_numbersRead.insert(attr, data);
        emit updateRepetitionDelay();
        return true;
    }
    case 8:
        if (!logicalName(data, &m_portReference)) {
            warning = tr("expected octet string type");
            break;
        }
        emit updatePortReference();
        return true;
    case 9:
        if (!DlmsNumbers::toNumber(data, &m_pushClientSap)) {
            warning = tr("expected number type");
            break;
        }
        m_numbersRead.insert(attr, data);
        emit updatePushClientSap();
        return true;
    case 10: {
        QList<ProtectionParametersElement> list;
        if (!protection(data, &list)) {
            warning = sync ? tr("expected type array") : tr("expected array type");
            break;
        }
        m_pushProtectionParameters = list;
        emit updatePushProtectionParameters();
        return true;
    }
    case 11:
        if (!DlmsNumbers::toEnum(data, &m_pushOperationMethod)) {
            warning = tr("expected enum type");
            break;
        }
        emit updatePushOperationMethod();
        return true;
    case 12: {
        ConfirmationParameters value;
        if (!counted(data, 2) || !dateTime(data.at(0), &value.confirmationStartDate)
            || !DlmsNumbers::toNumber(data.at(1), &value.confirmationInterval)) {
            warning = sync ? tr("expected type structure") : tr("expected struct type");
            break;
        }
        // The start date carries the form it was sent in, and writeConfirmationParameters takes
        // that form from this member.
        m_confirmationParameters = value;
        emit updateConfirmationParameters();
        return true;
    }
    case 13:
        if (!dateTime(data, &m_lastConfirmationDateTime)) {
            warning = tr("expected date-time type");
            break;
        }
        emit updateLastConfirmationDateTime();
        return true;
    // Attributes without a member here count as accepted, so onReadSuccess still passes them to
    // the base class.
    default:
        return true;
    }
    qWarning() << warning;
    return false;
}

// Stores first, so the members are up to date when the base class handles the reply. A refused
// reply ends in refuse instead.
void DlmsPushSetup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    if (!store(attr, data, false)) {
        refuse(attr);
        return;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

bool DlmsPushSetup::readAttribute(ushort attr, bool sync)
{
    // The callback passes sync as true, the wording for a read that is waited for; queued replies
    // reach store through onReadSuccess.
    return readEither(attr, sync, [this, attr](const DLMS::Variant& value) { return store(attr, value, true); });
}

bool DlmsPushSetup::readPushObjectList(bool sync) { return readAttribute(2, sync); }
bool DlmsPushSetup::readSendDestinationAndMethod(bool sync) { return readAttribute(3, sync); }
bool DlmsPushSetup::readCommunicationWindow(bool sync) { return readAttribute(4, sync); }
bool DlmsPushSetup::readRandomisationStartInterval(bool sync) { return readAttribute(5, sync); }
bool DlmsPushSetup::readNumberOfRetries(bool sync) { return readAttribute(6, sync); }
bool DlmsPushSetup::readRepetitionDelay(bool sync) { return readAttribute(7, sync); }
bool DlmsPushSetup::readPortReference(bool sync) { return readAttribute(8, sync); }
bool DlmsPushSetup::readPushClientSap(bool sync) { return readAttribute(9, sync); }
bool DlmsPushSetup::readPushProtectionParameters(bool sync) { return readAttribute(10, sync); }
bool DlmsPushSetup::readPushOperationMethod(bool sync) { return readAttribute(11, sync); }
bool DlmsPushSetup::readConfirmationParameters(bool sync) { return readAttribute(12, sync); }
bool DlmsPushSetup::readLastConfirmationDateTime(bool sync) { return readAttribute(13, sync); }

bool DlmsPushSetup::writePushObjectList(const QList<ObjectDefinition>& list, bool sync)
{
    Variant value;
    // The && keeps a list that cannot be encoded from being sent: the answer is then false without
    // any request.
    return encodePushObjectList(list, &value) && writeEither(2, value, sync);
}

bool DlmsPushSetup::writeSendDestinationAndMethod(const SendDestinationAndMethod& value, bool sync)
{
    Variant destination;
    return octets(value.destination, &destination)
        && writeEither(3,
                          Variant(QVector<Variant>{Variant(value.transportService, true), destination,
                                                   Variant(value.message, true)},
                                  true),
                          sync);
}

// The times go as they stand, without being matched to the windows read. An empty list is sent as
// an empty array.
bool DlmsPushSetup::writeCommunicationWindow(const QList<WindowElement>& list, bool sync)
{
    QVector<Variant> windows;
    for (const WindowElement& w : list)
        windows << Variant(QVector<Variant>{Variant(w.startTime), Variant(w.endTime)}, true);
    return writeEither(4, Variant(windows), sync);
}

bool DlmsPushSetup::writeNumberAsRead(ushort attr, const DLMS::Variant& value, bool sync)
{
    const Variant sent = asRead(attr, value);
    // Null means the type read cannot hold the number: 300 for an interval the meter sent as one
    // unsigned byte is not written, rather than cut to 44.
    if (sent.isNull()) {
        qWarning() << tr("Attribute %1: the number does not fit the type the meter sent; not written.").arg(attr);
        return false;
    }
    return writeEither(attr, sent, sync);
}

bool DlmsPushSetup::writeRandomisationStartInterval(quint16 value, bool sync)
{
    return writeNumberAsRead(5, Variant(value), sync);
}

bool DlmsPushSetup::writeNumberOfRetries(quint8 value, bool sync)
{
    return writeNumberAsRead(6, Variant(value), sync);
}

// Sends the minimum alone, the single number that version 0 uses; the overload below sends the
// three-field structure.
bool DlmsPushSetup::writeRepetitionDelay(quint16 minimum, bool sync)
{
    return writeNumberAsRead(7, Variant(minimum), sync);
}

bool DlmsPushSetup::writeRepetitionDelay(const RepetitionDelay& value, bool sync)
{
    const Variant read = m_numbersRead.value(7);
    QVector<Variant> elements{Variant(value.minimum), Variant(value.exponent), Variant(value.maximum)};
    // Types are matched only against a reply of three elements. Before a read, or after a single
    // number, the fields go in their own types.
    if (read.count() == elements.size()) {
        for (int i = 0; i < elements.size(); ++i) {
            elements[i] = inTypeOf(elements[i], read.at(i));
            // One field that does not fit stops the whole write, so the meter does not get a
            // partly converted delay.
            if (elements[i].isNull()) {
                qWarning() << tr("The repetition delay does not fit the types the meter sent; not written.");
                return false;
            }
        }
    }
    return writeEither(7, Variant(elements, true), sync);
}

// The text must be six numbers from 0 to 255 joined by dots; anything else returns false before a
// request is made.
bool DlmsPushSetup::writePortReference(const QString& logicalName, bool sync)
{
    Variant value;
    return nameValue(logicalName, &value) && writeEither(8, value, sync);
}

bool DlmsPushSetup::writePushClientSap(qint8 value, bool sync)
{
    // A negative SAP is matched to the type read: -1 goes out as 255 if the meter sent attribute 9
    // as an unsigned byte.
    return writeNumberAsRead(9, Variant(value), sync);
}

bool DlmsPushSetup::writePushProtectionParameters(const QList<ProtectionParametersElement>& list, bool sync)
{
    Variant value;
    return encodeProtectionParameters(list, &value) && writeEither(10, value, sync);
}

bool DlmsPushSetup::writePushOperationMethod(quint8 value, bool sync)
{
    // Goes out as an enum without a look at the last reply, since store accepts attribute 11 in no
    // other form.
    return writeEither(11, Variant(value, true), sync);
}

bool DlmsPushSetup::writeConfirmationParameters(const ConfirmationParameters& value, bool sync)
{
    // Only the date follows the form last read. The interval goes in the type of its field,
    // because store keeps no raw reply for attribute 12.
    return writeEither(
        12,
        Variant(QVector<Variant>{DlmsProxyValues::momentAsRead(value.confirmationStartDate,
                                                               m_confirmationParameters.confirmationStartDate),
                                 Variant(value.confirmationInterval)},
                true),
        sync);
}

bool DlmsPushSetup::writeLastConfirmationDateTime(const DLMS::DateTime& value, bool sync)
{
    return writeEither(13, DlmsProxyValues::momentAsRead(value, m_lastConfirmationDateTime), sync);
}

// These are method numbers, not attributes. The last argument of execute has the opposite sense to
// sync, hence the negation.
bool DlmsPushSetup::push(bool sync) { return execute(1, Variant(), !sync); }
bool DlmsPushSetup::reset(bool sync) { return execute(2, Variant(), !sync); }
