#include "DictionaryFileGuard.h"

#include "CollectionConverterXML.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>

namespace Dictionary {

namespace FileGuard {

// Inside FileGuard: the file may be compiled together with others.
namespace {

// The elements whose text is a value, the fields of a dictionary: blanks
// alone there are a value too (and the readers take them as empty). Anywhere
// else (in an entry <access/> of a list, say) they only lay out.
bool holdsValue(const QString& tag, const QString& parent)
{
    static const QStringList tags = {QStringLiteral("name"), QStringLiteral("developer"),
                                     QStringLiteral("product"), QStringLiteral("version"),
                                     QStringLiteral("access")};
    return parent == QLatin1String("dictionary") && tags.contains(tag);
}

bool xmlBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

// The reader counts the line where a token ends; a message names where it begins.
qint64 startLine(const QXmlStreamReader& xml, const QStringRef& text)
{
    return xml.lineNumber() - text.count(QLatin1Char('\n'));
}

QString shortened(const QString& text)
{
    const int most = 40;
    QString shown = text.size() > most ? text.left(most) + QChar(0x2026) : text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return shown;
}

QString describe(const XmlEvent& event)
{
    switch (event.kind) {
    case XmlEvent::Start: {
        QString text = QLatin1Char('<') + event.name;
        for (const auto& attribute : event.attributes)
            text += QStringLiteral(" %1=\"%2\"").arg(attribute.first, shortened(attribute.second));
        return text + QLatin1Char('>');
    }
    case XmlEvent::End:
        return QStringLiteral("</%1>").arg(event.name);
    case XmlEvent::Text:
        break;
    }
    return QCoreApplication::translate("QObject", "the text \"%1\"").arg(shortened(event.text));
}

// A number, or dotted numbers, in any spelling the readers take: the value
// is what the file holds, the writer spells it its own way.
bool sameValue(const QString& left, const QString& right)
{
    if (left == right)
        return true;
    const QStringList leftGroups = left.trimmed().split(QLatin1Char('.'));
    const QStringList rightGroups = right.trimmed().split(QLatin1Char('.'));
    if (leftGroups.size() != rightGroups.size())
        return false;
    for (int i = 0; i < leftGroups.size(); ++i) {
        bool leftNumber = false;
        bool rightNumber = false;
        const qint64 leftValue = leftGroups.at(i).trimmed().toLongLong(&leftNumber, 10);
        const qint64 rightValue = rightGroups.at(i).trimmed().toLongLong(&rightNumber, 10);
        if (!leftNumber || !rightNumber || leftValue != rightValue)
            return false;
    }
    return true;
}

bool isNumber(const QString& text)
{
    bool number = false;
    text.trimmed().toLongLong(&number, 10);
    return number;
}

// A number or dotted numbers (a logical name).
bool isNumbers(const QString& text)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    return std::all_of(groups.begin(), groups.end(), isNumber);
}

// The rewrite keeps the event of the file: the same element, text or value.
// It may leave out an attribute that held a number (or a logical name), which the readers have
// judged as kept (a default the writer does not spell out), and spell out
// attributes the file left to their default.
bool keeps(const XmlEvent& held, const XmlEvent& rewritten)
{
    if (held.kind != rewritten.kind || held.name != rewritten.name)
        return false;
    if (held.kind == XmlEvent::Text)
        return sameValue(held.text, rewritten.text);
    for (const auto& attribute : held.attributes) {
        const auto found = std::find_if(rewritten.attributes.begin(), rewritten.attributes.end(),
                                        [&](const QPair<QString, QString>& other) {
                                            return other.first == attribute.first;
                                        });
        if (found == rewritten.attributes.end()) {
            if (!attribute.second.isEmpty() && !isNumbers(attribute.second))
                return false;
        } else if (!sameValue(attribute.second, found->second)) {
            return false;
        }
    }
    return true;
}

// An element with what it holds, or a text.
struct Node
{
    const XmlEvent* event = nullptr;
    QVector<Node> children;
};

// The events of a well-formed content as a tree under a root without event.
Node tree(const QVector<XmlEvent>& events)
{
    Node root;
    QVector<Node*> open{&root};
    for (const XmlEvent& event : events) {
        if (event.kind == XmlEvent::End) {
            if (open.size() > 1)
                open.removeLast();
            continue;
        }
        Node node;
        node.event = &event;
        open.last()->children.append(node);
        if (event.kind == XmlEvent::Start)
            open.append(&open.last()->children.last());
    }
    return root;
}

QString attributeOf(const Node& node, const QString& name)
{
    for (const auto& attribute : node.event->attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

// A number or dotted numbers as the readers take them, whatever the
// spelling; anything else as it is, after them.
struct Key
{
    QVector<qint64> numbers;
    QString text;
    bool operator<(const Key& other) const
    {
        if (numbers.isEmpty() != other.numbers.isEmpty())
            return !numbers.isEmpty();
        return numbers != other.numbers ? numbers < other.numbers : text < other.text;
    }
};

Key keyOf(const QStringList& texts)
{
    Key key;
    for (const QString& text : texts) {
        // A key the readers find missing reads as 0.
        const QString value = text.isNull() ? QStringLiteral("0") : text;
        for (const QString& group : value.split(QLatin1Char('.'))) {
            bool number = false;
            const qint64 n = group.trimmed().toLongLong(&number, 10);
            if (!number) {
                key.numbers.clear();
                key.text = texts.join(QLatin1Char('|'));
                return key;
            }
            key.numbers.append(n);
        }
        key.numbers.append(-1); // between the texts
    }
    return key;
}

// What identifies an entry among its siblings, by the list it is in: order
// there carries no meaning. Empty for lists whose order is their meaning.
QStringList keyAttributes(const QString& list)
{
    if (list == QLatin1String("objects"))
        return {QStringLiteral("class"), QStringLiteral("obis")};
    if (list == QLatin1String("attributes") || list == QLatin1String("methods"))
        return {QStringLiteral("num")};
    if (list == QLatin1String("enumValues") || list == QLatin1String("bitMask"))
        return {QStringLiteral("value")};
    return {};
}

// Records whose fields, elements of their own names, may come in any order.
bool isRecord(const QString& name)
{
    return name == QLatin1String("dictionary") || name == QLatin1String("object")
        || name == QLatin1String("attribute");
}

// A list holding nothing is no list: the writer leaves it out.
bool isEmptyList(const Node& node)
{
    static const QStringList lists = {QStringLiteral("objects"),         QStringLiteral("attributes"),
                                      QStringLiteral("methods"),         QStringLiteral("captureObjects"),
                                      QStringLiteral("selectiveAccess"), QStringLiteral("enumValues"),
                                      QStringLiteral("bitMask")};
    return node.event && node.event->kind == XmlEvent::Start && node.children.isEmpty()
        && node.event->attributes.isEmpty() && lists.contains(node.event->name);
}

// The same order of the same content, whatever order the file gave it.
void canonical(Node& node)
{
    for (Node& child : node.children)
        canonical(child);
    node.children.erase(std::remove_if(node.children.begin(), node.children.end(), isEmptyList),
                        node.children.end());
    if (!node.event || node.event->kind != XmlEvent::Start)
        return;
    const QStringList keys = keyAttributes(node.event->name);
    if (!keys.isEmpty()) {
        QVector<QPair<Key, Node>> keyed;
        for (const Node& child : qAsConst(node.children)) {
            QStringList texts;
            for (const QString& name : keys)
                texts.append(child.event->kind == XmlEvent::Start ? attributeOf(child, name) : QString());
            keyed.append({keyOf(texts), child});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const QPair<Key, Node>& left, const QPair<Key, Node>& right) {
                             return left.first < right.first;
                         });
        for (int i = 0; i < keyed.size(); ++i)
            node.children[i] = keyed.at(i).second;
    } else if (isRecord(node.event->name)) {
        // Texts (which the readers do not take) first.
        std::stable_sort(node.children.begin(), node.children.end(), [](const Node& left, const Node& right) {
            return left.event->name < right.event->name;
        });
    }
}

// What the writer writes for a field the file left out: an element of no
// attributes holding nothing or a number, or a number as a text.
bool added(const Node& node)
{
    if (node.event->kind == XmlEvent::Text)
        return isNumber(node.event->text);
    if (!node.event->attributes.isEmpty())
        return false;
    return node.children.isEmpty()
        || (node.children.size() == 1 && node.children.first().event->kind == XmlEvent::Text
            && isNumber(node.children.first().event->text));
}

QString notGivenBack(const XmlEvent& event)
{
    return QCoreApplication::translate("QObject", "a rewrite would not give back %1 at line %2")
        .arg(describe(event))
        .arg(event.line);
}

// The first thing the file holds below held that the rewrite does not give
// back, or the first it would add; empty when there is none.
QString compareChildren(const Node& held, const Node& rewritten)
{
    const QVector<Node>& from = held.children;
    const QVector<Node>& to = rewritten.children;
    int i = 0;
    int j = 0;
    while (i < from.size() || j < to.size()) {
        if (i < from.size() && j < to.size() && keeps(*from.at(i).event, *to.at(j).event)) {
            const QString below = compareChildren(from.at(i), to.at(j));
            if (!below.isEmpty())
                return below;
            ++i;
            ++j;
        } else if (j < to.size() && added(to.at(j))) {
            ++j;
        } else if (i < from.size()) {
            return notGivenBack(*from.at(i).event);
        } else {
            const qint64 line = held.event ? held.event->line : 1;
            return QCoreApplication::translate("QObject", "a rewrite would add %1 after line %2")
                .arg(describe(*to.at(j).event))
                .arg(line);
        }
    }
    return QString();
}

} // namespace

XmlContent readContent(const QByteArray& data)
{
    XmlContent content;
    QXmlStreamReader xml(data);
    // Namespace declarations are attributes like any other here.
    xml.setNamespaceProcessing(false);

    QString text;
    qint64 textLine = 0;
    QStringList open;
    bool childless = false;
    const auto flushText = [&](bool keepBlank) {
        if (!text.isEmpty() && (keepBlank || !xmlBlank(text))) {
            XmlEvent event;
            event.text = text;
            event.line = textLine;
            content.events.append(event);
        }
        text.clear();
    };
    const auto problem = [&](const char* message, qint64 line) {
        content.problem = QCoreApplication::translate("QObject", message).arg(line);
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            flushText(false);
            XmlEvent event;
            event.kind = XmlEvent::Start;
            event.name = xml.qualifiedName().toString();
            event.line = xml.lineNumber();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                event.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            std::sort(event.attributes.begin(), event.attributes.end());
            content.events.append(event);
            open.append(event.name);
            childless = true;
            break;
        }
        case QXmlStreamReader::EndElement: {
            flushText(childless && open.size() > 1 && holdsValue(open.last(), open.at(open.size() - 2)));
            if (!open.isEmpty())
                open.removeLast();
            XmlEvent event;
            event.kind = XmlEvent::End;
            event.name = xml.qualifiedName().toString();
            event.line = xml.lineNumber();
            content.events.append(event);
            childless = false;
            break;
        }
        case QXmlStreamReader::Characters:
            if (text.isEmpty())
                textLine = startLine(xml, xml.text());
            text += xml.text();
            break;
        case QXmlStreamReader::Comment:
            problem(QT_TRANSLATE_NOOP("QObject", "a comment at line %1"), startLine(xml, xml.text()));
            return content;
        case QXmlStreamReader::ProcessingInstruction:
            problem(QT_TRANSLATE_NOOP("QObject", "a processing instruction at line %1"),
                    startLine(xml, xml.processingInstructionData()));
            return content;
        case QXmlStreamReader::DTD: {
            // Its text starts with the blanks before it.
            const QStringRef declaration = xml.text();
            int start = 0;
            while (start < declaration.size() && declaration.at(start) != QLatin1Char('<'))
                ++start;
            problem(QT_TRANSLATE_NOOP("QObject", "a document type declaration at line %1"),
                    startLine(xml, declaration.mid(start)));
            return content;
        }
        case QXmlStreamReader::EntityReference:
            content.problem = QCoreApplication::translate("QObject", "the entity &%1; at line %2 is not declared")
                                  .arg(xml.name().toString())
                                  .arg(xml.lineNumber());
            return content;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        content.problem = QCoreApplication::translate("QObject", "line %1: %2")
                              .arg(xml.lineNumber())
                              .arg(xml.errorString());
    }
    return content;
}

QByteArray written(const QList<DictionaryCollection>& collections)
{
    QList<const DictionaryCollection*> pointers;
    for (const DictionaryCollection& collection : collections)
        pointers.append(&collection);
    QByteArray data;
    if (!CollectionConverterXML(nullptr).exportBytes(pointers, &data))
        return QByteArray();
    return data;
}

QString difference(const XmlContent& held, const XmlContent& rewritten)
{
    Node from = tree(held.events);
    Node to = tree(rewritten.events);
    canonical(from);
    canonical(to);
    return compareChildren(from, to);
}

QString rewriteLoss(const QByteArray& onDisk, const QList<DictionaryCollection>& collections)
{
    const XmlContent held = readContent(onDisk);
    if (!held.problem.isEmpty())
        return held.problem;
    const QByteArray rewrite = written(collections);
    if (rewrite.isNull())
        return QCoreApplication::translate("QObject", "the writer refuses what was read");
    const XmlContent rewritten = readContent(rewrite);
    if (!rewritten.problem.isEmpty())
        return QCoreApplication::translate("QObject", "a rewrite would not be well-formed XML (%1)")
            .arg(rewritten.problem);
    return difference(held, rewritten);
}

bool sameContent(const DictionaryCollection& left, const DictionaryCollection& right)
{
    return left.name() == right.name() && left.developer() == right.developer()
        && left.product() == right.product() && left.version() == right.version()
        && left.access() == right.access() && left.objects() == right.objects();
}

} // namespace FileGuard

} // namespace Dictionary
