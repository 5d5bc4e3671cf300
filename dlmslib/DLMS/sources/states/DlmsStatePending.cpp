/*
 * Checks in both directions that client and meter hold the same 16-byte secret. init encrypts the
 * meter's challenge and sends the result as an action request; received APDUs go to the strategy,
 * whose complete signal leads to onComplete, where the meter's answer is decrypted and compared
 * with the client challenge. Success enters StateOpen and failure StateNotOpen, both reported as
 * the result of the open.
 */
#include "DlmsStatePending.h"

#include "Acse.h"
#include "Aes128.h"
#include "DlmsCore.h"
#include "DlmsStateNotOpen.h"
#include "DlmsStateOpen.h"
#include "Obis.h"
#include "StrategyAction.h"

#include <QDebug>

namespace DLMS {

namespace {

const Obis currentAssociation(QByteArray::fromHex("0000280000FF"));
constexpr quint16 AssociationLnClass = 15;
constexpr quint8 ReplyToHlsAuthentication = 1;
constexpr int BlockSize = Acse::ChallengeSize;

const quint8* bytes(const QByteArray& data)
{
    return reinterpret_cast<const quint8*>(data.constData());
}

} // namespace

StatePending::StatePending(Core* core, QObject* parent)
    : IState(core, QStringLiteral("StatePending")), QObject(parent),
      m_strategy(new StrategyAction(this))
{
    connect(m_strategy, &IStrategy::complete, this, &StatePending::onComplete);
}

StatePending::~StatePending()
{
    delete m_strategy;
}

void StatePending::init()
{
    const AssociationSettings& inForce = settingsInForce();
    const QByteArray key = inForce.password.toUtf8();
    // The length counts UTF-8 bytes, not characters: fifteen ASCII letters and one "ä" make 17
    // bytes and are refused.
    if (key.size() != BlockSize) {
        qWarning() << "high level secret must be 16 bytes in UTF-8";
        fail(InvalidPassword);
        return;
    }
    const QByteArray& challenge = inForce.serverChallenge;
    // The cipher gets only a pointer, so a full block must be there to read; longer challenges are
    // accepted.
    if (challenge.size() < BlockSize) {
        qWarning() << "meter challenge too short:" << challenge.size();
        fail(InvalidSize);
        return;
    }
    // Our answer to our own challenge would be exactly the proof the meter
    // owes us: a meter that reflects it could pass without the secret.
    if (challenge.left(BlockSize) == inForce.clientChallenge.left(BlockSize)) {
        qWarning() << "meter challenge equals the client challenge";
        fail(InvalidSize);
        return;
    }

    // The cipher block answers the first 16 bytes; a longer challenge keeps
    // its length, the rest zero.
    QByteArray reply(challenge.size(), '\0');
    // With a 20-byte challenge, bytes 0 to 15 of the reply hold the cipher block and bytes 16 to
    // 19 stay zero.
    aesEncrypt(bytes(challenge), bytes(key), reinterpret_cast<quint8*>(reply.data()));
    const Error error = m_strategy->request(currentAssociation, ReplyToHlsAuthentication,
                                            AssociationLnClass, Variant(reply), 0);
    if (error != NoError) {
        qWarning().nospace() << "high level connection error: " << int(error);
        fail(error);
    }
}

void StatePending::receivingData(QSharedPointer<QByteArray> apdu)
{
    m_strategy->receivingData(apdu);
}

void StatePending::endWait(Error error)
{
    qWarning().nospace() << "high level connection error: " << int(error);
    fail(error);
}

void StatePending::onComplete(Error error)
{
    if (error != NoError) {
        qWarning().nospace() << "high level connection error: " << int(error);
        fail(error);
        return;
    }
    // A refusal carries no value, so it fails here like a wrong answer.
    const QByteArray answer = m_strategy->result().toByteArray();
    const QByteArray key = settingsInForce().password.toUtf8();
    bool verified = false;
    // aesDecrypt gets bare pointers too, so both lengths are checked before the call. A short or
    // empty answer leaves verified false and ends as IncorrectEncryptionKey.
    if (answer.size() >= BlockSize && key.size() == BlockSize) {
        QByteArray plain(BlockSize, '\0');
        aesDecrypt(bytes(answer), bytes(key), reinterpret_cast<quint8*>(plain.data()));
        // The comparison includes the length, so only a client challenge of exactly 16 bytes can
        // match.
        verified = plain == settingsInForce().clientChallenge;
    }
    if (!verified) {
        qWarning() << "invalid encryption key";
        fail(IncorrectEncryptionKey);
        return;
    }
    // Until this point the status is still Pending, as StateOpening set it.
    m_core->setStatus(Core::Associated);
    m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::Open, NoError);
}

// Callers do nothing more after this, since the core has already been given another state.
void StatePending::fail(Error error)
{
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Open, error);
}

} // namespace DLMS
