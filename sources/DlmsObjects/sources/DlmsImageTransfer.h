#pragma once

#include "IDlmsBaseObject.h"

#include <QBitArray>
#include <QList>

// Proxy of an image transfer object (class 18): a firmware image sent block
// by block, verified and activated.
class DlmsImageTransfer : public IDlmsBaseObject
{
    Q_OBJECT
public:
    struct ActivateInfo {
        quint32 size = 0;
        QByteArray identification;
        QByteArray signature;
        bool operator==(const ActivateInfo& o) const
        {
            return size == o.size && identification == o.identification && signature == o.signature;
        }
    };
    // Parameter of method 1.
    struct InitiateRecord {
        QByteArray identifier;
        quint32 size = 0;
    };
    // Parameter of method 2.
    struct ImageBlock {
        quint32 number = 0;
        QByteArray data;
    };

    explicit DlmsImageTransfer(const DlmsObject& object);
    DlmsImageTransfer(const DlmsImageTransfer& other);
    DlmsImageTransfer& operator=(const DlmsImageTransfer& other);

    quint32 blockSize() const { return m_blockSize; }
    const QBitArray& blocksStatus() const { return m_blocksStatus; }
    quint32 firstNotTransferredBlockNumber() const { return m_firstNotTransferredBlockNumber; }
    bool enabled() const { return m_enabled; }
    quint8 status() const { return m_status; }
    const QList<ActivateInfo>& activateInfo() const { return m_activateInfo; }

    bool readBlockSize();
    bool readBlocksStatus();
    bool readFirstNotTransferredBlockNumber();
    bool readEnabled();
    bool readStatus();
    bool readActivateInfo();

    // Synchronous reads: on a failed read or a reply of the wrong type ok
    // becomes false and the member stays as it was, without an update.
    quint32 readBlockSize(bool* ok);
    const QBitArray& readBlocksStatus(bool* ok);
    quint32 readFirstNotTransferredBlockNumber(bool* ok);
    bool readEnabled(bool* ok);
    quint8 readStatus(bool* ok);
    const QList<ActivateInfo>& readActivateInfo(bool* ok);

    // async true queues the ACTION; false waits and is true only on success.
    bool imageTransferInitiate(const InitiateRecord& record, bool async);
    bool imageBlockTransfer(const ImageBlock& block, bool async);
    bool imageVerify(qint8 parameter, bool async);
    bool imageActivate(qint8 parameter, bool async);

    bool parseImageActivateInfo(const DLMS::Variant& data, QList<ActivateInfo>& list, bool* ok) const;

signals:
    void updateBlockSize();
    void updateBlocksStatus();
    void updateFirstNotTransferredBlockNumber();
    void updateEnabled();
    void updateStatus();
    void updateActivateInfo();
    void onActivationSuccess();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;
    void onExecuteSuccess(ushort method) override;

private:
    // Stores a whole reply and emits the update; false (with the warning)
    // when the reply has the wrong form.
    bool store(ushort attr, const DLMS::Variant& data);
    bool readInto(ushort attr, bool* ok);

    quint32 m_blockSize = 0;
    QBitArray m_blocksStatus;
    quint32 m_firstNotTransferredBlockNumber = 0;
    bool m_enabled = false;
    quint8 m_status = 0;
    QList<ActivateInfo> m_activateInfo;
};
