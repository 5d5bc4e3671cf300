#include "AppSettings.h"
#include "CoreThread.h"
#include "Designer.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "DlmsError.h"
#include "MainWindow.h"
#include "MessageHandler.h"
#include "QtTranslation.h"
#include "ResourcePaths.h"

#include <QApplication>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QThread>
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
    qInstallMessageHandler(messageHandler);

    AppSettings* settings = AppSettings::instance();
    InterfaceSettings* interfaceSettings = settings->interfaceSettings();

    QTranslator translator;
    QTranslator qtTranslator;
    QString language = interfaceSettings->language;
    if (language == QLatin1String("system"))
        language = QLocale::system().name();
    // Without a translation the interface keeps its English texts.
    static_cast<void>(translator.load(languages.value(language)));
    app.installTranslator(&translator);
    // Qt's own texts (the buttons of a question, the file dialog) in the same
    // language, from Qt's catalogue; missing, they stay English.
    if (!languages.value(language).isEmpty() && Utils::loadQtTranslation(qtTranslator, language))
        app.installTranslator(&qtTranslator);

    if (!themes.contains(interfaceSettings->theme)) {
        interfaceSettings->theme = AppSettings::defaultInterfaceSettings().theme;
        settings->saveInterfaceSettings();
    }
    QApplication::setStyle(QStringLiteral("fusion"));
    Designer::loadTheme(interfaceSettings->theme);
    Designer::loadStyleSheet();

    qRegisterMetaType<DLMS::Error>("DLMS::Error");

    // The control, the core and its thread are never destroyed: the control
    // would write every dictionary back at exit.
    auto* dictionaries = new Dictionary::DictionaryControl;
    // The files are read when first needed (a meter identified, the
    // collections opened), not before the window shows.
    dictionaries->loadCollectionsWhenNeeded();
    auto* core = new DlmsApp::Core(dictionaries);
    QThread* coreThread = CoreThread::start(core);

    int exitCode = 0;
    {
        MainWindow window(core);
        window.show();
        exitCode = QApplication::exec();
        // Before the window goes: nothing of the core may wait for it after this.
        CoreThread::stop(coreThread, core);
    }
    return exitCode;
}
