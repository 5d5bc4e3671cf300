/*
 * Turns numeric error codes into readable text in the user's language. The tables hold
 * untranslated English source texts, and errorString looks a code up in the general one and
 * translates it at the moment of the call. The smaller tables give other wordings for codes the
 * general table also holds, and errorString does not consult them: code that knows which service
 * failed has to look there itself and fall back on errorString.
 */
#include "DlmsError.h"

#include <QCoreApplication>

namespace DLMS {

// QT_TRANSLATE_NOOP leaves the plain text in place and only marks it for Qt's translation tools,
// under the context "DLMS::Error" that errorString uses again. The English text is the lookup key
// of its translation, so rewording an entry here loses the translation until the translation files
// follow. Each code stands once; the order of the entries carries no meaning (250 comes before
// 30). Codes run past 255, so they do not fit in one byte.
const ErrorNames errorNames = {
    {0, ""},
    {1, QT_TRANSLATE_NOOP("DLMS::Error", "hardware fault")},
    {2, QT_TRANSLATE_NOOP("DLMS::Error", "temporary failure")},
    {3, QT_TRANSLATE_NOOP("DLMS::Error", "read/write denied")},
    {4, QT_TRANSLATE_NOOP("DLMS::Error", "object undefined")},
    {9, QT_TRANSLATE_NOOP("DLMS::Error", "object class inconsistent")},
    {11, QT_TRANSLATE_NOOP("DLMS::Error", "object unavailable")},
    {12, QT_TRANSLATE_NOOP("DLMS::Error", "type unmatched")},
    {13, QT_TRANSLATE_NOOP("DLMS::Error", "scope of access violated")},
    {14, QT_TRANSLATE_NOOP("DLMS::Error", "data block unavailable")},
    {15, QT_TRANSLATE_NOOP("DLMS::Error", "long ACTION/GET aborted")},
    {16, QT_TRANSLATE_NOOP("DLMS::Error", "no long ACTION/GET in progress")},
    {17, QT_TRANSLATE_NOOP("DLMS::Error", "long SET aborted")},
    {18, QT_TRANSLATE_NOOP("DLMS::Error", "no long SET in progress")},
    {19, QT_TRANSLATE_NOOP("DLMS::Error", "data block number invalid")},
    {250, QT_TRANSLATE_NOOP("DLMS::Error", "other reason")},
    {30, QT_TRANSLATE_NOOP("DLMS::Error", "bootloader errors shift")},
    {128, QT_TRANSLATE_NOOP("DLMS::Error", "invalid data")},
    {130, QT_TRANSLATE_NOOP("DLMS::Error", "invalid size")},
    {131, QT_TRANSLATE_NOOP("DLMS::Error", "invalid tag")},
    {132, QT_TRANSLATE_NOOP("DLMS::Error", "invalid parameter")},
    {133, QT_TRANSLATE_NOOP("DLMS::Error", "invalid password")},
    {134, QT_TRANSLATE_NOOP("DLMS::Error", "invalid version")},
    {135, QT_TRANSLATE_NOOP("DLMS::Error", "application context name not supported")},
    {136, QT_TRANSLATE_NOOP("DLMS::Error", "protocol version not supported")},
    {137, QT_TRANSLATE_NOOP("DLMS::Error", "invalid ACSE requirements")},
    {138, QT_TRANSLATE_NOOP("DLMS::Error", "invalid authentication mechanism name")},
    {139, QT_TRANSLATE_NOOP("DLMS::Error", "invalid authentication failure")},
    {140, QT_TRANSLATE_NOOP("DLMS::Error", "invalid user information")},
    {141, QT_TRANSLATE_NOOP("DLMS::Error", "invalid size package parameters RF")},
    {142, QT_TRANSLATE_NOOP("DLMS::Error", "invalid ID parameter RF")},
    {143, QT_TRANSLATE_NOOP("DLMS::Error", "invalid value parameter RF")},
    {256, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect packet size")},
    {257, QT_TRANSLATE_NOOP("DLMS::Error", "the first byte of the frame must be 0x7E")},
    {258, QT_TRANSLATE_NOOP("DLMS::Error", "the last byte of the frame must be 0x7E")},
    {259, QT_TRANSLATE_NOOP("DLMS::Error", "invalid address field")},
    {260, QT_TRANSLATE_NOOP("DLMS::Error", "invalid packet header checksum")},
    {261, QT_TRANSLATE_NOOP("DLMS::Error", "invalid packet checksum")},
    {262, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect packet length")},
    {263, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect frame type")},
    {265, QT_TRANSLATE_NOOP("DLMS::Error", "method is not supported by the current state")},
    {266, QT_TRANSLATE_NOOP("DLMS::Error", "response timeout expired")},
    {267, QT_TRANSLATE_NOOP("DLMS::Error", "an incorrect packet type was received")},
    {268, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect data in the package")},
    {269, QT_TRANSLATE_NOOP("DLMS::Error", "frame of unknown type received")},
    {270, QT_TRANSLATE_NOOP("DLMS::Error", "invalid bit P/F")},
    {271, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect counter of received frames")},
    {272, QT_TRANSLATE_NOOP("DLMS::Error", "retry number exceeded")},
    {273, QT_TRANSLATE_NOOP("DLMS::Error", "memory out of range")},
    {274, QT_TRANSLATE_NOOP("DLMS::Error", "invalid method")},
    {275, QT_TRANSLATE_NOOP("DLMS::Error", "invalid type")},
    {276, QT_TRANSLATE_NOOP("DLMS::Error", "invalid direction")},
    {277, QT_TRANSLATE_NOOP("DLMS::Error", "invalid security mechanism")},
    {278, QT_TRANSLATE_NOOP("DLMS::Error", "HDLC connection is not open")},
    {279, QT_TRANSLATE_NOOP("DLMS::Error", "connection not open")},
    {281, QT_TRANSLATE_NOOP("DLMS::Error", "unsupported type")},
    {282, QT_TRANSLATE_NOOP("DLMS::Error", "unsupported method")},
    {283, QT_TRANSLATE_NOOP("DLMS::Error", "unsupported authentication method")},
    {284, QT_TRANSLATE_NOOP("DLMS::Error", "unknown exception")},
    {285, QT_TRANSLATE_NOOP("DLMS::Error", "not enough memory")},
    {286, QT_TRANSLATE_NOOP("DLMS::Error", "cancel command")},
    {287, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect encryption key")},
    {288, QT_TRANSLATE_NOOP("DLMS::Error", "association result error")},
    {289, QT_TRANSLATE_NOOP("DLMS::Error", "waiting for next block")},
    {290, QT_TRANSLATE_NOOP("DLMS::Error", "invalid block")},
    {291, QT_TRANSLATE_NOOP("DLMS::Error", "method return error")},
    {292, QT_TRANSLATE_NOOP("DLMS::Error", "state not selected")},
    {293, QT_TRANSLATE_NOOP("DLMS::Error", "incorrect method")},
};

// Narrower wording for when the failed service is known to be GET: 15 reads "long GET aborted"
// here but "long ACTION/GET aborted" in errorNames. Codes not listed here have to come from the
// general table.
const ErrorNames longGetErrorNames = {
    {15, QT_TRANSLATE_NOOP("DLMS::Error", "long GET aborted")},
    {16, QT_TRANSLATE_NOOP("DLMS::Error", "no long GET in progress")},
};

// The same two codes as in longGetErrorNames, worded for ACTION, so the two tables cannot be
// merged into one keyed by code.
const ErrorNames longActionErrorNames = {
    {15, QT_TRANSLATE_NOOP("DLMS::Error", "long ACTION aborted")},
    {16, QT_TRANSLATE_NOOP("DLMS::Error", "no long ACTION in progress")},
};

// The triple "s" is kept: translations and stored reports match this text.
const ErrorNames accessErrorNames = {
    {141, QT_TRANSLATE_NOOP("DLMS::Error", "accesss blocked")},
    {142, QT_TRANSLATE_NOOP("DLMS::Error", "invalid value")},
};

// Codes that mean different things by context get the general meaning here: 141 gives the text
// about RF package parameters, not the "blocked" one of accessErrorNames.
QString errorString(Error code)
{
    // A code without an entry is shown as its decimal number rather than as nothing, so it can
    // still be reported: 278 gives "HDLC connection is not open", while 264, which has no entry,
    // gives "264".
    const auto it = errorNames.constFind(code);
    const QByteArray source = it != errorNames.constEnd()
        ? QByteArray(it.value())
        : QByteArray::number(static_cast<quint16>(code));
    // The context must match the one in the tables letter by letter, or no translation is found.
    // Where there is none, as for a bare number, translate returns the source text itself. Nothing
    // is cached, so a translator installed later takes effect from the next call on.
    return QCoreApplication::translate("DLMS::Error", source.constData());
}

} // namespace DLMS
