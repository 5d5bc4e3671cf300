#pragma once

#include "IStrategy.h"

namespace DLMS {

// SET of one attribute; a value too large for the meter's PDU size goes in
// blocks, each sent once the meter has acknowledged the one before.
class StrategySet : public IStrategy
{
    Q_OBJECT
public:
    explicit StrategySet(IState* owner) : IStrategy(owner) {}

    Error request(const Obis& logicalName, quint8 index, quint16 classId, const Variant& parameter,
                  quint8 selector) override;

    // Header bytes of the first and of every following block request, with
    // a three-byte length form.
    static constexpr int FirstBlockOverhead = 21;
    static constexpr int NextBlockOverhead = 11;

private:
    quint8 responseTag() const override { return 0xC5; }
    Error parse(const QByteArray& apdu) override;
    int blockCount() const;
    QByteArray nextBlock();
    bool allSent() const;

    quint32 m_blockNumber = 0;
    QSharedPointer<QByteArray> m_encoded;
    int m_pduSize = 0;
    int m_sent = 0;
};

} // namespace DLMS
