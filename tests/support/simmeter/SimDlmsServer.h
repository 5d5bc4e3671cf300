#pragma once

// The application layer of the simulated meter: the server end of a DLMS
// association with logical-name referencing. It takes each information field
// that the link layer has reassembled (LLC header E6 E6 00 included) and
// returns the answer (with E6 E7 00), or nothing.
//
// Typical use:
//     SimDlmsServer server;                                  // identity objects, association
//     server.setClient(48, SimDlmsServer::HighLevel, "0123456789ABCDEF");
//     server.addObject(3, DLMS::Obis("1.0.1.8.0.255"));
//     server.setAttribute(DLMS::Obis("1.0.1.8.0.255"), 2, DLMS::Variant(quint32(42)));
//     server.refuseRead(DLMS::Obis("1.0.1.8.0.255"), 2, 3);  // read-write-denied
//     const auto answer = server.handle(information, 48);
//     QCOMPARE(server.count(SimDlmsServer::Service::Get), 1);
//
// Encoding and decoding of the APDUs is the server's own; only the value
// types and the A-XDR codec of data values are shared with the client.
//
// Threads: every public function locks; handle() may run in the link
// layer's thread while a test sets values from its own. Readers and method
// handlers run under the (recursive) lock and may call the server back, but
// the signals are emitted after it is released.

#include "Obis.h"
#include "Variant.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QVector>

#include <functional>
#include <optional>

class SimDlmsServer : public QObject
{
    Q_OBJECT
public:
    // Authentication mechanisms of a client.
    enum Mechanism : quint8 { Lowest = 0, LowLevel = 1, HighLevel = 2 };

    // Attribute access modes, as the object list reports them.
    enum AttributeAccess : quint8 {
        NoAccess = 0,
        ReadOnly = 1,
        WriteOnly = 2,
        ReadWrite = 3,
        AuthenticatedReadOnly = 4,
        AuthenticatedWriteOnly = 5,
        AuthenticatedReadWrite = 6,
    };
    enum MethodAccess : quint8 { NoMethodAccess = 0, MethodAllowed = 1, AuthenticatedMethod = 2 };

    enum class Service { Association, Release, Get, GetNext, Set, SetBlock, Action, Other };

    // How an event notification reaches the client.
    enum class Delivery {
        UiNow,     // a UI frame at once, unpolled
        UiOnPoll,  // a UI frame in place of the next answer, which stays due
        IFrame,    // the answer to the next request, in place of its reply
    };

    enum class AssociationState { None, Pending, Associated };

    struct Settings {
        quint16 maxReceivePduSize = 1024;
        // The meter's conformance block (bit 23 of the integer is bit 0 of the
        // block); the negotiated one is the client's proposal AND this.
        quint32 conformance = 0x1C1F;
        quint8 dlmsVersion = 6;
        // Lower address of the logical device, reported as the server SAP.
        quint16 serverAddress = 1;
        // Challenge StoC sent in the AARE; empty: 16 new random bytes each time.
        QByteArray serverChallenge;
    };

    // One received APDU, as the log keeps it.
    struct Request {
        quint8 client = 0;
        Service service = Service::Other;
        quint16 classId = 0;
        DLMS::Obis logicalName;
        // Attribute or method id; for an AARQ the mechanism asked for.
        quint8 index = 0;
        quint8 selector = 0;
        // GET: access parameters; SET: the value (whole, with the last block);
        // ACTION: the argument; AARQ: the calling authentication value.
        DLMS::Variant parameter;
        quint32 blockNumber = 0;
        // Data-access-result, action-result or association result sent.
        quint8 result = 0;
        QByteArray apdu;  // without the LLC header
        QByteArray reply; // without the LLC header; empty when none was sent
        // Empty when served normally; otherwise one of "bad LLC", "malformed",
        // "not associated", "too long", "unsupported", "exception", "raw",
        // "silent", "notification".
        QString note;
    };

    // Runs for a GET in place of the stored value.
    using Reader = std::function<DLMS::Variant()>;
    // Runs for an ACTION; returns the action-result and may set return data.
    using MethodHandler =
        std::function<quint8(const DLMS::Variant& argument, std::optional<DLMS::Variant>* returnData)>;

