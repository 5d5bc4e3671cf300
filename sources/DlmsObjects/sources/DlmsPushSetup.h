#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

// Proxy of a push setup (class 40). The object's version chooses the layouts:
// version 0 has push object definitions of 4 elements and a repetition delay
// of one number, later versions definitions of 6 and a delay of three.
//
// Octet-strings kept as text (dates of a restriction, system titles, key
// data, the destination) use a lossless form: printable ASCII stays as it
// is, a backslash is doubled and any other byte is written \xHH; a character
// outside ASCII in an edited text stands for its UTF-8 bytes.
class DlmsPushSetup : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct RestrictionByDate {
        QString fromDate;
        QString toDate;
        bool operator==(const RestrictionByDate& o) const { return fromDate == o.fromDate && toDate == o.toDate; }
        bool operator!=(const RestrictionByDate& o) const { return !(*this == o); }
    };
    struct RestrictionByEntry {
        quint32 fromEntry = 0;
        quint32 toEntry = 0;
        bool operator==(const RestrictionByEntry& o) const { return fromEntry == o.fromEntry && toEntry == o.toEntry; }
        bool operator!=(const RestrictionByEntry& o) const { return !(*this == o); }
    };
    struct RestrictionElement {
        quint8 restrictionType = 0; // 0 none, 1 by date, 2 by entry
        RestrictionByDate byDate;
        RestrictionByEntry byEntry;
        bool operator==(const RestrictionElement& o) const
        {
            return restrictionType == o.restrictionType && byDate == o.byDate && byEntry == o.byEntry;
        }
        bool operator!=(const RestrictionElement& o) const { return !(*this == o); }
    };
    struct CaptureObjectDefinition {
        quint16 classId = 0;
        QString logicalName;
        qint8 attributeIndex = 0;
        quint16 dataIndex = 0;
        bool operator==(const CaptureObjectDefinition& o) const
        {
            return classId == o.classId && logicalName == o.logicalName && attributeIndex == o.attributeIndex
                && dataIndex == o.dataIndex;
        }
        bool operator!=(const CaptureObjectDefinition& o) const { return !(*this == o); }
    };
    struct ObjectDefinition {
        quint16 classId = 0;
        QString logicalName;
        qint8 attributeIndex = 0;
        quint16 dataIndex = 0;
        RestrictionElement restriction;
        QVector<CaptureObjectDefinition> columns;
        bool operator==(const ObjectDefinition& o) const
        {
            return classId == o.classId && logicalName == o.logicalName && attributeIndex == o.attributeIndex
                && dataIndex == o.dataIndex && restriction == o.restriction && columns == o.columns;
        }
        bool operator!=(const ObjectDefinition& o) const { return !(*this == o); }
    };
    struct SendDestinationAndMethod {
        quint8 transportService = 0;
        QString destination;
        quint8 message = 0;
    };
    struct WindowElement {
        DLMS::DateTime startTime;
        DLMS::DateTime endTime;
    };
    struct RepetitionDelay {
        quint16 minimum = 0;
        quint16 exponent = 0;
        quint16 maximum = 0;
        bool structured = false; // the last value read was the three-number form
    };
    struct WrappedKeyInfoOptions {
        quint8 kekId = 0;
        QString keyCipheredData;
    };
    struct AgreedKeyInfoOptions {
        QString keyParameters;
        QString keyCipheredData;
    };
    struct KeyInfoElement {
        quint8 keyInfoType = 0; // 0 identified, 1 wrapped, 2 agreed
        quint8 identifiedKeyId = 0;
        WrappedKeyInfoOptions wrappedOptions;
        AgreedKeyInfoOptions agreedOptions;
    };
    struct ProtectionOptions {
        QString transactionId;
        QString originatorSystemTitle;
        QString recipientSystemTitle;
        QString otherInformation;
        KeyInfoElement keyInfo;
    };
    struct ProtectionParametersElement {
        quint8 protectionType = 0;
        ProtectionOptions protectionOptions;
    };
    struct ConfirmationParameters {
        DLMS::DateTime confirmationStartDate;
        quint32 confirmationInterval = 0;
    };

    explicit DlmsPushSetup(const DlmsObject& object);
    DlmsPushSetup(const DlmsPushSetup& other);
    DlmsPushSetup& operator=(const DlmsPushSetup& other);

    const QList<ObjectDefinition>& pushObjectList() const { return m_pushObjectList; }
    const SendDestinationAndMethod& sendDestinationAndMethod() const { return m_sendDestinationAndMethod; }
    const QList<WindowElement>& communicationWindow() const { return m_communicationWindow; }
    quint16 randomisationStartInterval() const { return m_randomisationStartInterval; }
    quint8 numberOfRetries() const { return m_numberOfRetries; }
    const RepetitionDelay& repetitionDelay() const { return m_repetitionDelay; }
    const QString& portReference() const { return m_portReference; }
    quint8 pushClientSap() const { return m_pushClientSap; }
    const QList<ProtectionParametersElement>& pushProtectionParameters() const { return m_pushProtectionParameters; }
    quint8 pushOperationMethod() const { return m_pushOperationMethod; }
    const ConfirmationParameters& confirmationParameters() const { return m_confirmationParameters; }
    const DLMS::DateTime& lastConfirmationDateTime() const { return m_lastConfirmationDateTime; }

    // sync false queues the GET; true reads, stores and emits the update,
    // true only when the GET succeeded and the value was taken.
    bool readPushObjectList(bool sync);
    bool readSendDestinationAndMethod(bool sync);
    bool readCommunicationWindow(bool sync);
    bool readRandomisationStartInterval(bool sync);
    bool readNumberOfRetries(bool sync);
    bool readRepetitionDelay(bool sync);
    bool readPortReference(bool sync);
    bool readPushClientSap(bool sync);
    bool readPushProtectionParameters(bool sync);
    bool readPushOperationMethod(bool sync);
    bool readConfirmationParameters(bool sync);
    bool readLastConfirmationDateTime(bool sync);

    // A logical name that is not six numbers 0-255, or a text whose escapes
    // are broken, makes the write refuse: false, nothing sent.
    bool writePushObjectList(const QList<ObjectDefinition>& list, bool sync);
    bool writeSendDestinationAndMethod(const SendDestinationAndMethod& value, bool sync);
    bool writeCommunicationWindow(const QList<WindowElement>& list, bool sync);
    bool writeRandomisationStartInterval(quint16 value, bool sync);
    bool writeNumberOfRetries(quint8 value, bool sync);
    bool writeRepetitionDelay(quint16 minimum, bool sync);
    bool writeRepetitionDelay(const RepetitionDelay& value, bool sync);
    bool writePortReference(const QString& logicalName, bool sync);
    bool writePushClientSap(qint8 value, bool sync);
    bool writePushProtectionParameters(const QList<ProtectionParametersElement>& list, bool sync);
    bool writePushOperationMethod(quint8 value, bool sync);
    bool writeConfirmationParameters(const ConfirmationParameters& value, bool sync);
    bool writeLastConfirmationDateTime(const DLMS::DateTime& value, bool sync);

    // The number read in the place of attribute 5, 6, 7 or 9 (with an
    // `element`, that one of the repetition delay's three), null before a read.
    DLMS::Variant numberRead(ushort attr, int element = -1) const;
    // Its type; 0 when nothing was read.
    quint8 typeRead(ushort attr, int element = -1) const;
    // The number as its write sends it, in the type read there: null when
    // that type cannot hold it, and the write then sends nothing.
    DLMS::Variant asRead(ushort attr, const DLMS::Variant& value, int element = -1) const;

    bool push(bool sync);
    bool reset(bool sync);

    // The lossless text of an octet-string and back (ok false on a broken escape).
    static QString octetsToText(const QByteArray& bytes);
    static QByteArray textToOctets(const QString& text, bool* ok);
    // Six dot-separated numbers 0-255 into the 6 bytes; ok false otherwise.
    static QByteArray logicalNameBytes(const QString& text, bool* ok);

    // The DLMS values the writes send; false when a text cannot be sent.
    bool encodePushObjectList(const QList<ObjectDefinition>& list, DLMS::Variant* out) const;
    static bool encodeProtectionParameters(const QList<ProtectionParametersElement>& list, DLMS::Variant* out);

