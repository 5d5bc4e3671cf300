/*
 * Collects test classes in a registry and runs them in turn, or just the one named as first
 * argument. Registration happens through static initialisers before main, and each test object is
 * made only when its turn comes and destroyed after it.
 */
#include "TestMain.h"

#include <QApplication>
#include <QTest>
#include <QVector>
#include <cstdio>
#include <memory>

namespace TestSupport {

namespace {
struct Entry {
    QString name;
    TestFactory factory;
};

QVector<Entry>& registry()
{
    // A function static exists from the first call on, whatever order the files' static
    // initialisers run in.
    static QVector<Entry> entries;
    return entries;
}
} // namespace

int registerTest(const char* name, TestFactory factory)
{
    registry().append({QString::fromLatin1(name), std::move(factory)});
    return registry().size();
}

} // namespace TestSupport

// Usage: <exe> [TestClass] [Qt Test arguments...]. Without a class every
// registered class runs.
int main(int argc, char* argv[])
{
    // Must come before QApplication, which picks its platform on construction; a value already set
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        only = args.at(1);
        args.removeAt(1);
    }

    // Every message of a failing test is shown, not only its first 2000.
    if (!args.contains(QStringLiteral("-maxwarnings")))
        args << QStringLiteral("-maxwarnings") << QStringLiteral("0");

    int failures = 0;
    bool found = false;
    for (const auto& entry : TestSupport::registry()) {
        if (!only.isEmpty() && entry.name != only)
            continue;
        found = true;
        std::unique_ptr<QObject> test(entry.factory());
        failures += QTest::qExec(test.get(), args);
    }
    if (!found) {
        std::fprintf(stderr, "No test class named %s\n", qPrintable(only));
        return 2;
    }
    // Folded into 1, since a status of 256 would reach a POSIX shell as 0.
    return failures == 0 ? 0 : 1;
}
