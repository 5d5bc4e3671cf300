#include "DictionaryControl.h"

#include "CollectionConverterXML.h"
#include "DictionaryClasses.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryFileGuard.h"
#include "DictionaryUnit.h"
#include "EscapedText.h"
#include "SavedFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstring>

namespace Dictionary {

namespace {

const QString Folder = QStringLiteral("dictionaries");
// How long a save waits for another instance's save of the same file.
const int LockWait = 2000;

bool patternMatches(const QString& pattern, const QString& text)
{
    const QRegularExpression expression(pattern);
    return expression.isValid() && expression.match(text).hasMatch();
}

bool isReservedDeviceName(const QString& fileName)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(fileName.section(QLatin1Char('.'), 0, 0).trimmed()).hasMatch();
}

// Leading dots would hide the file from the next load; trailing dots and
// blanks are dropped by some file systems.
QString trimmedName(const QString& name)
{
    const auto trimmed = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
    int start = 0;
    while (start < name.size() && trimmed(name.at(start)))
        ++start;
    int end = name.size();
    while (end > start && trimmed(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

// Finds a change to a file, together with its size. It runs over every file
// at each load, so it is cheap: a word changed always changes it (each step
// is one to one), several change it but for a chance of 2^-64; it is not
// meant to hold against a forger.
QByteArray contentHash(const QByteArray& data)
{
    const quint64 golden = 0x9E3779B97F4A7C15ull;
    const quint64 odd = 0xFF51AFD7ED558CCDull;
    const auto mix = [&](quint64 hash, quint64 word) {
        word *= odd;
        word ^= word >> 32;
        hash = (hash ^ word) * golden;
        return hash ^ (hash >> 29);
    };
    const char* const bytes = data.constData();
    const int size = data.size();
    quint64 hash = quint64(size) * golden;
    int at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes + at, 8);
        hash = mix(hash, word);
    }
    quint64 tail = 0;
    std::memcpy(&tail, bytes + at, size_t(size - at));
    hash = mix(hash, tail);
    return QByteArray(reinterpret_cast<const char*>(&hash), int(sizeof(hash)));
}

} // namespace

DictionaryControl::DictionaryControl()
{
    m_classes = new DictionaryClasses;
    m_types = new DictionaryDlmsTypes;
    m_units = new DictionaryUnit;
}

DictionaryControl::~DictionaryControl()
{
    saveAll();
    delete m_classes;
    delete m_types;
    delete m_units;
}

bool DictionaryControl::checkPath(QString path)
{
    QFileInfo info(QDir::current(), path);
    if (!info.exists()) {
        qWarning().noquote() << QStringLiteral("directory \"%1\" doesn't exist").arg(path);
        if (!QDir::current().mkdir(path)) {
            qCritical().noquote() << QStringLiteral("failed to create directory \"%1\"").arg(path);
            return false;
        }
        info.refresh();
    }
    if (!info.isDir()) {
        qCritical().noquote() << QStringLiteral("failed to create directory \"%1\"").arg(path);
        return false;
    }
    if (!info.isReadable()) {
        qCritical().noquote() << QStringLiteral("no rights to read directory \"%1\"").arg(path);
        return false;
    }
    if (!info.isWritable()) {
        qCritical().noquote() << QStringLiteral("no rights to write directory \"%1\"").arg(path);
        return false;
    }
    return true;
}

QList<DictionaryCollection>& DictionaryControl::collections()
{
    ensureLoaded();
    return m_collections;
}

void DictionaryControl::loadCollectionsWhenNeeded()
{
    m_loadPending = checkPath(Folder);
}

void DictionaryControl::ensureLoaded() const
{
    if (!m_loadPending)
        return;
    // Reading the files changes nothing a caller can see: const calls read too.
    auto* control = const_cast<DictionaryControl*>(this);
    control->m_loadPending = false;
    control->loadCollections();
}

void DictionaryControl::loadCollections()
{
    m_loadPending = false;
    if (!checkPath(Folder))
        return;
    removeLeftovers();
    const QStringList names = QDir(Folder).entryList({QStringLiteral("*.xml")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    m_collections.clear();
    m_incompleteFiles.clear();
    m_stamps.clear();
    m_loaded.clear();
    for (const QString& name : names)
        loadFile(name);
}

void DictionaryControl::removeLeftovers()
{
    // What a save cut short can leave: the temporary file the system renames
    // over the file (six random letters that mix cases), and the hidden copy
    // an earlier version wrote first. A name alone does not tell them from a
    // copy the engineer keeps ("meters.xml.BackUp"): only a file that is
    // empty or the start of what the writer writes, ended before its
    // document is, goes. A whole file stays, whoever left it.
    static const QRegularExpression hidden(
        QStringLiteral("^\\.(.+\\.xml)\\.[A-Za-z]{6}\\.new(\\.[A-Za-z]{6})?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression replacing(QStringLiteral("^(.+\\.xml)\\.([A-Za-z]([A-Za-z]{5}))$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    const QDir folder(Folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QString file;
        const QRegularExpressionMatch own = hidden.match(name);
        const QRegularExpressionMatch replaced = replacing.match(name);
        if (own.hasMatch())
            file = own.captured(1);
        else if (replaced.hasMatch() && replaced.captured(3).contains(upper) && replaced.captured(2).contains(lower))
            file = replaced.captured(1);
        else
            continue;
        QFile leftover(folder.filePath(name));
        if (!leftover.open(QIODevice::ReadOnly) || !cutSave(leftover.readAll()))
            continue;
        leftover.close();
        // Another instance may be saving that file right now.
        QLockFile lock(lockPath(folder.filePath(file)));
        if (!lock.tryLock(0))
            continue;
        if (QFile::remove(folder.filePath(name))) {
            qWarning().noquote() << QCoreApplication::translate("QObject", "removed \"%1\", left by a save of "
                                                                           "\"%2\" that was cut short")
                                        .arg(folder.filePath(name), folder.filePath(file));
        }
    }
}

bool DictionaryControl::cutSave(const QByteArray& data)
{
    static const QByteArray start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionaries";
    if (start.startsWith(data))
        return true;
    if (!data.startsWith(start))
        return false;
    // A document cut anywhere ends early; any other fault is not the writer's.
    QXmlStreamReader xml(data);
    while (!xml.atEnd())
        xml.readNext();
    return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

void DictionaryControl::loadFile(const QString& fileName)
{
    ensureLoaded();
    const QString path = Folder + QLatin1Char('/') + fileName;
    QFile file(path);
    const int first = m_collections.size();
    CollectionConverterXML converter(&file);
    bool read = false;
    QByteArray data;
    // The bytes the stamp is taken of are the bytes read.
    if (file.open(QIODevice::ReadOnly)) {
        data = file.readAll();
        file.close();
        m_stamps.insert(path, stampOf(data));
        read = converter.importData(data, m_collections);
    } else {
        read = converter.importDictionary(m_collections);
    }
    // An empty file holds nothing to lose.
    if ((!read && !data.isEmpty()) || converter.failedDictionaries() > 0) {
        m_incompleteFiles.insert(path, converter.notRead());
        return;
    }
    const QString cause = read ? converter.notReadWhole() : QString();
    if (!cause.isEmpty()) {
        // What was read is used; the file stays as it is.
        qWarning().noquote() << QCoreApplication::translate(
                                    "QObject", "file \"%1\" is not read whole and will not be "
                                               "rewritten: %2")
                                    .arg(path, cause);
        m_incompleteFiles.insert(path, cause);
        return;
    }
    if (!data.isEmpty())
        m_loaded.insert(path, m_collections.mid(first));
}

DictionaryControl::Stamp DictionaryControl::stampOf(const QByteArray& data)
{
    Stamp stamp;
    stamp.size = data.size();
    stamp.hash = contentHash(data);
    return stamp;
}

bool DictionaryControl::sameFile(const QString& left, const QString& right)
{
    if (left == right)
        return true;
    if (left.compare(right, Qt::CaseInsensitive) != 0)
        return false;
    const QFileInfo leftInfo(left);
    const QFileInfo rightInfo(right);
    const QStringList listed = leftInfo.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    return !(listed.contains(leftInfo.fileName()) && listed.contains(rightInfo.fileName()));
}

template <typename Value>
QString DictionaryControl::heldAs(const QHash<QString, Value>& held, const QString& path)
{
    if (held.contains(path))
        return path;
    for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
        if (sameFile(it.key(), path))
            return it.key();
    }
    return QString();
}

QString DictionaryControl::lockPath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".lock"));
}

void DictionaryControl::refuse(const QString& message)
{
    m_lastError = message;
    qCritical().noquote() << message;
}

bool DictionaryControl::unchangedOnDisk(const QString& path, QByteArray* onDisk)
{
    const QString key = heldAs(m_stamps, path);
    QFile file(path);
    const bool exists = file.exists();
    // A file that came, went or changed since it was read holds what the
    // list does not: writing the list would drop it. Its time alone is no
    // change.
    bool same = !exists;
    if (!key.isNull()) {
        const Stamp& loaded = m_stamps[key];
        QByteArray data;
        if (exists && file.open(QIODevice::ReadOnly))
            data = file.readAll();
        same = exists && file.error() == QFileDevice::NoError && data.size() == loaded.size
            && contentHash(data) == loaded.hash;
        if (same && onDisk)
            *onDisk = data;
    }
    if (same)
        return true;
    refuse(QCoreApplication::translate("QObject",
                                       "file \"%1\" is not rewritten: it was changed on disk after "
                                       "it was loaded; load the dictionaries again and repeat the "
                                       "change")
               .arg(path));
    return false;
}

bool DictionaryControl::mayRewrite(const QString& path)
{
    const auto notReadWhole = [&](const QString& cause) {
        refuse(QCoreApplication::translate("QObject",
                                           "file \"%1\" is not rewritten: it was not read whole "
                                           "(%2) and what was not read would be lost")
                   .arg(path, cause));
        return false;
    };
    const QString incomplete = heldAs(m_incompleteFiles, path);
    if (!incomplete.isNull()) {
        const QString cause = m_incompleteFiles.value(incomplete);
        if (!cause.isEmpty())
            return notReadWhole(cause);
        refuse(QCoreApplication::translate("QObject",
                                           "file \"%1\" is not rewritten: some of its "
                                           "dictionaries failed to load and would be lost")
                   .arg(path));
        return false;
    }
    QByteArray onDisk;
    if (!unchangedOnDisk(path, &onDisk))
        return false;
    const QString key = heldAs(m_stamps, path);
    if (key.isNull() || m_stamps.value(key).checked)
        return true;
    // The first rewrite of a file read: it must give back all the file holds.
    const QString cause = onDisk.isEmpty() ? QString() : FileGuard::rewriteLoss(onDisk, m_loaded.value(key));
    m_loaded.remove(key);
    if (cause.isEmpty()) {
        m_stamps[key].checked = true;
        return true;
    }
    qWarning().noquote() << QCoreApplication::translate("QObject", "file \"%1\" is not read whole and will not be "
                                                                   "rewritten: %2")
                                .arg(key, cause);
    m_incompleteFiles.insert(key, cause);
    return notReadWhole(cause);
}

bool DictionaryControl::saveFile(const QString& path)
{
    ensureLoaded();
    m_lastError.clear();
    // Held from the check through the replacement: another instance of the
    // program saving the same file waits, or is refused, and never has its
    // edit dropped by this one. A lock that cannot be made at all (a folder
    // not writable) leaves the save to fail with its own cause.
    QLockFile lock(lockPath(path));
    if (!lock.tryLock(LockWait) && lock.error() == QLockFile::LockFailedError) {
        refuse(QCoreApplication::translate("QObject", "file \"%1\" is not rewritten: another instance of the "
                                                      "program is saving it; repeat the change")
                   .arg(path));
        return false;
    }
    if (!mayRewrite(path))
        return false;

    QList<DictionaryCollection*> stored;
    for (DictionaryCollection& collection : m_collections) {
        if (collection.path() == path)
            stored.append(&collection);
    }
    if (stored.isEmpty()) {
        QFile file(path);
        if (!file.exists() || file.remove()) {
            m_stamps.remove(path);
            return true;
        }
        refuse(QCoreApplication::translate("QObject", "failed to delete file \"%1\": %2")
                   .arg(path, file.errorString()));
        return false;
    }
    return writeChecked(path, stored);
}

bool DictionaryControl::writeChecked(const QString& path, const QList<DictionaryCollection*>& collections)
{
    const auto refused = [&](const QString& cause) {
        refuse(QCoreApplication::translate("QObject", "file \"%1\" is not rewritten: %2").arg(path, cause));
        return false;
    };

    QFile named(path);
    CollectionConverterXML writer(&named);
    writer.setShownName(path);
    QByteArray data;
    if (!writer.exportBytes({collections.cbegin(), collections.cend()}, &data))
        return refused(writer.writeError());
    const XmlContent content = FileGuard::readContent(data);
    if (!content.problem.isEmpty()) {
        return refused(QCoreApplication::translate("QObject", "the new file would not be well-formed "
                                                              "XML (%1)")
                           .arg(content.problem));
    }
    QList<DictionaryCollection> readBack;
    CollectionConverterXML reader(&named);
    bool same = reader.importData(data, readBack) && reader.failedDictionaries() == 0
        && reader.notReadWhole().isEmpty() && readBack.size() == collections.size();
    for (int i = 0; same && i < readBack.size(); ++i) {
        same = FileGuard::sameContent(readBack.at(i), *collections.at(i));
        if (!same) {
            return refused(QCoreApplication::translate("QObject", "the new file does not read back as "
                                                                  "saved (dictionary \"%1\")")
                               .arg(Utils::escapedText(collections.at(i)->name())));
        }
    }
    if (!same)
        return refused(QCoreApplication::translate("QObject", "the new file does not read back as saved"));

    // Checked once more just before the file is replaced: a hand edit.
    QByteArray onDisk;
    if (!unchangedOnDisk(path, &onDisk))
        return false;
    Stamp stamp = stampOf(data);
    stamp.checked = true;
    // The same bytes stay as they are, their time included: another reader
    // of the folder then has nothing to take for a change.
    if (onDisk == data && QFileInfo::exists(path))
        return true;
    QString cause;
    if (!Utils::replaceFile(path, data, QIODevice::NotOpen, &cause))
        return refused(cause);
    m_stamps.insert(path, stamp);
    m_loaded.remove(path);
    return true;
}

void DictionaryControl::saveAll()
{
    // Files never read have nothing changed to write.
    if (m_loadPending)
        return;
    QStringList saved;
    for (const DictionaryCollection& collection : qAsConst(m_collections)) {
        const QString path = collection.path();
        if (path.isEmpty() || saved.contains(path))
            continue;
        saved.append(path);
        saveFile(path);
    }
}

QString DictionaryControl::safeFileName(const QString& developer)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString name;
    for (const QChar c : developer) {
        name += Utils::isControlCharacter(c) || forbidden.contains(c) ? QLatin1Char('_') : c;
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    name = trimmedName(name);

    // Most file systems take 255 bytes per name; leave room for the extension.
    while (name.toUtf8().size() > 200) {
        name.chop(1);
        if (!name.isEmpty() && name.at(name.size() - 1).isHighSurrogate())
            name.chop(1);
    }
    name = trimmedName(name);

    if (name.isEmpty())
        name = QStringLiteral("dictionary");
    if (isReservedDeviceName(name))
        name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".xml");
}

QString DictionaryControl::pathForDeveloper(const QString& developer) const
{
    ensureLoaded();
    const QString path = Folder + QLatin1Char('/') + safeFileName(developer);
    // A listed file whose name differs only in case is the same file on some
    // systems: join it rather than write a second spelling beside it.
    for (const DictionaryCollection& collection : m_collections) {
        if (collection.path().compare(path, Qt::CaseInsensitive) == 0)
            return collection.path();
    }
    return path;
}

int DictionaryControl::indexOfCollection(int id) const
{
    for (int i = 0; i < m_collections.size(); ++i) {
        if (m_collections.at(i).id() == id)
            return i;
    }
    return -1;
}

bool DictionaryControl::addCollection(DictionaryCollection& collection)
{
    ensureLoaded();
    m_lastError.clear();
    const QString oldPath = collection.path();
    if (oldPath.isEmpty())
        collection.setPath(pathForDeveloper(collection.developer()));

    const int index = indexOfCollection(collection.id());

    if (index >= 0) {
        const DictionaryCollection previous = m_collections.at(index);
        m_collections[index] = collection;
        if (saveFile(collection.path()))
            return true;
        m_collections[index] = previous;
    } else {
        m_collections.append(collection);
        if (saveFile(collection.path()))
            return true;
        m_collections.removeLast();
    }
    collection.setPath(oldPath);
    return false;
}

bool DictionaryControl::removeCollection(const QString& name)
{
    ensureLoaded();
    m_lastError.clear();
    QStringList paths;
    for (const DictionaryCollection& collection : qAsConst(m_collections)) {
        if (collection.name() == name && !paths.contains(collection.path()))
            paths.append(collection.path());
    }
    // Refused before anything changes.
    for (const QString& path : qAsConst(paths)) {
        if (!path.isEmpty() && !mayRewrite(path))
            return false;
    }

    // One file at a time, so that the list always matches what is on disk.
    for (const QString& path : qAsConst(paths)) {
        QList<QPair<int, DictionaryCollection>> removed;
        for (int i = m_collections.size() - 1; i >= 0; --i) {
            const DictionaryCollection& collection = m_collections.at(i);
            if (collection.name() == name && collection.path() == path)
                removed.prepend(qMakePair(i, m_collections.takeAt(i)));
        }
        if (path.isEmpty() || saveFile(path))
            continue;
        for (const auto& entry : qAsConst(removed))
            m_collections.insert(entry.first, entry.second);
        return false;
    }
    return true;
}

bool DictionaryControl::removeCollectionById(int id)
{
    ensureLoaded();
    m_lastError.clear();
    const int index = indexOfCollection(id);
    if (index < 0)
        return false;
    const QString path = m_collections.at(index).path();
    if (!path.isEmpty() && !mayRewrite(path))
        return false;
    const DictionaryCollection removed = m_collections.takeAt(index);
    if (path.isEmpty() || saveFile(path))
        return true;
    m_collections.insert(index, removed);
    return false;
}

DictionaryCollection* DictionaryControl::findCollection(quint8 clientAddress,
                                                        const QString& manufacturer,
                                                        const QString& model,
                                                        const QString& firmwareVersion)
{
    ensureLoaded();
    for (DictionaryCollection& collection : m_collections) {
        if (patternMatches(collection.developer(), manufacturer)
            && patternMatches(collection.product(), model)
            && patternMatches(collection.version(), firmwareVersion)
            && collection.access() == clientAddress)
            return &collection;
    }
    return nullptr;
}

bool DictionaryControl::containsCollection(const DictionaryCollection* collection) const
{
    ensureLoaded();
    for (const DictionaryCollection& stored : m_collections) {
        if (&stored == collection)
            return true;
    }
    return false;
}

} // namespace Dictionary
