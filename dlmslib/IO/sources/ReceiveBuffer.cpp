#include "ReceiveBuffer.h"

#include <QTimer>

#include <QDebug>

namespace IO {

QList<QByteArray> ReceiveBuffer::append(const QByteArray& bytes, const FrameTest& test)
{
    m_bytes += bytes;
    QList<QByteArray> blocks;
    if (test) {
        while (!m_bytes.isEmpty()) {
            const int length = frameLength(test);
            if (length <= 0)
                break;
            blocks.append(take(length));
        }
    }
    while (m_bytes.size() >= MaxBlockBytes) {
        qWarning() << "received block cut at" << MaxBlockBytes << "bytes: the line never paused";
        blocks.append(take(MaxBlockBytes));
    }
    return blocks;
}

int ReceiveBuffer::frameLength(const FrameTest& test) const
{
    const int length = test(m_bytes);
    if (length >= 0 || m_lastDelivered.isEmpty())
        return length;
    // The last byte delivered may have closed one frame and opened this one.
    const int joined = test(m_lastDelivered + m_bytes);
    if (joined <= 0)
        return joined;
    return joined > 1 ? joined - 1 : -1;
}

QByteArray ReceiveBuffer::take(int length)
{
    const QByteArray block = m_bytes.left(length);
    m_bytes.remove(0, block.size());
    if (!block.isEmpty())
        m_lastDelivered = block.right(1);
    return block;
}

ReceiveBuffer::Rest ReceiveBuffer::rest(const FrameTest& test) const
{
    if (m_bytes.isEmpty())
        return Rest::None;
    return test && frameLength(test) == 0 ? Rest::Hold : Rest::Silence;
}

QByteArray ReceiveBuffer::takeAll()
{
    return take(m_bytes.size());
}

void ReceiveBuffer::waitForRest(const FrameTest& test, QTimer* silenceTimer, QTimer* holdTimer, int holdMs) const
{
    switch (rest(test)) {
    case Rest::None:
        silenceTimer->stop();
        holdTimer->stop();
        break;
    case Rest::Silence:
        silenceTimer->start(BlockSilenceMs);
        // With a link reading frames, bytes of a line that never pauses (the
        // rest of a frame on a slow line) still go up piece by piece: the
        // link sees its answer arrive and waits for its end.
        if (!test)
            holdTimer->stop();
        else if (!holdTimer->isActive())
            holdTimer->start(qMax(holdMs, BlockSilenceMs));
        break;
    case Rest::Hold:
        // The rest of a frame may come after a pause or in a later piece.
        silenceTimer->stop();
        if (!holdTimer->isActive())
            holdTimer->start(qMax(holdMs, BlockSilenceMs));
        break;
    }
}

} // namespace IO
