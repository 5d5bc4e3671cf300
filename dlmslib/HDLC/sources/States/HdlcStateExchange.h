#pragma once

#include "HdlcFrame.h"
#include "HdlcIState.h"

#include <QList>
#include <QObject>

class QTimer;

namespace HDLC {

// One APDU out and its answer back, one I-frame outstanding at a time.
class StateExchange : public QObject, public IState
{
public:
    explicit StateExchange(Core* core);

    void setState() override;
    void receivingData(QSharedPointer<QByteArray> data) override;
    DLMS::Error cancel() override;

    // Answer segments with no data, not the last, an exchange takes in a
    // row; one more ends it with 272.
    static constexpr int MaxEmptySegments = 16;

private:
    void transiveFrame(int index);
    void handleTimeout();
    void readNotReadyElapsed();
    void ReadyReadCurrentFrame();
    void ReadyReadPreviousFrame();
    // A retry is counted against the repeat count; false when none is left
    // (the exchange has failed).
    bool countRetry();
    void poll(Counter nr, bool retry);
    void handleFrameI(const Frame& frame);
    void handleFrameRR(const Frame& frame);
    void handleFrameRNR(const Frame& frame);
    void transmit(QSharedPointer<QByteArray> bytes);
    void fail(DLMS::Error error);
    void complete();

    bool m_allSent = false;
    QByteArray m_reply;
    QTimer* m_readNotReadyTimer;
    QTimer* m_responseTimer;
    quint16 m_timeoutRetries = 0;
    quint16 m_pollRetries = 0;
    int m_emptySegments = 0;
    int m_nextSegment = 0;
    QList<Frame> m_segments;
    QSharedPointer<QByteArray> m_lastSent;
};

} // namespace HDLC
