#pragma once

#include "DlmsError.h"
#include "Obis.h"
#include "Variant.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>

namespace DLMS {

class IState;

// One GET, SET or ACTION service run: encodes the request, sends it through
// the owning state, decodes the replies (block transfer included) and ends
// with complete. error tells whether the exchange worked, resultCode what the
// meter answered.
class IStrategy : public QObject
{
    Q_OBJECT
public:
    explicit IStrategy(IState* owner);
    ~IStrategy() override;

    // Returns 0 when the request went out; otherwise no complete follows.
    virtual Error request(const Obis& logicalName, quint8 index, quint16 classId,
                          const Variant& parameter, quint8 selector) = 0;
    // Ends the exchange with what parse makes of the reply, unless it waits
    // for another block. An answer to another request (another invoke id)
    // is dropped and ends nothing.
    virtual void receivingData(QSharedPointer<QByteArray> apdu);
    virtual Variant& result() { return m_result; }
    virtual quint8 resultCode() const { return m_resultCode; }
    virtual Error error() const { return m_error; }
    // True once an answer under another invoke id was dropped: a wait that
    // then ends had an answer, only not to this request.
    bool droppedForeignAnswer() const { return m_droppedForeignAnswer; }

signals:
    void complete(DLMS::Error error);

protected:
    // May throw DLMS::Error when the reply ends early.
    virtual Error parse(const QByteArray& apdu) = 0;
    // The service tag of the answers, which carry the request's invoke id.
    virtual quint8 responseTag() const = 0;
    // Service tag, request type and a fresh invoke-id-and-priority byte, kept
    // for the block requests that follow and for matching the answers.
    QByteArray startRequest(quint8 tag, quint8 type);
    // The same invoke id, for a request that continues the service.
    QByteArray continueRequest(quint8 tag, quint8 type) const;
    // False when the link did not take the bytes.
    bool send(const QByteArray& apdu);
    static QByteArray descriptor(quint16 classId, const Obis& logicalName, quint8 index);
    // Type of a reply with the expected tag; 0, which no service uses, for
    // any other reply.
    static quint8 responseType(const char*& cursor, const QByteArray& apdu, quint8 tag);
    // False when value has no A-XDR form.
    static bool appendEncoded(QByteArray& apdu, const Variant& value);
    Error decodeResult(const char*& cursor, const QByteArray& data);
    // Ends a reply: emits complete unless the service waits for another block.
    void finish(Error error);

    IState* m_owner;
    quint8 m_invokeIdAndPriority = 0xC1;
    Error m_error = NoError;
    quint8 m_resultCode = 0;
    Variant m_result;
    bool m_droppedForeignAnswer = false;
};

} // namespace DLMS
