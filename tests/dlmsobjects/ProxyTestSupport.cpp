/*
 * Test helpers that put a proxy through its paces with no meter or with a simulated one.
 * describe() builds the dictionary entry a proxy is made from, and reply() emits the read signal
 * on the object behind the proxy, so the proxy's own parsing runs. A SignalLog attached beforehand
 * keeps what the proxy emits as plain strings, which outcomes() and updates() later sort by their
 * form. waitFor() keeps the event loop turning while a request is under way.
 */
#include "ProxyTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QTest>

namespace ProxyTest {

// The map keys serve as attribute and method numbers. An attribute with no entry in selectors gets
// an empty list, because QMap::value() returns a default for a missing key.
Dictionary::Object describe(quint16 classId, const DLMS::Obis& name, const QMap<quint16, quint8>& attributes,
                            const QMap<quint16, quint8>& methods, const QMap<quint16, QVector<quint8>>& selectors,
                            int version)
{
    QMap<quint16, Dictionary::Attribute> attributeMap;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        Dictionary::Attribute attribute;
        attribute.number = it.key();
        attribute.access = it.value();
        attribute.accessSelectors = selectors.value(it.key());
        attributeMap.insert(it.key(), attribute);
    }
    QMap<quint16, Dictionary::Method> methodMap;
    for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
        Dictionary::Method method;
        method.number = quint8(it.key());
        method.access = it.value();
        methodMap.insert(it.key(), method);
    }
    return Dictionary::Object(name, classId, version, attributeMap, methodMap);
}

void reply(IDlmsBaseObject* proxy, ushort attr, const DLMS::Variant& value)
{
    emit proxy->object()->attributeReadSuccess(attr, value);
}

SignalLog::SignalLog(IDlmsBaseObject* proxy)
{
    // Captured by value in each connection below, so it outlives the constructor. The log is the
    // context object of those connections, so they end when it is destroyed.
    const auto add = [this](const QString& entry) { entries << entry; };
    connect(proxy, &IDlmsBaseObject::readSuccess, this, [add](ushort a) { add(QStringLiteral("readSuccess(%1)").arg(a)); });
    connect(proxy, &IDlmsBaseObject::readFail, this,
            [add](ushort a, uchar e) { add(QStringLiteral("readFail(%1,%2)").arg(a).arg(e)); });
    connect(proxy, &IDlmsBaseObject::readException, this,
            [add](ushort a, DLMS::Error e) { add(QStringLiteral("readException(%1,%2)").arg(a).arg(int(e))); });
    connect(proxy, &IDlmsBaseObject::writeSuccess, this, [add](ushort a) { add(QStringLiteral("writeSuccess(%1)").arg(a)); });
    connect(proxy, &IDlmsBaseObject::writeFail, this,
            [add](ushort a, uchar e) { add(QStringLiteral("writeFail(%1,%2)").arg(a).arg(e)); });
    connect(proxy, &IDlmsBaseObject::writeException, this,
            [add](ushort a, DLMS::Error e) { add(QStringLiteral("writeException(%1,%2)").arg(a).arg(int(e))); });
    connect(proxy, &IDlmsBaseObject::executeSuccess, this,
            [add](ushort m) { add(QStringLiteral("executeSuccess(%1)").arg(m)); });
    connect(proxy, &IDlmsBaseObject::executeFail, this,
            [add](ushort m, uchar e) { add(QStringLiteral("executeFail(%1,%2)").arg(m).arg(e)); });
    connect(proxy, &IDlmsBaseObject::executeException, this,
            [add](ushort m, DLMS::Error e) { add(QStringLiteral("executeException(%1,%2)").arg(m).arg(int(e))); });
    connect(proxy, &IDlmsBaseObject::writeCancel, this, [add](ushort a) { add(QStringLiteral("writeCancel(%1)").arg(a)); });
    connect(proxy, &IDlmsBaseObject::executeCancel, this,
            [add](ushort m) { add(QStringLiteral("executeCancel(%1)").arg(m)); });
    connect(proxy, &IDlmsBaseObject::parseError, this, [add](ushort a) { add(QStringLiteral("parseError(%1)").arg(a)); });
    connect(proxy, &IDlmsBaseObject::readinessChange, this,
            [add](bool r) { add(r ? QStringLiteral("ready(true)") : QStringLiteral("ready(false)")); });

    const QMetaObject* meta = proxy->metaObject();
    const int slot = metaObject()->indexOfSlot("recordUpdate()");
    // Method indexes count the base classes first, so starting at the base's count passes over its
    // signals, connected above, and leaves the derived class's own. Starting lower would log base
    // signals twice.
    for (int i = IDlmsBaseObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            QMetaObject::connect(proxy, i, this, slot);
    }
}

void SignalLog::recordUpdate()
{
    // sender() and senderSignalIndex() are valid only while a signal is calling this slot. The
    // bare name has no parenthesis, and updates() relies on that.
    entries << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
}

QStringList SignalLog::outcomes() const
{
    QStringList result;
    for (const QString& entry : entries) {
        // The parenthesis marks a base signal; readiness changes have one too and are left out by
        // their prefix.
        if (entry.contains(QLatin1Char('(')) && !entry.startsWith(QLatin1String("ready(")))
            result << entry;
    }
    return result;
}

QStringList SignalLog::updates() const
{
    QStringList result;
    for (const QString& entry : entries) {
        if (!entry.contains(QLatin1Char('(')))
            result << entry;
    }
    return result;
}

WorkingDirectory::WorkingDirectory()
    : m_previous(QDir::currentPath())
{
    m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

WorkingDirectory::~WorkingDirectory()
{
    // Runs before m_dir is destroyed, so the process has left the temporary directory by the time
    // it is removed.
    QDir::setCurrent(m_previous);
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns at once, and one
    // that comes true during the last wait still counts.
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace ProxyTest
