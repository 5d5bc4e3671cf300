/*
 * Reads and writes the XML file of meter dictionaries. Import tries StreamReader first, when
 * streamReadable() finds plain UTF-8 markup; if that cannot parse the data to its end, its results
 * are dropped and importDocument() walks a DOM tree instead. Both paths have to give the same
 * collections, messages and causes, so a change to one needs its twin in the other. Along the way
 * they note the first thing a rewrite would lose and the first reason a dictionary was left out.
 * Export refuses record numbers and texts that could not be read back before it builds any bytes.
 */
#include "CollectionConverterXML.h"

#include "EscapedText.h"
#include "SavedFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextCodec>
#include <QRegularExpression>
#include <QTextStream>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Dictionary {

// Named rather than anonymous: the file may be compiled together with others.
namespace CollectionXml {

// Element names and XML attribute names are kept apart although some words serve as both: name,
// version, access, value and attribute.
const QString TagDictionaries = QStringLiteral("dictionaries");
const QString TagDictionary = QStringLiteral("dictionary");
const QString TagName = QStringLiteral("name");
const QString TagDeveloper = QStringLiteral("developer");
const QString TagProduct = QStringLiteral("product");
const QString TagVersion = QStringLiteral("version");
const QString TagAccess = QStringLiteral("access");
const QString TagObjects = QStringLiteral("objects");
// Used for two kinds of record: the objects of a dictionary and the entries of <captureObjects>.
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
    // A missing XML attribute gives an empty string, so it reads as 0 with ok false, just as text
    // that is not a number does.
    return number(element.attribute(name), ok);
}

qint64 number(const QXmlStreamAttributes& attributes, const QString& name, bool* ok = nullptr)
{
    bool parsed = false;
    // Parsed from the reader's own text without making a QString, and with the result the element
    // overload gives.
    const qint64 value = attributes.value(name).toLongLong(&parsed, 10);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

// Fields that cannot be negative read a negative number as 0.
qint64 unsignedNumber(const QDomElement& element, const QString& name)
{
    // Clamping comes before the callers' casts: -5 becomes 0 here, where a cast to quint16 would
    // turn it into 65531.
    const qint64 value = number(element, name);
    return value < 0 ? 0 : value;
}

qint64 unsignedNumber(const QXmlStreamAttributes& attributes, const QString& name)
{
    const qint64 value = number(attributes, name);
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
QString message(const char* text, const QStringList& arguments = QStringList())
{
    const QString translated = QCoreApplication::translate("QObject", text);
    // The overloads of arg() with several texts replace the markers in one pass, so a name from
    // the file that itself holds "%2" is shown as it is. Chained calls would expand it. The last
    // case takes exactly four arguments; a fifth would not be shown.
    switch (arguments.size()) {
    case 0:
        return translated;
    case 1:
        return translated.arg(arguments[0]);
    case 2:
        return translated.arg(arguments[0], arguments[1]);
    case 3:
        return translated.arg(arguments[0], arguments[1], arguments[2]);
    default:
        return translated.arg(arguments[0], arguments[1], arguments[2], arguments[3]);
    }
}

using Messages = QVector<QPair<QtMsgType, QString>>;

void warning(const char* text, const QStringList& arguments = QStringList())
{
    qWarning().noquote() << message(text, arguments);
}

void critical(const char* text, const QStringList& arguments = QStringList())
{
    qCritical().noquote() << message(text, arguments);
}

// The XML attributes the reader takes, per element; any other is lost when
// the file is rewritten.
const QStringList KnownObject = {AttrObis, AttrClass, AttrVersion, AttrName, AttrDescription,
                                 AttrUnit, AttrScalar, AttrMonitoredObis, AttrMonitoredAttribute,
                                 AttrMonitoredClass};
// A new XML attribute has to be added to its list here, to both readers and to the writer; left
// out here, it would be reported as unknown in files that hold it.
const QStringList KnownAttribute = {AttrNum, AttrAccess, AttrType, AttrDescription};
const QStringList KnownMethod = {AttrNum, AttrAccess, AttrDescription};
const QStringList KnownCapture = {AttrClass, AttrObis, AttrAttribute};
const QStringList KnownSelector = {AttrNum};
const QStringList KnownValue = {AttrValue, AttrDescription};
// For the elements whose XML attributes are not read at all, such as <dictionary> or <objects>:
// whatever they carry is reported.
const QStringList KnownNone;

// The causes of a file not read whole, for the log.
QString objectPlace(const QString& object)
{
    return message(QT_TRANSLATE_NOOP("QObject", "object %1"), {object});
}

QString place(const QString& tag, const QString& object)
{
    // With an object the place reads like "<attributes> of object 1.0.1.8.0.255", without one just
    // "<name>".
    const QString element = QLatin1Char('<') + tag + QLatin1Char('>');
    return object.isEmpty()
        ? element
        : message(QT_TRANSLATE_NOOP("QObject", "%1 of object %2"), {element, object});
}

// The line ends in the text after its first character other than a blank
// (QChar::isSpace), where blank says whether the text before it held only
// blanks; it is cleared at that character.
inline int linesAfterBlanks(const QStringRef& text, bool& blank)
{
    const QChar* c = text.unicode();
    const QChar* const end = c + text.size();
    // When blank is already false, an earlier piece of the same text held the first visible
    // character, so the line ends at the start of this piece count too.
    if (blank) {
        while (c != end && c->isSpace())
            ++c;
        if (c == end)
            return 0;
        blank = false;
    }
    int lines = 0;
    for (; c != end; ++c)
        lines += *c == QLatin1Char('\n') ? 1 : 0;
    return lines;
}

// The line of an element is where its start tag ends (where both readers
// place it), of a text where its first character other than a blank is.
QString unknownElement(const QString& child, const QString& where, qint64 line)
{
    // The text stays a literal inside QT_TRANSLATE_NOOP so that the translation tools find it;
    // message() looks the translation up at run time.
    return message(QT_TRANSLATE_NOOP("QObject", "unknown element <%1> at line %2 in %3"),
                   {child, QString::number(line), where});
}

QString unknownAttribute(const QString& name, const QString& where, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "unknown attribute \"%1\" at line %2 in %3"),
                   {name, QString::number(line), where});
}

QString unknownText(const QString& where, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "unknown text at line %1 in %2"), {QString::number(line), where});
}

QString repeatedElement(const QString& tag, const QString& where, qint64 line)
{
    // What a repetition costs depends on the element: a dictionary's name, developer, product,
    // version or access is replaced by the later one, while of an attribute's lists the first is
    // kept and the later skipped.
    return message(QT_TRANSLATE_NOOP("QObject", "a second <%1> at line %2 in %3"),
                   {tag, QString::number(line), where});
}

QString twoObjects(const DLMS::Obis& logicalName, qint64 line)
{
    // Shows the name as Obis writes it, not as the file spells it, since two spellings may stand
    // for one name.
    return message(QT_TRANSLATE_NOOP("QObject", "two objects with the logical name %1, the second at line %2"),
                   {logicalName.toString(), QString::number(line)});
}

QString twoAttributes(int number, const QString& object, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "two attributes numbered %1 in object %2, the second at line %3"),
                   {QString::number(number), object, QString::number(line)});
}

QString twoMethods(int number, const QString& object, qint64 line)
{
    // The number given is the one already narrowed to a byte, so a method written as 257 is shown
    // as 1 beside the method it collides with.
    return message(QT_TRANSLATE_NOOP("QObject", "two methods numbered %1 in object %2, the second at line %3"),
                   {QString::number(number), object, QString::number(line)});
}

QString twoEntries(int key, const QString& where, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "two entries for %1 in %2, the second at line %3"),
                   {QString::number(key), where, QString::number(line)});
}

QString wrongRoot(const QString& tag, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "the root element <%1> at line %2 is not <dictionaries>"),
                   {tag, QString::number(line)});
}

QString dictionaryLeftOut(qint64 line, const QString& reason)
{
    // The reason is the first critical message of that dictionary; without one the shorter text is
    // used, so that no colon is left dangling.
    return reason.isEmpty()
        ? message(QT_TRANSLATE_NOOP("QObject", "the dictionary at line %1 failed to load"), {QString::number(line)})
        : message(QT_TRANSLATE_NOOP("QObject", "the dictionary at line %1 failed to load: %2"),
                  {QString::number(line), reason});
}

// What a field holds; a number outside it is narrowed (or read as 0) and a
// rewrite would write another.
struct Range
{
    // Both bounds belong to the range.
    qint64 low;
    qint64 high;
};
// These follow the types the readers cast to: quint8, quint16 and int. A field that changes its
// type needs another range, or numbers would be cut without a word or reported without need.
constexpr Range ByteRange{0, 255};
constexpr Range WordRange{0, 65535};
constexpr Range IntRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
// Numbers above 255 narrow; 0 and below are refused with their dictionary.
constexpr Range MethodRange{1, 255};
// A negative type reads as 255, not given, which is what a rewrite leaves out.
constexpr Range TypeRange{std::numeric_limits<qint64>::min(), 255};

template <typename Text>
bool inRange(const Text& text, Range range)
{
    // The writer's form, digits after perhaps a minus, without the general
    // parser: it is asked for every number of every record.
    const int size = text.size();
    // The template reads through unicode() and size(), which QString and QStringRef both have, so
    // the tree reader and the stream reader share one judgement.
    const QChar* const c = text.unicode();
    const int sign = size > 0 && c[0] == QLatin1Char('-') ? 1 : 0;
    // Up to 18 digits stay below 10 to the power of 18, which a qint64 holds, so the sum cannot
    // overflow. An empty text and a lone minus fail the first test and go on to the general
    // parser, which refuses them.
    if (size > sign && size <= 18) {
        qint64 value = 0;
        int i = sign;
        for (; i < size && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); ++i)
            value = value * 10 + (c[i].unicode() - '0');
        // The loop reached the end, so the text was digits alone. "300" against ByteRange is
        // answered here with false: cast to a byte it would read as 44, and 44 is what a rewrite
        // would write.
        if (i == size) {
            value = sign ? -value : value;
            return value >= range.low && value <= range.high;
        }
    }
    // number() reads through toLongLong() too, so what it accepts beyond the plain form, such as
    // blanks round the digits, must be judged by the same parser.
    bool parsed = false;
    const qint64 value = text.toLongLong(&parsed, 10);
    return parsed && value >= range.low && value <= range.high;
}

// As DLMS::Obis reads a logical name: blanks dropped, six groups of 0 to 255
// (a group that is not a number reads as 0, a larger one narrows).
template <typename Text>
bool logicalNameKept(const Text& text)
{
    // The usual form, without a copy.
    int groups = 1;
    // These describe the group being read and start again at each dot: digits counts its
    // characters, value is its number.
    int digits = 0;
    int value = 0;
    bool plain = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            // An empty group, as in "1..8", is not the plain form. The scan may go on, since the
            // longer check below then decides.
            plain = plain && digits > 0;
            ++groups;
            digits = value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits < 3) {
            // At most three digits are taken, so value stays below 1000. A fourth digit falls to
            // the branch below and leaves the decision to the longer check, which allows leading
            // zeros.
            value = value * 10 + (c.unicode() - '0');
            ++digits;
            plain = plain && value <= 255;
        } else {
            plain = false;
            break;
        }
    }
    // The groups before the last were checked at their dots, and digits covers the last one.
    // "1.0.1.8.0.255" passes five dots and so counts six groups; "1.0.1.8.0" counts five and is
    // refused here without a copy.
    if (plain && digits > 0)
        return groups == 6;

    // Reached by blanks, leading zeros, signs, empty groups and numbers above 255. The blanks go
    // first, as Obis drops them, and the groups are then judged one by one.
    QString compact(text.unicode(), text.size());
    compact.remove(QLatin1Char(' '));
    const QVector<QStringRef> parts = compact.splitRef(QLatin1Char('.'));
    if (parts.size() != 6)
        return false;
    for (const QStringRef& part : parts) {
        if (!inRange(part, ByteRange))
            return false;
    }
    return true;
}

// Shown to the engineer: a long text is cut.
QString shortened(const QString& text)
{
    int size = 40;
    if (text.size() <= size)
        return text;
    // Cutting between the two halves of a surrogate pair would leave half a character, so the text
    // is cut one place earlier.
    if (text.at(size - 1).isHighSurrogate())
        --size;
    // The added sign is an ellipsis, so the result is at most 41 units long.
    return text.left(size) + QChar(0x2026);
}

QString numberNotKept(const QString& name, const QString& text, const QString& where, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "%1=\"%2\" at line %3 in %4 is not a number in its range"),
                   {name, shortened(text), QString::number(line), where});
}

QString textNumberNotKept(const QString& text, const QString& where, qint64 line)
{
    // For numbers that stand as the text of an element, where there is no XML attribute to name.
    return message(QT_TRANSLATE_NOOP("QObject", "\"%1\" at line %2 in %3 is not a number in its range"),
                   {shortened(text), QString::number(line), where});
}

QString logicalNameNotKept(const QString& name, const QString& text, const QString& where, qint64 line)
{
    return message(QT_TRANSLATE_NOOP("QObject", "%1=\"%2\" at line %3 in %4 is not a logical name"),
                   {name, shortened(text), QString::number(line), where});
}

// Where an XML attribute of a record is: an object's own are named by the
// object, its logical name by the element.
QString attributePlace(const QString& tag, const QString& object)
{
    // ObjectFields are checked with an empty tag, which picks the object's own form; the other
    // tables come with the tag of their entry.
    return tag.isEmpty() ? objectPlace(object) : place(tag, object);
}

// An XML attribute read as a number, or as a logical name.
struct Field
{
    QString name;
    Range range;
    // When set, the six groups are judged and range is not looked at; the tables fill it with
    // ByteRange just to have a value there.
    bool logicalName;
};

// The order matters: of several faulty fields the first in the table is the one reported, by both
// readers. The object's own obis is missing on purpose, as logicalNameCause() judges it before
// this table is asked.
const Field ObjectFields[] = {{AttrClass, WordRange, false},
                              {AttrVersion, IntRange, false},
                              {AttrUnit, IntRange, false},
                              {AttrScalar, IntRange, false},
                              {AttrMonitoredObis, ByteRange, true},
                              {AttrMonitoredAttribute, WordRange, false},
                              {AttrMonitoredClass, WordRange, false}};
