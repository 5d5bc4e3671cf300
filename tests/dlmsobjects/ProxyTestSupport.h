#pragma once

#include "DictionaryObject.h"
#include "IDlmsBaseObject.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace ProxyTest {

// A description with the given attribute and method access modes; selectors
// by attribute.
Dictionary::Object describe(quint16 classId, const DLMS::Obis& name, const QMap<quint16, quint8>& attributes,
                            const QMap<quint16, quint8>& methods = {},
                            const QMap<quint16, QVector<quint8>>& selectors = {}, int version = 0);

// Short builders for the tables of replies.
inline DLMS::Variant s(const QVector<DLMS::Variant>& elements) { return DLMS::Variant(elements, true); }
inline DLMS::Variant a(const QVector<DLMS::Variant>& elements) { return DLMS::Variant(elements); }
inline DLMS::Variant e(quint8 value) { return DLMS::Variant(value, true); }

// Feeds a reply to the proxy's parser as if the meter had sent it.
void reply(IDlmsBaseObject* proxy, ushort attr, const DLMS::Variant& value);

// Every signal of a proxy, in the order emitted: the base's with their
// arguments ("readSuccess(2)", "readFail(2,3)", "ready(false)"), the class's
// own by name ("updateValue").
class SignalLog : public QObject
{
    Q_OBJECT
public:
    explicit SignalLog(IDlmsBaseObject* proxy);

    QStringList entries;
    int count(const QString& entry) const { return entries.count(entry); }
    // The outcomes only (readSuccess, readFail, ..., parseError).
    QStringList outcomes() const;
    // The class's own signals only.
    QStringList updates() const;
    void clear() { entries.clear(); }

private slots:
    void recordUpdate();
};

// The core writes its daily log under "logs" in the working directory: each
// test class with a meter runs in a directory of its own.
class WorkingDirectory
{
public:
    WorkingDirectory();
    ~WorkingDirectory();
    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_valid = false;
};

// Waits, processing events, until the condition holds (false on time-out).
bool waitFor(const std::function<bool()>& condition, int ms = 20000);

} // namespace ProxyTest
