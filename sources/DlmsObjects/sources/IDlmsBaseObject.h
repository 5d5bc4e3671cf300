#pragma once

#include "DlmsObject.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include <functional>

// Base of every COSEM object proxy: holds the DlmsObject, forwards its result
// signals to virtual slots whose default bodies re-emit them, and offers the
// access tests and the queued and synchronous requests. A derived class
// overrides onReadSuccess to turn replies into members; a reply it refuses
// ends in parseError instead of readSuccess, so every GET that is not
// cancelled ends in exactly one of readSuccess, parseError, readFail and
// readException.
class IDlmsBaseObject : public QObject
{
    Q_OBJECT
public:
    explicit IDlmsBaseObject(DlmsApp::Core* core, QObject* parent = nullptr);
    explicit IDlmsBaseObject(const DlmsObject& object, QObject* parent = nullptr);
    IDlmsBaseObject(const IDlmsBaseObject& other, QObject* parent = nullptr);
    IDlmsBaseObject& operator=(const IDlmsBaseObject& other);
    ~IDlmsBaseObject() override;

    DlmsObject* object() { return &m_object; }
    const DlmsObject* object() const { return &m_object; }
    // The member keeps its connections to this proxy.
    void setObject(const DlmsObject& object);

    bool isReadable(quint16 attr) const;
    bool isWritable(quint16 attr) const;
    bool isExecutable(quint16 method) const;
    bool isReady() const;
    // Ends this proxy's requests that still wait in the core's queue.
    void cancelWaiting() { m_object.cancelWaiting(); }

    // Queued requests; true when the request was accepted by the core.
    bool read(quint16 attr, const DLMS::Variant& accessParameters = DLMS::Variant(), quint8 selector = 0);
    bool write(quint16 attr, const DLMS::Variant& value);
    // A value of the moment the request goes (the desktop's clock), in the
    // type read: `value` is called once now and again, in the core's thread,
    // as the request is sent.
    bool writeAtSend(quint16 attr, const std::function<DLMS::Variant()>& value);
    bool execute(quint16 method, const DLMS::Variant& parameter = DLMS::Variant());
    // async true: the queued execute; false: the synchronous one, true only
    // when the ACTION succeeded.
    bool execute(quint16 method, const DLMS::Variant& parameter, bool async);
    // The queued form, or with sync the waiting one: its reply goes to
    // `store`, and a reply `store` refuses is a parse error (the member stays).
    bool readEither(quint16 attr, bool sync, const std::function<bool(const DLMS::Variant&)>& store);
    // The queued form, or with sync the waiting one, true only when the SET succeeded.
    bool writeEither(quint16 attr, const DLMS::Variant& value, bool sync);

    // Synchronous requests. The queued forms' access and selector tests
    // apply; a refused request sends nothing. On failure ok becomes false
    // (it is not touched on success) and the value is null-data; the
    // meter's refusal is reported with the fail signal, a failed exchange
    // with the exception signal and its error. No readSuccess and no virtual
    // slot: the caller stores the value.
    QSharedPointer<DLMS::Variant> readSync(quint16 attr, bool* ok);
    QSharedPointer<DLMS::Variant> readSync(quint16 attr, const DLMS::Variant& accessParameters, quint8 selector,
                                           bool* ok);
    QSharedPointer<DLMS::Variant> writeSync(quint16 attr, const DLMS::Variant& value, bool* ok);
    QSharedPointer<DLMS::Variant> executeSync(quint16 method, const DLMS::Variant& parameter, bool* ok);

    // The visible-string or utf8-string last read of the attribute, as the
    // meter sent it: its bytes are the value, whatever text a member made of
    // them. A null value when the last value read (since this meter was
    // identified) was no such string.
    DLMS::Variant readString(quint16 attr) const;