// An attribute's num is not listed: a value outside 1 to the largest int refuses the whole
// dictionary, so a number that gets this far is held as it stands.
const Field AttributeFields[] = {{AttrAccess, ByteRange, false}, {AttrType, TypeRange, false}};
const Field SelectorFields[] = {{AttrNum, ByteRange, false}};
const Field ValueFields[] = {{AttrValue, ByteRange, false}};
// Unlike an attribute's, a method's num can be accepted and still change: 257 narrows to 1, so it
// has to be reported. 256 narrows to 0 and has been refused by then.
const Field MethodFields[] = {{AttrNum, MethodRange, false}, {AttrAccess, ByteRange, false}};
const Field CaptureFields[] = {{AttrClass, WordRange, false},
                               {AttrObis, ByteRange, true},
                               {AttrAttribute, WordRange, false}};

bool kept(const Field& field, const QString& text)
{
    return field.logicalName ? logicalNameKept(text) : inRange(text, field.range);
}

QString notKept(const Field& field, const QString& text, const QString& tag, const QString& object, qint64 line)
{
    const QString where = attributePlace(tag, object);
    return field.logicalName ? logicalNameNotKept(field.name, text, where, line)
                             : numberNotKept(field.name, text, where, line);
}

// Of the fields that are there, the first in the order given whose text a
// rewrite would not give back; empty when there is none.
template <std::size_t Count>
QString firstNotKept(const QDomElement& element, const Field (&fields)[Count], const QString& tag,
                     const QString& object, qint64 line)
{
    for (const Field& field : fields) {
        if (!element.hasAttribute(field.name))
            continue;
        const QString text = element.attribute(field.name);
        if (!kept(field, text))
            return notKept(field, text, tag, object, line);
    }
    return QString();
}

// One pass over the attributes: asked of every element of every record.
template <std::size_t Count>
QString firstNotKept(const QXmlStreamAttributes& attributes, const Field (&fields)[Count],
                     const QString& tag, const QString& object, qint64 line)
{
    // The index of the first faulty field found so far; Count means none. The inner loop stops
    // short of it, so a later attribute can win only with a field earlier in the table. With unit
    // (2) and then class (0) both out of range, first goes from 2 to 0 and class is reported,
    // whatever the order in the file.
    std::size_t first = Count;
    QStringRef text;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.qualifiedName();
        for (std::size_t i = 0; i < first; ++i) {
            const QString& candidate = fields[i].name;
            // Comparing the lengths first spares the memory compare for names that cannot match.
            if (candidate.size() != name.size()
                || std::memcmp(candidate.unicode(), name.unicode(),
                               size_t(name.size()) * sizeof(QChar)) != 0)
                continue;
            const QStringRef value = attribute.value();
            const bool good = fields[i].logicalName ? logicalNameKept(value)
                                                    : inRange(value, fields[i].range);
            if (!good) {
                first = i;
                // Just a reference into the attributes, which the caller keeps until this returns;
                // it becomes a string below, and only if there is something to report.
                text = value;
            }
            // The attribute has met its field, good or not; the remaining fields have other names.
            break;
        }
    }
    return first == Count ? QString() : notKept(fields[first], text.toString(), tag, object, line);
}

QString logicalNameCause(const QString& text, const QString& tag, qint64 line)
{
    // The place names the element alone, since the name that would identify the object is the very
    // thing in doubt.
    return logicalNameKept(text) ? QString()
                                 : logicalNameNotKept(AttrObis, text, place(tag, QString()), line);
}

// Every element is asked: the lengths rule out most names without a compare.
template <typename Name>
bool isKnown(const Name& name, const QStringList& known)
{
    // A template, so that the stream reader can ask about a QStringRef without first making a
    // string of it.
    const int size = name.size();
    for (const QString& candidate : known) {
        if (candidate.size() == size
            && std::memcmp(candidate.unicode(), name.unicode(), size_t(size) * sizeof(QChar)) == 0)
            return true;
    }
    return false;
}

// Of several unknown attributes the first by name: the tree does not keep
// the order of the file.
QString firstUnknown(const QDomElement& element, const QStringList& known)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QString first;
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).nodeName();
        // A null result means there is nothing unknown, and the callers test for that. Taking the
        // smallest name makes the answer independent of the order in which the node map lists its
        // entries.
        if (!isKnown(name, known) && (first.isNull() || name < first))
            first = name;
    }
    return first;
}

// Picks by name like the tree's overload above, although the file's order is at hand here: both
// readers have to report the same attribute.
QString firstUnknown(const QXmlStreamAttributes& attributes, const QStringList& known)
{
    QString first;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.qualifiedName();
        if (!isKnown(name, known) && (first.isNull() || name < first))
            first = name.toString();
    }
    return first;
}

bool isUtf8Name(const QString& name)
{
    return name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// The name in the XML declaration at the start of the decoded text, as the
// tree reader finds it.
QString declaredEncoding(const QString& text)
{
    if (!text.startsWith(QLatin1String("<?xml")))
        return QString();
    const int end = text.indexOf(QLatin1Char('>'));
    // The word counts only inside the declaration, before its closing bracket; an "encoding"
    // further down in the file is ordinary text.
    int at = text.indexOf(QLatin1String("encoding"));
    if (end < 0 || at < 0 || at >= end)
        return QString();
    while (at < end && text.at(at) != QLatin1Char('\'') && text.at(at) != QLatin1Char('"'))
        ++at;
    QString name;
    // Steps over the opening quote and stops at the next quote of either kind: encoding="UTF-8"
    // gives UTF-8. With no quote before the end the loop does not run and the name stays empty.
    for (++at; at < end && text.at(at) != QLatin1Char('\'') && text.at(at) != QLatin1Char('"'); ++at)
        name += text.at(at);
    return name;
}

// The line of the first bytes that do not decode, in an encoding whose
// line ends are bytes of their own (not UTF-16 or UTF-32); 0 when it cannot
// tell. A line ends as the readers end it: LF, CR LF or CR.
int undecodedLine(const QByteArray& data, QTextCodec* codec)
{
    const int mib = codec->mibEnum();
    // Here a line end is several bytes long, so cutting the data at single bytes would split
    // characters.
    if (mib >= 1013 && mib <= 1019)
        return 0;
    const int size = data.size();
    int line = 1;
    // Running up to and including size covers a last line without a line end, and an empty file
    // once.
    for (int start = 0; start <= size; ++line) {
        int end = start;
        while (end < size && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        // A fresh state for each line, so that bytes left incomplete on one line are charged to
        // that line and not to the next.
        QTextCodec::ConverterState state;
        codec->toUnicode(data.constData() + start, end - start, &state);
        if (state.invalidChars + state.remainingChars > 0)
            return line;
        // Moves onto the line feed of a CR LF, which would otherwise count as a second line.
        if (end + 1 < size && data.at(end) == '\r' && data.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    // No line is faulty when decoded by itself; the caller then names the encoding without a line.
    return 0;
}

// Bytes that do not decode in the encoding the file is read in become
// replacement characters, which a rewrite would keep for good: the cause,
// naming the encoding, or empty. The encoding is chosen as the tree reader
// chooses it: byte order, then the declaration, else UTF-8.
QString undecodedText(const QByteArray& data, QString* decoded)
{
    int mib = 106; // UTF-8
    // Past the end the answer is 0x100, which equals no byte, so a file shorter than a pattern
    // cannot match it. The four-byte patterns are tried before the two-byte ones because FF FE 00
    // 00 also begins with FF FE.
    const auto byte = [&](int i) { return i < data.size() ? uchar(data.at(i)) : 0x100; };
    if ((byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF)
        || (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0))
        mib = 1017;
    else if (byte(0) == 0x3C && byte(1) == 0 && byte(2) == 0 && byte(3) == 0)
        mib = 1019;
    else if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0x3C)
        mib = 1018;
    else if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE))
        mib = 1015;
    else if (byte(0) == 0x3C && byte(1) == 0)
        mib = 1014;
    else if (byte(0) == 0 && byte(1) == 0x3C)
        mib = 1013;

    QTextCodec* codec = QTextCodec::codecForMib(mib);
    if (!codec)
        return QString();
    QTextCodec::ConverterState first;
    QString text = codec->toUnicode(data.constData(), data.size(), &first);
    // invalidChars counts what could not be decoded, remainingChars the bytes of a character cut
    // off by the end of the data. Both would be lost in a rewrite.
    int invalid = first.invalidChars + first.remainingChars;
    // The declaration can be looked for only in decoded text, hence a first pass with the encoding
    // guessed from the leading bytes.
    const QString declared = declaredEncoding(text);
    if (!declared.isEmpty()) {
        QTextCodec* named = isUtf8Name(declared) ? QTextCodec::codecForMib(106)
                                                 : QTextCodec::codecForName(declared.toLatin1());
        // A name no codec answers to leaves the first decoding in place, and a name for the same
        // encoding saves decoding twice.
        if (named && named->mibEnum() != mib) {
            codec = named;
            QTextCodec::ConverterState state;
            text = codec->toUnicode(data.constData(), data.size(), &state);
            invalid = state.invalidChars + state.remainingChars;
        }
    }
    *decoded = text;
    if (invalid == 0)
        return QString();
    // Uses the codec that won above, so that the line belongs to the decoding the message names.
    const int line = undecodedLine(data, codec);
    if (line == 0)
        return message(QT_TRANSLATE_NOOP("QObject", "text that is not valid %1"), {QString::fromLatin1(codec->name())});
    return message(QT_TRANSLATE_NOOP("QObject", "text that is not valid %1 at line %2"),
                   {QString::fromLatin1(codec->name()), QString::number(line)});
}

// The characters XML 1.0 holds; the readers refuse the others, or read a
// reference to one as another character.
bool xmlCharacter(uint c)
{
    // Of the control characters below U+0020 this lets through tab, line feed and carriage return.
    // The gaps further up are the surrogates and U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The position of the first character of the text the file cannot hold (a
// lone surrogate included), or -1; its code goes to code.
int firstUnholdable(const QString& text, uint* code)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        uint value = c.unicode();
        // A proper pair is one character, judged by its full code; the index moves past its second
        // half, which alone would look like a fault.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            value = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            *code = value;
            return i;
        }
        if (!xmlCharacter(value)) {
            *code = value;
            return i;
        }
    }
    return -1;
}

