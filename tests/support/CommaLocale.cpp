/*
 * Gives the C library's number formatting a decimal comma for a test and puts the former
 * LC_NUMERIC back afterwards. The constructor first asks for an installed locale and, failing
 * that, has localedef build one in a temporary folder and loads it through LOCPATH. The build
 * result is a function static, so later objects reuse the folder, and a failed build is not tried
 * again. Failure shows only as an error text, which the destructor checks before restoring.
 */
#include "CommaLocale.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <memory>

namespace TestSupport {

namespace {

const char* const commaLocaleName = "ru_RU.UTF-8";

bool writesDecimalComma()
{
    const lconv* numbers = std::localeconv();
    return numbers && numbers->decimal_point && QByteArray(numbers->decimal_point) == ",";
}

// Sets the numeric locale by name, looking for it in the folder when one is
// given; true when it is set and writes a decimal comma.
bool setCommaNumbers(const QString& folder)
{
    // qgetenv gives an empty array for an unset variable and for an empty one; the flag below
    // keeps the two apart when restoring.
    const QByteArray before = qgetenv("LOCPATH");
    const bool had = qEnvironmentVariableIsSet("LOCPATH");
    if (!folder.isEmpty())
        qputenv("LOCPATH", QFile::encodeName(folder));
    const bool set = std::setlocale(LC_NUMERIC, commaLocaleName) != nullptr;
    // The locale's data is loaded now; the programs the test starts keep their own.
    if (had)
        qputenv("LOCPATH", before);
    else
        qunsetenv("LOCPATH");
    return set && writesDecimalComma();
}

struct MadeLocale {
    std::unique_ptr<QTemporaryDir> folder;
    QString error;
};

MadeLocale makeLocale()
{
    MadeLocale made;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        made.error = QStringLiteral("no localedef to make a decimal-comma locale (package libc-bin)");
        return made;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/ru_RU"))) {
        made.error = QStringLiteral("no locale sources for localedef (package locales)");
        return made;
    }
    made.folder = std::make_unique<QTemporaryDir>();
    if (!made.folder->isValid()) {
        made.error = QStringLiteral("no temporary folder for the locale");
        return made;
    }
    QProcess process;
    process.start(localedef, {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
                              QStringLiteral("UTF-8"), made.folder->filePath(QString::fromLatin1(commaLocaleName))});
    // False also when localedef never started; the limit is five minutes, 300000 ms.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        made.error = QStringLiteral("localedef failed: %1 %2")
                         .arg(process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()));
    return made;
}

} // namespace

CommaLocale::CommaLocale()
{
    // With a null name setlocale only asks, and its string may be overwritten by the next call,
    // hence the copy.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    m_previous = previous ? QByteArray(previous) : QByteArray("C");
    if (setCommaNumbers(QString()))
        return;
    static const MadeLocale made = makeLocale();
    if (!made.error.isEmpty())
        m_error = made.error;
    else if (!setCommaNumbers(made.folder->path()))
        m_error = QStringLiteral("the locale made does not write a decimal comma");
    // setCommaNumbers can fail after the locale was set, when it writes no comma, so the former
    // one is put back here.
    if (!m_error.isEmpty())
        std::setlocale(LC_NUMERIC, m_previous.constData());
}

CommaLocale::~CommaLocale()
{
    if (isValid())
        std::setlocale(LC_NUMERIC, m_previous.constData());
}

} // namespace TestSupport
