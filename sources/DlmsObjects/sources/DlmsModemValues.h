#pragma once

#include "DlmsNumbers.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

// Values shared by the maker's modem setup (class 8195) and IPv4 setup (class
// 8194) proxies. Each converter leaves its output alone when it returns false.
namespace DlmsModemValues {

inline bool toText(const DLMS::Variant& value, QString* out)
{
    if (!value.isVisibleString() && value.type() != DLMS::Utf8String)
        return false;
    *out = value.toString();
    return true;
}

inline bool toFlag(const DLMS::Variant& value, bool* out)
{
    if (!value.isBoolean())
        return false;
    *out = value.toBool();
    return true;
}

enum class ListFault { None, NotStructure, ElementCount, NotNumber };

// The multiconnection list: a structure (not an array) of {address, port}
// structures. An address or port that does not fit its field fails the list.
template <typename Entry>
ListFault toMulticonnection(const DLMS::Variant& value, QList<Entry>* out)
{
    if (!value.isStructure())
        return ListFault::NotStructure;
    QList<Entry> list;
    list.reserve(value.count());
    for (const DLMS::Variant& element : value.elements()) {
        if (!element.isStructure())
            return ListFault::NotStructure;
        if (element.count() != 2)
            return ListFault::ElementCount;
        Entry entry;
        if (!DlmsNumbers::toNumber(element.at(0), &entry.ipAddress)
            || !DlmsNumbers::toNumber(element.at(1), &entry.port))
            return ListFault::NotNumber;
        list.append(entry);
    }
    *out = list;
    return ListFault::None;
}

template <typename Entry>
DLMS::Variant fromMulticonnection(const QList<Entry>& list)
{
    QVector<DLMS::Variant> elements;
    elements.reserve(list.size());
    for (const Entry& entry : list)
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint32(entry.ipAddress)),
                                                         DLMS::Variant(quint16(entry.port))},
                                  true);
    return DLMS::Variant(elements, true);
}

inline DLMS::Variant fromTexts(const QStringList& texts)
{
    QVector<DLMS::Variant> elements;
    elements.reserve(texts.size());
    for (const QString& text : texts)
        elements << DLMS::Variant(text);
    return DLMS::Variant(elements);
}

} // namespace DlmsModemValues
