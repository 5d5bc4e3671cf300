#pragma once

#include "IStrategy.h"

#include <atomic>

namespace DLMS {

// GET of one attribute, with or without selective access; joins the blocks
// of a long reply.
class StrategyGet : public IStrategy
{
    Q_OBJECT
public:
    explicit StrategyGet(IState* owner) : IStrategy(owner) {}

    Error request(const Obis& logicalName, quint8 index, quint16 classId, const Variant& parameter,
                  quint8 selector) override;

    // Ceiling of the data joined from the blocks of one reply; beyond it the
    // GET fails with 285. Shared by all GETs; 0 restores the default.
    static constexpr int DefaultMaxJoinedSize = 16 * 1024 * 1024;
    static void setMaxJoinedSize(int bytes);
    static int maxJoinedSize() { return s_maxJoinedSize; }
    // Blocks with no data, not the last, a GET takes in a row; one more
    // ends it with 290: a meter that sends only these never ends otherwise.
    static constexpr int MaxEmptyBlocks = 16;

private:
    quint8 responseTag() const override { return 0xC4; }
    Error parse(const QByteArray& apdu) override;
    Error parseBlock(const char*& cursor, const QByteArray& apdu);

    QByteArray m_blocks;
    quint32 m_blockNumber = 0;
    int m_emptyBlocks = 0;
    static std::atomic<int> s_maxJoinedSize;
};

} // namespace DLMS
