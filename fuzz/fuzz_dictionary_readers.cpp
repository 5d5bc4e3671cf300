// The dictionary file readers: the stream reader with its fall-back to the
// tree reader, against the tree reader alone, on the same bytes. Property:
// the same result, the same dictionaries left out, the same messages in the
// same order and the same collections, to the last field. And a file taken
// as rewritable gives back, once rewritten and read again, all it held: the
// same XML content and the same collections, and the rewrite is rewritable.

#include "CollectionConverterXML.h"
#include "DictionaryFileGuard.h"
#include "FuzzSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace {

class TreeReader : public Dictionary::CollectionConverterXML
{
public:
    using CollectionConverterXML::CollectionConverterXML;
    bool importTree(QList<Dictionary::DictionaryCollection>& collections)
    {
        return m_file->open(QIODevice::ReadOnly | QIODevice::Text) && importDocument(collections);
    }
};

QVector<QPair<QtMsgType, QString>>* messages = nullptr;

struct Reading
{
    bool result = false;
    int failed = 0;
    QString notReadWhole;
    QVector<QPair<QtMsgType, QString>> messages;
    QList<Dictionary::DictionaryCollection> collections;
};

Reading read(const QString& path, bool treeOnly)
{
    Reading reading;
    messages = &reading.messages;
    QFile file(path);
    if (treeOnly) {
        TreeReader reader(&file);
        reading.result = reader.importTree(reading.collections);
        reading.failed = reader.failedDictionaries();
        reading.notReadWhole = reader.notReadWhole();
    } else {
        Dictionary::CollectionConverterXML reader(&file);
        reading.result = reader.importDictionary(reading.collections);
        reading.failed = reader.failedDictionaries();
        reading.notReadWhole = reader.notReadWhole();
    }
    messages = nullptr;
    return reading;
}

bool sameCollection(const Dictionary::DictionaryCollection& left, const Dictionary::DictionaryCollection& right)
{
    return left.name() == right.name() && left.developer() == right.developer() && left.product() == right.product()
        && left.version() == right.version() && left.path() == right.path() && left.access() == right.access()
        && left.objects() == right.objects();
}

std::unique_ptr<QTemporaryDir> folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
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
    folder = QFileInfo(shared).isWritable()
        ? std::make_unique<QTemporaryDir>(shared + QStringLiteral("/dictionary-readers-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("dictionary.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            abort();
    }
    const Reading both = read(path, false);
    const Reading tree = read(path, true);
    if (both.result != tree.result || both.failed != tree.failed || both.messages != tree.messages
        || both.notReadWhole != tree.notReadWhole) {
        // What differs, for the one who repeats the input.
        for (const Reading* reading : {&both, &tree}) {
            fprintf(stderr, "%s: result %d, left out %d, %d collections, not read whole: %s\n",
                    reading == &both ? "both" : "tree", reading->result, reading->failed,
                    int(reading->collections.size()), qPrintable(reading->notReadWhole));
            for (const auto& message : reading->messages)
                fprintf(stderr, "  %d %s\n", int(message.first), qPrintable(message.second));
        }
    }
    Fuzz::require(both.result == tree.result, "same result");
    Fuzz::require(both.failed == tree.failed, "same dictionaries left out");
    Fuzz::require(both.messages == tree.messages, "same messages");
    Fuzz::require(both.notReadWhole == tree.notReadWhole, "same first cause of a file not read whole");
    Fuzz::require(both.collections.size() == tree.collections.size(), "same number of collections");
    for (int i = 0; i < both.collections.size(); ++i)
        Fuzz::require(sameCollection(both.collections[i], tree.collections[i]), "same collection");

    const QByteArray held(reinterpret_cast<const char*>(data), int(size));
    if (!both.result || both.failed > 0 || !both.notReadWhole.isEmpty() || held.isEmpty()
        || !Dictionary::FileGuard::rewriteLoss(held, both.collections).isEmpty())
        return 0;
    const QByteArray rewrite = Dictionary::FileGuard::written(both.collections);
    Fuzz::require(!rewrite.isNull(), "a rewritable file is written");
    const Dictionary::XmlContent rewritten = Dictionary::FileGuard::readContent(rewrite);
    Fuzz::require(rewritten.problem.isEmpty(), "the rewrite is well-formed");
    const QString lost = Dictionary::FileGuard::difference(Dictionary::FileGuard::readContent(held), rewritten);
    if (!lost.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(lost));
    Fuzz::require(lost.isEmpty(), "the rewrite holds all the file held");
    {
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
    Fuzz::require(Dictionary::FileGuard::rewriteLoss(rewrite, again.collections).isEmpty(),
                  "the rewrite is rewritable");
    return 0;
}
