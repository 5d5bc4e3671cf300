// Saves pictures of the windows in every skin for people to look at; they are
// not compared by any test. Run through scripts/screenshots.sh.
//
// Usage: screenshots <output folder> [ru_RU]

#include "AppSettings.h"
#include "AwesomeTab.h"
#include "CoreThread.h"
#include "DialogAbout.h"
#include "DialogSettings.h"
#include "Designer.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "MainWindow.h"
#include "ResourcePaths.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "SimDefaultMeter.h"
#include "TestPaths.h"
#include "WidgetConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <functional>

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

bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The main window connected to a simulated meter in this process, as the
// README walk-through leaves it.
bool saveConnected(Dictionary::DictionaryControl& dictionaries, const QDir& output, const QString& prefix)
{
    SimMeter meter;
    SimDlmsServer server;
    attachDlmsServer(&meter, &server);
    if (!meter.listen()) {
        std::fprintf(stderr, "the simulated meter does not listen\n");
        return false;
    }
    // The meter of the simmeter program with the collection the README
    // installs: every page of the program shows.
    SimDefaultMeter::addObjects(server);
    QDir().mkpath(QStringLiteral("dictionaries"));
    const QString installed = QStringLiteral("dictionaries/simulated-meter.xml");
    if (!QFile::exists(installed)
        && !QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")), installed)) {
        std::fprintf(stderr, "cannot install the simulated meter's collection\n");
        return false;
    }
    dictionaries.loadCollections();

    auto* core = new DlmsApp::Core(&dictionaries);
    QThread* thread = CoreThread::start(core);
    bool ok = false;
    {
        MainWindow window(core);
        // The size a first start opens with.
        const MainWindowSettings defaults = AppSettings::defaultMainWindowSettings();
        window.resize(defaults.width, defaults.height);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"))->setCurrentIndex(1);
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
        page->findChild<QLineEdit*>(QStringLiteral("lineEditIpAddress"))->setText(QStringLiteral("127.0.0.1"));
        page->findChild<QLineEdit*>(QStringLiteral("lineEditIpPort"))->setText(QString::number(meter.port()));
        page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
        page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        if (waitFor([core] { return core->isReady(); })) {
            waitFor([] { return false; }, 300);
            ok = save(&window, output, prefix + QStringLiteral("connected-mainwindow"));
            ok &= save(page, output, prefix + QStringLiteral("connected-page"));
            // Each page the tree offers, as the engineer would open it.
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            int number = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                QTreeWidgetItem* item = *it;
                if (item->isHidden() || !(item->flags() & Qt::ItemIsSelectable))
                    continue;
                tree->setCurrentItem(item);
                waitFor([&window, item] { return window.currentPage() && window.currentPage()->title() == item->text(0); },
                        5000);
                waitFor([] { return false; }, 300);
                ok &= save(&window, output, prefix + QStringLiteral("connected-page-%1").arg(++number));
            }
        } else {
            std::fprintf(stderr, "the simulated meter did not become ready\n");
        }
        auto* close = page->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
        if (close->isEnabled())
            close->click();
        waitFor([core] { return !core->io(); }, 10000);
        CoreThread::stop(thread, core);
    }
    return ok;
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
    // Not connected, so the core needs no thread of its own here.
    Dictionary::DictionaryControl dictionaries;
    DlmsApp::Core core(&dictionaries);
    bool ok = true;
    for (const auto& skin : skins) {
        // The interface page offers the pink skin only while it is stored.
        AppSettings::instance()->interfaceSettings()->theme = skin.second;
        Designer::loadTheme(skin.second);
        Designer::loadStyleSheet();

        AppSettings::instance()->mainWindowSettings()->fullscreen = false;
        MainWindow window(&core);
        window.resize(1280, 800);
        window.show();
        ok &= save(&window, output, prefix + skin.first + QStringLiteral("-mainwindow"));

        DialogAbout about(&window);
        about.show();
        ok &= save(&about, output, prefix + skin.first + QStringLiteral("-about"));

        DialogSettings dialog(&window);
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
        for (int row = 0; list && row < list->count(); ++row) {
            list->setCurrentRow(row);
            ok &= save(&dialog, output, prefix + skin.first + QStringLiteral("-settings-%1").arg(row + 1));
        }
    }
    Designer::loadTheme(ResourcePaths::skinLight);
    Designer::loadStyleSheet();
    ok &= saveConnected(dictionaries, output, prefix + QStringLiteral("light-"));
    return ok ? 0 : 1;
}
