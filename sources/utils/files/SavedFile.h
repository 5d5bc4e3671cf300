#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace Utils {

// Replaces the file with the bytes, whole, or leaves the file already under
// that name as it was and gives the cause (and whether the new file could be
// opened at all).
bool replaceFile(const QString& path, const QByteArray& data, QIODevice::OpenMode mode, QString* error,
                 bool* opened = nullptr);

} // namespace Utils
