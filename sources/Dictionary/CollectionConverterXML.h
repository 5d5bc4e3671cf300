#pragma once

#include "ICollectionConverter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>

namespace Dictionary {

class CollectionConverterXML : public ICollectionConverter
{
public:
    explicit CollectionConverterXML(QFile* file) : ICollectionConverter(file) {}

    // True when the file was opened and parsed, however many dictionaries failed.
    // Read with a stream reader; the tree reader (the steps below) takes what
    // the stream reader would read differently.
    bool importDictionary(QList<DictionaryCollection>& collections) override;
    // Written atomically: on failure the file on disk is left as it was.
    bool exportDictionary(QList<DictionaryCollection*>& collections) override;

    // Dictionaries of the file read last that failed and were left out.
    int failedDictionaries() const { return m_failed; }

    bool importDictionary(DictionaryCollection& collection, QDomNode node);
    bool importObject(QDomNode node, Object& object);
    bool importAttribute(QDomNode node, Attribute& attribute);
    bool importMethod(QDomNode node, Method& method);
    bool importCapture(QDomNode node, DLMS::CaptureObject& captureObject);

    QDomElement exportCollection(QDomDocument& document, const DictionaryCollection& collection);
    QDomElement exportObject(QDomDocument& document, const Object& object);
    QDomElement exportAttributes(QDomDocument& document, const Object& object);
    QDomElement exportMethods(QDomDocument& document, const Object& object);
    QDomElement exportCaptureObjects(QDomDocument& document, const Object& object);

protected:
    // The tree reader alone, over the file already open; the stream reader
    // leaves it the files it would read differently.
    bool importDocument(QList<DictionaryCollection>& collections);

private:
    int m_failed = 0;
};

} // namespace Dictionary
