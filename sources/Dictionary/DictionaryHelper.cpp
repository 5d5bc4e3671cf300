/*
 * Answers lookups in the installed collection and turns codes and raw values into text or scaled
 * numbers for display. Pattern searches go through findFirst and findAll, which apply the same
 * test; one returns a pointer into the collection, the other copies. Text methods fall back to a
 * number, the OBIS code or an empty string when a table, collection or entry is absent.
 * Capture-object scaling takes its exponent from scalerOf, while castValue reads it from the
 * object it was given. Only changeStoredObject goes beyond the installed collection, to the one
 * held by the control.
 */
#include "DictionaryHelper.h"

#include "AppSettings.h"
#include "DictionaryClasses.h"
#include "DictionaryControl.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryUnit.h"
#include "ValueText.h"

#include <QDebug>
#include <QLocale>

#include <cmath>

namespace Dictionary {

namespace {

// COSEM interface class 3 is Register, whose attribute 2 is the value. The unit and scaler kept in
// the object apply to that attribute alone.
const quint16 RegisterClass = 3;
const quint8 RegisterValue = 2;

// Dividing by an exact power of ten rounds once; multiplying by 10^-n would
// round twice (0.01 has no exact double).
double scaled(double value, int scaler)
{
    // The sign of the scaler picks the operation: 12345 with scaler 3 is multiplied by 1000 to
    // give 12345000, and with scaler -2 is divided by 100 to give 123.45.
    if (scaler >= 0)
        return value * std::pow(10.0, scaler);
    return value / std::pow(10.0, -scaler);
}

bool isFloatingPoint(const DLMS::Variant& value)
{
    return value.type() == DLMS::Float32 || value.type() == DLMS::Float64;
}

// Truncated toward zero, then the low 32 bits of that integer; exact for any
// finite double, where a cast beyond the 64-bit range would be undefined.
quint32 low32Bits(double value)
{
    // NaN and the infinities have no integer part to reduce, so they become 0.
    if (!std::isfinite(value))
        return 0;
    const double modulus = 4294967296.0;
    double rest = std::fmod(std::trunc(value), modulus);
    // fmod keeps the sign of its first argument, so a negative value has to be moved up into the
    // unsigned range. For example, -1 leaves -1 and becomes 4294967295, while 4294967301 leaves 5
    // and needs no shift.
    if (rest < 0)
        rest += modulus;
    return quint32(rest);
}

bool isFloat(const DLMS::Variant& value)
{
    return value.type() == DLMS::Float32 || value.type() == DLMS::Float64;
}

QString valueText(const DLMS::Variant& value)
{
    return isFloat(value) ? Utils::floatText(value) : value.toString();
}

// Read from the settings on every call, so a changed setting shows in the next text built.
bool displayObis()
{
    return AppSettings::instance()->interfaceSettings()->displayObis;
}

} // namespace

DictionaryHelper::DictionaryHelper(DictionaryUnit* units, DictionaryDlmsTypes* types,
                                   DictionaryClasses* classes, DictionaryCollection* collection)
    : m_units(units)
    , m_types(types)
    , m_classes(classes)
    , m_collection(collection)
{
}

Object* DictionaryHelper::findObject(const DLMS::Obis& logicalName) const
{
    if (!m_collection)
        return nullptr;
    for (Object& object : m_collection->objects()) {
        if (object.logicalName == logicalName)
            return &object;
    }
    return nullptr;
}

// The list only has to outlive this call, because findFirst does not keep the pointer to it.
Object* DictionaryHelper::findObject(std::initializer_list<short> pattern, quint16 classId) const
{
    return findFirst(pattern.begin(), int(pattern.size()), classId);
}

Object* DictionaryHelper::findObject(const QVector<qint16>& pattern, quint16 classId) const
{
    return findFirst(pattern.constData(), pattern.size(), classId);
}

QVector<Object> DictionaryHelper::findObjects(std::initializer_list<short> pattern,
                                              quint16 classId) const
{
    return findAll(pattern.begin(), int(pattern.size()), classId);
}

QVector<Object> DictionaryHelper::findObjects(const QVector<qint16>& pattern,
                                              quint16 classId) const
{
    return findAll(pattern.constData(), pattern.size(), classId);
}

QVector<Object> DictionaryHelper::findObjects(const DLMS::Obis& logicalName) const
{
    QVector<Object> result;
    if (!m_collection)
        return result;
    for (const Object& object : qAsConst(m_collection->objects())) {
        if (object.logicalName == logicalName)
            result.append(object);
    }
    return result;
}

// Returns the first match in collection order, or null when nothing matches or no collection is
// installed. The loop uses a non-const reference, so the result is the stored object itself and
// writing through it changes the collection.
Object* DictionaryHelper::findFirst(const qint16* pattern, int count, quint16 classId) const
{
    if (!m_collection)
        return nullptr;
    for (Object& object : m_collection->objects()) {
        if ((classId == 0 || object.classId == classId)
            && DLMS::Obis::match(object.logicalName, pattern, count))
            return &object;
    }
    return nullptr;
}

// The returned objects are copies, so editing them leaves the collection as it was; updateObject
// puts an edited one back.
QVector<Object> DictionaryHelper::findAll(const qint16* pattern, int count, quint16 classId) const
{
    QVector<Object> result;
    if (!m_collection)
        return result;
    // Reading through qAsConst keeps the loop from detaching an implicitly shared container.
    for (const Object& object : qAsConst(m_collection->objects())) {
        if ((classId == 0 || object.classId == classId)
            && DLMS::Obis::match(object.logicalName, pattern, count))
            result.append(object);
    }
    return result;
}

Object* DictionaryHelper::firstObjectOfClass(const quint16& classId) const
{
    if (!m_collection)
        return nullptr;
    for (Object& object : m_collection->objects()) {
        if (classId == 0 || object.classId == classId)
            return &object;
    }
    return nullptr;
}

QVector<Object> DictionaryHelper::objectsOfClass(const quint16& classId) const
{
    if (!m_collection)
        return QVector<Object>();
    return m_collection->objectsOfClass(classId);
}

// Overwrites the whole stored object with the same logical name, including fields the caller left
// at their defaults. An unknown name is ignored rather than added, and only the installed
// collection changes.
void DictionaryHelper::updateObject(const Object& object)
{
    if (!m_collection)
        return;
    if (Object* stored = m_collection->object(object.logicalName))
        *stored = object;
}

// The change can run twice, on two separate objects whose other fields may differ. It should
// therefore set what it means to set and not use up state of its own on the first run.
bool DictionaryHelper::changeStoredObject(DictionaryControl* control, const DLMS::Obis& logicalName,
                                          const std::function<void(Object&)>& change)
{
    if (Object* installed = findObject(logicalName))
        change(*installed);
    // With nothing to save to, the edit of the installed object is the whole job and counts as
    // success.
    if (!m_collection || !control)
        return true;
    for (const DictionaryCollection& loaded : control->collections()) {
        // Collections are paired by id, since the control's content may have moved on from the
        // installed one.
        if (loaded.id() != m_collection->id())
            continue;
        // The change is made on a copy of the control's current collection, which addCollection
        // then takes as a whole.
        DictionaryCollection changed = loaded;
        Object* object = changed.object(logicalName);
        if (!object)
            return true;
        change(*object);
        // Returning here also ends the loop, which must not go on over a list that addCollection
        // may have altered.
        return control->addCollection(changed);
    }
    return true;
}

// Without a class table the number still shows, as in "class 3".
QString DictionaryHelper::className(quint16 classId) const
{
    if (!m_classes)
        return QStringLiteral("class %0").arg(classId);
    return m_classes->itemName(classId);
}

QString DictionaryHelper::classDescription(quint16 classId) const
{
    if (!m_classes)
        return QStringLiteral("class %0").arg(classId);
    return m_classes->itemDescription(classId);
}

QString DictionaryHelper::typeName(quint8 type) const
{
    if (!m_types)
        return QStringLiteral("data type %0").arg(type);
    return m_types->itemName(type);
}

QString DictionaryHelper::typeDescription(quint8 type) const
{
    if (!m_types)
        return QStringLiteral("data type %0").arg(type);
    return m_types->itemDescription(type);
}

// Unlike class and type names, a missing unit table gives an empty string and a logged warning,
// not the number.
QString DictionaryHelper::translateUnit(int unit) const
{
    if (!m_units) {
        qWarning() << "dictionary not selected translateUnit";
        return QString();
    }
    return m_units->itemName(unit);
}

QString DictionaryHelper::descriptionUnit(int unit) const
{
    if (!m_units) {
        qWarning() << "dictionary not selected descriptionUnit";
        return QString();
    }
    return m_units->itemDescription(unit);
}

QString DictionaryHelper::objectName(const DLMS::Obis& logicalName) const
{
    const QString obis = logicalName.toString();
    if (!m_collection)
        return obis;

    QString text = m_collection->objectName(logicalName);
    const Object* object = m_collection->object(logicalName);
    // Only registers get a unit suffix. A register named "Energy" with unit 30 reads "Energy, W·h"
    // when the symbol has no translation; a unit without a symbol, such as 255, adds no comma.
    if (object && object->classId == RegisterClass) {
        const QString symbol = descriptionUnit(object->unit);
        if (!symbol.isEmpty())
            text += QStringLiteral(", ") + symbol;
    }
    if (displayObis())
        text += QStringLiteral(" (%0)").arg(obis);
    return text;
}

QString DictionaryHelper::objectDescription(const DLMS::Obis& logicalName) const
{
    const QString obis = logicalName.toString();
    if (!m_collection)
        return obis;
    const QString description = m_collection->objectDescription(logicalName);
    // The bare OBIS code stands in for an empty description, returned before the suffix step so
    // that it does not appear twice.
    if (description.isEmpty())
        return obis;
    if (displayObis())
        return description + QStringLiteral(" (%0)").arg(obis);
    return description;
}

QString DictionaryHelper::attributeText(const DLMS::Obis& logicalName, quint8 attribute) const
{
    const Object* object = m_collection ? m_collection->object(logicalName) : nullptr;
    if (object) {
        // constFind leaves the map untouched when the attribute is not listed; a listed attribute
        // with an empty description also falls back to its number.
        const auto it = object->attributes.constFind(attribute);
        if (it != object->attributes.constEnd() && !it->description.isEmpty())
            return it->description;
    }
    return QString::number(attribute);
}

QString DictionaryHelper::methodText(const DLMS::Obis& logicalName, quint8 method) const
{
    const Object* object = m_collection ? m_collection->object(logicalName) : nullptr;
    if (object) {
        const auto it = object->methods.constFind(method);
        if (it != object->methods.constEnd() && !it->description.isEmpty())
            return it->description;
    }
    return QString::number(method);
}

QString DictionaryHelper::castValue(const DLMS::Obis& logicalName, quint8 attribute,
                                    const DLMS::Variant& value) const
{
    if (!m_collection) {
        qWarning() << "dictionary not selected castValue";
        return value.toString();
    }
    return castValue(m_collection->object(logicalName), attribute, value);
}

// The order of the steps decides the result: moments first, then attributes the collection does
// not describe, then register values, and conversion to the declared type last.
QString DictionaryHelper::castValue(const Object* object, quint8 attribute, const DLMS::Variant& value)
{
    QMap<quint16, Attribute>::const_iterator it;
    // The iterator is set only when there is an object, so it may be read only where described is
    // true.
    const bool described = object && (it = object->attributes.constFind(attribute)) != object->attributes.constEnd();
    // A clock's time or a date-time typed by the collection, and any tagged
    // date or time, as the program writes moments.
    const bool dateTime = object
        && Utils::valueKind(object->classId, attribute, described ? it->type : quint8(DLMS::DontCare))
               == Utils::ValueKind::DateTime;
    const QString moment = Utils::dateTimeText(value, dateTime);
    // A null string means the value is not a moment, and the later steps go on. An empty string
    // that is not null would be returned as it is.
    if (!moment.isNull())
        return moment;
    if (!described)
        return valueText(value);

    // Tested before the declared type, so the scaler is applied to the value as received and not
    // to a converted one.
    if (object->classId == RegisterClass && attribute == RegisterValue)
        return Utils::scaledNumberText(value, object->scalar);
    // Floats bypass conversion, so a declared integer type cannot alter the number shown.
    if (it->type == DLMS::DontCare || isFloat(value))
        return valueText(value);
    return DLMS::Variant::convert(value, it->type).toString();
}

// A capture object with no logical name, or one not in the collection, counts as scaler 0, which
// leaves the value unscaled.
int DictionaryHelper::scalerOf(const DLMS::CaptureObject& captureObject) const
{
    if (captureObject.logicalName.isNull())
        return 0;
    const Object* object = findObject(captureObject.logicalName);
    return object ? object->scalar : 0;
}

double DictionaryHelper::applyScalar(const DLMS::CaptureObject& captureObject, quint64 raw) const
{
    const int scaler = scalerOf(captureObject);
    return scaler == 0 ? double(raw) : scaled(double(raw), scaler);
}

double DictionaryHelper::applyScalar(const DLMS::CaptureObject& captureObject,
                                     const DLMS::Variant& raw) const
{
    // Long64Unsigned is read as unsigned because counts above 9223372036854775807 do not fit a
    // signed 64-bit integer. Other non-float types go through the signed read, which keeps
    // negative values.
    const double value = isFloatingPoint(raw) ? raw.value().toDouble()
        : raw.type() == DLMS::Long64Unsigned  ? double(raw.toUInt64())
                                              : double(raw.toInt64());
    const int scaler = scalerOf(captureObject);
    return scaler == 0 ? value : scaled(value, scaler);
}

quint32 DictionaryHelper::removeScalar(const DLMS::CaptureObject& captureObject,
                                       double value) const
{
    const int scaler = scalerOf(captureObject);
    // The scaler is negated to go from the shown value to the raw one: 2.5 with scaler -1 is
    // multiplied by 10 and gives 25. low32Bits then drops any fraction and wraps what lies outside
    // 32 bits.
    return low32Bits(scaler == 0 ? value : scaled(value, -scaler));
}

} // namespace Dictionary
