#include "CollectionConverterXML.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <limits>

namespace Dictionary {

namespace {

const QString TagDictionaries = QStringLiteral("dictionaries");
const QString TagDictionary = QStringLiteral("dictionary");
const QString TagName = QStringLiteral("name");
const QString TagDeveloper = QStringLiteral("developer");
const QString TagProduct = QStringLiteral("product");
const QString TagVersion = QStringLiteral("version");
const QString TagAccess = QStringLiteral("access");
const QString TagObjects = QStringLiteral("objects");
const QString TagObject = QStringLiteral("object");
const QString TagAttributes = QStringLiteral("attributes");
const QString TagAttribute = QStringLiteral("attribute");
const QString TagMethods = QStringLiteral("methods");
const QString TagMethod = QStringLiteral("method");
const QString TagCaptureObjects = QStringLiteral("captureObjects");
const QString TagSelectiveAccess = QStringLiteral("selectiveAccess");
const QString TagEnumValues = QStringLiteral("enumValues");
const QString TagBitMask = QStringLiteral("bitMask");
const QString TagValue = QStringLiteral("value");

const QString AttrObis = QStringLiteral("obis");
const QString AttrClass = QStringLiteral("class");
const QString AttrVersion = QStringLiteral("version");
const QString AttrName = QStringLiteral("name");
const QString AttrDescription = QStringLiteral("description");
const QString AttrUnit = QStringLiteral("unit");
const QString AttrScalar = QStringLiteral("scalar");
const QString AttrMonitoredObis = QStringLiteral("monitoredObis");
const QString AttrMonitoredAttribute = QStringLiteral("monitoredAttribute");
const QString AttrMonitoredClass = QStringLiteral("monitoredClass");
const QString AttrNum = QStringLiteral("num");
const QString AttrAccess = QStringLiteral("access");
const QString AttrType = QStringLiteral("type");
const QString AttrValue = QStringLiteral("value");
const QString AttrAttribute = QStringLiteral("attribute");

// Text that is not a decimal number reads as 0; narrowing keeps the low bits.
qint64 number(const QString& text, bool* ok = nullptr)
{
    bool parsed = false;
    const qint64 value = text.toLongLong(&parsed, 10);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

qint64 number(const QDomElement& element, const QString& name, bool* ok = nullptr)
{
    return number(element.attribute(name), ok);
}

// Fields that cannot be negative read a negative number as 0.
qint64 unsignedNumber(const QDomElement& element, const QString& name)
{
    const qint64 value = number(element, name);
    return value < 0 ? 0 : value;
}

qint64 unsignedNumber(const QString& text)
{
    const qint64 value = number(text);
    return value < 0 ? 0 : value;
}

// Comments are the reader's only leniency: a hand-edited file keeps loading.
bool isIgnorable(const QDomNode& node)
{
    return node.isComment() || node.isProcessingInstruction();
}

// Converter messages go to the log only, translated in the context "QObject".
QString message(const char* text, const QStringList& arguments)
{
    const QString translated = QCoreApplication::translate("QObject", text);
    switch (arguments.size()) {
    case 0:
        return translated;
    case 1:
        return translated.arg(arguments[0]);
    case 2:
        return translated.arg(arguments[0], arguments[1]);
    default:
        return translated.arg(arguments[0], arguments[1], arguments[2]);
    }
}

void warning(const char* text, const QStringList& arguments = QStringList())
{
    qWarning().noquote() << message(text, arguments);
}

void critical(const char* text, const QStringList& arguments = QStringList())
{
    qCritical().noquote() << message(text, arguments);
}

// Keeps the attribute order of written elements, and so the file bytes, the
// same from one save to the next.
class FixedHashSeed
{
public:
    FixedHashSeed() { qSetGlobalQHashSeed(0); }
    ~FixedHashSeed() { qSetGlobalQHashSeed(-1); }
};

} // namespace

bool CollectionConverterXML::importDictionary(QList<DictionaryCollection>& collections)
{
    m_failed = 0;
    if (!m_file || !m_file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        warning(QT_TRANSLATE_NOOP("QObject", "failed to open file \"%1\""),
                {m_file ? m_file->fileName() : QString()});
        return false;
    }

    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(m_file, false, &error, &line, &column)) {
        warning(QT_TRANSLATE_NOOP("QObject", "failed to open XML file \"%1\""),
                {m_file->fileName()});
        qWarning().noquote() << QStringLiteral("%1:%2:%3: %4")
                                    .arg(m_file->fileName())
                                    .arg(line)
                                    .arg(column)
                                    .arg(error);
        return false;
    }

