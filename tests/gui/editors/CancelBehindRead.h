#pragma once

#include "Variant.h"

#include <memory>

class DlmsData;
class EditorMeter;
class WidgetQueComands;

// The engineer's "Cancel all", pressed while the meter handles another
// window's read: what waits in the queue behind that read is taken out
// unsent. Queue the read with readAhead() just before the requests to catch,
// with no event loop run in between: the meter, in the test's thread, can
// take the read only once they wait behind it.
class CancelBehindRead
{
public:
    explicit CancelBehindRead(EditorMeter& meter);
    ~CancelBehindRead();
    CancelBehindRead(const CancelBehindRead&) = delete;
    CancelBehindRead& operator=(const CancelBehindRead&) = delete;

    // False when the core did not take the read.
    bool readAhead();
    // The requests that waited in the queue when "Cancel all" was pressed;
    // -1 until then.
    int cancelled() const { return m_waiting; }

private:
    EditorMeter& m_meter;
    std::unique_ptr<WidgetQueComands> m_queue;
    std::unique_ptr<DlmsData> m_other;
    DLMS::Variant m_value;
    int m_waiting = -1;
};
