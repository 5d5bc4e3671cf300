#pragma once

#include "IStrategy.h"

namespace DLMS {

// ACTION on one method; the request always goes in one APDU.
class StrategyAction : public IStrategy
{
    Q_OBJECT
public:
    explicit StrategyAction(IState* owner) : IStrategy(owner) {}

    Error request(const Obis& logicalName, quint8 index, quint16 classId, const Variant& parameter,
                  quint8 selector) override;

private:
    quint8 responseTag() const override { return 0xC7; }
    Error parse(const QByteArray& apdu) override;
};

} // namespace DLMS