// The readers drop a text of blanks alone (QChar::isSpace), so it reads as
// empty.
bool blanksOnly(const QString& text)
{
    // An empty text reads back as empty, so nothing would be lost; only a text that has blanks and
    // nothing else counts.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QString codeText(uint code)
{
    // At least four digits, filled with zeros: 1 gives "U+0001" and 0x1F600 gives "U+1F600". Only
    // the digits go through toUpper().
    return QStringLiteral("U+") + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

// Shown in a message as the meter's other texts are (a collection's name is
// the meter's): control characters escaped, anything else the file cannot
// hold by its code.
QString visible(const QString& text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (!Utils::isControlCharacter(c) && (c.isSurrogate() || !xmlCharacter(c.unicode()))) {
            result += QLatin1Char('<') + codeText(c.unicode()) + QLatin1Char('>');
        } else {
            result += c;
        }
    }
    // Shortened before it is escaped, so that the cut cannot fall inside an escape.
    return Utils::escapedText(shortened(result));
}

int lineAt(const QString& text, int position)
{
    // Counts the line feeds before the position, with the first line being 1.
    return 1 + int(std::count(text.constBegin(), text.constBegin() + position, QLatin1Char('\n')));
}

// A digit of a character reference, or -1.
int referenceDigit(ushort c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Letters count as digits in the hexadecimal form only; in "&#1a;" the a ends the number, and
    // the reference is refused for want of a semicolon.
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character a reference at position (just past "&#") stands for; false
// when it is not a reference.
bool referencedCharacter(const QString& text, int position, uint* code)
{
    const int size = text.size();
    int i = position;
    // XML writes the hexadecimal form with a small x. A capital X is no digit, so such a text is
    // not taken as a reference.
    const bool hex = i < size && text.at(i) == QLatin1Char('x');
    if (hex)
        ++i;
    const int first = i;
    // Held to 0x110000, one above the highest character code, so a very long number neither
    // overflows nor wraps round into a valid code.
    quint64 value = 0;
    for (; i < size; ++i) {
        const int digit = referenceDigit(text.at(i).unicode(), hex);
        if (digit < 0)
            break;
        // Stays out of range however long.
        value = std::min<quint64>(value * (hex ? 16 : 10) + quint64(digit), 0x110000);
    }
    // There must be at least one digit and a closing semicolon: "&#65;" and "&#x41;" both give 65,
    // while "&#;" and "&#65 " are no references.
    if (i == first || i >= size || text.at(i) != QLatin1Char(';'))
        return false;
    *code = uint(value);
    return true;
}

// Where a reader places a node (line from 1, column) in the text it read.
int positionAt(const QString& source, qint64 line, qint64 column)
{
    int start = 0;
    // Steps over line - 1 line feeds. With fewer lines than that in the source, start stays at -1
    // and so does the result.
    for (qint64 l = 1; l < line && start >= 0; ++l) {
        start = source.indexOf(QLatin1Char('\n'), start);
        if (start >= 0)
            ++start;
    }
    // The column may lie at or past the last character, so the position is held inside the text.
    return start < 0 ? -1 : int(std::min<qint64>(start + column, source.size() - 1));
}

// As linesAfterBlanks(), counted in the source the readers read rather than
// in the decoded text: a reference to a line end (&#10;) ends no line of the
// file. The text ends at the markup the reader placed it at (position), and
// is matched from there backwards; -1 when the source does not hold it.
int fileLinesAfterBlanks(const QString& source, int position, const QString& text)
{
    // Leading blanks are measured on the decoded text, where references are already resolved; the
    // walk below then stops at this index.
    int first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    if (first == text.size())
        return 0;
    // The text ended at a markup bracket, so the nearest '<' at or before the given position marks
    // its end in the source.
    int p = position < 0 ? -1 : source.lastIndexOf(QLatin1Char('<'), position);
    if (p < 0)
        return -1;
    int lines = 0;
    // Text and source are walked backwards side by side, i in the one and p in the other. From
    // "a&#10;b" the text is "a", a line feed and "b": b matches b, the reference stands for the
    // line feed, a matches a, and the answer is 0 because the file itself has no line end there.
    for (int i = text.size() - 1; i >= first; --i) {
        if (p <= 0)
            return -1;
        const QChar c = source.at(p - 1);
        // Either the end of a reference or a plain semicolon. The walk back over name characters
        // tells them apart: it has to stop at an '&'.
        if (c == QLatin1Char(';')) {
            // In text '&' only starts a reference.
            int amp = p - 2;
            while (amp >= 0
                   && (source.at(amp).isLetterOrNumber() || source.at(amp) == QLatin1Char('#')
                       || source.at(amp) == QLatin1Char('_') || source.at(amp) == QLatin1Char('-')
                       || source.at(amp) == QLatin1Char('.') || source.at(amp) == QLatin1Char(':')))
                --amp;
            if (amp >= 0 && source.at(amp) == QLatin1Char('&')) {
                uint code = 0;
                // A numeric reference has to give the very character of the text. A named one,
                // such as &amp;, is taken as one character without comparing.
                if (amp + 1 < p && source.at(amp + 1) == QLatin1Char('#')) {
                    if (!referencedCharacter(source, amp + 2, &code))
                        return -1;
                    // A character beyond U+FFFF is two in the text.
                    if (code > 0xFFFF) {
                        // The low half is at i now; moving back here and once more at the end of
                        // the loop takes in both halves. At the first index there is no room for
                        // the high half.
                        if (i == first || !text.at(i).isLowSurrogate())
                            return -1;
                        --i;
                    } else if (code != text.at(i).unicode()) {
                        return -1;
                    }
                }
                // The source moves back over the whole reference while the text moves back one
                // character, and lines is not touched: a reference is no line end of the file.
                p = amp;
                continue;
            }
        }
        // Source and text have come apart, for instance at an entity that stands for several
        // characters. The callers then count the line ends of the decoded text instead.
        if (c != text.at(i))
            return -1;
        lines += c == QLatin1Char('\n') ? 1 : 0;
        --p;
    }
    return lines;
}

// The end of the CDATA section, comment or processing instruction that
// starts at the position, or -1.
int sectionEnd(const QString& text, int position)
{
    static const std::pair<QLatin1String, QLatin1String> sections[] = {
        {QLatin1String("<![CDATA["), QLatin1String("]]>")},
        {QLatin1String("<!--"), QLatin1String("-->")},
        {QLatin1String("<?"), QLatin1String("?>")}};
    for (const auto& section : sections) {
        if (text.midRef(position, section.first.size()) != section.first)
            continue;
        const int end = text.indexOf(section.second, position + section.first.size());
        // A section that is not closed runs to the end of the text. Other markup starting with
        // "<!", such as a DTD, matches no entry and gives -1, which leaves the caller's mark where
        // it was.
        return end < 0 ? text.size() : end + section.second.size();
    }
    return -1;
}

// What the file holds that the readers take as something else, as it is
// written, before any parsing, so that both readers judge it alike: a
// character XML cannot hold (written or referenced), and a name or pattern
// of blanks alone, which reads as empty. Empty when there is none.
QString unholdableText(const QString& text)
{
    // The four elements whose text is read as it stands. <access> is not among them: blanks there
    // are no number and are reported by the readers themselves.
    static const QStringList blankTags = {TagName, TagDeveloper, TagProduct, TagVersion};
    QString cause;
    const int size = text.size();
    const QChar* const chars = text.unicode();
    int verbatim = 0; // the end of the section the text is in
    // Asked of every character of every file loaded: most need no look.
    const auto plain = [](ushort value) {
        // An ampersand or an opening bracket may start something worth a look, and from 0xD800 on
        // come the surrogates and the noncharacters. Everything plain() passes is skipped by the
        // loop below without further tests.
        return value >= 0x20 ? value < 0xD800 && value != '&' && value != '<'
                             : value == '\n' || value == '\t' || value == '\r';
    };
    for (int i = 0; i < size && cause.isEmpty(); ++i) {
        while (i < size && plain(chars[i].unicode()))
            ++i;
        if (i == size)
            break;
        const QChar c = chars[i];
        const uint value = c.unicode();
        // A proper pair is one character beyond U+FFFF, which XML holds.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Stands before the test for verbatim sections, because a CDATA section or a comment
        // cannot hold such a character either.
        if (c.isSurrogate() || !xmlCharacter(value)) {
            // A byte order mark is not text.
            if (i == 0 && value == 0xFEFF)
                continue;
            cause = message(QT_TRANSLATE_NOOP("QObject", "character %1 at line %2, which XML cannot hold"),
                            {codeText(value), QString::number(lineAt(text, i))});
            continue;
        }
        // A CDATA section is text as it stands, and so are a comment and a
        // processing instruction: no reference or markup in them.
        if (i < verbatim)
            continue;
        // Only numeric references are judged: "&#0;" is reported with its line. The text goes on
        // to the semicolon, which referencedCharacter() has found by then, so end is valid.
        if (c == QLatin1Char('&') && i + 1 < size && text.at(i + 1) == QLatin1Char('#')) {
            uint code = 0;
            if (referencedCharacter(text, i + 2, &code) && !xmlCharacter(code)) {
                const int end = text.indexOf(QLatin1Char(';'), i);
                cause = message(QT_TRANSLATE_NOOP("QObject", "reference %1 at line %2 to a character XML cannot hold"),
                                {shortened(text.mid(i, end - i + 1)), QString::number(lineAt(text, i))});
            }
            continue;
        }
        if (c != QLatin1Char('<') || i + 1 >= size)
            continue;
        const QChar first = chars[i + 1];
        if (first == QLatin1Char('!') || first == QLatin1Char('?')) {
            // std::max keeps the mark when sectionEnd() gives -1. Up to the mark, brackets and
            // ampersands are plain text.
            verbatim = std::max(verbatim, sectionEnd(text, i));
            continue;
        }
        // The first letters of blankTags, to spare the compare for other elements. A tag added to
        // that list needs its first letter here as well, or it would not be looked at.
        if (first != QLatin1Char('n') && first != QLatin1Char('d') && first != QLatin1Char('p')
            && first != QLatin1Char('v'))
            continue;
        for (const QString& tag : blankTags) {
            const int after = i + 1 + tag.size();
            if (after >= size
                || std::memcmp(chars + i + 1, tag.unicode(), size_t(tag.size()) * sizeof(QChar)) != 0)
                continue;
            const QChar next = text.at(after);
            // The name has to end here; without this test an element whose name merely begins with
            // "name" would pass for <name>.
            if (next != QLatin1Char('>') && next != QLatin1Char(' ') && next != QLatin1Char('\t')
                && next != QLatin1Char('\n') && next != QLatin1Char('\r'))
                continue;
            const int open = text.indexOf(QLatin1Char('>'), after);
            // An element closed in its own tag, as <name/>, is empty to begin with and loses
            // nothing.
            if (open < 0 || text.at(open - 1) == QLatin1Char('/'))
                continue;
            int end = text.indexOf(QLatin1Char('<'), open + 1);
            if (end < 0)
                end = size;
            // References to blanks read as blanks too.
            QString run;
            // Builds the text up to the next bracket as the readers would see it, with numeric
            // references resolved: "&#32;&#32;" counts as two blanks. The index jumps to the
            // semicolon of each reference it takes.
            for (int at = open + 1; at < end; ++at) {
                uint code = 0;
                if (text.at(at) == QLatin1Char('&') && at + 1 < end && text.at(at + 1) == QLatin1Char('#')
                    && referencedCharacter(text, at + 2, &code) && code <= 0xFFFF) {
                    run += QChar(ushort(code));
                    at = text.indexOf(QLatin1Char(';'), at);
                } else {
                    run += text.at(at);
                }
            }
            // Blanks before a CDATA section, a comment or an element are
            // dropped, but the element does not read as empty.
            if (blanksOnly(run) && (end == size || text.midRef(end, 2) == QLatin1String("</"))) {
                cause = message(QT_TRANSLATE_NOOP("QObject", "<%1> at line %2 holds blanks alone, which read as empty"),
                                {tag, QString::number(lineAt(text, i))});
                break;
            }
        }
    }
    return cause;
}

// The first cause found in the file as written: bytes that do not decode,
// then text the readers take as something else.
QString writtenTextCause(const QByteArray& data)
{
    QString decoded;
    const QString undecoded = undecodedText(data, &decoded);
    // Undecodable bytes go first: they have already become replacement characters in the decoded
    // text, where nothing would give them away.
    return undecoded.isEmpty() ? unholdableText(decoded) : undecoded;
}

// What a text written there would read back as something else: empty
// when it reads back as it is. Element texts lose blanks alone as well.
QString unwritable(const QString& text, bool elementText)
{
    uint code = 0;
    // The position is of no interest here, only whether there is such a character and its code.
    if (firstUnholdable(text, &code) >= 0)
        return message(QT_TRANSLATE_NOOP("QObject", "character %1, which XML cannot hold"), {codeText(code)});
    if (elementText && blanksOnly(text))
        return message(QT_TRANSLATE_NOOP("QObject", "blanks alone, which read back as empty"));
    return QString();
}

// The first text of the collection that the file cannot give back as it
// is, with where it is; empty when there is none.
QString unwritableText(const DictionaryCollection& collection, QString& field)
{
    const QPair<QString, QString> texts[] = {{TagName, collection.name()},
                                             {TagDeveloper, collection.developer()},
                                             {TagProduct, collection.product()},
                                             {TagVersion, collection.version()}};
    // These four are written as element texts, hence true. The texts checked further down are
    // written as XML attributes, which keep blanks, so they are asked with false.
    for (const auto& text : texts) {
        const QString cause = unwritable(text.second, true);
        if (!cause.isEmpty()) {
            field = QLatin1Char('<') + text.first + QLatin1Char('>');
            return cause;
        }
    }
    for (const Object& object : collection.objects()) {
        const QString obis = object.logicalName.toString();
        const QPair<QString, QString> own[] = {{AttrName, object.name}, {AttrDescription, object.description}};
        for (const auto& text : own) {
            const QString cause = unwritable(text.second, false);
            if (!cause.isEmpty()) {
                field = message(QT_TRANSLATE_NOOP("QObject", "the %1 of object %2"), {text.first, obis});
                return cause;
            }
        }
        // Follows the records in the collection's order and gives up at the first fault, so the
        // user is told of one text at a time.
        for (const Attribute& attribute : object.attributes) {
            const QString number = QString::number(attribute.number);
            QString cause = unwritable(attribute.description, false);
            if (!cause.isEmpty()) {
                field = message(QT_TRANSLATE_NOOP("QObject", "the description of attribute %1 of object %2"),
                                {number, obis});
                return cause;
            }
            // Pairs the tag with a pointer to the map, so that both lists share one loop without
            // copying a map.
            const QPair<QString, const QMap<quint8, QString>*> lists[] = {{TagEnumValues, &attribute.enumeration},
                                                                          {TagBitMask, &attribute.bitMask}};
            for (const auto& list : lists) {
                for (auto it = list.second->constBegin(); it != list.second->constEnd(); ++it) {
                    cause = unwritable(it.value(), false);
                    if (!cause.isEmpty()) {
                        field = message(QT_TRANSLATE_NOOP("QObject", "entry %1 of <%2> of attribute %3 of object %4"),
                                        {QString::number(it.key()), list.first, number, obis});
                        return cause;
                    }
                }
            }
        }
        for (const Method& method : object.methods) {
            const QString cause = unwritable(method.description, false);
            if (!cause.isEmpty()) {
                field = message(QT_TRANSLATE_NOOP("QObject", "the description of method %1 of object %2"),
                                {QString::number(method.number), obis});
                return cause;
            }
        }
    }
    return QString();
}

// Keeps the attribute order of written elements, and so the file bytes, the
// same from one save to the next.
class FixedHashSeed
{
public:
    // The seed is global, so while this object lives it applies to hashes made anywhere in the
    // program. The destructor's -1 makes Qt choose a random seed again.
    FixedHashSeed() { qSetGlobalQHashSeed(0); }
    ~FixedHashSeed() { qSetGlobalQHashSeed(-1); }
};

// Reads a file with QXmlStreamReader and gives what the tree reader gives for
// every file streamReadable() passes and the stream reader parses whole: the
// same collections and messages, in the same order. The tree reader drops text nodes
// made only of blanks (QChar::isSpace, which counts more than XML white
// space), so a run of text between two pieces of markup is judged whole.
class StreamReader
{
public:
    // NotParsed tells importData() to drop what was gathered and hand the bytes to the tree
    // reader. The other two are final, with the held messages to be logged.
    enum class Outcome { Read, WrongRoot, NotParsed };

    StreamReader(const QByteArray& data, const QString& fileName)
        : m_xml(data), m_fileName(fileName), m_data(data)
    {
        // Prefixes stay part of the name, as in the tree reader, which is also told not to process
        // namespaces. A file with undeclared prefixes would otherwise be an error here.
        m_xml.setNamespaceProcessing(false);
    }

    // Messages are held back, so that a file handed on to the tree reader
    // logs only what the tree reader says.
    Outcome read(QList<DictionaryCollection>& collections, int& failed, Messages& messages);
    // As CollectionConverterXML::notReadWhole, bytes that do not decode aside.
    QString notReadWhole() const { return m_cause; }
    // As CollectionConverterXML::notRead, of a file read or of one with the
    // wrong root.
    QString notRead() const { return m_notRead; }

private:
    // A child node as the tree lists it; a text or CDATA node reads as an
    // element without a name, attributes or children.
    enum class Node { Element, Text, End, Broken };

    Node nextChild();
    bool skipOut(int level);
    // For the element just started, whose level is the current depth; returns once its end tag has
    // been taken.
    bool skipElement() { return skipOut(m_depth); }
    bool readToEnd();
    // The first child element's name goes to inner.
    QString elementText(QString& inner, qint64& innerLine);
    // The read functions below return false for two reasons: the dictionary is refused, or the
    // parse broke down. read() tells them apart with broken().
    bool readDictionary(DictionaryCollection& collection);
    bool readObjects(DictionaryCollection& collection);
    bool readObject(Object& object);
    bool readObjectAttributes(Object& object);
    bool readAttribute(Node node, Attribute& attribute);
    bool readAttributeAttributes(Node node, Attribute& attribute);
    // The first entry of a list whose tag the list does not take.
    struct InvalidTag {
        // Kept apart from the name, because a stray text is an invalid entry too and its name is
        // empty.
        bool found = false;
        QString name;
    };
    bool readTexts(QMap<quint8, QString>& texts, InvalidTag& invalid, const QString& list);
    bool readMethod(Node node, Method& method);
    bool readCapture(Node node, DLMS::CaptureObject& captureObject);
    // m_broken stays set once it is, so a failure deep inside a dictionary is still seen after the
    // calls have returned.
    bool broken() const { return m_broken || m_xml.hasError(); }
    QStringRef tag(Node node) const
    {
        // A text gives an empty name, which equals no tag. It therefore falls into the same branch
        // as an unknown element and is logged with an empty name, as the tree reader does.
        return node == Node::Element ? m_xml.qualifiedName() : QStringRef();
    }
    QXmlStreamAttributes attributes(Node node) const
    {
        return node == Node::Element ? m_xml.attributes() : QXmlStreamAttributes();
    }
    void log(QtMsgType type, const char* text, const QStringList& arguments = QStringList())
    {
        // The message is translated now and printed later, by importData(), if this reader's
        // result is used.
        m_messages->append({type, message(text, arguments)});
    }
    // In the order the tree reader notes them: see CollectionConverterXML.
    void note(const QString& cause)
    {
        // The first cause stays. An empty one leaves the place free, so callers may pass the
        // result of a check without testing it.
        if (m_dictionaryCause.isEmpty())
            m_dictionaryCause = cause;
    }
    void noteFile(const QString& cause)
    {
        if (m_cause.isEmpty())
            m_cause = cause;
    }
    // Of the element just started; where it is named only when needed.
    void noteAttributes(const QStringList& known)
    {
        // The place string is built only when something unknown was found, since this runs for
        // nearly all elements of the file.
        const QString unknown = firstUnknown(m_xml.attributes(), known);
        if (!unknown.isNull())
            note(unknownAttribute(unknown, place(m_xml.qualifiedName().toString(), m_object), line()));
    }
    // Reads to the end of the element just started (of that tag), noting its
    // first child.
    bool noteChildren(const QString& tag);
    // The tag of the element just started, without a copy when it is the one expected.
    QString currentTag(const QString& expected) const
    {
        // Entries under another tag are read as the list's own kind, so messages need the tag the
        // file really has.
        return m_xml.qualifiedName() == expected ? expected : m_xml.qualifiedName().toString();
    }
    // Of the element just started.
    qint64 line() const { return m_xml.lineNumber(); }
    // The line ends of the file in the text just read after its first
    // character other than a blank; `decoded` those of the text, should the
    // file not show it.
    qint64 fileLinesAfter(int decoded);

    QXmlStreamReader m_xml;
    QString m_fileName;
    // Borrowed from the caller of read() and set before anything is logged.
    Messages* m_messages = nullptr;
    bool m_pending = false; // the current token ended a run of text and is still to be taken
    bool m_broken = false;  // something only the tree reader may judge
    int m_depth = 0;        // elements open
    // The first thing a rewrite would lose, from the root level or from a dictionary that was
    // read.
    QString m_cause;
    // Why something was left out: the wrong root, or the first dictionary that failed.
    QString m_notRead;
    // Belongs to the dictionary being read and is cleared for the next one. It moves to m_cause
    // only if that dictionary is kept.
    QString m_dictionaryCause;
    // The obis text of the object being read, as written in the file; empty outside an object,
    // which place() takes as having no object to name.
    QString m_object;
    // Where the text nextChild() gave last starts, its leading blanks aside.
    qint64 m_textLine = 0;
    // The file as text, made when a text's line is first counted.
    QByteArray m_data;
    // Null until first needed. It has line feeds alone as line ends after the CR LF pairs are
    // replaced.
    QString m_source;
};

qint64 StreamReader::fileLinesAfter(int decoded)
{
    // Files without stray text do not pay for this second copy.
    if (m_source.isNull()) {
        // streamReadable() lets only UTF-8 through to this reader, so no other decoding is needed.
        m_source = QString::fromUtf8(m_data);
        // The reader counts a CR LF as one line end, and places by line.
        m_source.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    const int lines = fileLinesAfterBlanks(
        m_source, positionAt(m_source, m_xml.lineNumber(), m_xml.columnNumber()), m_xml.text().toString());
    // A negative count means the source could not be matched with the text.
    return lines < 0 ? decoded : lines;
}

StreamReader::Node StreamReader::nextChild()
{
    for (;;) {
        // A pending token was read ahead by the previous call and is taken now without reading on.
        if (!m_pending)
            m_xml.readNext();
        m_pending = false;
        switch (m_xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            // The depth changes here, in elementText() and nowhere else after read() has set it to
            // 1, so the skipping functions can rely on it.
            ++m_depth;
            return Node::Element;
        case QXmlStreamReader::EndElement:
            --m_depth;
            return Node::End;
        case QXmlStreamReader::Characters: {
            // A CDATA section is a node of its own in the tree, even if it holds blanks alone, so
            // it neither joins the text beside it nor is dropped.
            if (m_xml.isCDATA()) {
                bool blank = true;
                m_textLine = m_xml.lineNumber() - linesAfterBlanks(m_xml.text(), blank);
                return Node::Text;
            }
            bool blank = true;
            // The reader may hand out one text in several pieces. They are joined up to the next
            // markup, because the run is dropped only if all its pieces are blank.
            do {
                // Tells whether this piece is the one that ends the leading blanks; the line is
                // worked out at that piece alone, while the reader still stands on it.
                const bool blanksBefore = blank;
                const int after = linesAfterBlanks(m_xml.text(), blank);
                // Layout alone is never reported.
                if (blanksBefore && !blank)
                    m_textLine = m_xml.lineNumber() - fileLinesAfter(after);
                m_xml.readNext();
            } while (m_xml.tokenType() == QXmlStreamReader::Characters && !m_xml.isCDATA());
            // The loop has read one token too far, so the next call must not read again. From here
            // on the reader describes that token and not the text, which is why callers place the
            // text with m_textLine.
            m_pending = true;
            if (!blank)
                return Node::Text;
            break;
        }
        // Left out like in the tree walk, but the text before and after stays two runs: each is
        // judged for blanks by itself.
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default:
            // A parse error, or entities a DTD declared.
            m_broken = true;
            return Node::Broken;
        }
    }
}

// Consumes tokens until the element open at that level has ended.
bool StreamReader::skipOut(int level)
{
    // An element at depth 3 is open while m_depth is 3 or more; its end tag brings the depth to 2
    // and stops the loop. If it has ended already, nothing is read.
    while (m_depth >= level) {
        if (nextChild() == Node::Broken)
            return false;
    }
    return true;
}

bool StreamReader::readToEnd()
{
    // After the root only comments, instructions and blanks may follow. Anything else makes the
    // result false, and the tree reader decides about the file.
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EndDocument:
            break;
        default:
            return false;
        }
    }
    return !m_xml.hasError();
}

// The tree's text() of the element just started: every text and CDATA node
// below it, in order.
QString StreamReader::elementText(QString& inner, qint64& innerLine)
{
    // text is the result so far, run the piece of text since the last markup. A run joins the text
    // when it ends, and only if it holds more than blanks.
    QString text;
    QString run;
    bool blank = true;
    const auto endRun = [&] {
        if (!blank)
            text += run;
        run.clear();
        blank = true;
    };
    // The element is open already, so the loop goes on until its own end tag brings the depth
    // below this level. No token may be pending on entry, which holds right after nextChild() gave
    // an element.
    const int level = m_depth;
    while (m_depth >= level) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Characters:
            if (m_xml.isCDATA()) {
                endRun();
                // Added as it stands, blanks or not, after the run before it has been settled.
                text += m_xml.text();
                break;
            }
            run += m_xml.text();
            if (blank) {
                for (const QChar c : m_xml.text()) {
                    if (!c.isSpace()) {
                        blank = false;
                        break;
                    }
                }
            }
            break;
        case QXmlStreamReader::StartElement:
            endRun();
            // Only the first inner element is remembered, for the report. Its text still joins the
            // result, as the tree's text() takes in nested elements.
            if (inner.isNull()) {
                inner = m_xml.qualifiedName().toString();
                innerLine = m_xml.lineNumber();
            }
            ++m_depth;
            break;
        case QXmlStreamReader::EndElement:
            endRun();
            --m_depth;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            endRun();
            break;
        default:
            // The empty string returned here must not be stored as a value; readDictionary() asks
            // broken() before it goes on.
            m_broken = true;
            return QString();
        }
    }
    return text;
}

