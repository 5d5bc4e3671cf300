// Another copy of the program on the settings of the working directory: it
// loads them as a start of the program does, changes the fields it is given
// and saves their groups.
// "settingswriter CHANGE..." with CHANGE "Group/key=value" (a list's items
// split at '|') or "Group/key+=value" (the value goes to the front of a list,
// as the connection page puts an address or an accepted password there).
// "--wait" first: once loaded (the password histories read), it prints
// "loaded" and makes its changes only when a line comes on its input.
// Exit code 0 once saved, 1 for a change it cannot make.
#include "AppSettings.h"
#include "RecordFields.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool wait = !args.isEmpty() && args.first() == QLatin1String("--wait");
    if (wait)
        args.removeFirst();

    AppSettings* settings = AppSettings::instance();
    settings->accessSettings();
    if (wait) {
        std::fputs("loaded\n", stdout);
        std::fflush(stdout);
        QTextStream(stdin).readLine();
    }

    QStringList groups;
    for (const QString& change : qAsConst(args)) {
        const int equals = change.indexOf(QLatin1Char('='));
        if (equals < 1)
            return 1;
        const bool front = change.at(equals - 1) == QLatin1Char('+');
        const QString key = change.left(front ? equals - 1 : equals);
        const QString text = change.mid(equals + 1);
        QVariant value;
        if (front) {
            QStringList list = RecordFields::of(settings).value(key).toStringList();
            list.prepend(text);
            list.removeDuplicates();
            value = list;
        } else {
            value = RecordFields::typed(key, text);
        }
        if (!value.isValid() || !RecordFields::assign(settings, key, value))
            return 1;
        const QString group = key.section(QLatin1Char('/'), 0, 0);
        if (!groups.contains(group))
            groups.append(group);
    }
    for (const QString& group : qAsConst(groups)) {
        if (!RecordFields::save(settings, group))
            return 1;
    }
    return 0;
}
