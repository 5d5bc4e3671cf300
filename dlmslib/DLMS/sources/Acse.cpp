/*
 * Builds the AARQ that asks a meter for an association and reads the AARE that answers it. What
 * the client asks for comes from one settings object, while the password, the fresh challenge and
 * the values the meter grants live in a second, inForce, which both directions update. parseAare
 * checks the frame, parseElements walks its elements, and parseUserInformation reads the
 * negotiated values or the service error. Read errors thrown on the way are turned into return
 * codes in parseAare. Result and diagnostic codes stay in the object for diagnostics().
 */
#include "Acse.h"

#include "ByteStream.h"

#include <QRandomGenerator>

namespace DLMS {

namespace {

constexpr quint8 AarqTag = 0x60;
constexpr quint8 AareTag = 0x61;

// Compares in place without copying or checking bounds: the caller must first make sure that
// expected.size() bytes are left.
bool matches(const char* cursor, const QByteArray& expected)
{
    return QByteArray::fromRawData(cursor, expected.size()) == expected;
}

// A length-checked element: its one-byte length must fit in what follows.
Error takeElement(const char*& cursor, const QByteArray& apdu, QByteArray& content)
{
    const char* end = apdu.constData() + apdu.size();
    if (cursor >= end)
        return InvalidSize;
    const quint8 length = readU8(cursor, apdu);
    // Long-form lengths, 0x80 and up, are refused. A length that ends exactly at the end of the
    // APDU is accepted.
    if (length >= 0x80 || length > end - cursor)
        return InvalidSize;
    content = QByteArray(cursor, length);
    cursor += length;
    return NoError;
}

} // namespace

Error Acse::buildAarq(const AssociationSettings& requested, AssociationSettings& inForce,
                      QByteArray& out)
{
    out.clear();

    // The challenge is the meter's proof of the secret: it must not be guessable.
    QByteArray challenge(ChallengeSize, '\0');
    QRandomGenerator::system()->generate(challenge.begin(), challenge.end());
    // Stored whatever the mechanism, and before the password checks, so even a refused build
    // replaces the previous challenge.
    inForce.clientChallenge = challenge;

    const int mechanism = requested.mechanism;
    QByteArray authenticationValue;
    if (mechanism == 1) {
        // The mechanism comes from the requested settings, but the password from those in force.
        authenticationValue = inForce.password.toLatin1();
        // A character without a Latin-1 form would go out as '?', a wrong password.
        const bool representable = QString::fromLatin1(authenticationValue) == inForce.password;
        if (!representable || authenticationValue.isEmpty()
            || authenticationValue.size() > MaxAuthenticationValueSize)
            return InvalidPassword;
    } else if (mechanism == 2) {
        // The secret is the AES-128 key of the challenge check that follows.
        if (inForce.password.toUtf8().size() != ChallengeSize)
            return InvalidPassword;
        // The password itself stays off the line; what is sent is the challenge made above.
        authenticationValue = inForce.clientChallenge;
    } else if (mechanism != 0) {
        return UnsupportedAuthenticationMethod;
    }

    QByteArray aarq;
    writeU8(aarq, AarqTag);
    // Placeholder for the length, filled in once the whole APDU is built.
    writeU8(aarq, 0);
    writeBytes(aarq, QByteArray::fromHex("A1090607608574050801"));
    writeU8(aarq, quint8(requested.logicalNames));
    if (mechanism != 0) {
        writeBytes(aarq, QByteArray::fromHex("8A020780"));
        writeBytes(aarq, QByteArray::fromHex("8B07608574050802"));
        writeU8(aarq, quint8(mechanism));
        writeU8(aarq, 0xAC);
        // The outer length also covers the inner tag and its length byte: an 8-byte password gives
        // AC 0A 80 08 and then the password.
        writeU8(aarq, quint8(authenticationValue.size() + 2));
        writeU8(aarq, 0x80);
        writeU8(aarq, quint8(authenticationValue.size()));
        writeBytes(aarq, authenticationValue);
    }
    writeBytes(aarq, QByteArray::fromHex("BE10040E01000000"));
    writeU8(aarq, quint8(requested.dlmsVersion));
    writeBytes(aarq, QByteArray::fromHex("5F1F0400"));
    // The conformance block is 24 bits wide: the top byte goes first, then the low 16 bits, so
    // 0x007E1F becomes 00 7E 1F.
    writeU8(aarq, quint8(requested.conformance >> 16));
    writeU16(aarq, quint16(requested.conformance));
    writeU16(aarq, requested.maxPduSize);
    // Tag and length byte do not count. Without authentication the APDU has 31 bytes and the
    // length is 29; with an 8-byte password it has 56 and the length is 54.
    aarq[1] = char(aarq.size() - 2);

    out = aarq;
    return NoError;
}

Error Acse::parseAare(AssociationSettings& inForce, const QByteArray& apdu)
{
    // Cleared before any check, so that a reply refused early does not appear to carry the result
    // of the one before.
    m_hasResult = false;
    m_hasSourceDiagnostic = false;
    if (apdu.isEmpty() || quint8(apdu.at(0)) != AareTag)
        return UnsupportedMethod;
    const char* cursor = apdu.constData() + 1;
    try {
        // 0x81, 0x82 and 0x84 announce a length in the next 1, 2 or 4 bytes; any other value is
        // taken as the length itself. 82 00 29 means 41 bytes.
        quint32 length = readU8(cursor, apdu);
        if (length == 0x81)
            length = readU8(cursor, apdu);
        else if (length == 0x82)
            length = readU16(cursor, apdu);
        else if (length == 0x84)
            length = readU32(cursor, apdu);
        // Must match exactly: a reply with bytes behind its end is refused just like a short one.
        if (length != quint32(apdu.constData() + apdu.size() - cursor))
            return InvalidSize;
        return parseElements(inForce, apdu, cursor);
    } catch (Error error) {
        return error;
    }
}

// Elements may come in any order, and each is stored as soon as it is read. After an error inForce
// may therefore hold part of the reply, and a reply without a result element leaves m_hasResult
// false.
Error Acse::parseElements(AssociationSettings& inForce, const QByteArray& apdu, const char*& cursor)
{
    // Both patterns begin with the element's length byte, so matching them checks the length as
    // well. The one byte that varies, the id, follows the pattern.
    static const QByteArray contextName = QByteArray::fromHex("090607608574050801");
    static const QByteArray mechanismName = QByteArray::fromHex("0207808907608574050802");
    const char* end = apdu.constData() + apdu.size();

    while (cursor < end) {
        const quint8 tag = readU8(cursor, apdu);
        QByteArray content;
        Error error = NoError;
        switch (tag) {
        case 0xA1: {
            if (end - cursor < contextName.size() + 1)
                return InvalidSize;
            const quint8 id = quint8(cursor[contextName.size()]);
            if (!matches(cursor, contextName) || (id != 1 && id != 2))
                return InvalidSecurityMechanism;
            cursor += contextName.size() + 1;
            // Id 1 is logical-name referencing, stored as 1; id 2 is short-name referencing,
            // stored as 0.
            inForce.logicalNames = id == 1 ? 1 : 0;
            break;
        }
        case 0xA2:
            if ((error = takeElement(cursor, apdu, content)) != NoError)
                return error;
            if (content.size() != 3 || !content.startsWith(QByteArray::fromHex("0201")))
                return InvalidTag;
            m_associationResult = quint8(content.at(2));
            m_hasResult = true;
            break;
        case 0xA3:
            if ((error = takeElement(cursor, apdu, content)) != NoError)
                return error;
            // Only the acse-service-user diagnostic is understood.
            if (content.size() != 5 || !content.startsWith(QByteArray::fromHex("A1030201")))
                return InvalidTag;
            m_sourceDiagnostic = quint8(content.at(4));
            m_hasSourceDiagnostic = true;
            break;
        case 0x88:
        case 0x89: {
            // After tag 0x88 the pattern spans two elements: the rest of this one (02 07 80), then
            // tag 0x89 with its length and name. With the mechanism byte that makes 12 bytes,
            // consumed in one step.
            if (end - cursor < mechanismName.size() + 1)
                return InvalidSize;
            if (!matches(cursor, mechanismName))
                return InvalidTag;
            const quint8 mechanism = quint8(cursor[mechanismName.size()]);
            if (mechanism >= 3 && mechanism <= 7)
                return UnsupportedAuthenticationMethod;
            cursor += mechanismName.size() + 1;
            inForce.mechanism = mechanism;
            break;
        }
        case 0xAA: {
            if ((error = takeElement(cursor, apdu, content)) != NoError)
                return error;
            if (content.isEmpty() || quint8(content.at(0)) != 0x80)
                return InvalidTag;
            // Reads from the copied content and not from the APDU, so the inner size cannot reach
            // into the next element.
            const char* inner = content.constData() + 1;
            const quint8 size = readU8(inner, content);
            inForce.serverChallenge = readBytes(inner, size, content);
            break;
        }
        case 0xBE:
            if ((error = takeElement(cursor, apdu, content)) != NoError)
                return error;
            if ((error = parseUserInformation(inForce, content)) != NoError)
                return error;
            break;
        case 0x80:
        case 0x8A:
        case 0x8B:
        case 0xA4:
        case 0xA5:
        case 0xA6:
        case 0xA7:
        case 0xA8:
        case 0xA9:
        case 0xAC:
            // These elements are stepped over and their content is dropped, but they must still be
            // well formed.
            if ((error = takeElement(cursor, apdu, content)) != NoError)
                return error;
            break;
        default:
            return InvalidTag;
        }
    }
    return NoError;
}

Error Acse::parseUserInformation(AssociationSettings& inForce, const QByteArray& content)
{
    const char* cursor = content.constData();
    if (readU8(cursor, content) != 0x04)
        return InvalidType;
    readU8(cursor, content); // the octet string's length; the element's own bounds the reads
    const quint8 choice = readU8(cursor, content);
    if (choice == 0x08) {
        // A nonzero byte says that an optional one-byte field follows; it is skipped to reach the
        // version.
        if (readU8(cursor, content) != 0)
            readU8(cursor, content);
        const quint8 version = readU8(cursor, content);
        if (readU16(cursor, content) != 0x5F1F)
            return InvalidTag;
        // Skips the block's length. The 32 bits read next are the unused-bits byte and the 24
        // conformance bits, so 00 00 7E 1F gives 0x7E1F.
        readU8(cursor, content);
        const quint32 conformance = readU32(cursor, content);
        const quint16 maxPduSize = readU16(cursor, content);
        // VAA name of logical-name referencing.
        if (readU16(cursor, content) != 0x0007)
            return InvalidTag;
        // Stored after the last check, so a malformed response leaves all three values as they
        // were. The line carries just the low byte of the version: 0x0105 held and 6 received give
        // 0x0106.
        inForce.dlmsVersion = quint16((inForce.dlmsVersion & 0xFF00) | version);
        inForce.conformance = int(conformance);
        inForce.maxPduSize = maxPduSize;
        return NoError;
    }
    if (choice == 0x0E) {
        // A service error from the meter is a well-formed answer, hence NoError; the caller learns
        // of it from the stored codes.
        m_confirmedServiceError = readU8(cursor, content);
        m_serviceError = readU8(cursor, content);
        m_serviceErrorDetail = readU8(cursor, content);
        return NoError;
    }
    return InvalidTag;
}

// Packs four codes into one number, one byte each: source diagnostic 13 and result 1 with no
// service error give 0x0D010000. The service error's detail is not included.
quint32 Acse::diagnostics() const
{
    return (quint32(m_sourceDiagnostic) << 24) | (quint32(m_associationResult) << 16)
           | (quint32(m_serviceError) << 8) | m_confirmedServiceError;
}

} // namespace DLMS
