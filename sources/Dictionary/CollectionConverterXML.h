#pragma once

#include "ICollectionConverter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QIODevice>
#include <QPair>
#include <QVector>

namespace Dictionary {

class CollectionConverterXML : public ICollectionConverter
{
public:
    explicit CollectionConverterXML(QFile* file) : ICollectionConverter(file) {}

    // True when the file was opened and parsed, however many dictionaries failed.
    // Read with a stream reader; the tree reader (the steps below) takes what
    // the stream reader would read differently.
    bool importDictionary(QList<DictionaryCollection>& collections) override;
    // The same, over bytes already read from the file (which need not be
    // open): its name goes into the collections and the messages.
    bool importData(const QByteArray& data, QList<DictionaryCollection>& collections);
    // Written atomically: on failure the file on disk is left as it was.
    bool exportDictionary(QList<DictionaryCollection*>& collections) override;
    // What exportDictionary writes (line ends aside), with the same checks;
    // false, with a message, when the collections cannot be written.
    bool exportBytes(const QList<const DictionaryCollection*>& collections, QByteArray* data);
    // The file a refusal to write names, when the file written is a
    // temporary one that is to replace it.
    void setShownName(const QString& name) { m_shownName = name; }
    // Why the last write was refused, for the engineer: what the collections
    // hold that the file cannot, or the system's cause.
    QString writeError() const { return m_writeError; }

    // Dictionaries of the file read last that failed and were left out.
    int failedDictionaries() const { return m_failed; }
    // The first thing in the dictionaries read (or in the file around them)
    // that a rewrite would not give back: an element, attribute or text the
    // reader does not take, bytes that do not decode, or a second record
    // under one key. Empty when the dictionaries read were read whole, and
    // when the file was not read at all.
    QString notReadWhole() const { return m_notReadWhole; }
    // Why the file read last was not read, or its first dictionary left out,
    // with the line; empty when all of it was read.
    QString notRead() const { return m_notRead; }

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
    bool importDocument(const QByteArray& data, QList<DictionaryCollection>& collections);

private:
    // The line of the file at a line and column of the text the tree reader
    // parsed, or of a node it read.
    qint64 lineOf(qint64 line, qint64 column) const;
    qint64 lineOf(const QDomNode& node) const;
    // Of a text node: where its first character other than a blank is.
    qint64 textLineOf(const QDomNode& node) const;
    // Logs why the dictionary being read is left out.
    void fail(const char* text, const QStringList& arguments = QStringList());
    void note(const QString& cause);
    void noteFile(const QString& cause);
    // What a rewrite would lose below an element of an object: its unknown
    // attributes, then its first child; the entries of an attribute's lists.
    void noteElement(const QDomElement& element, const QStringList& known, bool children);
    void noteAttributeContent(const QDomElement& element);
    void noteEntryTag(const QDomNode& item, const QString& entry, const QString& list);

    int m_failed = 0;
    QString m_notReadWhole;
    QString m_notRead;
    // Line ends the tree reader is not given; see lineOf().
    QVector<QPair<int, int>> m_drops;
    // What the tree reader was given, where a text's line is counted.
    QString m_source;
    // The first failure of the dictionary being read.
    QString m_failure;
    QString m_shownName;
    QString m_writeError;
    // Of the dictionary being read: kept only when it loads.
    QString m_dictionaryCause;
    // The logical name, as written, of the object being read.
    QString m_object;
};

} // namespace Dictionary
