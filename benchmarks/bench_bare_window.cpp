// A bare Qt widgets window with the program's menus and nothing else: what
// benchmarks/startup_cpu.py --against compares the program's start with.
// Runs until it is stopped.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Settings"));
    file->addAction(QStringLiteral("Device information"));
    window.menuBar()->addMenu(QStringLiteral("Dictionaries"))->addAction(QStringLiteral("Dictionary collection"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("User manual"));
    help->addAction(QStringLiteral("About program"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
