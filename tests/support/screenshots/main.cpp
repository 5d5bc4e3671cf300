// Saves pictures of the windows in every skin for people to look at; they are
// not compared by any test. Run through scripts/screenshots.sh.
//
// Usage: screenshots <output folder> [ru_RU]

#include "AppSettings.h"
#include "DialogSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool save(QWidget* widget, const QDir& folder, const QString& name)
{
    settle();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: screenshots <output folder> [ru_RU]\n");
        return 2;
    }
    const QDir output(QDir(arguments.at(1)).absolutePath());
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    const QString language = arguments.value(2, QStringLiteral("en_EN"));

    // A settings file of its own, never the user's.
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path()))
        return 1;

    QTranslator translator;
    if (language == QLatin1String("ru_RU") && !translator.load(QStringLiteral(":translator/QtLanguage_ru"))) {
        std::fprintf(stderr, "the Russian translation does not load\n");
        return 1;
    }
    app.installTranslator(&translator);
    QApplication::setStyle(QStringLiteral("fusion"));

    const QList<QPair<QString, QString>> skins = {
        {QStringLiteral("dark"), ResourcePaths::skinDark},
        {QStringLiteral("light"), ResourcePaths::skinLight},
        {QStringLiteral("pink"), ResourcePaths::skinPink},
    };
    const QString prefix = language.left(2) + QLatin1Char('-');
    bool ok = true;
    for (const auto& skin : skins) {
        // The interface page offers the pink skin only while it is stored.
        AppSettings::instance()->interfaceSettings()->theme = skin.second;
        Designer::loadTheme(skin.second);
        Designer::loadStyleSheet();

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Kalvio"));
        window.resize(1024, 768);
        window.show();
        ok &= save(&window, output, prefix + skin.first + QStringLiteral("-mainwindow"));

        DialogSettings dialog(&window);
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
        for (int row = 0; list && row < list->count(); ++row) {
            list->setCurrentRow(row);
            ok &= save(&dialog, output, prefix + skin.first + QStringLiteral("-settings-%1").arg(row + 1));
        }
    }
    return ok ? 0 : 1;
}
