// The A-XDR decoder of data values, as a whole buffer and value after value
// the way a reply's list of results is read.

#include "AXDRConverter.h"
#include "FuzzSupport.h"

namespace {

// A value that was read and can be written again must read back to itself.
// Compared as bytes, which also holds for values with NaN inside.
void checkRoundTrip(const DLMS::Variant& value)
{
    bool encoded = true;
    const QByteArray first = *DLMS::AXDRConverter::encode(value, &encoded);
    if (!encoded)
        return;
    bool decoded = true;
    DLMS::AXDRConverter converter;
    const QSharedPointer<DLMS::Variant> again = DLMS::AXDRConverter::decode(first, &decoded, &converter);
    Fuzz::require(decoded, "decoding of an encoded value");
    bool reencoded = true;
    Fuzz::require(*DLMS::AXDRConverter::encode(*again, &reencoded) == first && reencoded,
                  "round trip");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::rawBytes(data, size);

    bool ok = true;
    DLMS::AXDRConverter converter;
    const QSharedPointer<DLMS::Variant> value = DLMS::AXDRConverter::decode(bytes, &ok, &converter);
    if (ok) {
        value->toString();
        checkRoundTrip(*value);
    }

    const char* cursor = bytes.constData();
    const char* const end = bytes.constData() + bytes.size();
    while (cursor < end) {
        const char* before = cursor;
        bool readOk = true;
        DLMS::AXDRConverter::decode(cursor, bytes, &readOk, &converter);
        Fuzz::require(cursor >= before && cursor <= end, "cursor inside the data");
        if (!readOk || cursor == before)
            break;
    }
    return 0;
}
