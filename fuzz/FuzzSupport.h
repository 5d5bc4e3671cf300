#pragma once

// Shared by the fuzz targets: each calls quietQt() from LLVMFuzzerInitialize.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

#include <cstdint>
#include <cstdlib>

namespace Fuzz {

// The parsers log every malformed input; at millions of inputs that output
// would drown libFuzzer's own and slow the run down.
inline void quietQt()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            abort();
        }
    });
}

// No copy: libFuzzer's buffer is a heap block of exactly this size, so ASan
// sees a read of even one byte past the end, which a copy's terminating zero
// would hide.
inline QByteArray rawBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
}

// A property that must hold for every input; a violation is a finding like a crash.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "property violated: %s\n", what);
        abort();
    }
}

} // namespace Fuzz