    const QDomElement root = document.documentElement();
    if (root.tagName() != TagDictionaries) {
        warning(QT_TRANSLATE_NOOP("QObject", "incorrect file format"));
        return false;
    }

    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || node.toElement().tagName() != TagDictionary)
            continue;
        DictionaryCollection collection;
        if (importDictionary(collection, node.firstChild())) {
            collection.setPath(m_file->fileName());
            collections.append(collection);
        } else {
            ++m_failed;
            warning(QT_TRANSLATE_NOOP("QObject", "dictionary loading error %1"),
                    {m_file->fileName()});
        }
    }
    return true;
}

bool CollectionConverterXML::importDictionary(DictionaryCollection& collection, QDomNode node)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (isIgnorable(node))
            continue;
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        if (tag == TagName) {
            collection.setName(element.text());
        } else if (tag == TagDeveloper) {
            collection.setDeveloper(element.text());
        } else if (tag == TagProduct) {
            collection.setProduct(element.text());
        } else if (tag == TagVersion) {
            collection.setVersion(element.text());
        } else if (tag == TagAccess) {
            collection.setAccess(quint8(unsignedNumber(element.text())));
        } else if (tag == TagObjects) {
            for (QDomNode child = element.firstChild(); !child.isNull();
                 child = child.nextSibling()) {
                if (isIgnorable(child))
                    continue;
                const QString childTag = child.toElement().tagName();
                if (childTag != TagObject) {
                    critical(QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {childTag});
                    return false;
                }
                Object object;
                if (!importObject(child, object))
                    return false;
                collection.insertObject(object);
            }
        } else {
            critical(QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {tag});
            return false;
        }
    }
    return true;
}

bool CollectionConverterXML::importObject(QDomNode node, Object& object)
{
    const QDomElement element = node.toElement();
    if (!element.hasAttribute(AttrObis) || !element.hasAttribute(AttrClass)
        || !element.hasAttribute(AttrVersion)) {
        critical(QT_TRANSLATE_NOOP("QObject",
                                   "missing required attributes: 'obis', 'class', 'version'"));
        return false;
    }

    object.logicalName = DLMS::Obis(element.attribute(AttrObis));
    object.classId = quint16(unsignedNumber(element, AttrClass));
    object.version = int(number(element, AttrVersion));
    object.name = element.attribute(AttrName);
    object.description = element.attribute(AttrDescription);
    object.unit = int(number(element, AttrUnit));
    object.scalar = int(number(element, AttrScalar));
    if (element.hasAttribute(AttrMonitoredObis))
        object.monitoredLogicalName = DLMS::Obis(element.attribute(AttrMonitoredObis));
    object.monitoredAttribute = quint16(unsignedNumber(element, AttrMonitoredAttribute));
    object.monitoredClassId = quint16(unsignedNumber(element, AttrMonitoredClass));

    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isIgnorable(child))
            continue;
        const QString tag = child.toElement().tagName();
        if (tag == TagAttributes) {
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                Attribute attribute;
                if (!importAttribute(item, attribute))
                    return false;
                object.attributes.insert(quint16(attribute.number), attribute);
            }
        } else if (tag == TagMethods) {
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                Method method;
                if (!importMethod(item, method))
                    return false;
                object.methods.insert(method.number, method);
            }
        } else if (tag == TagCaptureObjects) {
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                DLMS::CaptureObject captureObject;
                if (!importCapture(item, captureObject))
                    return false;
                object.captureObjects.append(captureObject);
            }
        } else {
            warning(QT_TRANSLATE_NOOP("QObject", "unknown tag %1"), {tag});
        }
    }
    return true;
}

