#include "QtTranslation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Utils {

bool loadQtTranslation(QTranslator& translator, const QString& language)
{
    // Only the widgets' module: the others' texts never show.
    return translator.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

} // namespace Utils
