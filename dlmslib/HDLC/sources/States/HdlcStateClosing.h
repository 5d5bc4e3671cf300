/*
 * Link state that sends DISC, waits for the answer under one timer and then gives way to
 * StateNotOpen.
 */
#pragma once

#include "HdlcIState.h"

#include <QObject>

class QTimer;

namespace HDLC {

class StateClosing : public QObject, public IState
{
public:
    explicit StateClosing(Core* core);

    void setState() override;
    void receivingData(QSharedPointer<QByteArray> data) override;

private:
    void timeout();
    void finish(DLMS::Error error);

    QTimer* m_timer;
};

} // namespace HDLC
