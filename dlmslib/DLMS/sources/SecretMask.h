#pragma once

#include <QByteArray>

namespace DLMS {

// What stands in for a secret byte in a masked copy.
constexpr char MaskByte = '*';

// Masks the secrets of both directions of a link, fed each direction's
// blocks in the order they went over the line. An APDU may be split over
// several HDLC segments, and a value over several data blocks: the masker
// follows each direction's APDU from segment to segment (and block to
// block), so every byte of a secret is masked in whichever frame carries it,
// also when a frame is sent again.
// The secrets are
// - the calling-authentication-value of an AARQ;
// - the value of a SET, and the data of a GET reply (in every block), of a
//   secret attribute: the association's secret (class 15 attribute 7), the
//   local port's passwords P1, P2 and W5 (19/7-9), the SIM card's PIN code
//   and the APN text (45/3, 45/2), the PPP authentication (44/5), the SMTP
//   login password (46/4), the NTP authentication keys and client key
//   (100/6-7), the maker's modem and IPv4 passwords (8195/21, 8194/6), the
//   extended GSM settings' password (5240/3) and the value of the maker's
//   secret data objects 0.0.96.1.128.255 and 0.0.96.1.129.255 (1/2). A
//   reply is known by its invoke-id: one that comes late (after DISC, or
//   after the next request went) is masked while a GET of a secret with its
//   id has no answer, until the meter's UA to an SNRM starts a new link; and
//   any reply while the last request sent is such a GET;
// - the parameter of the association's change of secret (15/2) and of the
//   maker's image transfer key (18/7).
// Everything else, lengths, refusals and check sequences included, is kept,
// so the frame's shape stays readable. Bytes that form no frame are copied
// unchanged.
class SecretMasker
{
public:
    enum class Direction { Sent, Received };

    // Whose replies are masked.
    struct Masked {
        bool lastSecret = false; // the last request sent was a GET of a secret
        quint16 invokeIds = 0;   // bit n: a GET of a secret with invoke-id n has no answer yet
    };
    // What the meter's replies may answer.
    struct Asked {
        Masked masked;
        // Per invoke-id: the GETs of a secret with no answer yet, and the
        // other GETs sent with the same id since. Which of them a reply
        // answers cannot be told, so the secret's answer is counted last.
        // 0xFF: too many to count, kept until a new link.
        quint8 secret[16] = {};
        quint8 other[16] = {};
    };

    // A masked copy of the block, of the same size. Sent: client to meter.
    QByteArray mask(const QByteArray& block, Direction direction = Direction::Sent);
    // Forgets the APDUs being followed and the requests asked, as the
    // meter's UA to an SNRM does: a new link. A DISC forgets no request.
    void reset();

    // The APDU being followed.
    struct Apdu {
        bool following = false; // more segments of the APDU are due
        int header = 0;         // bytes of its LLC header seen so far
        QByteArray bytes;       // its first bytes so far, without the LLC header
        int length = 0;         // bytes seen so far, kept or not
        // The service (SET or ACTION) whose next data blocks carry a secret; 0 for none.
        quint8 secretBlocks = 0;
    };
    // What one direction's frames have built up; a value type, so that a
    // frame cut at the end of a block can be looked at without a commitment.
    struct Track {
        Apdu apdu;       // carried by I-frames
        Apdu unnumbered; // carried by UI frames
        // The last I-frame's N(S) and what stood before it, kept after its
        // APDU ended: a frame sent again is masked as the first one was.
        int lastSendSequence = -1;
        Apdu before;
        Masked maskedBefore;
    };

private:
    struct Line {
        Track track;
        // The start of a frame that the last block cut off.
        QByteArray pending;
    };
    Line m_sent;
    Line m_received;
    Asked m_asked;
    // An SNRM went and no UA has come since: that UA starts a new link.
    bool m_linkStarting = false;
};

// A copy of a block of HDLC frames sent by the client with the secrets
// masked, as one masker would give for the block alone.
QByteArray maskSecrets(const QByteArray& frames);

// Received bytes dropped outside an exchange (a late answer, say) are logged
// by their header only: their value may be a secret asked for earlier.
// The first `headerLength` bytes in hexadecimal, then the size; the size
// alone for no header.
QByteArray outlineOf(const QByteArray& bytes, int headerLength);
// An APDU's tag, choice and invoke-id.
constexpr int ApduHeaderBytes = 3;

} // namespace DLMS