bool StreamReader::noteChildren(const QString& tag)
{
    for (;;) {
        switch (nextChild()) {
        case Node::End:
            return true;
        case Node::Broken:
            return false;
        case Node::Text:
            // Every child is noted but note() keeps just the first, and the loop still has to run
            // to the end tag so that the reader stands behind the element.
            note(unknownText(place(tag, m_object), m_textLine));
            break;
        case Node::Element:
            note(unknownElement(m_xml.qualifiedName().toString(), place(tag, m_object), line()));
            if (!skipElement())
                return false;
            break;
        }
    }
}

StreamReader::Outcome StreamReader::read(QList<DictionaryCollection>& collections, int& failed,
                                         Messages& messages)
{
    // Needed before any log() call.
    m_messages = &messages;
    // Up to the root element. A DTD may declare entities: left to the tree.
    for (bool root = false; !root;) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            root = true;
            break;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Characters:
            break;
        default:
            return Outcome::NotParsed;
        }
    }
    // The root has been opened without nextChild(), so its level is entered by hand.
    m_depth = 1;
    // The rest is still read to its end, because a file that also fails to parse is reported by
    // the tree reader with the parse error instead.
    if (m_xml.qualifiedName() != TagDictionaries) {
        m_notRead = wrongRoot(m_xml.qualifiedName().toString(), line());
        // A parse error anywhere still wins over the wrong root.
        return skipElement() && readToEnd() ? Outcome::WrongRoot : Outcome::NotParsed;
    }

    const QString rootPlace = place(TagDictionaries, QString());
    const QString unknownRoot = firstUnknown(m_xml.attributes(), KnownNone);
    if (!unknownRoot.isNull())
        noteFile(unknownAttribute(unknownRoot, rootPlace, line()));
    for (;;) {
        const Node node = nextChild();
        if (node == Node::Broken)
            return Outcome::NotParsed;
        // The end of the root: every element below it has been taken to its own end by then.
        if (node == Node::End)
            break;
        if (node == Node::Text) {
            // Stray content at this level costs no dictionary; it is noted as something a rewrite
            // would lose.
            noteFile(unknownText(rootPlace, m_textLine));
            continue;
        }
        if (m_xml.qualifiedName() != TagDictionary) {
            noteFile(unknownElement(m_xml.qualifiedName().toString(), rootPlace, line()));
            if (!skipElement())
                return Outcome::NotParsed;
            continue;
        }
        // The depth of the <dictionary> element, kept because a refusal can leave the reader
        // several levels further down.
        const int level = m_depth;
        const qint64 start = line();
        // Marks where this dictionary's messages begin, so that the reason below is not taken from
        // an earlier one.
        const int logged = messages.size();
        m_dictionaryCause.clear();
        m_object.clear();
        noteAttributes(KnownNone);
        DictionaryCollection collection;
        const bool read = readDictionary(collection);
        // Asked before the result: a parse that broke down is no refused dictionary, and what has
        // been gathered is then dropped.
        if (broken())
            return Outcome::NotParsed;
        if (read) {
            collection.setPath(m_fileName);
            collections.append(collection);
            // A dictionary that was left out does not pass its cause on. Its loss is told by
            // m_notRead.
            noteFile(m_dictionaryCause);
        } else {
            if (m_notRead.isEmpty()) {
                QString reason;
                // The first critical message names what refused the dictionary; warnings may stand
                // before it and are passed over.
                for (int i = logged; i < messages.size() && reason.isNull(); ++i) {
                    if (messages.at(i).first == QtCriticalMsg)
                        reason = messages.at(i).second;
                }
                m_notRead = dictionaryLeftOut(start, reason);
            }
            // The other dictionaries are still read; the count lets the caller know that some are
            // missing.
            ++failed;
            log(QtWarningMsg, QT_TRANSLATE_NOOP("QObject", "dictionary loading error %1"),
                {m_fileName});
            // The reader stops somewhere inside the dictionary that failed.
            if (!skipOut(level))
                return Outcome::NotParsed;
        }
    }
    return readToEnd() ? Outcome::Read : Outcome::NotParsed;
}

bool StreamReader::readDictionary(DictionaryCollection& collection)
{
    const QString where = place(TagDictionary, QString());
    QStringList texts;
    for (;;) {
        const Node node = nextChild();
        if (node == Node::End)
            return true;
        if (node == Node::Broken)
            return false;
        const QStringRef name = tag(node);
        QString inner;
        if (name == TagName || name == TagDeveloper || name == TagProduct || name == TagVersion
            || name == TagAccess) {
            // A copy, because name points into the reader's own text, which changes as soon as
            // elementText() reads on.
            const QString textTag = name.toString();
            // The line of the start tag, taken before the reader moves to the end of the element.
            const qint64 start = line();
            // Both texts are read, and the later one replaces the earlier.
            if (texts.contains(textTag))
                note(repeatedElement(textTag, where, start));
            texts.append(textTag);
            noteAttributes(KnownNone);
            qint64 innerLine = 0;
            const QString text = elementText(inner, innerLine);
            if (!inner.isNull())
                note(unknownElement(inner, place(textTag, QString()), innerLine));
            if (textTag == TagName)
                collection.setName(text);
            else if (textTag == TagDeveloper)
                collection.setDeveloper(text);
            else if (textTag == TagProduct)
                collection.setProduct(text);
            else if (textTag == TagVersion)
                collection.setVersion(text);
            else {
                // Stored first and judged after: "300" is held as 44 and noted, since a rewrite
                // would put 44 into the file.
                collection.setAccess(quint8(unsignedNumber(text)));
                if (!inRange(text, ByteRange))
                    note(textNumberNotKept(text, place(textTag, QString()), start));
            }
        } else if (name == TagObjects) {
            noteAttributes(KnownNone);
            if (!readObjects(collection))
                return false;
        } else {
            // Stricter than the root level: an unknown element or a stray text here refuses the
            // whole dictionary.
            log(QtCriticalMsg, QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {name.toString()});
            return false;
        }
        // elementText() has no result of its own to report a failure with, so it is asked for
        // here.
        if (broken())
            return false;
    }
}

