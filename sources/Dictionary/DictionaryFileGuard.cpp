#include "DictionaryFileGuard.h"

#include "CollectionConverterXML.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>

namespace Dictionary {

namespace FileGuard {

// Inside FileGuard: the file may be compiled together with others.
namespace {

// The elements whose text is a value: blanks alone there are a value too
// (and the readers take them as empty). Anywhere else they only lay out.
bool holdsValue(const QString& tag)
{
    static const QStringList tags = {QStringLiteral("name"), QStringLiteral("developer"),
                                     QStringLiteral("product"), QStringLiteral("version"),
                                     QStringLiteral("access")};
    return tags.contains(tag);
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

// The rewrite keeps the event of the file: the same element, text or value.
// It may leave out an attribute that held a number, which the readers have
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
            if (!attribute.second.isEmpty() && !isNumber(attribute.second))
                return false;
        } else if (!sameValue(attribute.second, found->second)) {
            return false;
        }
    }
    return true;
}

// What the writer writes for a field the file left out: an element of no
// attributes holding nothing or a number, or a number as the text of one.
// The number of events it takes, 0 when the event is not such.
int added(const QVector<XmlEvent>& events, int at)
{
    const XmlEvent& event = events.at(at);
    if (event.kind == XmlEvent::Text)
        return isNumber(event.text) ? 1 : 0;
    if (event.kind != XmlEvent::Start || !event.attributes.isEmpty())
        return 0;
    int next = at + 1;
    if (next < events.size() && events.at(next).kind == XmlEvent::Text && isNumber(events.at(next).text))
        ++next;
    if (next < events.size() && events.at(next).kind == XmlEvent::End && events.at(next).name == event.name)
        return next - at + 1;
    return 0;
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
    QString open;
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
            open = event.name;
            childless = true;
            break;
        }
        case QXmlStreamReader::EndElement: {
            flushText(childless && holdsValue(open));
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
    const QVector<XmlEvent>& from = held.events;
    const QVector<XmlEvent>& to = rewritten.events;
    int i = 0;
    int j = 0;
    while (i < from.size() || j < to.size()) {
        if (i < from.size() && j < to.size() && keeps(from.at(i), to.at(j))) {
            ++i;
            ++j;
        } else if (j < to.size() && added(to, j) > 0) {
            j += added(to, j);
        } else if (i < from.size()) {
            const XmlEvent& event = from.at(i);
            return QCoreApplication::translate("QObject", "a rewrite would not give back %1 at line %2")
                .arg(describe(event))
                .arg(event.line);
        } else {
            const qint64 line = from.isEmpty() ? 1 : from.last().line;
            return QCoreApplication::translate("QObject", "a rewrite would add %1 after line %2")
                .arg(describe(to.at(j)))
                .arg(line);
        }
    }
    return QString();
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
