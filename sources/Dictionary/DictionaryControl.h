#pragma once

#include "DictionaryCollection.h"

#include <QList>
#include <QHash>
#include <QString>

namespace Dictionary {

class DictionaryClasses;
class DictionaryDlmsTypes;
class DictionaryUnit;

// Owns the built-in tables and every collection of the folder "dictionaries"
// (relative to the working directory); writes a file whenever one of its
// collections is added, replaced or removed.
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

private:
    // The position of the collection with that id, or -1.
    int indexOfCollection(int id) const;
    // Logs why when it refuses.
    bool mayRewrite(const QString& path) const;
    // Reads the folder if loadCollectionsWhenNeeded() left it unread.
    void ensureLoaded() const;

    DictionaryUnit* m_units;
    DictionaryDlmsTypes* m_types;
    DictionaryClasses* m_classes;
    QList<DictionaryCollection> m_collections;
    // Files that were not read whole, with the first cause (empty when some of
    // their dictionaries failed): rewriting them would drop what was not read.
    QHash<QString, QString> m_incompleteFiles;
    bool m_loadPending = false;
};

} // namespace Dictionary
