#pragma once

#include "IDlmsBaseObject.h"

#include <QVector>

// Proxy of a profile generic (class 7): the buffer, its columns (capture
// objects), the capture period, the sort method and object, the entry counts.
class DlmsProfileGeneric : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsProfileGeneric(const DlmsObject& object);
    DlmsProfileGeneric(const DlmsProfileGeneric& other);
    DlmsProfileGeneric& operator=(const DlmsProfileGeneric& other);

    const QVector<DLMS::Variant>& buffer() const { return m_buffer; }
    const QVector<DLMS::CaptureObject>& captureObjects() const { return m_captureObjects; }
    quint32 capturePeriod() const { return m_capturePeriod; }
    // The type the meter sent the period in; 0 until it was read.
    quint8 capturePeriodType() const { return m_capturePeriodType; }
    quint8 sortMethod() const { return m_sortMethod; }
    const DLMS::CaptureObject& sortObject() const { return m_sortObject; }
    quint32 entriesInUse() const { return m_entriesInUse; }
    quint32 profileEntries() const { return m_profileEntries; }
    // Entries in use and profile entries are attributes 7 and 8, or 6 and 7
    // when the description lists no attribute 8.
    int entriesInUseAttribute() const { return m_entriesInUseAttribute; }
    int profileEntriesAttribute() const { return m_profileEntriesAttribute; }

    // Selector 1 (range) or 2 (entry) with its parameters, or 0 for the whole buffer.
    bool readBuffer(const DLMS::Variant& accessParameters = DLMS::Variant(), quint8 selector = 0,
                    bool sync = false);
    bool readCaptureObjects(bool sync = false);
    bool readCapturePeriod(bool sync = false);
    bool readSortMethod(bool sync = false);
    bool readSortObject(bool sync = false);
    bool readEntriesInUse(bool sync = false);
    bool readProfileEntries(bool sync = false);

    bool writeCaptureObjects(const DLMS::Variant& captureObjects);
    bool writeCapturePeriod(quint32 seconds, bool sync = false);

    bool isBufferSelectorSupported(quint8 selector) const;

    bool reset();
    bool capture();

    // Element 2 is the attribute index (low byte of the field), element 3
    // the data index (high byte).
    static bool parseCaptureObject(const DLMS::Variant& value, DLMS::CaptureObject& captureObject,
                                   bool* ok = nullptr);
    // All or nothing: the output is replaced only when every element parsed.
    static bool parseCaptureObjects(const DLMS::Variant& value, QVector<DLMS::CaptureObject>& captureObjects,
                                    bool* ok = nullptr);

signals:
    void updateBuffer();
    void updateCaptureObject();
    void updateCapturePeriod();
    void updateSortMethod();
    void updateSortObject();
    void updateEntriesInUse();
    void updateProfileEntries();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // Stores a reply of the attribute; false (and nothing stored) when refused.
    bool store(int attr, const DLMS::Variant& data);
    bool readSyncInto(int attr, const DLMS::Variant& accessParameters = DLMS::Variant(), quint8 selector = 0);
    void copyMembers(const DlmsProfileGeneric& other);

    QVector<DLMS::Variant> m_buffer;
    QVector<DLMS::CaptureObject> m_captureObjects;
    quint32 m_capturePeriod = 0;
    quint8 m_capturePeriodType = 0;
    quint8 m_sortMethod = 1;
    DLMS::CaptureObject m_sortObject;
    quint32 m_entriesInUse = 0;
    quint32 m_profileEntries = 0;
    int m_entriesInUseAttribute = 7;
    int m_profileEntriesAttribute = 8;
};