    static const DLMS::Obis associationName; // 0.0.40.0.0.255
    static const DLMS::Obis manufacturerName;
    static const DLMS::Obis modelName;
    static const DLMS::Obis firmwareName;
    static const DLMS::Obis serialNumberName;

    explicit SimDlmsServer(QObject* parent = nullptr);
    ~SimDlmsServer() override;

    void setSettings(const Settings& settings);
    Settings settings() const;

    // Clients the meter associates with: mechanism and password (low level)
    // or 16-byte AES key (high level). By default only the public client 16.
    void setClient(quint8 address, Mechanism mechanism, const QByteArray& secret = QByteArray());
    void removeClient(quint8 address);

    // The object table. addObject replaces an object of the same name; its
    // attribute 1 (the logical name) is filled in, read-only.
    void addObject(quint16 classId, const DLMS::Obis& name, quint8 version = 0);
    void removeObject(const DLMS::Obis& name);
    bool hasObject(const DLMS::Obis& name) const;
    QList<DLMS::Obis> objectNames() const;
    // The object list of the table as it stands (attribute 2 of the association).
    DLMS::Variant objectList() const;
    // The association's version: 0 lists method access as booleans, as the
    // first version of the object list did; 1 (the default) as enums.
    void setAssociationVersion(quint8 version);
    // A data object (class 1) with its value in attribute 2.
    void addData(const DLMS::Obis& name, const DLMS::Variant& value, quint8 access = ReadOnly);
    // A profile (class 7, version 1): buffer, capture objects, entries.
    void addProfile(const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                    const QVector<QVector<DLMS::Variant>>& rows, quint32 capturePeriod = 0);

    // Attribute functions warn and do nothing for an unknown object.
    void setAttribute(const DLMS::Obis& name, quint8 index, const DLMS::Variant& value,
                      quint8 access = ReadOnly);
    // Keeps the access (read-only for a new attribute) and drops any reader.
    void setValue(const DLMS::Obis& name, quint8 index, const DLMS::Variant& value);
    void setAccess(const DLMS::Obis& name, quint8 index, quint8 access);
    // A strict attribute refuses a SET whose value differs from the stored one
    // in any element's type or in its element counts (type-unmatched, 12).
    void setStrictType(const DLMS::Obis& name, quint8 index, bool strict = true);
    // A lenient attribute stores a SET of any type, as some meters do: what a
    // client changes of the type shows in the stored value.
    void setLenientType(const DLMS::Obis& name, quint8 index, bool lenient = true);
    // Access selectors the attribute accepts (a profile buffer: 1 and 2).
    void setSelectors(const DLMS::Obis& name, quint8 index, const QList<quint8>& selectors);
    void setReader(const DLMS::Obis& name, quint8 index, const Reader& reader);
    // The stored value (or the reader's), null-data when there is none.
    DLMS::Variant value(const DLMS::Obis& name, quint8 index) const;
    // The attributes other than the logical name that hold a stored value
    // (no reader), in order.
    QList<quint8> storedAttributes(const DLMS::Obis& name) const;
    quint16 classOf(const DLMS::Obis& name) const;
    // The object as another class of `attributes` attributes: those above go.
    void describeAs(const DLMS::Obis& name, quint16 classId, quint8 attributes);

    // A method answers with its result, and with the return data when the
    // result is 0 and there are any; a handler, when set, decides instead.
    void setMethod(const DLMS::Obis& name, quint8 index, quint8 result = 0,
                   const std::optional<DLMS::Variant>& returnData = std::nullopt,
                   quint8 access = MethodAllowed);
    void setMethodHandler(const DLMS::Obis& name, quint8 index, const MethodHandler& handler);
    // What another client of the meter does: the method runs as an ACTION of
    // it would, with no frame on the line, so the program hears nothing of
    // it. Its action-result (object-undefined for an unknown method).
    quint8 actAsAnotherClient(const DLMS::Obis& name, quint8 index, const DLMS::Variant& argument = DLMS::Variant());

