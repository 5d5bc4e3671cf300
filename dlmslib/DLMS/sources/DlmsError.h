#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

namespace DLMS {

// One result code space: the meter's data-access and action results, the
// library's own failures, and 0 for success. Thrown by value by the byte
// readers and element access.
enum Error : quint16 {
    NoError = 0,
    HardwareFault = 1,
    TemporaryFailure = 2,
    ReadWriteDenied = 3,
    ObjectUndefined = 4,
    ObjectClassInconsistent = 9,
    ObjectUnavailable = 11,
    TypeUnmatched = 12,
    ScopeOfAccessViolated = 13,
    DataBlockUnavailable = 14,
    LongGetAborted = 15,
    NoLongGetInProgress = 16,
    LongSetAborted = 17,
    NoLongSetInProgress = 18,
    DataBlockNumberInvalid = 19,
    BootloaderErrorsShift = 30,
    InvalidData = 128,
    InvalidSize = 130,
    InvalidTag = 131,
    InvalidParameter = 132,
    InvalidPassword = 133,
    InvalidVersion = 134,
    ApplicationContextNameNotSupported = 135,
    ProtocolVersionNotSupported = 136,
    InvalidAcseRequirements = 137,
    InvalidAuthenticationMechanismName = 138,
    InvalidAuthenticationFailure = 139,
    InvalidUserInformation = 140,
    InvalidSizePackageParametersRF = 141,
    InvalidIdParameterRF = 142,
    InvalidValueParameterRF = 143,
    OtherReason = 250,

    IncorrectPacketSize = 256,
    FirstByteNotFlag = 257,
    LastByteNotFlag = 258,
    InvalidAddressField = 259,
    InvalidHeaderChecksum = 260,
    InvalidFrameChecksum = 261,
    IncorrectPacketLength = 262,
    IncorrectFrameType = 263,
    HdlcSendFailed = 264,
    MethodNotSupportedByState = 265,
    ResponseTimeout = 266,
    IncorrectPacketType = 267,
    IncorrectPacketData = 268,
    UnknownFrameType = 269,
    InvalidPollFinalBit = 270,
    IncorrectReceiveCounter = 271,
    RetryNumberExceeded = 272,
    MemoryOutOfRange = 273,
    InvalidMethod = 274,
    InvalidType = 275,
    InvalidDirection = 276,
    InvalidSecurityMechanism = 277,
    HdlcNotOpen = 278,
    ConnectionNotOpen = 279,
    DlmsBusy = 280,
    UnsupportedType = 281,
    UnsupportedMethod = 282,
    UnsupportedAuthenticationMethod = 283,
    UnknownException = 284,
    NotEnoughMemory = 285,
    CancelCommand = 286,
    IncorrectEncryptionKey = 287,
    AssociationResultError = 288,
    WaitingForNextBlock = 289,
    InvalidBlock = 290,
    MethodReturnError = 291,
    StateNotSelected = 292,
    IncorrectMethod = 293,
};

using ErrorNames = QMap<quint16, const char*>;

// Name tables (texts are translation sources in the context "DLMS::Error").
extern const ErrorNames errorNames;
extern const ErrorNames longGetErrorNames;
extern const ErrorNames longActionErrorNames;
extern const ErrorNames accessErrorNames;

// Translated display text of a code; a code without a name gives its number.
QString errorString(Error code);

} // namespace DLMS

Q_DECLARE_METATYPE(DLMS::Error)
