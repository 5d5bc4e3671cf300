#pragma once

#include "DictionaryCollection.h"

#include <QList>

class QFile;

namespace Dictionary {

// Reads or writes one dictionary file in one go. The file is not owned.
class ICollectionConverter
{
public:
    explicit ICollectionConverter(QFile* file) : m_file(file) {}
    virtual ~ICollectionConverter() = default;

    // Appends every collection of the file to the list.
    virtual bool importDictionary(QList<DictionaryCollection>& collections) = 0;
    // The given collections become the whole content of the file.
    virtual bool exportDictionary(QList<DictionaryCollection*>& collections) = 0;

protected:
    QFile* m_file;
};

} // namespace Dictionary
