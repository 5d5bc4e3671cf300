/*
 * Converts data values to JSON objects and back, recursing through arrays and structures. On the
 * way out the value's tag picks both the type name and the form of the content. On the way in
 * checkJson vets the object's shape first, then the tag found for the name decides which JSON kind
 * is accepted and how it is read. Failures go through setLastError, which shares the caller's ok
 * flag, and nested elements use the same converter, so the error of an inner element is kept
 * there.
 */
#include "JsonConverter.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace DLMS {

namespace {

const QString TypeKey = QStringLiteral("type");
const QString ValueKey = QStringLiteral("value");

// The 64-bit integers have no entry in typeNames; only this form names them.
const QMap<quint8, QString> extraTypeNames = {
    {Long64, QStringLiteral("int64")},
    {Long64Unsigned, QStringLiteral("uint64")},
};

// Doubles hold every integer up to this magnitude exactly; JSON text is
// written from doubles, so larger 64-bit values would come out changed.
constexpr quint64 MaxExactInteger = quint64(1) << 53;

QString jsonTypeName(quint8 tag)
{
    const QString name = typeNames.value(tag);
    return name.isEmpty() ? extraTypeNames.value(tag) : name;
}

// Searches by name in both tables. The result is an int so that -1, for an unknown name, cannot
// collide with a tag, which fits in a quint8.
int jsonTag(const QString& name)
{
    for (auto it = typeNames.constBegin(); it != typeNames.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    for (auto it = extraTypeNames.constBegin(); it != extraTypeNames.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

QString typeMessage(const QString& name, const char* what)
{
    return QStringLiteral("type \"%1\"%2").arg(name, QLatin1String(what));
}

// Two's complement pattern of the number truncated toward zero; numbers beyond
// 64 bits saturate so that the conversion stays defined.
quint64 truncatedBits(const QJsonValue& json)
{
    // A number that Qt holds as a 64-bit integer is taken as it is; a detour through double would
    // round values beyond 2^53.
    const QVariant exact = json.toVariant();
    if (exact.userType() == QMetaType::LongLong)
        return static_cast<quint64>(exact.toLongLong());
    const double number = std::trunc(json.toDouble());
    if (std::isnan(number))
        return 0;
    if (number >= 18446744073709551616.0)
        return ~quint64(0);
    // From 2^63 up to 2^64 the number fits only the unsigned type, so it must not take the signed
    // route below.
    if (number >= 9223372036854775808.0)
        return static_cast<quint64>(number);
    if (number < -9223372036854775808.0)
        return quint64(1) << 63;
    // Converting a negative double straight to an unsigned type is undefined, hence the step
    // through qint64: -1.9 is truncated to -1 and gives a pattern with all 64 bits set.
    return static_cast<quint64>(static_cast<qint64>(number));
}

} // namespace

JsonConverter::~JsonConverter() = default;

QSharedPointer<QJsonObject> JsonConverter::toJson(const Variant& value, bool* ok,
                                                  JsonConverter* converter)
{
    JsonConverter temporary;
    return (converter ? converter : &temporary)->variantToJson(value, ok);
}

QSharedPointer<Variant> JsonConverter::fromJson(const QJsonObject& object, bool* ok,
                                                JsonConverter* converter)
{
    JsonConverter temporary;
    return (converter ? converter : &temporary)->jsonToVariant(object, ok);
}

QSharedPointer<QJsonObject> JsonConverter::variantToJson(const Variant& value, bool* ok)
{
    auto result = QSharedPointer<QJsonObject>::create();
    const quint8 tag = value.type();
    const QString name = jsonTypeName(tag);
    if (name.isEmpty()) {
        setLastError(QStringLiteral("unsupported type"), ok);
        return result;
    }
    result->insert(TypeKey, name);
    // Set before the content is converted, so that a failure further down can still clear it.
    if (ok)
        *ok = true;

    switch (tag) {
    case NullData:
        result->insert(ValueKey, QJsonValue::Null);
        break;
    case Array:
    case Structure: {
        QJsonArray elements;
        for (const Variant& element : value.elements()) {
            // The same converter, so that its last error names the failing element.
            const QSharedPointer<QJsonObject> object = variantToJson(element, ok);
            // Has to stop at once: converting the next element would set *ok back to true and hide
            // the failure. The returned object then has its type but no value.
            if (ok && !*ok)
                return result;
            elements.append(*object);
        }
        result->insert(ValueKey, elements);
        break;
    }
    case Boolean:
        result->insert(ValueKey, value.toBool());
        break;
    case BitString:
        result->insert(ValueKey, value.toString());
        break;
    case DoubleLong:
    case DoubleLongUnsigned:
    case Integer:
    case Long:
    case Unsigned:
    case LongUnsigned:
    case Enum:
        result->insert(ValueKey, QJsonValue(value.toInt()));
        break;
    case Long64:
    case Long64Unsigned: {
        // The limit is 9007199254740992, so 9007199254740993 is refused. Each tag is compared in
        // its own signedness; an unsigned value with the top bit set would otherwise look negative
        // and could pass.
        const qint64 limit = static_cast<qint64>(MaxExactInteger);
        const bool exact = tag == Long64
            ? value.toInt64() >= -limit && value.toInt64() <= limit
            : value.toUInt64() <= MaxExactInteger;
        if (!exact) {
            setLastError(typeMessage(name, " value exceeds the exact range of a JSON number"), ok);
            return result;
        }
        // The signed getter serves both tags, because an unsigned value that gets here is at most
        // 2^53.
        result->insert(ValueKey, QJsonValue(value.toInt64()));
        break;
    }
    case OctetString:
        result->insert(ValueKey, QString::fromLatin1(value.toByteArray().toHex().toUpper()));
        break;
    case VisibleString:
        result->insert(ValueKey, value.toString());
        break;
    case Utf8String: {
        const QString text = value.toString();
        // The text is cut at its first NUL. Without one, indexOf gives -1, and left returns the
        // whole string for a negative length.
        result->insert(ValueKey, text.left(text.indexOf(QChar(0))));
        break;
    }
    case DateTimeType:
        result->insert(ValueKey, value.toDateTime().toString(Qt::ISODate));
        break;
    case DateType:
        result->insert(ValueKey, value.toDate().toString(Qt::ISODate));
        break;
    case TimeType:
        result->insert(ValueKey, value.toTime().toString(Qt::ISODate));
        break;
    default:
        setLastError(typeMessage(name, " is unsupported"), ok);
        break;
    }
    return result;
}

// The tests run from the outer shape inwards and the first one that fails gives the message. Since
// exactly two members are required, an extra key is refused even when both expected ones are
// present. Success leaves *ok untouched.
bool JsonConverter::checkJson(const QJsonObject& object, bool* ok)
{
    QString failure;
    if (object.isEmpty())
        failure = QStringLiteral("empty json");
    else if (object.size() != 2)
        failure = QStringLiteral("invalid json size");
    else if (!object.contains(TypeKey))
        failure = QStringLiteral("object must contain ") + TypeKey;
    else if (!object.contains(ValueKey))
        failure = QStringLiteral("object must contain ") + ValueKey;
    else if (!object.value(TypeKey).isString())
        failure = TypeKey + QStringLiteral(" field must be of type string");
    else if (jsonTag(object.value(TypeKey).toString()) < 0)
        failure = typeMessage(object.value(TypeKey).toString(), " unsupported data type");
    if (failure.isEmpty())
        return true;
    setLastError(failure, ok);
    return false;
}

QSharedPointer<Variant> JsonConverter::jsonToVariant(const QJsonObject& object, bool* ok)
{
    auto result = QSharedPointer<Variant>::create();
    if (!checkJson(object, ok))
        return result;

    const QString name = object.value(TypeKey).toString();
    // The cast cannot meet -1, because checkJson has already refused names without a tag.
    const quint8 tag = static_cast<quint8>(jsonTag(name));
    const QJsonValue json = object.value(ValueKey);
    const auto fail = [&](const char* what) { setLastError(typeMessage(name, what), ok); };
    // Hands the condition back after reporting a failure, so that checks can guard an assignment
    // or be chained with &&. A failed check leaves the result a default Variant.
    const auto require = [&](bool holds, const char* what) {
        if (!holds)
            fail(what);
        return holds;
    };

    switch (tag) {
    case NullData:
        require(json.isNull(), " must be null");
        break;
    case Array:
    case Structure: {
        if (!require(json.isArray(), " must be array"))
            break;
        const QJsonArray items = json.toArray();
        QVector<Variant> elements;
        elements.reserve(items.size());
        bool failed = false;
        for (const QJsonValue& item : items) {
            // Each element gets its own flag, since the caller's ok may be null. It must start as
            // true because jsonToVariant does not set it on success.
            bool elementOk = true;
            // An item that is not an object turns into an empty one here, which checkJson then
            // refuses.
            const QSharedPointer<Variant> element = jsonToVariant(item.toObject(), &elementOk);
            // Once set, failed stays set: the remaining items are still converted, but none is
            // collected and no partial array is returned.
            failed = failed || !elementOk;
            if (!failed)
                elements.append(*element);
        }
        // The element's own failure is already the last error.
        if (failed) {
            if (ok)
                *ok = false;
            break;
        }
        *result = Variant(elements, tag == Structure);
        break;
    }
    case Boolean:
        if (require(json.isBool(), " must be bool"))
            *result = Variant(json.toBool());
        break;
    case BitString: {
        if (!require(json.isString(), " must be string"))
            break;
        const QString text = json.toString();
        QBitArray bits(text.size());
        bool valid = true;
        // The first character becomes bit 0, so "101" sets bits 0 and 2. The loop ends at the
        // first character other than 0 or 1, and an empty text gives an empty bit string.
        for (int i = 0; i < text.size() && valid; ++i) {
            if (text.at(i) == QLatin1Char('1'))
                bits.setBit(i);
            else
                valid = text.at(i) == QLatin1Char('0');
        }
        if (require(valid, "must only contain the characters 0 and 1"))
            *result = Variant(bits);
        break;
    }
    case DoubleLong:
    case DoubleLongUnsigned:
    case Integer:
    case Long:
    case Unsigned:
    case LongUnsigned:
    case Long64:
    case Long64Unsigned:
    case Enum:
        if (require(json.isDouble(), " must be number"))
            *result = numberFromJson(tag, json);
        break;
    case OctetString: {
        if (!require(json.isString(), " must be string"))
            break;
        static const QRegularExpression hexadecimal(QStringLiteral("^[a-fA-F0-9]*$"));
        const QString text = json.toString();
        // The text is checked first because fromHex skips characters that are not hexadecimal
        // instead of failing. "0AFF" gives two bytes, "0AF" is refused for its odd length, and an
        // empty text gives no bytes.
        if (require(hexadecimal.match(text).hasMatch(), " must only contain hexadecimal digits")
            && require(text.size() % 2 == 0, " must have two hexadecimal digits per byte"))
            *result = Variant(QByteArray::fromHex(text.toLatin1()));
        break;
    }
    case VisibleString:
        if (require(json.isString(), " must be string"))
            *result = Variant(json.toString());
        break;
    default:
        // The UTF-8, date and time types that variantToJson writes have no case in this direction.
        fail(" not supported");
        break;
    }
    return result;
}

// Keeps the low bits that fit the tag, with no range error: 300 is 0x12C and becomes 44 as
// Unsigned, while 200 becomes -56 as Integer.
Variant JsonConverter::numberFromJson(quint8 tag, const QJsonValue& value)
{
    const quint64 bits = truncatedBits(value);
    switch (tag) {
    case DoubleLong:
        return Variant(static_cast<qint32>(bits));
    case DoubleLongUnsigned:
        return Variant(static_cast<quint32>(bits));
    case Integer:
        return Variant(static_cast<qint8>(bits));
    case Long:
        return Variant(static_cast<qint16>(bits));
    case Unsigned:
        return Variant(static_cast<quint8>(bits));
    case LongUnsigned:
        return Variant(static_cast<quint16>(bits));
    case Long64:
        return Variant(static_cast<qint64>(bits));
    case Long64Unsigned:
        return Variant(static_cast<quint64>(bits));
    case Enum:
        // Enum and Unsigned both carry a quint8; the second argument tells them apart.
        return Variant(static_cast<quint8>(bits), true);
    default:
        return Variant();
    }
}

} // namespace DLMS
