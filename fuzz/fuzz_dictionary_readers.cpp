// The dictionary file readers: the stream reader with its fall-back to the
// tree reader, against the tree reader alone, on the same bytes. Property:
// the same result, the same dictionaries left out, the same messages in the
// same order, the same causes with their lines and the same collections, to
// the last field. And a file taken
// as rewritable gives back, once rewritten and read again, all it held: the
// same XML content and the same collections, and the rewrite is rewritable.
// Built as dictionary_sound_files, the input drives the making of a sound
// file instead (records and fields in any order, texts wrapped or
// referenced, empty lists kept, LF or CRLF): it is read whole, alike by both
// readers, and its rewrite is never refused.

#include "CollectionConverterXML.h"
#include "DictionaryFileGuard.h"
#include "FuzzSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace {

// Writes each input to a file in a temporary folder and has read() parse it once per reader,
// collecting outcome, log messages and collections into a Reading; the two Readings must then
// agree. The message handler installed at start-up reaches the current Reading through a global
// pointer, so reads run one after another, never nested. With KALVIO_FUZZ_SOUND_FILES defined, the
// bytes feed Choices instead, and SoundFile turns those decisions into the XML that is read.
// LLVMFuzzerInitialize has to come first, since it creates both the folder and the handler. A
// broken property aborts through Fuzz::require.
class TreeReader : public Dictionary::CollectionConverterXML
{
public:
    using CollectionConverterXML::CollectionConverterXML;
    // Calls importDocument directly, so it must open the file itself. If the open fails, the &&
    // stops there and collections stays as it was.
    bool importTree(QList<Dictionary::DictionaryCollection>& collections)
    {
        return m_file->open(QIODevice::ReadOnly | QIODevice::Text) && importDocument(collections);
    }
};

// Global because the handler is a plain function pointer and cannot capture anything. While it is
// null, messages other than fatal ones are dropped.
QVector<QPair<QtMsgType, QString>>* messages = nullptr;

struct Reading
{
    bool result = false;
    int failed = 0;
    // Empty when nothing was missed. The checks below call a file read whole only if result is
    // true, failed is 0 and this is empty.
    QString notReadWhole;
    QString notRead;
    QVector<QPair<QtMsgType, QString>> messages;
    QList<Dictionary::DictionaryCollection> collections;
};

Reading read(const QString& path, bool treeOnly)
{
    Reading reading;
    // Points into a local, so it is set back to null before the return; a message logged later
    // would otherwise be appended to a list that is gone.
    messages = &reading.messages;
    QFile file(path);
    if (treeOnly) {
        TreeReader reader(&file);
        reading.result = reader.importTree(reading.collections);
        reading.failed = reader.failedDictionaries();
        reading.notReadWhole = reader.notReadWhole();
        reading.notRead = reader.notRead();
    } else {
        Dictionary::CollectionConverterXML reader(&file);
        reading.result = reader.importDictionary(reading.collections);
        reading.failed = reader.failedDictionaries();
        reading.notReadWhole = reader.notReadWhole();
        reading.notRead = reader.notRead();
    }
    messages = nullptr;
    return reading;
}

// Exact equality, for two readings of the same file. The reading of a rewrite is compared with
// FileGuard::sameContent instead.
bool sameCollection(const Dictionary::DictionaryCollection& left, const Dictionary::DictionaryCollection& right)
{
    return left.name() == right.name() && left.developer() == right.developer() && left.product() == right.product()
        && left.version() == right.version() && left.path() == right.path() && left.access() == right.access()
        && left.objects() == right.objects();
}

// Made once and used by every input, each overwriting the file of the one before. An abort skips
// the destructor, so the folder then stays on disk.
std::unique_ptr<QTemporaryDir> folder;

