// The JSON reader of data values, from the text as a file or the clipboard
// would hold it.

#include "FuzzSupport.h"
#include "JsonConverter.h"

#include <QJsonDocument>

// The leak checker comes with the address sanitizer; a build with the
// undefined-behaviour sanitizer alone has none to pause.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KALVIO_FUZZ_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

void pauseLeakCheck()
{
#ifdef KALVIO_FUZZ_LEAK_CHECK
    __lsan_disable();
#endif
}

void resumeLeakCheck()
{
#ifdef KALVIO_FUZZ_LEAK_CHECK
    __lsan_enable();
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt's own parser leaks the value of a key that comes twice; only what
    // it allocates is left out of the leak check, the converter's is not.
    pauseLeakCheck();
    const QJsonDocument document = QJsonDocument::fromJson(Fuzz::rawBytes(data, size));
    resumeLeakCheck();
    if (!document.isObject())
        return 0;

    bool ok = true;
    DLMS::JsonConverter converter;
    const QSharedPointer<DLMS::Variant> value = converter.jsonToVariant(document.object(), &ok);
    if (!ok)
        return 0;
    value->toString();

    // A value that was read and can be written again must read back to itself.
    bool written = false;
    const QSharedPointer<QJsonObject> json = converter.variantToJson(*value, &written);
    if (!written)
        return 0;
    bool reread = true;
    const QSharedPointer<DLMS::Variant> again = converter.jsonToVariant(*json, &reread);
    Fuzz::require(reread, "reading of a written value");
    Fuzz::require(*again == *value, "round trip");
    return 0;
}