bool StreamReader::readObjects(DictionaryCollection& collection)
{
    for (;;) {
        const Node node = nextChild();
        if (node == Node::End)
            return true;
        if (node == Node::Broken)
            return false;
        const QStringRef name = tag(node);
        if (name != TagObject) {
            log(QtCriticalMsg, QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {name.toString()});
            return false;
        }
        Object object;
        // Taken before readObject() runs on to the end of the object.
        const qint64 start = line();
        if (!readObject(object))
            return false;
        // Cleared so that what is noted next is not placed inside the object just finished.
        m_object.clear();
        const int count = collection.objects().size();
        collection.insertObject(object);
        // An unchanged count is taken as the sign that an object with this logical name was there
        // already.
        if (collection.objects().size() == count)
            note(twoObjects(object.logicalName, start));
    }
}

bool StreamReader::readObject(Object& object)
{
    // The XML attributes are read first, while the reader stands on the start tag. They also set
    // m_object, which the messages about the content need.
    if (!readObjectAttributes(object))
        return false;

    for (;;) {
        const Node node = nextChild();
        if (node == Node::End)
            return true;
        if (node == Node::Broken)
            return false;
        const QStringRef name = tag(node);
        if (name == TagAttributes) {
            noteAttributes(KnownNone);
            // Broken is not tested in the loop's condition but in its body, so the loop leaves
            // normally only at the end of the list.
            for (Node item = nextChild(); item != Node::End; item = nextChild()) {
                Attribute attribute;
                const qint64 start = line();
                // An element under another tag is still read as an attribute if it has a usable
                // num; a rewrite would then rename it, hence the note.
                if (item == Node::Element && m_xml.qualifiedName() != TagAttribute)
                    note(unknownElement(m_xml.qualifiedName().toString(), place(TagAttributes, m_object), start));
                if (item == Node::Broken || !readAttribute(item, attribute))
                    return false;
                // The key has 16 bits while the number is an int: 65537 gets key 1, as attribute 1
                // does, and the size that did not grow shows the collision.
                const quint16 key = quint16(attribute.number);
                const int count = object.attributes.size();
                object.attributes.insert(key, attribute);
                if (object.attributes.size() == count)
                    note(twoAttributes(key, m_object, start));
            }
        } else if (name == TagMethods) {
            noteAttributes(KnownNone);
            for (Node item = nextChild(); item != Node::End; item = nextChild()) {
                Method method;
                const qint64 start = line();
                if (item == Node::Element && m_xml.qualifiedName() != TagMethod)
                    note(unknownElement(m_xml.qualifiedName().toString(), place(TagMethods, m_object), start));
                if (item == Node::Broken || !readMethod(item, method))
                    return false;
                const int count = object.methods.size();
                object.methods.insert(method.number, method);
                // As for the attributes, a size that stays the same means that the number was
                // taken.
                if (object.methods.size() == count)
                    note(twoMethods(method.number, m_object, start));
            }
        } else if (name == TagCaptureObjects) {
            noteAttributes(KnownNone);
            for (Node item = nextChild(); item != Node::End; item = nextChild()) {
                DLMS::CaptureObject captureObject;
                if (item == Node::Element && m_xml.qualifiedName() != TagObject)
                    note(unknownElement(m_xml.qualifiedName().toString(), place(TagCaptureObjects, m_object),
                                        line()));
                if (item == Node::Broken || !readCapture(item, captureObject))
                    return false;
                // Appended to a list, so the order of the file is kept and an entry that occurs
                // twice is kept twice.
                object.captureObjects.append(captureObject);
            }
        } else {
            // Milder than at the dictionary level: the object is kept, with a warning in the log
            // and a note about what a rewrite would lose.
            log(QtWarningMsg, QT_TRANSLATE_NOOP("QObject", "unknown tag %1"), {name.toString()});
            const QString where = objectPlace(m_object);
            note(node == Node::Element ? unknownElement(name.toString(), where, line())
                                       : unknownText(where, m_textLine));
            // A text has no content to skip. An element has to be read to its end, or its children
            // would be taken for the object's.
            if (node == Node::Element && !skipElement())
                return false;
        }
    }
}

// A copy of the attributes held while the reader moves on would make it copy
// them again at the next element.
bool StreamReader::readObjectAttributes(Object& object)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // Without these three the object could not be identified, and the whole dictionary is refused.
    if (!attributes.hasAttribute(AttrObis) || !attributes.hasAttribute(AttrClass)
        || !attributes.hasAttribute(AttrVersion)) {
        log(QtCriticalMsg,
            QT_TRANSLATE_NOOP("QObject", "missing required attributes: 'obis', 'class', 'version'"));
        return false;
    }

    // The text as written, so that messages show what can be found in the file, even if it is not
    // a proper logical name.
    m_object = attributes.value(AttrObis).toString();
    object.logicalName = DLMS::Obis(m_object);
    object.classId = quint16(unsignedNumber(attributes, AttrClass));
    object.version = int(number(attributes, AttrVersion));
    // A missing name or description reads as empty, which is why the writer can leave empty ones
    // out.
    object.name = attributes.value(AttrName).toString();
    object.description = attributes.value(AttrDescription).toString();
    object.unit = int(number(attributes, AttrUnit));
    object.scalar = int(number(attributes, AttrScalar));
    // Without the XML attribute the field keeps its default value rather than being read from an
    // empty text.
    if (attributes.hasAttribute(AttrMonitoredObis))
        object.monitoredLogicalName = DLMS::Obis(attributes.value(AttrMonitoredObis).toString());
    object.monitoredAttribute = quint16(unsignedNumber(attributes, AttrMonitoredAttribute));
    object.monitoredClassId = quint16(unsignedNumber(attributes, AttrMonitoredClass));

    // importObject() notes in the same order: the logical name, then the fields of the table, then
    // unknown attributes. As the first note stays, another order would give another cause.
    note(logicalNameCause(m_object, TagObject, line()));
    note(firstNotKept(attributes, ObjectFields, QString(), m_object, line()));
    const QString unknown = firstUnknown(attributes, KnownObject);
    if (!unknown.isNull())
        note(unknownAttribute(unknown, objectPlace(m_object), line()));
    return true;
}

bool StreamReader::readAttribute(Node node, Attribute& attribute)
{
    // First of all, because a refused number ends the dictionary, and because a text node stops
    // here: the lines below ask the reader for the tag of an element.
    if (!readAttributeAttributes(node, attribute))
        return false; // a text node has no number
    const QString entryTag = currentTag(TagAttribute);
    note(firstNotKept(m_xml.attributes(), AttributeFields, entryTag, m_object, line()));
    noteAttributes(KnownAttribute);

    // Only the first list of each kind counts, and the tree reader checks
    // them in this order whatever their order in the file.
    bool seenSelectors = false;
    bool seenEnumeration = false;
    bool seenBitMask = false;
    // A wrong entry is remembered rather than reported at once. The choice among several is made
    // when the attribute has been read to its end.
    InvalidTag invalidSelector;
    InvalidTag invalidEnumeration;
    InvalidTag invalidBit;
    for (;;) {
        const Node child = nextChild();
        if (child == Node::End)
            break;
        if (child == Node::Broken)
            return false;
        if (child == Node::Text) {
            // Ignored but for the note, unlike a text inside one of the lists, which refuses the
            // dictionary.
            note(unknownText(place(entryTag, m_object), m_textLine));
            continue;
        }
        const QStringRef name = m_xml.qualifiedName();
        // The flag sends a second list of the same kind to the last branch, where it is reported
        // as repeated and skipped.
        if (name == TagSelectiveAccess && !seenSelectors) {
            seenSelectors = true;
            noteAttributes(KnownNone);
            for (Node item = nextChild(); item != Node::End; item = nextChild()) {
                if (item == Node::Broken)
                    return false;
                // After the first wrong entry the rest of the list is only skipped: the attribute
                // is refused in the end, but the reader has to reach the end tag.
                if (!invalidSelector.found) {
                    if (tag(item) == TagAccess) {
                        {
                            // The block ends the life of this copy before the reader moves on to
                            // the children.
                            const QXmlStreamAttributes attributes = this->attributes(item);
                            attribute.accessSelectors.append(quint8(unsignedNumber(attributes, AttrNum)));
                            note(firstNotKept(attributes, SelectorFields, TagAccess, m_object, line()));
                        }
                        noteAttributes(KnownSelector);
                        if (!noteChildren(TagAccess))
                            return false;
                        continue;
                    }
                    invalidSelector = {true, tag(item).toString()};
                }
                // A text has nothing to skip; an element that is not read needs its end tag taken.
                if (item == Node::Element && !skipElement())
                    return false;
            }
        } else if (name == TagEnumValues && !seenEnumeration) {
            seenEnumeration = true;
            noteAttributes(KnownNone);
            if (!readTexts(attribute.enumeration, invalidEnumeration, TagEnumValues))
                return false;
        } else if (name == TagBitMask && !seenBitMask) {
            seenBitMask = true;
            noteAttributes(KnownNone);
            if (!readTexts(attribute.bitMask, invalidBit, TagBitMask))
                return false;
        } else {
            if (name == TagSelectiveAccess || name == TagEnumValues || name == TagBitMask)
                note(repeatedElement(name.toString(), place(entryTag, m_object), line()));
            else
                note(unknownElement(name.toString(), place(entryTag, m_object), line()));
            if (!skipElement())
                return false;
        }
    }

    // In the order selectors, enumeration, bit mask. If a file has a faulty bit mask before a
    // faulty enumeration, the message still names the enumeration's entry.
    for (const InvalidTag* invalid : {&invalidSelector, &invalidEnumeration, &invalidBit}) {
        if (invalid->found) {
            log(QtCriticalMsg, QT_TRANSLATE_NOOP("QObject", "invalid tag %1"), {invalid->name});
            return false;
        }
    }
    return true;
}

bool StreamReader::readAttributeAttributes(Node node, Attribute& attribute)
{
    const QXmlStreamAttributes attributes = this->attributes(node);
    bool ok = false;
    const qint64 num = number(attributes, AttrNum, &ok);
    // A missing num, a text that is no number, 0, negative numbers and those beyond an int are all
    // refused with one message.
    if (!ok || num <= 0 || num > std::numeric_limits<int>::max()) {
        log(QtCriticalMsg,
            QT_TRANSLATE_NOOP("QObject", "the 'num' attribute is missing or has an invalid value"));
        return false;
    }

    attribute.number = int(num);
    attribute.access = quint8(unsignedNumber(attributes, AttrAccess));
    attribute.description = attributes.value(AttrDescription).toString();
    // 255 stands for a type that is not given. A negative number leaves it so, and the writer
    // omits a type of 255, so all these cases come out alike.
    attribute.type = 255;
    if (attributes.hasAttribute(AttrType)) {
        const qint64 type = number(attributes, AttrType);
        if (type >= 0)
            attribute.type = quint8(type);
    }
    attribute.accessSelectors.clear();
    return true;
}

// Entries of an enumeration or a bit mask; what follows an entry of another
// tag is not read.
bool StreamReader::readTexts(QMap<quint8, QString>& texts, InvalidTag& invalid,
                             const QString& list)
{
    // The item is judged in the body, so that a broken parse is not mistaken for the end of the
    // list.
    for (Node item = nextChild(); item != Node::End; item = nextChild()) {
        if (item == Node::Broken)
            return false;
        if (!invalid.found) {
            if (tag(item) == TagValue) {
                quint8 key = 0;
                bool repeated = false;
                // noteChildren() below moves the reader to the end of the entry, so its line is
                // kept here for both messages.
                const qint64 start = line();
                {
                    const QXmlStreamAttributes attributes = this->attributes(item);
                    key = quint8(unsignedNumber(attributes, AttrValue));
                    // Asked before insert(), which replaces the text held under the key: of two
                    // entries with one value the later wins. Keys are narrowed first, so 1 and 257
                    // collide.
                    repeated = texts.contains(key);
                    texts.insert(key, attributes.value(AttrDescription).toString());
                    note(firstNotKept(attributes, ValueFields, TagValue, m_object, start));
                }
                noteAttributes(KnownValue);
                if (!noteChildren(TagValue))
                    return false;
                // Noted after the entry's own attributes and children, which is where the tree
                // reader notes it.
                if (repeated)
                    note(twoEntries(key, place(list, m_object), start));
                continue;
            } else {
                // From here on the list is read for its end tag alone.
                invalid = {true, tag(item).toString()};
            }
        }
        if (item == Node::Element && !skipElement())
            return false;
    }
    return true;
}

bool StreamReader::readMethod(Node node, Method& method)
{
    const QXmlStreamAttributes attributes = this->attributes(node);
    bool ok = false;
    const qint64 num = number(attributes, AttrNum, &ok);
    // A number that narrows to 0 could never be written back readably.
    if (!ok || num <= 0 || quint8(num) == 0) {
        log(QtCriticalMsg, QT_TRANSLATE_NOOP("QObject", "missing required attribute 'num'"));
        return false;
    }
    method.number = quint8(num);
    if (attributes.hasAttribute(AttrAccess)) {
        method.access = quint8(unsignedNumber(attributes, AttrAccess));
    } else {
        // The method is kept. The writer gives access for every method, so a file it wrote does
        // not bring up this warning.
        log(QtWarningMsg, QT_TRANSLATE_NOOP("QObject", "missing attribute 'access'"));
        method.access = 0;
    }
    method.description = attributes.value(AttrDescription).toString();
    const QString entryTag = currentTag(TagMethod);
    note(firstNotKept(attributes, MethodFields, entryTag, m_object, line()));
    noteAttributes(KnownMethod);
    // Reads to the end of the method; the list's loop goes on from there.
    return noteChildren(entryTag);
}

