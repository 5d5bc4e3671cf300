#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QTimer;

namespace IO {

// Given the bytes collected, the length of the complete frame at their front;
// 0 while they may still become one; -1 when they begin none.
using FrameTest = std::function<int(const QByteArray& collected)>;

// The bytes of the block being collected by a transport. Whole frames (by
// the link's test) leave at once; anything else waits for the line's silence;
// a frame that has begun is held for the link's hold time.
class ReceiveBuffer
{
public:
    // A peer that streams without pausing gets its bytes cut at this size.
    static constexpr int MaxBlockBytes = 64 * 1024;

    enum class Rest {
        None,    // nothing left
        Silence, // ended by the silence interval
        Hold,    // a started frame: wait up to the hold time
    };

    // Appends received bytes; returns the blocks that are complete now.
    QList<QByteArray> append(const QByteArray& bytes, const FrameTest& test);
    Rest rest(const FrameTest& test) const;
    // Sets the transport's two timers for what is left: the silence that ends
    // a block, or the hold for the rest of a started frame.
    void waitForRest(const FrameTest& test, QTimer* silenceTimer, QTimer* holdTimer, int holdMs) const;
    // A block that is not a frame ends after this much silence on the line.
    static constexpr int BlockSilenceMs = 50;
    QByteArray takeAll();
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    // The test's answer for the bytes collected, seen behind the last byte
    // delivered when they begin no frame on their own: a framing may let one
    // byte close a frame and open the next.
    int frameLength(const FrameTest& test) const;
    QByteArray take(int length);

    QByteArray m_bytes;
    QByteArray m_lastDelivered;
};

} // namespace IO
