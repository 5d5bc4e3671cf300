#pragma once

#include <QByteArray>

namespace DLMS {

// What stands in for a secret byte in a masked copy.
constexpr char MaskByte = '*';

// Masks the secrets of one direction of a link, fed its blocks in the order
// they went over the line. A client request may be split over several HDLC
// segments, and a SET or ACTION over several data blocks: the masker follows
// the APDU from segment to segment (and block to block), so every byte of a
// secret is masked in whichever frame carries it. The secrets are the
// calling-authentication-value of an AARQ, the value of a SET of the
// association secret (class 15 attribute 7) and the parameter of the
// change-secret method (class 15 method 2). Everything else, lengths and
// check sequences included, is kept, so the frame's shape stays readable.
// Bytes that form no frame are copied unchanged.
class SecretMasker
{
public:
    // A masked copy of the block, of the same size.
    QByteArray mask(const QByteArray& block);
    // Forgets the APDU being followed, as for a new link.
    void reset();

    // What a frame adds to the APDU being followed; a value type, so that a
    // frame cut at the end of a block can be looked at without a commitment.
    struct Apdu {
        bool following = false; // more segments of the APDU are due
        QByteArray bytes;       // its first bytes so far, without the LLC header
        int length = 0;         // bytes seen so far, kept or not
        // Before the last frame was added, so that a frame sent again
        // replaces it instead of being added twice.
        QByteArray bytesBefore;
        int lengthBefore = 0;
        int lastSendSequence = -1;
        // The service (SET or ACTION) whose next data blocks carry a secret; 0 for none.
        quint8 secretBlocks = 0;
    };

private:
    Apdu m_state;
    // The start of a frame that the last block cut off.
    QByteArray m_pending;
};

// A copy of a block of HDLC frames with the secrets masked, as one masker
// would give for the block alone.
QByteArray maskSecrets(const QByteArray& frames);

} // namespace DLMS