bool StreamReader::readCapture(Node node, DLMS::CaptureObject& captureObject)
{
    const QXmlStreamAttributes attributes = this->attributes(node);
    // All three are needed to point at a captured value, so a missing one refuses the dictionary
    // instead of reading as 0.
    if (!attributes.hasAttribute(AttrClass) || !attributes.hasAttribute(AttrObis)
        || !attributes.hasAttribute(AttrAttribute)) {
        log(QtCriticalMsg, QT_TRANSLATE_NOOP("QObject", "missing required attribute"));
        return false;
    }
    captureObject.classId = quint16(unsignedNumber(attributes, AttrClass));
    captureObject.logicalName = DLMS::Obis(attributes.value(AttrObis).toString());
    captureObject.attributeIndex = quint16(unsignedNumber(attributes, AttrAttribute));
    // The usual tag here is <object>, the same word as for the dictionary's objects.
    const QString entryTag = currentTag(TagObject);
    note(firstNotKept(attributes, CaptureFields, entryTag, m_object, line()));
    noteAttributes(KnownCapture);
    return noteChildren(entryTag);
}

// What names and the blanks, signs and slashes between them are made of in
// the files the program writes; the two readers judge other characters there
// each in its own way.
struct PlainMarkup
{
    // Indexed by the byte value, so a character is judged by one look. Bytes from 128 on are
    // false, which sends names with other letters to the tree reader.
    bool plain[256];
    constexpr PlainMarkup() : plain()
    {
        // Quotes and the closing bracket are not in the table because the scan handles them before
        // it asks. An opening bracket inside a tag is not in it either, and that ends the scan
        // with false.
        for (int c = 0; c < 256; ++c) {
            plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == ':' || c == '.' || c == '-' || c == '=' || c == '/' || c == '?'
                || c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }
    }
};
// Computed by the compiler, so there is no set-up at run time.
constexpr PlainMarkup plainMarkup;

bool plainName(char c)
{
    // The characters of a name alone, without the blanks, the equals sign, the slash and the
    // question mark that the table adds.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
        || c == '.' || c == '-';
}

// Whether the stream reader reads the file as the tree reader does, once it
// parses: UTF-8 (or ASCII), no DTD and plain markup. When in doubt, no.
bool streamReadable(const QByteArray& data)
{
    if (data.size() >= 2 && (data.at(0) == '\0' || data.at(1) == '\0'))
        return false; // UTF-16 or UTF-32 without a byte order mark
    const uchar first = data.isEmpty() ? 0 : uchar(data.at(0));
    // No UTF-8 text starts with FE or FF; a byte order mark of UTF-16 does.
    if (first == 0xFE || first == 0xFF)
        return false;
    // The UTF-8 mark is three bytes long, and both the declaration and the scan start behind it.
    const int bom = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (data.mid(bom, 5) == "<?xml") {
        const int end = data.indexOf("?>", bom);
        static const QRegularExpression declared(
            QStringLiteral("encoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        // The search is held to the declaration. If that is not closed, the -1 takes everything to
        // the end, and the parse decides later.
        const QRegularExpressionMatch match =
            declared.match(QString::fromLatin1(data.mid(bom, end < 0 ? -1 : end - bom)));
        if (match.hasMatch()) {
            // Asking for a codec by another name may log; such files are rare.
            const QString name = match.captured(2);
            // Without a declared encoding the file is taken as UTF-8. With one, the stream reader
            // is used for this encoding alone.
            if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
                return false;
        }
    }

    enum class Scan { Text, Tag, Value, Comment, Instruction, CData };
    Scan state = Scan::Text;
    char quote = 0;
    const char* const begin = data.constData();
    const int size = data.size();
    // A QByteArray's data ends with a NUL byte, at which the comparison stops, so a marker may be
    // looked for right up to the end.
    const auto at = [&](int position, const char* marker) {
        return qstrncmp(begin + position, marker, qstrlen(marker)) == 0;
    };
    for (int i = bom; i < size; ++i) {
        const char c = begin[i];
        // The stream reader lets some through where the tree reader stops
        // (in a processing instruction, say): the tree reader judges them.
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        switch (state) {
        case Scan::Text:
            if (c == '<') {
                if (at(i, "<!--")) {
                    state = Scan::Comment;
                    // With the loop's own step this passes the four characters of "<!--", so that
                    // the dashes of the opening are not taken for part of the closing.
                    i += 3;
                } else if (at(i, "<![CDATA[")) {
                    state = Scan::CData;
                    // Eight and the loop's step make the nine characters of "<![CDATA[".
                    i += 8;
                } else if (at(i, "<?")) {
                    // The stream reader takes a target that no blank or "?>"
                    // ends ("<?xm`e?>"), where the tree reader stops.
                    int end = i + 2;
                    while (end < size && plainName(begin[end]))
                        ++end;
                    const char start = i + 2 < size ? begin[i + 2] : '\0';
                    // A target needs at least one character and may not begin with a digit, a dot
                    // or a dash.
                    const bool named = end > i + 2 && !(start >= '0' && start <= '9') && start != '.' && start != '-';
                    if (!named || end >= size
                        || !(begin[end] == ' ' || begin[end] == '\t' || begin[end] == '\n' || begin[end] == '\r'
                             || at(end, "?>")))
                        return false;
                    state = Scan::Instruction;
                    // Moves past the question mark, so that "<?>" is not read as an instruction
                    // that is already closed.
                    ++i;
                } else if (at(i, "<!")) {
                    return false; // a DTD
                } else {
                    state = Scan::Tag;
                }
            }
            break;
        case Scan::Tag:
            // Quotes are looked at before the table, since between them nearly any character may
            // stand, non-ASCII letters included.
            if (c == '"' || c == '\'') {
                quote = c;
                state = Scan::Value;
            } else if (c == '>') {
                state = Scan::Text;
            } else if (!plainMarkup.plain[uchar(c)]) {
                return false;
            }
            break;
        case Scan::Value:
            // Only the same quote ends the value; the other kind is part of it.
            if (c == quote)
                state = Scan::Tag;
            break;
        case Scan::Comment:
            if (at(i, "-->")) {
                state = Scan::Text;
                i += 2;
            }
            break;
        case Scan::Instruction:
            if (at(i, "?>")) {
                state = Scan::Text;
                ++i;
            }
            break;
        case Scan::CData:
            if (at(i, "]]>")) {
                state = Scan::Text;
                i += 2;
            }
            break;
        }
    }
    // A section left open at the end also gives true: the stream reader then fails to parse the
    // file, and it goes to the tree reader after all.
    return true;
}

// The decoded text as an XML processor hands it on, which the tree reader
// does not: line ends read as line feeds, blanks in attribute values as
// spaces, and references beyond U+FFFF as the characters they name (the
// tree reader keeps only their low 16 bits). The stream reader does it all.
QString xmlNormalised(const QString& text, QVector<QPair<int, int>>* drops)
{
    // As the scan of streamReadable(), with a state for a document type declaration, which there
    // ends the scan.
    enum class Scan { Text, Tag, Value, Comment, Instruction, CData, Declaration };
    Scan state = Scan::Text;
    QChar quote;
    // Counts the square brackets open in a declaration, because a closing angle bracket inside
    // them ends an inner declaration only.
    int brackets = 0; // of a document type declaration
    QString result;
    result.reserve(text.size());
    const int size = text.size();
    // Where the line ends dropped from attribute values were, as line and
    // column of what is handed on: the lines there are fewer.
    int counted = 0;
    int line = 1;
    int lineStart = 0;
    // Brings line and lineStart up to the end of the result; counted remembers how far it got, so
    // the text is scanned once however many line ends are dropped.
    const auto dropped = [&] {
        for (; counted < result.size(); ++counted) {
            if (result.at(counted) == QLatin1Char('\n')) {
                ++line;
                lineStart = counted + 1;
            }
        }
        // Called before the space is added, so the size is the index that space will get, and the
        // 1 makes the column count from 1.
        drops->append({line, result.size() - lineStart + 1});
    };
    // A byte order mark is not text.
    for (int i = !text.isEmpty() && text.at(0) == QChar(0xFEFF) ? 1 : 0; i < size; ++i) {
        QChar c = text.at(i);
        // CR and CR LF both become one line feed, in every state, so the lines of the result are
        // counted by line feeds alone.
        if (c == QLatin1Char('\r')) {
            c = QLatin1Char('\n');
            if (i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        }
        const auto starts = [&](const char* marker) { return text.midRef(i, int(qstrlen(marker))) == QLatin1String(marker); };
        // Copies a marker whole and leaves i on its last character. The callers then go on with
        // the next character, as c has been copied already.
        const auto skip = [&](const char* marker, Scan next) {
            const int length = int(qstrlen(marker));
            result += text.midRef(i, length);
            i += length - 1;
            state = next;
        };
        uint code = 0;
        // References count in text and in attribute values; in comments, instructions and CDATA
        // the same characters are plain text. Those up to U+FFFF are left for the tree reader to
        // resolve.
        const bool wide = c == QLatin1Char('&') && i + 1 < size && text.at(i + 1) == QLatin1Char('#')
            && (state == Scan::Text || state == Scan::Value) && referencedCharacter(text, i + 2, &code)
            && code > 0xFFFF && code <= 0x10FFFF;
        if (wide) {
            // "&#x1F600;" becomes the pair D83D DE00, and i moves to the semicolon.
            result += QChar(QChar::highSurrogate(code));
            result += QChar(QChar::lowSurrogate(code));
            i = text.indexOf(QLatin1Char(';'), i);
            continue;
        }
        switch (state) {
        case Scan::Text:
            if (c != QLatin1Char('<'))
                break;
            // The longer markers are tried before "<!", which they begin with.
            if (starts("<!--"))
                skip("<!--", Scan::Comment);
            else if (starts("<![CDATA["))
                skip("<![CDATA[", Scan::CData);
            else if (starts("<?"))
                skip("<?", Scan::Instruction);
            else if (starts("<!")) {
                quote = QChar();
                skip("<!", Scan::Declaration);
            }
            else
                state = Scan::Tag;
            // skip() has copied the marker in the other cases; only the bracket of a tag still has
            // to be added below.
            if (state != Scan::Tag)
                continue;
            break;
        case Scan::Tag:
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                state = Scan::Value;
            } else if (c == QLatin1Char('>')) {
                state = Scan::Text;
            }
            break;
        case Scan::Value:
            if (c == quote)
                state = Scan::Tag;
            else if (c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\n'))
                    dropped();
                c = QLatin1Char(' ');
            }
            break;
        case Scan::Comment:
        case Scan::Instruction:
        case Scan::CData: {
            // The state that is open decides which marker closes it, so a "-->" inside a CDATA
            // section is left alone.
            const char* const end = state == Scan::Comment ? "-->" : state == Scan::Instruction ? "?>" : "]]>";
            if (starts(end)) {
                skip(end, Scan::Text);
                continue;
            }
            break;
        }
        case Scan::Declaration:
            // Inside quotes brackets mean nothing; only the matching quote is looked for.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++brackets;
            } else if (c == QLatin1Char(']')) {
                // For "<!DOCTYPE a [<!ENTITY b 'c'>]>" the count is 1 at the first closing bracket
                // and 0 at the last, so only the last ends the declaration.
                --brackets;
            } else if (c == QLatin1Char('>') && brackets <= 0) {
                state = Scan::Text;
                brackets = 0;
            }
            break;
        }
        result += c;
    }
    return result;
}

} // namespace CollectionXml

bool CollectionConverterXML::importDictionary(QList<DictionaryCollection>& collections)
{
    using namespace CollectionXml;
    // The results of an earlier call are cleared before the file is opened, so that a failure to
    // open does not leave them standing.
    m_failed = 0;
    m_notReadWhole.clear();
    m_notRead.clear();
    // A converter without a file fails here like one whose file cannot be opened, with an empty
    // name in the warning.
    if (!m_file || !m_file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        warning(QT_TRANSLATE_NOOP("QObject", "failed to open file \"%1\""),
                {m_file ? m_file->fileName() : QString()});
        return false;
    }
    // The tree reader turns text mode off and reads the bytes as they are.
    m_file->setTextModeEnabled(false);
    return importData(m_file->readAll(), collections);
}

bool CollectionConverterXML::importData(const QByteArray& data, QList<DictionaryCollection>& collections)
{
    using namespace CollectionXml;
    m_failed = 0;
    m_notReadWhole.clear();
    m_notRead.clear();
    const QString fileName = m_file ? m_file->fileName() : QString();
    // A file the two readers would read differently is read as the tree
    // reads it.
    if (streamReadable(data)) {
        // A list of its own, as the reader may fail half way: the caller's list is added to only
        // once the outcome is known.
        QList<DictionaryCollection> read;
        int failed = 0;
        Messages messages;
        StreamReader reader(data, fileName);
        const StreamReader::Outcome outcome = reader.read(read, failed, messages);
        if (outcome != StreamReader::Outcome::NotParsed) {
            // Logged in the order they arose, each at its own level.
            for (const auto& entry : qAsConst(messages)) {
                if (entry.first == QtCriticalMsg)
                    qCritical().noquote() << entry.second;
                else
                    qWarning().noquote() << entry.second;
            }
            if (outcome == StreamReader::Outcome::WrongRoot) {
                // No dictionary is handed over, and the cause names the root element that was
                // found.
                m_notRead = reader.notRead();
                warning(QT_TRANSLATE_NOOP("QObject", "incorrect file format"));
                return false;
            }
            m_failed = failed;
            m_notRead = reader.notRead();
            // Faults in the text as written come before what the reader noticed, and
            // importDocument() fills its cause in the same order.
            m_notReadWhole = writtenTextCause(data);
            if (m_notReadWhole.isEmpty())
                m_notReadWhole = reader.notReadWhole();
            // Added behind what the caller's list already holds.
            collections.append(read);
            // True says that the file was read, not that each dictionary was: m_failed and
            // m_notRead tell what was left out.
            return true;
        }
    }

    // The tree reader lets through faults the stream reader refuses
    // (undeclared entities, control characters, repeated attributes; the
    // writer itself writes control characters as they are) and reads other
    // encodings its own way. Such files, and broken ones, it reads as it
    // always has: the same collections, the same messages.
    return importDocument(data, collections);
}

