#pragma once

#include "DictionaryObject.h"
#include "IDlmsBaseObject.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

// The table of hostile replies that every proxy's parser is run against. A
// proxy class joins it with one registration (see ProxyRobustnessRows.cpp):
//
//     static const int added = ProxyRobustness::add({"DlmsClock", description,
//         [](const DlmsObject& o) { return new DlmsClock(o); }, snapshotOfMembers,
//         {{3, goodTimeZone, {{"octet-string", DLMS::Variant(QByteArray("x"))}, ...}}, ...}});
//
// For each attribute: the good reply must be stored (readSuccess); each bad
// one must end in parseError alone, with every member unchanged. Common wrong
// shapes and values decoded from seeded random bytes are also sent to every
// attribute: whatever they are, exactly one outcome, and a refused one
// changes nothing.
namespace ProxyRobustness {

using Values = QVector<QPair<QString, DLMS::Variant>>;

struct Attribute {
    quint8 attribute = 0;
    DLMS::Variant good;
    Values bad;
};

struct ProxyClass {
    QString name;
    Dictionary::Object description;
    std::function<IDlmsBaseObject*(const DlmsObject&)> make;
    // Every member of the proxy as text, to see that nothing changed.
    std::function<QString(IDlmsBaseObject*)> snapshot;
    QVector<Attribute> attributes;
};

QVector<ProxyClass>& classes();
int add(const ProxyClass& proxyClass);

// Shapes no attribute of these classes accepts whole, and some that several do.
Values commonValues();

// A value as text with its type, elements included.
QString text(const DLMS::Variant& value);
QString text(const DLMS::DateTime& value);
QString text(const DLMS::CaptureObject& value);

} // namespace ProxyRobustness
