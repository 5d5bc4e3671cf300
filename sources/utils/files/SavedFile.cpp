#include "SavedFile.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cerrno>

namespace Utils {

bool replaceFile(const QString& path, const QByteArray& data, QIODevice::OpenMode mode, QString* error, bool* opened)
{
    QSaveFile file(path);
    errno = 0;
    const bool open = file.open(QIODevice::WriteOnly | mode);
    if (opened)
        *opened = open;
    // A failed flush of the device's buffer is not seen by commit().
    const bool written = open && file.write(data) == data.size() && file.flush() && file.commit();
    const int code = errno;
    if (written)
        return true;
    // A failed write leaves no cause of its own: the system's (a full disk)
    // is the one the engineer needs.
    // Qt's own text, as Qt translates it.
    static const char* const context = "QIODevice";
    static const char* const unknown = "Unknown error";
    QString cause = file.errorString();
    if (code != 0 && (cause.isEmpty() || cause == QCoreApplication::translate(context, unknown)))
        cause = qt_error_string(code);
    if (error)
        *error = cause;
    file.cancelWriting();
    return false;
}

} // namespace Utils
