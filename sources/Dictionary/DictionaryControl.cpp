#include "DictionaryControl.h"

#include "CollectionConverterXML.h"
#include "DictionaryClasses.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryFileGuard.h"
#include "DictionaryUnit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

namespace Dictionary {

namespace {

const QString Folder = QStringLiteral("dictionaries");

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
    const QStringList names = QDir(Folder).entryList({QStringLiteral("*.xml")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    m_collections.clear();
    m_incompleteFiles.clear();
    m_stamps.clear();
    for (const QString& name : names)
        loadFile(name);
}

void DictionaryControl::loadFile(const QString& fileName)
{
    ensureLoaded();
    const QString path = Folder + QLatin1Char('/') + fileName;
    QFile file(path);
    // The bytes the stamp and the round trip are taken of are the bytes read.
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        data = file.readAll();
        file.close();
        Stamp stamp;
        if (stampOf(path, data, stamp))
            m_stamps.insert(path, stamp);
    }
    const int first = m_collections.size();
    CollectionConverterXML converter(&file);
    const bool read = converter.importDictionary(m_collections);
    QString cause = read ? converter.notReadWhole() : QString();
    // An empty file holds nothing to lose.
    if ((!read && file.size() > 0) || converter.failedDictionaries() > 0) {
        m_incompleteFiles.insert(path, QString());
        return;
    }
    if (read && cause.isEmpty() && !data.isEmpty())
        cause = FileGuard::rewriteLoss(data, m_collections.mid(first));
    if (!cause.isEmpty()) {
        // What was read is used; the file stays as it is.
        qWarning().noquote() << QCoreApplication::translate(
                                    "QObject", "file \"%1\" is not read whole and will not be "
                                               "rewritten: %2")
                                    .arg(path, cause);
        m_incompleteFiles.insert(path, cause);
    }
}

bool DictionaryControl::stampOf(const QString& path, Stamp& stamp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return stampOf(path, file.readAll(), stamp);
}

bool DictionaryControl::stampOf(const QString& path, const QByteArray& data, Stamp& stamp)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    stamp.size = data.size();
    stamp.modified = info.lastModified();
    stamp.hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return info.size() == data.size();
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

void DictionaryControl::refuse(const QString& message)
{
    m_lastError = message;
    qCritical().noquote() << message;
}

bool DictionaryControl::unchangedOnDisk(const QString& path)
{
    const Stamp* loaded = nullptr;
    for (auto it = m_stamps.constBegin(); it != m_stamps.constEnd() && !loaded; ++it) {
        if (sameFile(it.key(), path))
            loaded = &it.value();
    }
    Stamp now;
    const bool exists = QFileInfo::exists(path);
    // A file that came, went or changed since it was read holds what the
    // list does not: writing the list would drop it.
    if (loaded ? (exists && stampOf(path, now) && now == *loaded) : !exists)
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
    for (auto it = m_incompleteFiles.constBegin(); it != m_incompleteFiles.constEnd(); ++it) {
        if (!sameFile(it.key(), path))
            continue;
        if (it.value().isEmpty()) {
            refuse(QCoreApplication::translate("QObject",
                                               "file \"%1\" is not rewritten: some of its "
                                               "dictionaries failed to load and would be lost")
                       .arg(path));
        } else {
            refuse(QCoreApplication::translate("QObject",
                                               "file \"%1\" is not rewritten: it was not read whole "
                                               "(%2) and what was not read would be lost")
                       .arg(path, it.value()));
        }
        return false;
    }
    return unchangedOnDisk(path);
}

bool DictionaryControl::saveFile(const QString& path)
{
    ensureLoaded();
    m_lastError.clear();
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

    // Hidden and not *.xml: a load never takes it for a dictionary file.
    const QFileInfo target(path);
    QTemporaryFile temporary(target.dir().filePath(QStringLiteral(".") + target.fileName()
                                                   + QStringLiteral(".XXXXXX.new")));
    if (!temporary.open())
        return refused(temporary.errorString());
    temporary.close();

    QFile written(temporary.fileName());
    QList<DictionaryCollection*> toWrite = collections;
    CollectionConverterXML writer(&written);
    writer.setShownName(path);
    if (!writer.exportDictionary(toWrite))
        return refused(QCoreApplication::translate("QObject", "the dictionaries could not be written"));

    QByteArray data;
    if (written.open(QIODevice::ReadOnly)) {
        data = written.readAll();
        written.close();
    }
    const XmlContent content = FileGuard::readContent(data);
    if (!content.problem.isEmpty()) {
        return refused(QCoreApplication::translate("QObject", "the new file would not be well-formed "
                                                              "XML (%1)")
                           .arg(content.problem));
    }
    QList<DictionaryCollection> readBack;
    CollectionConverterXML reader(&written);
    bool same = reader.importDictionary(readBack) && reader.failedDictionaries() == 0
        && reader.notReadWhole().isEmpty() && readBack.size() == collections.size();
    for (int i = 0; same && i < readBack.size(); ++i) {
        same = FileGuard::sameContent(readBack.at(i), *collections.at(i));
        if (!same) {
            return refused(QCoreApplication::translate("QObject", "the new file does not read back as "
                                                                  "saved (dictionary \"%1\")")
                               .arg(collections.at(i)->name()));
        }
    }
    if (!same)
        return refused(QCoreApplication::translate("QObject", "the new file does not read back as saved"));

    // Checked once more just before the file is replaced.
    if (!unchangedOnDisk(path))
        return false;
    // The same bytes stay as they are, their time included: another reader
    // of the folder then has nothing to take for a change.
    {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == data)
            return true;
    }
    QString cause;
    if (!CollectionConverterXML::replaceFile(path, data, QIODevice::NotOpen, &cause))
        return refused(cause);
    Stamp stamp;
    if (stampOf(path, data, stamp))
        m_stamps.insert(path, stamp);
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
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
        name += control || forbidden.contains(c) ? QLatin1Char('_') : c;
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
