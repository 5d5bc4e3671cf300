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
            const int length = test(m_bytes);
            if (length <= 0)
                break;
            blocks.append(m_bytes.left(length));
            m_bytes.remove(0, length);
        }
    }
    while (m_bytes.size() >= MaxBlockBytes) {
        qWarning() << "received block cut at" << MaxBlockBytes << "bytes: the line never paused";
        blocks.append(m_bytes.left(MaxBlockBytes));
        m_bytes.remove(0, MaxBlockBytes);
    }
    return blocks;
}

ReceiveBuffer::Rest ReceiveBuffer::rest(const FrameTest& test) const
{
    if (m_bytes.isEmpty())
        return Rest::None;
    return test && test(m_bytes) == 0 ? Rest::Hold : Rest::Silence;
}

QByteArray ReceiveBuffer::takeAll()
{
    QByteArray bytes;
    bytes.swap(m_bytes);
    return bytes;
}

void ReceiveBuffer::waitForRest(const FrameTest& test, QTimer* silenceTimer, QTimer* holdTimer, int holdMs) const
{
    switch (rest(test)) {
    case Rest::None:
        silenceTimer->stop();
        holdTimer->stop();
        break;
    case Rest::Silence:
        holdTimer->stop();
        silenceTimer->start(BlockSilenceMs);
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