bool CollectionConverterXML::importAttribute(QDomNode node, Attribute& attribute)
{
    const QDomElement element = node.toElement();
    bool ok = false;
    const qint64 num = number(element, AttrNum, &ok);
    if (!ok || num <= 0 || num > std::numeric_limits<int>::max()) {
        critical(QT_TRANSLATE_NOOP("QObject",
                                   "the 'num' attribute is missing or has an invalid value"));
        return false;
    }

    attribute.number = int(num);
    attribute.access = quint8(unsignedNumber(element, AttrAccess));
    attribute.description = element.attribute(AttrDescription);
    attribute.type = 255;
    if (element.hasAttribute(AttrType)) {
        const qint64 type = number(element, AttrType);
        if (type >= 0)
            attribute.type = quint8(type);
    }

    attribute.accessSelectors.clear();
    const QDomElement selectors = element.firstChildElement(TagSelectiveAccess);
    for (QDomNode item = selectors.firstChild(); !item.isNull(); item = item.nextSibling()) {
        if (isIgnorable(item))
            continue;
        const QDomElement access = item.toElement();
        if (access.tagName() != TagAccess) {
            critical(QT_TRANSLATE_NOOP("QObject", "invalid tag %1"), {access.tagName()});
            return false;
        }
        attribute.accessSelectors.append(quint8(unsignedNumber(access, AttrNum)));
    }

    const auto readTexts = [](const QDomElement& list, QMap<quint8, QString>& texts) {
        for (QDomNode item = list.firstChild(); !item.isNull(); item = item.nextSibling()) {
            if (isIgnorable(item))
                continue;
            const QDomElement value = item.toElement();
            if (value.tagName() != TagValue) {
                critical(QT_TRANSLATE_NOOP("QObject", "invalid tag %1"), {value.tagName()});
                return false;
            }
            texts.insert(quint8(unsignedNumber(value, AttrValue)),
                         value.attribute(AttrDescription));
        }
        return true;
    };
    return readTexts(element.firstChildElement(TagEnumValues), attribute.enumeration)
        && readTexts(element.firstChildElement(TagBitMask), attribute.bitMask);
}

bool CollectionConverterXML::importMethod(QDomNode node, Method& method)
{
    const QDomElement element = node.toElement();
    bool ok = false;
    const qint64 num = number(element, AttrNum, &ok);
    // A number that narrows to 0 could never be written back readably.
    if (!ok || num <= 0 || quint8(num) == 0) {
        critical(QT_TRANSLATE_NOOP("QObject", "missing required attribute 'num'"));
        return false;
    }
    method.number = quint8(num);
    if (element.hasAttribute(AttrAccess)) {
        method.access = quint8(unsignedNumber(element, AttrAccess));
    } else {
        warning(QT_TRANSLATE_NOOP("QObject", "missing attribute 'access'"));
        method.access = 0;
    }
    method.description = element.attribute(AttrDescription);
    return true;
}

bool CollectionConverterXML::importCapture(QDomNode node, DLMS::CaptureObject& captureObject)
{
    const QDomElement element = node.toElement();
    if (!element.hasAttribute(AttrClass) || !element.hasAttribute(AttrObis)
        || !element.hasAttribute(AttrAttribute)) {
        critical(QT_TRANSLATE_NOOP("QObject", "missing required attribute"));
        return false;
    }
    captureObject.classId = quint16(unsignedNumber(element, AttrClass));
    captureObject.logicalName = DLMS::Obis(element.attribute(AttrObis));
    captureObject.attributeIndex = quint16(unsignedNumber(element, AttrAttribute));
    return true;
}

bool CollectionConverterXML::exportDictionary(QList<DictionaryCollection*>& collections)
{
    const QString fileName = m_file ? m_file->fileName() : QString();

    // The reader refuses records numbered 0 together with their whole dictionary,
    // so such a file would lose data on the next start.
    for (const DictionaryCollection* collection : collections) {
        for (const Object& object : collection->objects()) {
            bool valid = true;
            for (const Attribute& attribute : object.attributes)
                valid = valid && attribute.number > 0;
            for (const Method& method : object.methods)
                valid = valid && method.number > 0;
            if (!valid) {
                critical(QT_TRANSLATE_NOOP("QObject",
                                           "object %1 of dictionary \"%2\" holds an attribute or "
                                           "method numbered 0; file \"%3\" is not written"),
                         {object.logicalName.toString(), collection->name(), fileName});
                return false;
            }
        }
    }

    QSaveFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        critical(QT_TRANSLATE_NOOP("QObject", "failed to open file \"%1\" to write dictionaries!"),
                {fileName});
        return false;
    }

    bool written = false;
    {
        const FixedHashSeed seed;
        QDomDocument document;
        document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = document.createElement(TagDictionaries);
        document.appendChild(root);
        for (const DictionaryCollection* collection : collections)
            root.appendChild(exportCollection(document, *collection));

        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        document.save(stream, 1);
        stream.flush();
        written = stream.status() == QTextStream::Ok;
    }

    if (!written || !file.commit()) {
        file.cancelWriting();
        critical(QT_TRANSLATE_NOOP("QObject", "failed to write dictionaries to file \"%1\": %2"),
                {fileName, file.errorString()});
        return false;
    }
    return true;
}