    // One meter has one memory: once the meter grants a SET or a method
    // through another proxy of this object and core, what it changed is
    // stale here until this proxy reads it again (or the next meter comes);
    // an attribute this proxy cannot read never is. A SET of a stale
    // attribute is not sent: writeHeldBack says so instead.
    bool isStale(quint16 attr) const { return m_stale.contains(attr); }
    // For a SET sent past write() and writeSync(): true, and writeHeldBack,
    // when the attribute is stale.
    bool holdsBack(quint16 attr);
    // The attributes a granted method changes: by default every attribute
    // listed but the logical name; the classes whose methods are known say
    // which.
    virtual QVector<quint16> changedByMethod(quint16 method) const;
    // A SET or method sent without a live proxy (its window closed since, or
    // the serial monitor's composer): once the meter grants it, every proxy of
    // the object on that core treats what it changed as stale.
    static void followGrant(const QSharedPointer<DlmsCommand>& command, DlmsApp::Core* core);

signals:
    void readSuccess(ushort attr);
    void readFail(ushort attr, uchar err);
    void readException(ushort attr, DLMS::Error err);
    void writeSuccess(ushort attr);
    void writeFail(ushort attr, uchar err);
    void writeException(ushort attr, DLMS::Error err);
    void executeSuccess(ushort meth);
    void executeFail(ushort meth, uchar err);
    void executeException(ushort meth, DLMS::Error err);
    // A SET or ACTION taken out of the queue before it ran (cancelled, or the
    // link ended): nothing of it reached the meter.
    void writeCancel(ushort attr);
    void executeCancel(ushort meth);
    void parseError(ushort attr);
    void readinessChange(bool ready);
    // The meter granted another proxy a SET or method that changed the
    // attribute: what this one read of it is no longer the meter's.
    void changedElsewhere(ushort attr);
    // A SET of a stale attribute, not sent.
    void writeHeldBack(ushort attr);

protected slots:
    virtual void onReadSuccess(ushort attr, DLMS::Variant data);
    virtual void onReadFail(ushort attr, uchar err);
    virtual void onReadException(ushort attr, DLMS::Error err);
    virtual void onWriteSuccess(ushort attr);
    virtual void onWriteFail(ushort attr, uchar err);
    virtual void onWriteException(ushort attr, DLMS::Error err);
    virtual void onExecuteSuccess(ushort method);
    virtual void onExecuteFail(ushort method, uchar err);
    virtual void onExecuteException(ushort method, DLMS::Error err);

protected:
    // An entry for the list the meter holds in the attribute, in the types of
    // the entries read, as a written list's new entry: a method's argument
    // that adds to a list has no types read of its own.
    DLMS::Variant asEntryOf(quint16 attr, const DLMS::Variant& entry) const;
    // Reports a refused reply: the warning (when given) and parseError; the
    // member stays as it was.
    void refuse(ushort attr, const QString& warning = QString());

private slots:
    // The next connection may be another meter: its types are its own.
    void onCoreReady(bool ready);
    void forgetTypesRead();
    void onWriteGranted(ushort attr);
    void onExecuteGranted(ushort method);

private:
    void connectObjectSignals();
    // Every other live proxy of this object on this core marks them stale.
    void announceChanged(const QVector<quint16>& attrs) const;
    // Every live proxy of the object on the core but `except` marks stale the
    // attributes given, or with a method what that method changes.
    static void announce(const DlmsApp::Core* core, quint16 classId, const DLMS::Obis& name,
                         const IDlmsBaseObject* except, const QVector<quint16>& attrs,
                         const quint16* method = nullptr);
    static void announceMethod(const DlmsApp::Core* core, quint16 classId, const DLMS::Obis& name,
                               quint16 method);
    void markStale(quint16 attr);
    // Connects to the member's core once, whichever way the member got it,
    // and lets go of the core before.
    void followCore();
    void dispatchReadSuccess(ushort attr, const DLMS::Variant& data);
    // A number, text or date goes back in the type this meter last sent the
    // attribute in, where the value fits it, also inside a structure or a
    // list: a list's entry kept goes back as read, a new one in the types of
    // the entry read beside it. A meter that checks types refuses any other,
    // and another meter may use another type than the class's.
    void noteTypeRead(quint16 attr, const DLMS::Variant& value);
    DLMS::Variant inTypeRead(quint16 attr, const DLMS::Variant& value) const;
    enum class Kind { Read, Write, Execute };
    void reportSync(int kind, quint16 index, const DlmsCommand& command, DLMS::Error error);
    QSharedPointer<DLMS::Variant> runSync(Kind kind, quint16 index, const DLMS::Variant& parameter,
                                          quint8 selector, bool* ok);

    DlmsObject m_object;
    QPointer<DlmsApp::Core> m_followed;
    QMetaObject::Connection m_readyConnection;
    QMetaObject::Connection m_identifiedConnection;
    // The values last read (shared, not copied), for their types and strings.
    QHash<quint16, DLMS::Variant> m_typesRead;
    QSet<quint16> m_stale;
};