// The input as a source of choices; zeros once it is used up.
class Choices
{
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int below(int count)
    {
        // One byte is spent per choice, even when count is 1. Byte 200 with count 6 gives 200 % 6
        // = 2. A single byte cannot cover a count above 256, which is just what number(0, 255)
        // asks for.
        const int byte = m_at < m_size ? m_data[m_at++] : 0;
        return count <= 1 ? 0 : byte % count;
    }
    bool chance() { return below(2) == 1; }
    template <typename T>
    void shuffle(QVector<T>& items)
    {
        // Swaps from the end down, each item with one at or before it. With the input used up
        // every partner is item 0, so a, b, c becomes c, b, a and then b, c, a: still a fixed
        // result, and an input repeats exactly.
        for (int i = items.size() - 1; i > 0; --i)
            std::swap(items[i], items[below(i + 1)]);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A sound dictionary file made from the choices.
class SoundFile
{
public:
    explicit SoundFile(Choices& choices) : m_in(choices) {}

    // Empty input makes every choice 0 and gives the smallest file:
    // <dictionaries><dictionary></dictionary></dictionaries> and a line feed.
    QByteArray make()
    {
        const bool crlf = m_in.chance();
        QByteArray file = m_in.chance() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "";
        file += "<dictionaries>" + gap();
        const int dictionaries = 1 + m_in.below(2);
        for (int i = 0; i < dictionaries; ++i)
            file += dictionary() + gap();
        file += "</dictionaries>\n";
        // Some gaps and texts already hold CRLF. These are folded to LF first, or the second
        // replacement would turn them into CR CR LF.
        if (crlf)
            file.replace("\r\n", "\n").replace("\n", "\r\n");
        return file;
    }

private:
    QByteArray gap()
    {
        static const char* const gaps[] = {"", "\n", " ", "\n  ", "\r\n\t", "\n\n "};
        return gaps[m_in.below(6)];
    }

    // Raw text as it stands in the file; never blanks alone, which the
    // readers take as empty.
    QByteArray text(bool attribute)
    {
        // 0x1F50C and 128268 are the same number, so one character is met both as a hexadecimal
        // and as a decimal reference. It lies beyond 16 bits and takes two QChars in a QString.
        static const char* const pieces[] = {"Z4", "A+", " ", "\t", "\n", "\r\n", "&amp;", "&lt;", "&gt;",
                                             "&#x1F50C;", "&#128268;", "\xF0\x9F\x94\x8C", "&#10;", "&#9;",
                                             "&#13;", "\xC3\xA9", "&#xA0;", "^\\d", "kWh"};
        // Only the first two pieces can open the text, and neither is blank; this is what keeps
        // the whole from being blanks alone, whatever follows. The 19 below must match the length
        // of pieces.
        QByteArray result = pieces[m_in.below(2)];
        const int more = m_in.below(5);
        for (int i = 0; i < more; ++i)
            result += pieces[m_in.below(19)];
        // In a CDATA section references and markup are text as they stand.
        if (!attribute && m_in.chance())
            result = "<![CDATA[" + result + (m_in.chance() ? "<version> <" : "") + "]]>";
        // No piece contains a closing bracket, so a CDATA section ends only where it is closed
        // here.
        return result;
    }

    QByteArray number(int low, int high)
    {
        static const char* const spellings[] = {"", "0", "+", " "};
        // Both ends are included: number(-3, 3) draws from seven values.
        const int value = low + m_in.below(high - low + 1);
        // 7 may be written 7, 07, +7 or with a blank in front. A negative value gets no prefix,
        // because +-3 or 0-3 would not be a number.
        const QByteArray spelling = value >= 0 ? spellings[m_in.below(4)] : "";
        return spelling + QByteArray::number(value);
    }

    // Attributes in any order, each quoted its own way.
    QByteArray element(const QByteArray& name, QVector<QPair<QByteArray, QByteArray>> attributes,
                       QVector<QByteArray> children, bool keepOrder = false)
    {
        m_in.shuffle(attributes);
        // Only captureObjects and selectiveAccess are built with keepOrder; their entries stay in
        // the order drawn.
        if (!keepOrder)
            m_in.shuffle(children);
        QByteArray result = "<" + name;
        for (const auto& attribute : attributes) {
            const char quote = m_in.chance() ? '"' : '\'';
            QByteArray value = attribute.second;
            // Only the quote that delimits the value could end it early; the other kind may stand
            // as it is.
            value.replace(quote, quote == '"' ? "&quot;" : "&apos;");
            result += (m_in.chance() ? " " : "\n   ") + attribute.first + "=" + quote + value + quote;
        }
        // Without children an element has two spellings, <x/> or a start and end tag with at most
        // blanks between them, and both are produced.
        if (children.isEmpty() && m_in.chance())
            return result + "/>";
        result += ">";
        for (const QByteArray& child : children)
            result += gap() + child;
        return result + gap() + "</" + name + ">";
    }

    QByteArray list(const QByteArray& name, const QVector<QByteArray>& entries, bool keepOrder = false)
    {
        return element(name, {}, entries, keepOrder);
    }

    // Distinct keys from low to high.
    QVector<int> keys(int most, int low, int high)
    {
        // A repeated key is dropped, not drawn again, so the result may be shorter than count. For
        // keys(4, 1, 20) the bytes 3, 5, 5, 2 ask for three keys, draw 6, 6 and 3, and return 6,
        // 3, in the order drawn.
        QVector<int> result;
        const int count = m_in.below(most + 1);
        for (int i = 0; i < count; ++i) {
            const int key = low + m_in.below(high - low + 1);
            if (!result.contains(key))
                result.append(key);
        }
        return result;
    }

    QByteArray logicalName()
    {
        QByteArray name;
        for (int i = 0; i < 6; ++i)
            name += (i ? "." : "") + QByteArray::number(m_in.below(256));
        return name;
    }

    QByteArray dictionary()
    {
        QVector<QByteArray> fields;
        const char* const texts[] = {"name", "developer", "product", "version"};
        for (const char* name : texts) {
            // Left out for one remainder in four, and 0 is that one, so input that has run out
            // adds no more fields.
            if (m_in.below(4) > 0)
                fields.append(QByteArray("<") + name + ">" + text(false) + "</" + name + ">");
        }
        if (m_in.chance())
            fields.append("<access>" + number(0, 255) + "</access>");
        QVector<QByteArray> objects;
        QVector<QByteArray> names;
        const int count = m_in.below(5);
        // An object whose name was already used is skipped, even if its class would differ, so
        // names are unique within one dictionary. They may recur in the other one.
        for (int i = 0; i < count; ++i) {
            const QByteArray name = logicalName();
            if (!names.contains(name)) {
                names.append(name);
                objects.append(object(name));
            }
        }
        // A missing list and an empty one are different files; this condition lets both occur, as
        // do the similar ones for attributes, methods and captureObjects.
        if (!objects.isEmpty() || m_in.chance())
            fields.append(list("objects", objects));
        return element("dictionary", {}, fields);
    }

    QByteArray object(const QByteArray& name)
    {
        QVector<QPair<QByteArray, QByteArray>> attributes = {
            {"obis", name}, {"class", number(1, 100)}, {"version", number(0, 3)}};
        if (m_in.chance())
            attributes.append({"name", text(true)});
        if (m_in.chance())
            attributes.append({"description", text(true)});
        if (m_in.chance()) {
            // unit and scalar are written together or not at all, and so are the three monitored
            // fields below.
            attributes.append({"unit", number(0, 60)});
            attributes.append({"scalar", number(-3, 3)});
        }
        if (m_in.chance()) {
            attributes.append({"monitoredObis", logicalName()});
            attributes.append({"monitoredAttribute", number(0, 20)});
            attributes.append({"monitoredClass", number(0, 100)});
        }
        QVector<QByteArray> children;
        QVector<QByteArray> entries;
        for (int number : keys(4, 1, 20))
            entries.append(attribute(number));
        if (!entries.isEmpty() || m_in.chance())
            children.append(list("attributes", entries));
        entries.clear();
        for (int number : keys(3, 1, 255)) {
            // The loop variable hides the member function number, hence this->number. The key
            // itself is always in plain digits; only access gets the varied spellings.
            QVector<QPair<QByteArray, QByteArray>> fields = {{"num", QByteArray::number(number)},
                                                             {"access", this->number(0, 3)}};
            if (m_in.chance())
                fields.append({"description", text(true)});
            entries.append(element("method", fields, {}));
        }
        if (!entries.isEmpty() || m_in.chance())
            children.append(list("methods", entries));
        entries.clear();
        const int captured = m_in.below(4);
        // Unlike objects, attributes and methods, captured entries are not checked for repeats.
        for (int i = 0; i < captured; ++i)
            entries.append(element("object", {{"class", number(1, 100)}, {"obis", logicalName()},
                                              {"attribute", number(0, 20)}},
                                   {}));
        if (!entries.isEmpty() || m_in.chance())
            children.append(list("captureObjects", entries, true));
        return element("object", attributes, children);
    }

    QByteArray attribute(int number)
    {
        QVector<QPair<QByteArray, QByteArray>> fields = {{"num", QByteArray::number(number)}};
        if (m_in.chance())
            fields.append({"access", this->number(0, 3)});
        if (m_in.chance())
            fields.append({"type", this->number(0, 30)});
        if (m_in.chance())
            fields.append({"description", text(true)});
        QVector<QByteArray> children;
        if (m_in.chance()) {
            QVector<QByteArray> selectors;
            const int count = m_in.below(4);
            // Selector numbers may repeat as well: they come from number(), not from keys().
            for (int i = 0; i < count; ++i)
                selectors.append(element("access", {{"num", this->number(0, 5)}}, {}));
            children.append(list("selectiveAccess", selectors, true));
        }
        // The two lists are decided independently, so one attribute may carry both.
        for (const char* name : {"enumValues", "bitMask"}) {
            if (!m_in.chance())
                continue;
            QVector<QByteArray> values;
            for (int value : keys(4, 0, 255))
                values.append(element("value", {{"value", QByteArray::number(value)}, {"description", text(true)}}, {}));
            children.append(list(name, values));
        }
        return element("attribute", fields, children);
    }

    Choices& m_in;
};

// The sound file the input makes is read whole, alike by both readers, and
// a rewrite of it is never refused.
[[maybe_unused]] void soundFileIsRewritable(const uint8_t* data, size_t size)
{
    Choices choices(data, size);
    const QByteArray sound = SoundFile(choices).make();
    const QString path = folder->filePath(QStringLiteral("sound.xml"));
    {
        // The inner scope closes the file, and so flushes it, before read() opens the same path. A
        // short write aborts, as the readers would otherwise be judged on other bytes than those
        // made.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(sound) != sound.size())
            abort();
    }
    const Reading both = read(path, false);
    const Reading tree = read(path, true);
    // Printed ahead of the checks because require() aborts, and the raw input does not show the
    // XML made from it.
    if (!both.result || both.failed > 0 || !both.notReadWhole.isEmpty())
        fprintf(stderr, "%s\nnot read whole: %s\n", sound.constData(), qPrintable(both.notReadWhole));
    Fuzz::require(both.result && both.failed == 0 && both.notReadWhole.isEmpty(), "a sound file is read whole");
    // The sizes are compared here so that the loop below can index both lists.
    Fuzz::require(tree.result && tree.collections.size() == both.collections.size(),
                  "both readers read a sound file");
    for (int i = 0; i < both.collections.size(); ++i)
        Fuzz::require(sameCollection(both.collections[i], tree.collections[i]), "both read a sound file alike");
    // An empty string means that a rewrite loses nothing; otherwise it holds the reason for
    // refusing.
    const QString loss = Dictionary::FileGuard::rewriteLoss(sound, both.collections);
    if (!loss.isEmpty())
        fprintf(stderr, "%s\nrefused: %s\n", sound.constData(), qPrintable(loss));
    Fuzz::require(loss.isEmpty(), "a sound file is never refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Used in place of Fuzz::quietQt, which discards messages: here they are part of what the two
    // readers must agree on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            abort();
        }
        if (messages)
            messages->append({type, text});
    });
    // Each input is written to a file: in memory where the system offers it.
    const QString shared = QStringLiteral("/dev/shm");
    // A missing /dev/shm counts as not writable and leads to the default temporary place. The
    // XXXXXX is replaced by a unique suffix, so processes running side by side do not share a
    // folder.
    folder = QFileInfo(shared).isWritable()
        ? std::make_unique<QTemporaryDir>(shared + QStringLiteral("/dictionary-readers-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#ifdef KALVIO_FUZZ_SOUND_FILES
    // The second property is a target of its own: each gets its full count
    // of runs, side by side, and coverage guides each to its own paths.
    soundFileIsRewritable(data, size);
    return 0;
#endif
    const QString path = folder->filePath(QStringLiteral("dictionary.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            abort();
    }
    // Both reads see the same file, which is not touched between them.
    const Reading both = read(path, false);
    const Reading tree = read(path, true);
    // Collections that differ are not reported here beyond their number; the checks below catch
    // them.
    if (both.result != tree.result || both.failed != tree.failed || both.messages != tree.messages
        || both.notReadWhole != tree.notReadWhole || both.notRead != tree.notRead) {
        // What differs, for the one who repeats the input.
        for (const Reading* reading : {&both, &tree}) {
            fprintf(stderr, "%s: result %d, left out %d, %d collections, not read whole: %s, not read: %s\n",
                    reading == &both ? "both" : "tree", reading->result, reading->failed,
                    int(reading->collections.size()), qPrintable(reading->notReadWhole),
                    qPrintable(reading->notRead));
            for (const auto& message : reading->messages)
                fprintf(stderr, "  %d %s\n", int(message.first), qPrintable(message.second));
        }
    }
    Fuzz::require(both.result == tree.result, "same result");
    Fuzz::require(both.failed == tree.failed, "same dictionaries left out");
    Fuzz::require(both.messages == tree.messages, "same messages");
    Fuzz::require(both.notReadWhole == tree.notReadWhole, "same first cause of a file not read whole");
    Fuzz::require(both.notRead == tree.notRead, "same cause of a file or dictionary not read");
    Fuzz::require(both.collections.size() == tree.collections.size(), "same number of collections");
    for (int i = 0; i < both.collections.size(); ++i)
        Fuzz::require(sameCollection(both.collections[i], tree.collections[i]), "same collection");

    const QByteArray held(reinterpret_cast<const char*>(data), int(size));
    // Only a file read whole and accepted by rewriteLoss goes on to the rewrite checks. For
    // anything else the agreement of the readers was all there was to test, and the input passes.
    if (!both.result || both.failed > 0 || !both.notReadWhole.isEmpty() || held.isEmpty()
        || !Dictionary::FileGuard::rewriteLoss(held, both.collections).isEmpty())
        return 0;
    const QByteArray rewrite = Dictionary::FileGuard::written(both.collections);
    // Null is the sign of failure, which isNull() tells apart from an array that is merely empty.
    Fuzz::require(!rewrite.isNull(), "a rewritable file is written");
    const Dictionary::XmlContent rewritten = Dictionary::FileGuard::readContent(rewrite);
    // Checked before the comparison, so that a malformed rewrite is reported as such and not as
    // lost content.
    Fuzz::require(rewritten.problem.isEmpty(), "the rewrite is well-formed");
    const QString lost = Dictionary::FileGuard::difference(Dictionary::FileGuard::readContent(held), rewritten);
    if (!lost.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(lost));
    Fuzz::require(lost.isEmpty(), "the rewrite holds all the file held");
    {
        // Overwrites the input's file; its content lives on in held and both.collections, which
        // the checks below rely on.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rewrite) != rewrite.size())
            abort();
    }
    const Reading again = read(path, false);
    Fuzz::require(again.result && again.failed == 0 && again.notReadWhole.isEmpty(), "the rewrite is read whole");
    Fuzz::require(again.collections.size() == both.collections.size(), "the rewrite holds every collection");
    for (int i = 0; i < again.collections.size(); ++i)
        Fuzz::require(Dictionary::FileGuard::sameContent(again.collections[i], both.collections[i]),
                      "the rewrite reads as the file");
    // Asks the same question of the rewrite and its own reading, so that a file saved once can be
    // saved again.
    Fuzz::require(Dictionary::FileGuard::rewriteLoss(rewrite, again.collections).isEmpty(),
                  "the rewrite is rewritable");
    return 0;
}
