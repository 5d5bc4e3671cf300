// The parser of the association response (AARE).

#include "Acse.h"
#include "FuzzSupport.h"

// Parses the same bytes once under each of the three presets, giving every pass a new Acse and its
// own settings copy, so nothing carries over between passes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray apdu = Fuzz::rawBytes(data, size);
    for (const DLMS::AssociationSettings& preset :
         {DLMS::publicClientSettings, DLMS::readerSettings, DLMS::configuratorSettings}) {
        DLMS::Acse acse;
        DLMS::AssociationSettings inForce = preset;
        acse.parseAare(inForce, apdu);
    }
    return 0;
}