    // Scripted faults. A refusal answers GET (or SET) of the attribute with
    // the data-access-result for the given number of requests (-1: until cleared).
    void refuseRead(const DLMS::Obis& name, quint8 index, quint8 result, int times = -1);
    // The next GETs of the attribute (`times` of them, -1: until cleared) are
    // answered with an exception-response of these state and service errors.
    void answerReadsWithException(const DLMS::Obis& name, quint8 index, quint8 stateError, quint8 serviceError,
                                  int times = -1);
    void refuseWrite(const DLMS::Obis& name, quint8 index, quint8 result, int times = -1);
    // The same once `accepted` writes of the attribute have been taken: a
    // Write in steps that fails midway.
    void refuseWriteAfter(const DLMS::Obis& name, quint8 index, int accepted, quint8 result, int times = -1);
    // The next reads of the attribute (`times` of them, -1: until cleared)
    // answer with at most the first `rows` elements of the array they would
    // send, with no error: a profile whose entries went while it was read.
    void shortenReads(const DLMS::Obis& name, quint8 index, int rows, int times = 1);
    // The next reads by entries (`times` of them, -1: until cleared) answer
    // with `rows` entries more than asked: those after the last one asked.
    void lengthenReads(const DLMS::Obis& name, quint8 index, int rows, int times = 1);
    // Entry `entry` (from 1) of the profile's buffer, read whole, comes with
    // one element more than the profile has columns (0: none, the default).
    void misshapeEntry(const DLMS::Obis& name, int entry);
    // Each of these replaces the answer to one request, in the order queued.
    void queueException(quint8 stateError = 1, quint8 serviceError = 1);
    void queueRawReply(const QByteArray& apdu);
    void queueSilence();
    // The next GET-Next is answered with a data-access-result in its block.
    void failNextBlock(quint8 result);
    // The next SET block acknowledgement names the block before the one received.
    void misnumberNextSetAck();
    // The next answer to the challenge check carries a wrong cipher block.
    void corruptNextHlsReply();
    void clearFaults();

    // Faults of the answers themselves (matching, block transfer, values);
    // each but setEndlessBlocks applies to the next answer of its kind only.
    // A GET, SET or ACTION answer carries another invoke id than its request.
    void answerWithOtherInvokeId();
    // GETs answered in blocks never mark a block as the last: the data start
    // over when they run out.
    void setEndlessBlocks(bool endless);
    // The next `count` blocks of GETs answered in blocks (-1: every one until
    // cleared) carry no data and are not the last; the data follow after.
    void sendEmptyBlocks(int count);
    // A SET in blocks is answered "last block" (result 0) at its first block.
    void endSetEarly();
    // An AARE leaves out its result (A2) and / or its source diagnostic (A3).
    void omitAareElements(bool result, bool diagnostic);
    // A high-level AARE carries the client's own challenge as the meter's.
    void reflectChallenge();
    // A GET-Response-Normal with data carries these bytes after its value.
    void appendToNextValue(const QByteArray& bytes);

    // The event-notification-request APDU (no LLC header); time is the
    // optional 12-byte date-time.
    static QByteArray eventNotificationApdu(quint16 classId, const DLMS::Obis& name, quint8 index,
                                            const DLMS::Variant& value,
                                            const QByteArray& time = QByteArray());
    // UI deliveries are emitted with notification(); an I-frame one waits
    // for the next request.
    void notify(quint16 classId, const DLMS::Obis& name, quint8 index, const DLMS::Variant& value,
                Delivery delivery = Delivery::UiNow, const QByteArray& time = QByteArray());

    QList<Request> requests() const;
    int count(Service service) const;
    void clearLog();

    AssociationState associationState() const;
    bool isAssociated() const;
    quint8 associatedClient() const;
    quint16 clientMaxReceivePduSize() const;
    quint32 negotiatedConformance() const;
    QByteArray clientChallenge() const;
    QByteArray serverChallenge() const;
    // The link is gone: the association and any block transfer end.
    void release();