// Reads the file through the tree without trying the stream reader. m_file has to be set and open
// already, since this opens nothing.
bool CollectionConverterXML::importDocument(QList<DictionaryCollection>& collections)
{
    // As the tree reader reads a device: the bytes as they are.
    m_file->setTextModeEnabled(false);
    return importDocument(m_file->readAll(), collections);
}

bool CollectionConverterXML::importDocument(const QByteArray& data, QList<DictionaryCollection>& collections)
{
    using namespace CollectionXml;
    const QString fileName = m_file ? m_file->fileName() : QString();
    m_notReadWhole.clear();
    m_notRead.clear();
    QString decoded;
    // Done on the raw bytes, since the parser below is given text and would not see that
    // characters were replaced.
    const QString undecoded = undecodedText(data, &decoded);
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    // The drops belong to this source and are needed by lineOf() for as long as causes are being
    // noted.
    m_drops.clear();
    // Kept as a member, because textLineOf() looks up the source of a text in it.
    m_source = xmlNormalised(decoded, &m_drops);
    // Namespace processing is off, as in the stream reader, so tag names keep their prefixes.
    if (!document.setContent(m_source, false, &error, &line, &column)) {
        warning(QT_TRANSLATE_NOOP("QObject", "failed to open XML file \"%1\""), {fileName});
        qWarning().noquote() << QStringLiteral("%1:%2:%3: %4").arg(fileName).arg(line).arg(column).arg(error);
        // The parser counts in the normalised text; lineOf() turns that into a line of the file.
        m_notRead = message(QT_TRANSLATE_NOOP("QObject", "line %1: %2"),
                            {QString::number(lineOf(line, column)), error});
        return false;
    }

    const QDomElement root = document.documentElement();
    if (root.tagName() != TagDictionaries) {
        m_notRead = wrongRoot(root.tagName(), lineOf(root));
        warning(QT_TRANSLATE_NOOP("QObject", "incorrect file format"));
        return false;
    }

    // Set before the walk, so that faults of the text as written win over anything noteFile() is
    // given below.
    m_notReadWhole = undecoded.isEmpty() ? unholdableText(decoded) : undecoded;
    const QString rootPlace = place(TagDictionaries, QString());
    const QString unknownRoot = firstUnknown(root, KnownNone);
    if (!unknownRoot.isNull())
        noteFile(unknownAttribute(unknownRoot, rootPlace, lineOf(root)));
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Comments and instructions are passed over in silence. Other elements and texts are noted
        // and do not make the file fail.
        if (!node.isElement() || node.toElement().tagName() != TagDictionary) {
            if (node.isElement())
                noteFile(unknownElement(node.toElement().tagName(), rootPlace, lineOf(node)));
            else if (!isIgnorable(node))
                noteFile(unknownText(rootPlace, textLineOf(node)));
            continue;
        }
        // Three things belong to one dictionary: its cause, the object being read and, below, the
        // message it failed with.
        m_dictionaryCause.clear();
        m_object.clear();
        const QString unknown = firstUnknown(node.toElement(), KnownNone);
        if (!unknown.isNull())
            note(unknownAttribute(unknown, place(TagDictionary, QString()), lineOf(node)));
        DictionaryCollection collection;
        m_failure.clear();
        if (importDictionary(collection, node.firstChild())) {
            collection.setPath(fileName);
            collections.append(collection);
            noteFile(m_dictionaryCause);
        } else {
            // Of several dictionaries left out, the first one gives the reason.
            if (m_notRead.isEmpty())
                m_notRead = dictionaryLeftOut(lineOf(node), m_failure);
            ++m_failed;
            warning(QT_TRANSLATE_NOOP("QObject", "dictionary loading error %1"), {fileName});
        }
    }
    return true;
}

qint64 CollectionConverterXML::lineOf(qint64 line, qint64 column) const
{
    qint64 before = 0;
    for (const auto& drop : m_drops) {
        if (drop.first > line || (drop.first == line && drop.second >= column))
            break;
        ++before;
    }
    return line + before;
}

qint64 CollectionConverterXML::lineOf(const QDomNode& node) const
{
    return lineOf(node.lineNumber(), node.columnNumber());
}

qint64 CollectionConverterXML::textLineOf(const QDomNode& node) const
{
    using namespace CollectionXml;
    const QString text = node.nodeValue();
    // The parser places a text where it ends, so the lines inside it have to be taken off again.
    int after = fileLinesAfterBlanks(m_source, positionAt(m_source, node.lineNumber(), node.columnNumber()), text);
    if (after < 0) {
        // The source could not be matched; the line ends of the decoded text are the next best
        // count, though a referenced line end counts as one there.
        bool blank = true;
        after = linesAfterBlanks(QStringRef(&text), blank);
    }
    // lineOf() gives the line in the file where the text ends, and the count leads back to its
    // first visible character.
    return lineOf(node) - after;
}

void CollectionConverterXML::fail(const char* text, const QStringList& arguments)
{
    using namespace CollectionXml;
    const QString said = message(text, arguments);
    qCritical().noquote() << said;
    // Only the first message is kept as the reason, as the stream reader takes the first critical
    // message of a dictionary.
    if (m_failure.isNull())
        m_failure = said;
}

void CollectionConverterXML::note(const QString& cause)
{
    // As in the stream reader: the first cause stays, and an empty one changes nothing.
    if (m_dictionaryCause.isEmpty())
        m_dictionaryCause = cause;
}

void CollectionConverterXML::noteFile(const QString& cause)
{
    // May be filled already by a fault in the text as written, which then stays.
    if (m_notReadWhole.isEmpty())
        m_notReadWhole = cause;
}

// An entry of another tag is read as one of the list's own kind, and
// rewritten as one.
void CollectionConverterXML::noteEntryTag(const QDomNode& item, const QString& entry, const QString& list)
{
    using namespace CollectionXml;
    // A text among the entries is not noted: the import that follows refuses it, and the
    // dictionary with it.
    if (item.isElement() && item.toElement().tagName() != entry)
        note(unknownElement(item.toElement().tagName(), place(list, m_object), lineOf(item)));
}

void CollectionConverterXML::noteElement(const QDomElement& element, const QStringList& known,
                                         bool children)
{
    using namespace CollectionXml;
    const QString unknown = firstUnknown(element, known);
    if (!unknown.isNull())
        note(unknownAttribute(unknown, place(element.tagName(), m_object), lineOf(element)));
    // Callers that read the children themselves pass false; otherwise what they handle would be
    // reported as unknown.
    if (!children)
        return;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isIgnorable(child))
            continue;
        const QString where = place(element.tagName(), m_object);
        note(child.isElement() ? unknownElement(child.toElement().tagName(), where, lineOf(child))
                               : unknownText(where, textLineOf(child)));
        // One child is enough, since a later note would not be kept.
        return;
    }
}

// In document order, as the stream reader meets them: the lists the reader
// takes (the first of each kind) with their entries, and whatever else.
void CollectionConverterXML::noteAttributeContent(const QDomElement& element)
{
    using namespace CollectionXml;
    // A function rather than a string, so that the place is put together only when there is
    // something to report.
    const auto where = [&] { return place(element.tagName(), m_object); };
    QStringList seen;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isIgnorable(child))
            continue;
        if (!child.isElement()) {
            note(unknownText(where(), textLineOf(child)));
            continue;
        }
        const QDomElement list = child.toElement();
        const QString tag = list.tagName();
        // Called after importAttribute() has read the three lists, so everything else found here
        // was not read.
        if (tag != TagSelectiveAccess && tag != TagEnumValues && tag != TagBitMask) {
            note(unknownElement(tag, where(), lineOf(list)));
            continue;
        }
        // firstChildElement() gave the reader the first list of the kind; this one was not read.
        if (seen.contains(tag)) {
            note(repeatedElement(tag, where(), lineOf(list)));
            continue;
        }
        seen.append(tag);
        noteElement(list, KnownNone, false);
        // The values seen in this list. The map filled by the import cannot tell a repetition any
        // more, as a later entry has replaced the earlier one.
        QSet<qint64> keys;
        for (QDomNode item = list.firstChild(); !item.isNull(); item = item.nextSibling()) {
            if (isIgnorable(item))
                continue;
            // The entries have the right tag by now: a list with another entry has already refused
            // the dictionary.
            const QDomElement entry = item.toElement();
            if (tag == TagSelectiveAccess) {
                note(firstNotKept(entry, SelectorFields, TagAccess, m_object, lineOf(entry)));
                noteElement(entry, KnownSelector, true);
                continue;
            }
            note(firstNotKept(entry, ValueFields, TagValue, m_object, lineOf(entry)));
            noteElement(entry, KnownValue, true);
            // Narrowed as the reader does it, so that 1 and 257 count as the same key.
            const qint64 key = quint8(unsignedNumber(entry, AttrValue));
            if (keys.contains(key))
                note(twoEntries(int(key), place(tag, m_object), lineOf(entry)));
            keys.insert(key);
        }
    }
}

bool CollectionConverterXML::importDictionary(DictionaryCollection& collection, QDomNode node)
{
    using namespace CollectionXml;
    const QString where = place(TagDictionary, QString());
    // The text elements met so far, to notice a second one.
    QStringList texts;
    for (; !node.isNull(); node = node.nextSibling()) {
        if (isIgnorable(node))
            continue;
        // For a text node this is a null element with an empty tag name, which ends in the last
        // branch and refuses the dictionary.
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        const bool text = tag == TagName || tag == TagDeveloper || tag == TagProduct
            || tag == TagVersion || tag == TagAccess;
        if (text) {
            if (texts.contains(tag))
                note(repeatedElement(tag, where, lineOf(element)));
            texts.append(tag);
            // Only the text of the element is read.
            noteElement(element, KnownNone, false);
            // text() takes in the text of nested elements too, so the value is read, but the inner
            // element itself would be gone after a rewrite.
            const QDomElement inner = element.firstChildElement();
            if (!inner.isNull())
                note(unknownElement(inner.tagName(), place(tag, QString()), lineOf(inner)));
        }
        if (tag == TagName) {
            collection.setName(element.text());
        } else if (tag == TagDeveloper) {
            collection.setDeveloper(element.text());
        } else if (tag == TagProduct) {
            collection.setProduct(element.text());
        } else if (tag == TagVersion) {
            collection.setVersion(element.text());
        } else if (tag == TagAccess) {
            const QString text = element.text();
            collection.setAccess(quint8(unsignedNumber(text)));
            if (!inRange(text, ByteRange))
                note(textNumberNotKept(text, place(TagAccess, QString()), lineOf(element)));
        } else if (tag == TagObjects) {
            noteElement(element, KnownNone, false);
            for (QDomNode child = element.firstChild(); !child.isNull();
                 child = child.nextSibling()) {
                if (isIgnorable(child))
                    continue;
                // A stray text gives an empty tag here as well and is refused like an unknown
                // element.
                const QString childTag = child.toElement().tagName();
                if (childTag != TagObject) {
                    fail(QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {childTag});
                    return false;
                }
                Object object;
                // One object that cannot be read gives up the whole dictionary; importObject() has
                // set the reason through fail().
                if (!importObject(child, object))
                    return false;
                m_object.clear();
                const int count = collection.objects().size();
                collection.insertObject(object);
                // As in the stream reader, a count that stays the same means that the logical name
                // was there already.
                if (collection.objects().size() == count)
                    note(twoObjects(object.logicalName, lineOf(child)));
            }
        } else {
            fail(QT_TRANSLATE_NOOP("QObject", "incorrect tag %1"), {tag});
            return false;
        }
    }
    return true;
}

bool CollectionConverterXML::importObject(QDomNode node, Object& object)
{
    using namespace CollectionXml;
    const QDomElement element = node.toElement();
    // The same three as in StreamReader::readObjectAttributes(), which takes the fields over in
    // the same way. The two have to be changed together.
    if (!element.hasAttribute(AttrObis) || !element.hasAttribute(AttrClass)
        || !element.hasAttribute(AttrVersion)) {
        fail(QT_TRANSLATE_NOOP("QObject",
                                   "missing required attributes: 'obis', 'class', 'version'"));
        return false;
    }

    m_object = element.attribute(AttrObis);
    object.logicalName = DLMS::Obis(m_object);
    object.classId = quint16(unsignedNumber(element, AttrClass));
    object.version = int(number(element, AttrVersion));
    object.name = element.attribute(AttrName);
    object.description = element.attribute(AttrDescription);
    object.unit = int(number(element, AttrUnit));
    object.scalar = int(number(element, AttrScalar));
    // Without the XML attribute the field keeps its default value, which the writer in turn leaves
    // out.
    if (element.hasAttribute(AttrMonitoredObis))
        object.monitoredLogicalName = DLMS::Obis(element.attribute(AttrMonitoredObis));
    object.monitoredAttribute = quint16(unsignedNumber(element, AttrMonitoredAttribute));
    object.monitoredClassId = quint16(unsignedNumber(element, AttrMonitoredClass));

    // In the order the stream reader notes them.
    note(logicalNameCause(m_object, TagObject, lineOf(element)));
    note(firstNotKept(element, ObjectFields, QString(), m_object, lineOf(element)));
    const QString unknown = firstUnknown(element, KnownObject);
    if (!unknown.isNull())
        note(unknownAttribute(unknown, objectPlace(m_object), lineOf(element)));

    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isIgnorable(child))
            continue;
        const QString tag = child.toElement().tagName();
        if (tag == TagAttributes) {
            noteElement(child.toElement(), KnownNone, false);
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                Attribute attribute;
                // Noted before the entry is read, as the stream reader does it, so that its own
                // faults come second.
                noteEntryTag(item, TagAttribute, TagAttributes);
                if (!importAttribute(item, attribute))
                    return false;
                // The key is cut to 16 bits, so two numbers that are 65536 apart meet under one
                // key.
                const quint16 key = quint16(attribute.number);
                const int count = object.attributes.size();
                object.attributes.insert(key, attribute);
                if (object.attributes.size() == count)
                    note(twoAttributes(key, m_object, lineOf(item)));
            }
        } else if (tag == TagMethods) {
            noteElement(child.toElement(), KnownNone, false);
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                Method method;
                noteEntryTag(item, TagMethod, TagMethods);
                if (!importMethod(item, method))
                    return false;
                const int count = object.methods.size();
                object.methods.insert(method.number, method);
                if (object.methods.size() == count)
                    note(twoMethods(method.number, m_object, lineOf(item)));
            }
        } else if (tag == TagCaptureObjects) {
            noteElement(child.toElement(), KnownNone, false);
            for (QDomNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (isIgnorable(item))
                    continue;
                DLMS::CaptureObject captureObject;
                noteEntryTag(item, TagObject, TagCaptureObjects);
                if (!importCapture(item, captureObject))
                    return false;
                // Order and repeated entries are kept as in the file.
                object.captureObjects.append(captureObject);
            }
        } else {
            // Nothing below this child is looked at; the object itself stays.
            warning(QT_TRANSLATE_NOOP("QObject", "unknown tag %1"), {tag});
            note(child.isElement() ? unknownElement(tag, objectPlace(m_object), lineOf(child))
                                   : unknownText(objectPlace(m_object), textLineOf(child)));
        }
    }
    return true;
}

