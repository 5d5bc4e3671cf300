#pragma once

#include "DictionaryCollection.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

namespace Dictionary {

// What a dictionary file holds, as XML content rather than bytes: the XML
// declaration, the encoding, quoting, attribute order and white space between
// elements are left out, everything else is kept.
struct XmlEvent
{
    enum Kind { Start, End, Text };
    Kind kind = Text;
    QString name;
    // Sorted by name.
    QVector<QPair<QString, QString>> attributes;
    QString text;
    // Where it is in the file, for messages; not compared.
    qint64 line = 0;

    bool operator==(const XmlEvent& other) const
    {
        return kind == other.kind && name == other.name && attributes == other.attributes
            && text == other.text;
    }
    bool operator!=(const XmlEvent& other) const { return !(*this == other); }
};

struct XmlContent
{
    QVector<XmlEvent> events;
    // The first thing no rewrite gives back, or that the XML reader refuses,
    // with its line; empty when there is none. The events stop there.
    QString problem;
};

namespace FileGuard {

XmlContent readContent(const QByteArray& data);

// The collections as the writer writes them. Null when the writer refused.
QByteArray written(const QList<DictionaryCollection>& collections);

// Why writing these collections, read from the file, would not give back
// everything the file holds; empty when it would.
QString rewriteLoss(const QByteArray& onDisk, const QList<DictionaryCollection>& collections);

// The first difference between the two, with its line in the first; empty
// when they hold the same.
QString difference(const XmlContent& held, const XmlContent& rewritten);

// Every field the file stores, not the path or the id.
bool sameContent(const DictionaryCollection& left, const DictionaryCollection& right);

} // namespace FileGuard

} // namespace Dictionary