    // The link layer's hook: an information field with its LLC header, from
    // the given client address. Nothing for a field without E6 E6 00.
    std::optional<QByteArray> handle(const QByteArray& information, quint8 client);
    // The same without LLC headers; empty when nothing is to be sent.
    QByteArray handleApdu(const QByteArray& apdu, quint8 client);

signals:
    void notification(const QByteArray& information, SimDlmsServer::Delivery delivery);

private:
    struct Attribute {
        DLMS::Variant value;
        quint8 access = ReadOnly;
        QList<quint8> selectors;
        Reader reader;
        int readRefusals = 0; // -1: always
        quint8 readRefusal = 0;
        int readExceptions = 0; // -1: always
        quint8 exceptionState = 0;
        quint8 exceptionService = 0;
        int writeRefusals = 0;
        quint8 writeRefusal = 0;
        int writesBeforeRefusal = 0;
        int misshapenEntry = 0; // of a buffer read whole, from 1
        int shortReads = 0; // -1: always
        int shortRows = 0;
        int longReads = 0;
        int longRows = 0;
        bool strictType = false;
        bool lenientType = false;
    };
    struct Method {
        quint8 access = MethodAllowed;
        quint8 result = 0;
        std::optional<DLMS::Variant> returnData;
        MethodHandler handler;
    };
    struct Object {
        quint16 classId = 0;
        DLMS::Obis name;
        quint8 version = 0;
        QMap<quint8, Attribute> attributes;
        QMap<quint8, Method> methods;
    };
    struct Client {
        Mechanism mechanism = Lowest;
        QByteArray secret;
    };
    enum class FaultKind { Exception, Raw, Silence, Notification };
    struct Fault {
        FaultKind kind = FaultKind::Raw;
        QByteArray bytes;
    };
    struct LongGet {
        bool active = false;
        QByteArray data;
        int offset = 0;
        quint32 block = 0;
    };
    struct LongSet {
        bool active = false;
        quint16 classId = 0;
        DLMS::Obis name;
        quint8 index = 0;
        QByteArray data;
        quint32 block = 0;
    };

    Object* find(const DLMS::Obis& name);
    const Object* find(const DLMS::Obis& name) const;
    Attribute* attribute(const DLMS::Obis& name, quint8 index, bool create);

    QByteArray dispatch(const QByteArray& apdu, Request& request);
    QByteArray onAarq(const QByteArray& apdu, Request& request);
    QByteArray onRelease(Request& request);
    QByteArray onGet(const QByteArray& apdu, Request& request);
    QByteArray onGetNext(const QByteArray& apdu, Request& request);
    QByteArray onSet(const QByteArray& apdu, Request& request);
    QByteArray onAction(const QByteArray& apdu, Request& request);

    // The attribute a GET or SET names, or the result refusing it.
    quint8 lookUp(const Request& request, Attribute** attribute);
    quint8 read(Request& request, DLMS::Variant* value);
    quint8 write(Request& request, const DLMS::Variant& value);
    static bool sameElementTypes(const DLMS::Variant& stored, const DLMS::Variant& value);
    QByteArray nextBlock(quint8 invoke);
    quint8 highLevelCheck(const DLMS::Variant& argument, std::optional<DLMS::Variant>* returnData);

    DLMS::Variant associatedPartners() const;
    DLMS::Variant contextInfo() const;
    DLMS::Variant mechanismName() const;
    void addAssociationObject();

    mutable QRecursiveMutex m_mutex;
    Settings m_settings;
    QMap<quint8, Client> m_clients;
    QVector<Object> m_objects;
    QList<Fault> m_faults;
    std::optional<quint8> m_blockFault;
    bool m_setAckFault = false;
    bool m_hlsFault = false;
    // Faults of the answers themselves.
    void applyAnswerFaults(Request& request);
    bool m_otherInvokeId = false;
    bool m_endlessBlocks = false;
    int m_emptyBlocks = 0;
    bool m_endSetEarly = false;
    bool m_omitResult = false;
    bool m_omitDiagnostic = false;
    bool m_reflectChallenge = false;
    QByteArray m_trailing;
    QList<Request> m_log;

    AssociationState m_state = AssociationState::None;
    quint8 m_client = 0;
    quint8 m_mechanism = Lowest;
    quint16 m_clientMaxPdu = 0;
    quint32 m_conformance = 0;
    QByteArray m_clientChallenge;
    QByteArray m_serverChallenge;
    LongGet m_longGet;
    LongSet m_longSet;
};

Q_DECLARE_METATYPE(SimDlmsServer::Delivery)
