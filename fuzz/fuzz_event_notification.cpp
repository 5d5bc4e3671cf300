// The reader of event-notification-requests pushed by the meter.

#include "FuzzSupport.h"
#include "states/DlmsEvent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

// Nothing is required of the outcome: a refused input is as good as a read one, and a run fails
// only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto apdu = QSharedPointer<QByteArray>::create(Fuzz::rawBytes(data, size));
    const auto event = QSharedPointer<DLMS::Event>::create();
    if (DLMS::EventNotification::receivingData(apdu, event) == DLMS::NoError) {
        // Formatting walks the decoded fields, so it runs only after a read without error; the
        // strings are dropped.
        event->logicalName.toString();
        event->value.toString();
    }
    return 0;
}