bool CollectionConverterXML::importAttribute(QDomNode node, Attribute& attribute)
{
    using namespace CollectionXml;
    const QDomElement element = node.toElement();
    bool ok = false;
    const qint64 num = number(element, AttrNum, &ok);
    // Has to refuse just what the stream reader refuses, or the two would accept different files.
    if (!ok || num <= 0 || num > std::numeric_limits<int>::max()) {
        fail(QT_TRANSLATE_NOOP("QObject",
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
    // A missing list gives a null element without children, so the loop does not run and no test
    // is needed.
    const QDomElement selectors = element.firstChildElement(TagSelectiveAccess);
    for (QDomNode item = selectors.firstChild(); !item.isNull(); item = item.nextSibling()) {
        if (isIgnorable(item))
            continue;
        const QDomElement access = item.toElement();
        if (access.tagName() != TagAccess) {
            fail(QT_TRANSLATE_NOOP("QObject", "invalid tag %1"), {access.tagName()});
            return false;
        }
        attribute.accessSelectors.append(quint8(unsignedNumber(access, AttrNum)));
    }

    // Shared by the enumeration and the bit mask, which differ in their tag and in the map they
    // fill.
    const auto readTexts = [this](const QDomElement& list, QMap<quint8, QString>& texts) {
        for (QDomNode item = list.firstChild(); !item.isNull(); item = item.nextSibling()) {
            if (isIgnorable(item))
                continue;
            const QDomElement value = item.toElement();
            if (value.tagName() != TagValue) {
                fail(QT_TRANSLATE_NOOP("QObject", "invalid tag %1"), {value.tagName()});
                return false;
            }
            // A repeated value replaces the earlier text; noteAttributeContent() reports it
            // afterwards.
            texts.insert(quint8(unsignedNumber(value, AttrValue)),
                         value.attribute(AttrDescription));
        }
        return true;
    };
    // Runs after the selectors, and the enumeration before the bit mask: this is the order the
    // stream reader has to imitate when it picks which invalid tag to report.
    if (!readTexts(element.firstChildElement(TagEnumValues), attribute.enumeration)
        || !readTexts(element.firstChildElement(TagBitMask), attribute.bitMask))
        return false;
    // Noted once the lists are known to be good. A note made earlier would not matter for an
    // attribute that is refused, as its dictionary passes no cause on.
    note(firstNotKept(element, AttributeFields, element.tagName(), m_object, lineOf(element)));
    noteElement(element, KnownAttribute, false);
    noteAttributeContent(element);
    return true;
}

bool CollectionConverterXML::importMethod(QDomNode node, Method& method)
{
    using namespace CollectionXml;
    const QDomElement element = node.toElement();
    bool ok = false;
    const qint64 num = number(element, AttrNum, &ok);
    // A number that narrows to 0 could never be written back readably.
    if (!ok || num <= 0 || quint8(num) == 0) {
        fail(QT_TRANSLATE_NOOP("QObject", "missing required attribute 'num'"));
        return false;
    }
    method.number = quint8(num);
    if (element.hasAttribute(AttrAccess)) {
        method.access = quint8(unsignedNumber(element, AttrAccess));
    } else {
        warning(QT_TRANSLATE_NOOP("QObject", "missing attribute 'access'"));
        // Taken as no access given; the method stays.
        method.access = 0;
    }
    method.description = element.attribute(AttrDescription);
    note(firstNotKept(element, MethodFields, element.tagName(), m_object, lineOf(element)));
    // Nothing below a method is read, so its first child is reported.
    noteElement(element, KnownMethod, true);
    return true;
}

bool CollectionConverterXML::importCapture(QDomNode node, DLMS::CaptureObject& captureObject)
{
    using namespace CollectionXml;
    const QDomElement element = node.toElement();
    if (!element.hasAttribute(AttrClass) || !element.hasAttribute(AttrObis)
        || !element.hasAttribute(AttrAttribute)) {
        fail(QT_TRANSLATE_NOOP("QObject", "missing required attribute"));
        return false;
    }
    captureObject.classId = quint16(unsignedNumber(element, AttrClass));
    captureObject.logicalName = DLMS::Obis(element.attribute(AttrObis));
    captureObject.attributeIndex = quint16(unsignedNumber(element, AttrAttribute));
    note(firstNotKept(element, CaptureFields, element.tagName(), m_object, lineOf(element)));
    noteElement(element, KnownCapture, true);
    return true;
}

bool CollectionConverterXML::exportDictionary(QList<DictionaryCollection*>& collections)
{
    using namespace CollectionXml;
    const QString fileName = m_file ? m_file->fileName() : QString();
    QByteArray data;
    // Nothing has touched the file yet: a collection that is refused leaves it as it is, and
    // m_writeError already tells why.
    if (!exportBytes({collections.cbegin(), collections.cend()}, &data))
        return false;

    // Set by replaceFile() to tell the two failures apart. It stays false when there is no file
    // name, so that case is reported as a file that could not be opened.
    bool opened = false;
    QString error;
    if (!fileName.isEmpty() && Utils::replaceFile(fileName, data, QIODevice::Text, &error, &opened))
        return true;
    if (!opened)
        critical(QT_TRANSLATE_NOOP("QObject", "failed to open file \"%1\" to write dictionaries!"), {fileName});
    else
        critical(QT_TRANSLATE_NOOP("QObject", "failed to write dictionaries to file \"%1\": %2"), {fileName, error});
    m_writeError = error;
    return false;
}

bool CollectionConverterXML::exportBytes(const QList<const DictionaryCollection*>& collections, QByteArray* data)
{
    using namespace CollectionXml;
    // An error left from an earlier export would otherwise be taken for one of this call.
    m_writeError.clear();
    // The name for messages: the one set for showing if there is one, else that of the file, else
    // empty.
    const QString shownName = !m_shownName.isEmpty() ? m_shownName : m_file ? m_file->fileName() : QString();

    // The reader refuses records numbered 0 together with their whole dictionary,
    // so such a file would lose data on the next start.
    for (const DictionaryCollection* collection : collections) {
        for (const Object& object : collection->objects()) {
            bool valid = true;
            for (const Attribute& attribute : object.attributes)
                valid = valid && attribute.number > 0;
            for (const Method& method : object.methods)
                valid = valid && method.number > 0;
            // One such record anywhere stops the export of all the collections, before anything is
            // put into data.
            if (!valid) {
                m_writeError = message(QT_TRANSLATE_NOOP("QObject",
                                                         "object %1 of dictionary \"%2\" holds an attribute or "
                                                         "method numbered 0; file \"%3\" is not written"),
                                       {object.logicalName.toString(), visible(collection->name()), shownName});
                qCritical().noquote() << m_writeError;
                return false;
            }
        }
    }

    // A text the file cannot hold would be written as another, or make the
    // next load refuse the whole file.
    for (const DictionaryCollection* collection : collections) {
        QString field;
        // field receives the place of the text, cause what is wrong with it; the message joins
        // both with the dictionary's name.
        const QString cause = unwritableText(*collection, field);
        if (!cause.isEmpty()) {
            m_writeError = message(QT_TRANSLATE_NOOP("QObject",
                                                     "%1 of dictionary \"%2\" holds %3; file \"%4\" is not written"),
                                   {field, visible(collection->name()), cause, shownName});
            qCritical().noquote() << m_writeError;
            return false;
        }
    }

    // Stands before the document, because a hash takes the seed when it is filled, and lives until
    // the function returns, after the document has been saved.
    const FixedHashSeed seed;
    QDomDocument document;
    // The declaration comes first in the document and names the encoding set for the stream below;
    // the two have to agree.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(TagDictionaries);
    document.appendChild(root);
    for (const DictionaryCollection* collection : collections)
        root.appendChild(exportCollection(document, *collection));

    // Cleared only now, after the checks, so a refused export leaves the caller's bytes alone.
    data->clear();
    QTextStream stream(data);
    stream.setCodec("UTF-8");
    // Nested elements are indented by one space. The blanks this adds between elements are dropped
    // again by both readers.
    document.save(stream, 1);
    // The stream holds text back, so a failure would not show in status() before this.
    stream.flush();
    if (stream.status() == QTextStream::Ok)
        return true;
    m_writeError = message(QT_TRANSLATE_NOOP("QObject", "the dictionaries could not be written"));
    return false;
}

QDomElement CollectionConverterXML::exportCollection(QDomDocument& document,
                                                     const DictionaryCollection& collection)
{
    using namespace CollectionXml;
    QDomElement element = document.createElement(TagDictionary);
    // Writes the element even for an empty text, so the five are present in every dictionary; an
    // empty one reads back as empty.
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

    // Written without objects as well; the readers take an empty list as no objects.
    QDomElement objects = document.createElement(TagObjects);
    for (const Object& object : collection.objects())
        objects.appendChild(exportObject(document, object));
    element.appendChild(objects);
    return element;
}

QDomElement CollectionConverterXML::exportObject(QDomDocument& document, const Object& object)
{
    using namespace CollectionXml;
    QDomElement element = document.createElement(TagObject);
    element.setAttribute(AttrObis, object.logicalName.toString());
    element.setAttribute(AttrClass, QString::number(object.classId));
    element.setAttribute(AttrVersion, QString::number(object.version));
    // Left out when empty: a missing one reads as empty, so the result is the same and the file
    // shorter.
    if (!object.name.isEmpty())
        element.setAttribute(AttrName, object.name);
    if (!object.description.isEmpty())
        element.setAttribute(AttrDescription, object.description);
    // Whatever the class: the reader takes them for every class, and a
    // scaler beside unit 0 (or on a register captured in a profile) is used.
    if (object.unit != 0 || object.scalar != 0) {
        element.setAttribute(AttrUnit, QString::number(object.unit));
        element.setAttribute(AttrScalar, QString::number(object.scalar));
    }
    // Also written as a group: a class or an attribute number alone still writes the logical name,
    // so the reader finds all three.
    if (!object.monitoredLogicalName.isNull() || object.monitoredAttribute != 0
        || object.monitoredClassId != 0) {
        element.setAttribute(AttrMonitoredObis, object.monitoredLogicalName.toString());
        element.setAttribute(AttrMonitoredAttribute, QString::number(object.monitoredAttribute));
        element.setAttribute(AttrMonitoredClass, QString::number(object.monitoredClassId));
    }
    // Empty lists are left out; an object without the element reads back with none.
    if (!object.attributes.isEmpty())
        element.appendChild(exportAttributes(document, object));
    if (!object.methods.isEmpty())
        element.appendChild(exportMethods(document, object));
    if (!object.captureObjects.isEmpty())
        element.appendChild(exportCaptureObjects(document, object));
    return element;
}

QDomElement CollectionConverterXML::exportAttributes(QDomDocument& document, const Object& object)
{
    using namespace CollectionXml;
    QDomElement list = document.createElement(TagAttributes);
    for (const Attribute& attribute : object.attributes) {
        QDomElement element = document.createElement(TagAttribute);
        element.setAttribute(AttrNum, QString::number(attribute.number));
        // Omitted numbers have to be what the reader assumes: 0 for access, 255 for type.
        if (attribute.access != 0)
            element.setAttribute(AttrAccess, QString::number(attribute.access));
        if (attribute.type != 255)
            element.setAttribute(AttrType, QString::number(attribute.type));
        if (!attribute.description.isEmpty())
            element.setAttribute(AttrDescription, attribute.description);

        // In the file the order is selectors, enumeration, bit mask; the readers take the lists in
        // any order.
        if (!attribute.accessSelectors.isEmpty()) {
            QDomElement selectors = document.createElement(TagSelectiveAccess);
            // Written in the order of the list, repeated selectors included, as the readers append
            // them.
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
            // A QMap goes through its keys in rising order, so the entries come out sorted by
            // value whatever order they were read in.
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
                QDomElement value = document.createElement(TagValue);
                value.setAttribute(AttrValue, QString::number(it.key()));
                // Written even when empty, since the entry itself carries meaning through its
                // value.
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
    using namespace CollectionXml;
    QDomElement list = document.createElement(TagMethods);
    for (const Method& method : object.methods) {
        QDomElement element = document.createElement(TagMethod);
        element.setAttribute(AttrNum, QString::number(method.number));
        // Written even when 0, unlike an attribute's, because the readers log a warning for a
        // method without access.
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
    using namespace CollectionXml;
    QDomElement list = document.createElement(TagCaptureObjects);
    for (const DLMS::CaptureObject& captureObject : object.captureObjects) {
        // The entry's tag is <object>; the three XML attributes below are those the readers insist
        // on, so none is left out when it is 0.
        QDomElement element = document.createElement(TagObject);
        element.setAttribute(AttrClass, QString::number(captureObject.classId));
        element.setAttribute(AttrObis, captureObject.logicalName.toString());
        element.setAttribute(AttrAttribute, QString::number(captureObject.attributeIndex));
        list.appendChild(element);
    }
    return list;
}

} // namespace Dictionary
