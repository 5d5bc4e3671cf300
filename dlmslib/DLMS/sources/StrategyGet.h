#pragma once

#include "IStrategy.h"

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

private:
    Error parse(const QByteArray& apdu) override;
    Error parseBlock(const char*& cursor, const QByteArray& apdu);

    QByteArray m_blocks;
    quint32 m_blockNumber = 0;
};

} // namespace DLMS
