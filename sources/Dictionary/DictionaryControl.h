#pragma once

#include "DictionaryCollection.h"

#include <QByteArray>
#include <QList>
#include <QHash>
#include <QString>

namespace Dictionary {

class DictionaryClasses;
class DictionaryDlmsTypes;
class DictionaryUnit;

// Owns the built-in tables and every collection of the folder "dictionaries"
// (relative to the working directory); writes a file whenever one of its
// collections is added, replaced or removed. A file is rewritten only when the
// rewrite gives back everything it held, it is as it was when loaded, and the
// new file reads back as meant; otherwise it stays as it is.
class DictionaryControl
{
public:
    DictionaryControl();
    ~DictionaryControl();
    DictionaryControl(const DictionaryControl&) = delete;
    DictionaryControl& operator=(const DictionaryControl&) = delete;

    DictionaryUnit* unitDictionary() const { return m_units; }
    DictionaryDlmsTypes* typeDictionary() const { return m_types; }
    DictionaryClasses* classDictionary() const { return m_classes; }
    QList<DictionaryCollection>& collections();

    static bool checkPath(QString path);

    void loadCollections();
    // Makes sure the folder is there but reads its files only when the
    // collections are first asked for (any call below): a start that needs
    // none parses none.
    void loadCollectionsWhenNeeded();
    void loadFile(const QString& fileName);
    bool saveFile(const QString& path);
    void saveAll();

    // False when the file could not be written; the list (and the caller's
    // collection) are then left as they were.
    bool addCollection(DictionaryCollection& collection);
    // False when a file could not be written; the collections of that file stay
    // listed, those whose files were rewritten are gone.
    bool removeCollection(const QString& name);
    // Removes exactly the collection with this id and rewrites (or deletes)
    // its file. False, with the list unchanged, when the file could not be
    // written or no collection has the id.
    bool removeCollectionById(int id);

    DictionaryCollection* findCollection(quint8 clientAddress, const QString& manufacturer,
                                         const QString& model, const QString& firmwareVersion);
    bool containsCollection(const DictionaryCollection* collection) const;

    // The file a new collection of this developer pattern is stored in.
    QString pathForDeveloper(const QString& developer) const;
    static QString safeFileName(const QString& developer);

    // Why the last add, removal or save that failed was refused; for the
    // engineer, beside the log.
    QString lastError() const { return m_lastError; }

private:
    // A file as it was when read or last written: its bytes, by their hash.
    struct Stamp
    {
        qint64 size = 0;
        QByteArray hash;
        // Whether a rewrite is known to give back all it holds: the check is
        // made once, when the file is first to be rewritten.
        bool checked = false;
    };
    static Stamp stampOf(const QByteArray& data);
    // Spellings that differ in case name one file only where the folder does
    // not list both.
    static bool sameFile(const QString& left, const QString& right);
    // The key under which a file is held in the list given, or a null string.
    template <typename Value>
    static QString heldAs(const QHash<QString, Value>& held, const QString& path);
    // The advisory lock beside a file, held while it is checked and replaced.
    static QString lockPath(const QString& path);
    // Logs and keeps the message.
    void refuse(const QString& message);
    // Refuses (and says why) when the file is not as it was loaded; its bytes
    // go to onDisk.
    bool unchangedOnDisk(const QString& path, QByteArray* onDisk = nullptr);
    // Writes the bytes, reads them back and only then replaces the file.
    bool writeChecked(const QString& path, const QList<DictionaryCollection*>& collections);
    // Removes what a save cut short left in the folder.
    void removeLeftovers();
    // Whether the bytes can be all a save cut short wrote: nothing, or the
    // start of what the writer writes, ended before its document is.
    static bool cutSave(const QByteArray& data);

    // The position of the collection with that id, or -1.
    int indexOfCollection(int id) const;
    // Logs why when it refuses.
    bool mayRewrite(const QString& path);
    // Reads the folder if loadCollectionsWhenNeeded() left it unread.
    void ensureLoaded() const;

    DictionaryUnit* m_units;
    DictionaryDlmsTypes* m_types;
    DictionaryClasses* m_classes;
    QList<DictionaryCollection> m_collections;
    // Files that were not read whole, with the first cause (empty when some of
    // their dictionaries failed): rewriting them would drop what was not read.
    QHash<QString, QString> m_incompleteFiles;
    QHash<QString, Stamp> m_stamps;
    // The collections of each file as read, until its first rewrite is
    // checked (copies share their data with the list until it changes).
    QHash<QString, QList<DictionaryCollection>> m_loaded;
    QString m_lastError;
    bool m_loadPending = false;
};

} // namespace Dictionary
