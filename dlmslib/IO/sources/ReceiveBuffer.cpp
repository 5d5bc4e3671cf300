#include "ReceiveBuffer.h"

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

} // namespace IO