signals:
    void updatePushObjectList();
    void updateSendDestinationAndMethod();
    void updateCommunicationWindow();
    void updateRandomisationStartInterval();
    void updatePushClientSap();
    void updateNumberOfRetries();
    void updateRepetitionDelay();
    void updatePortReference();
    void updatePushProtectionParameters();
    void updatePushOperationMethod();
    void updateConfirmationParameters();
    void updateLastConfirmationDateTime();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    bool isVersion0() const;
    // Parses a whole reply into the member and emits the update; on failure
    // logs the warning (the synchronous form's words when sync) and keeps
    // the member.
    bool store(ushort attr, const DLMS::Variant& data, bool sync);
    bool readAttribute(ushort attr, bool sync);

    QList<ObjectDefinition> m_pushObjectList;
    SendDestinationAndMethod m_sendDestinationAndMethod;
    QList<WindowElement> m_communicationWindow;
    quint16 m_randomisationStartInterval = 0;
    quint8 m_numberOfRetries = 0;
    RepetitionDelay m_repetitionDelay;
    QString m_portReference;
    quint8 m_pushClientSap = 0;
    QList<ProtectionParametersElement> m_pushProtectionParameters;
    quint8 m_pushOperationMethod = 0;
    ConfirmationParameters m_confirmationParameters;
    DLMS::DateTime m_lastConfirmationDateTime;
    // The numbers as read (attributes 5, 6, 7 and 9): an edit goes back in
    // their types, the elements of the repetition delay each in its own.
    QHash<ushort, DLMS::Variant> m_numbersRead;
    bool writeNumberAsRead(ushort attr, const DLMS::Variant& value, bool sync);
};
