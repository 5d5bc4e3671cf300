#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <QTranslator>

namespace {

// Locale name to translation file; the translator adds ".qm".
const QMap<QString, QString> languages = {
    {QStringLiteral("ru_RU"), QStringLiteral(":translator/QtLanguage_ru")},
    {QStringLiteral("en_EN"), QString()},
};

const QStringList themes = {ResourcePaths::skinDark, ResourcePaths::skinLight, ResourcePaths::skinPink};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    AppSettings* settings = AppSettings::instance();
    InterfaceSettings* interfaceSettings = settings->interfaceSettings();

    QTranslator translator;
    QString language = interfaceSettings->language;
    if (language == QLatin1String("system"))
        language = QLocale::system().name();
    // Without a translation the interface keeps its English texts.
    static_cast<void>(translator.load(languages.value(language)));
    app.installTranslator(&translator);

    if (!themes.contains(interfaceSettings->theme)) {
        interfaceSettings->theme = AppSettings::defaultInterfaceSettings().theme;
        settings->saveInterfaceSettings();
    }
    QApplication::setStyle(QStringLiteral("fusion"));
    Designer::loadTheme(interfaceSettings->theme);
    Designer::loadStyleSheet();

    QMainWindow window;
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