QDomElement CollectionConverterXML::exportCollection(QDomDocument& document,
                                                     const DictionaryCollection& collection)
{
    QDomElement element = document.createElement(TagDictionary);
    const auto addText = [&](const QString& tag, const QString& text) {
        QDomElement child = document.createElement(tag);
        child.appendChild(document.createTextNode(text));
        element.appendChild(child);
    };
    addText(TagName, collection.name());
    addText(TagDeveloper, collection.developer());
    addText(TagProduct, collection.product());
    addText(TagVersion, collection.version());
    addText(TagAccess, QString::number(collection.access()));

    QDomElement objects = document.createElement(TagObjects);
    for (const Object& object : collection.objects())
        objects.appendChild(exportObject(document, object));
    element.appendChild(objects);
    return element;
}

QDomElement CollectionConverterXML::exportObject(QDomDocument& document, const Object& object)
{
    QDomElement element = document.createElement(TagObject);
    element.setAttribute(AttrObis, object.logicalName.toString());
    element.setAttribute(AttrClass, QString::number(object.classId));
    element.setAttribute(AttrVersion, QString::number(object.version));
    if (!object.name.isEmpty())
        element.setAttribute(AttrName, object.name);
    if (!object.description.isEmpty())
        element.setAttribute(AttrDescription, object.description);
    if (object.classId == 3 && object.unit != 0) {
        element.setAttribute(AttrUnit, QString::number(object.unit));
        element.setAttribute(AttrScalar, QString::number(object.scalar));
    }
    if (object.classId == 71 && !object.monitoredLogicalName.isNull()) {
        element.setAttribute(AttrMonitoredObis, object.monitoredLogicalName.toString());
        element.setAttribute(AttrMonitoredAttribute, QString::number(object.monitoredAttribute));
        element.setAttribute(AttrMonitoredClass, QString::number(object.monitoredClassId));
    }
    if (!object.attributes.isEmpty())
        element.appendChild(exportAttributes(document, object));
    if (!object.methods.isEmpty())
        element.appendChild(exportMethods(document, object));
    if (object.classId == 7 && !object.captureObjects.isEmpty())
        element.appendChild(exportCaptureObjects(document, object));
    return element;
}

QDomElement CollectionConverterXML::exportAttributes(QDomDocument& document, const Object& object)
{
    QDomElement list = document.createElement(TagAttributes);
    for (const Attribute& attribute : object.attributes) {
        QDomElement element = document.createElement(TagAttribute);
        element.setAttribute(AttrNum, QString::number(attribute.number));
        if (attribute.access != 0)
            element.setAttribute(AttrAccess, QString::number(attribute.access));
        if (attribute.type != 255)
            element.setAttribute(AttrType, QString::number(attribute.type));
        if (!attribute.description.isEmpty())
            element.setAttribute(AttrDescription, attribute.description);

        if (!attribute.accessSelectors.isEmpty()) {
            QDomElement selectors = document.createElement(TagSelectiveAccess);
            for (quint8 selector : attribute.accessSelectors) {
                QDomElement access = document.createElement(TagAccess);
                access.setAttribute(AttrNum, QString::number(selector));
                selectors.appendChild(access);
            }
            element.appendChild(selectors);
        }
        const auto addTexts = [&](const QString& tag, const QMap<quint8, QString>& texts) {
            if (texts.isEmpty())
                return;
            QDomElement values = document.createElement(tag);
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
                QDomElement value = document.createElement(TagValue);
                value.setAttribute(AttrValue, QString::number(it.key()));
                value.setAttribute(AttrDescription, it.value());
                values.appendChild(value);
            }
            element.appendChild(values);
        };
        addTexts(TagEnumValues, attribute.enumeration);
        addTexts(TagBitMask, attribute.bitMask);
        list.appendChild(element);
    }
    return list;
}

QDomElement CollectionConverterXML::exportMethods(QDomDocument& document, const Object& object)
{
    QDomElement list = document.createElement(TagMethods);
    for (const Method& method : object.methods) {
        QDomElement element = document.createElement(TagMethod);
        element.setAttribute(AttrNum, QString::number(method.number));
        element.setAttribute(AttrAccess, QString::number(method.access));
        if (!method.description.isEmpty())
            element.setAttribute(AttrDescription, method.description);
        list.appendChild(element);
    }
    return list;
}

QDomElement CollectionConverterXML::exportCaptureObjects(QDomDocument& document,
                                                         const Object& object)
{
    QDomElement list = document.createElement(TagCaptureObjects);
    for (const DLMS::CaptureObject& captureObject : object.captureObjects) {
        QDomElement element = document.createElement(TagObject);
        element.setAttribute(AttrClass, QString::number(captureObject.classId));
        element.setAttribute(AttrObis, captureObject.logicalName.toString());
        element.setAttribute(AttrAttribute, QString::number(captureObject.attributeIndex));
        list.appendChild(element);
    }
    return list;
}

} // namespace Dictionary
