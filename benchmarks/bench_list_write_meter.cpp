// A special days table of 255 entries written to the simulated meter over TCP
// loopback, its first entry removed, the application core in its worker
// thread: the wall time from the Write to the meter's answer, the way the
// engineer waits on it. The wait runs the event loop, which wakes as each
// reply arrives, and never sleeps. Prints the minimum, median and maximum of
// the rounds.
//
//   bench_list_write_meter [--rounds N]
#include "DlmsObject.h"
#include "IDlmsBaseObject.h"
#include "MeterConnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Entries = 255;
const DLMS::Obis tableName(QByteArray::fromHex("00000B0000FF")); // 0.0.11.0.0.255

int fail(const char* what)
{
    std::fprintf(stderr, "bench_list_write_meter: %s\n", what);
    return 1;
}

// The meter's entry: index long-unsigned, date under its tag, day id
// long-unsigned; the class's: date as an octet-string, day id unsigned.
DLMS::Variant day(int index, bool asMeter)
{
    const QByteArray date = QByteArray::fromHex("FFFF") + QByteArray(1, char(1 + index % 12))
                            + QByteArray(1, char(1 + index % 28)) + QByteArray::fromHex("FF");
    QVector<DLMS::Variant> fields{DLMS::Variant(quint16(index))};
    if (asMeter)
        fields << DLMS::Variant::raw(DLMS::DateType, date) << DLMS::Variant(quint16(1 + index % 4));
    else
        fields << DLMS::Variant(date) << DLMS::Variant(quint8(1 + index % 4));
    return DLMS::Variant(fields, true);
}

DLMS::Variant table(int from, bool asMeter)
{
    QVector<DLMS::Variant> rows;
    for (int i = from; i < Entries; ++i)
        rows << day(i, asMeter);
    return DLMS::Variant(rows);
}

Dictionary::Object description()
{
    QMap<quint16, Dictionary::Attribute> attributes;
    for (quint16 number : {1, 2}) {
        Dictionary::Attribute attribute;
        attribute.number = number;
        attribute.access = number == 1 ? 1 : 3;
        attributes.insert(number, attribute);
    }
    return Dictionary::Object(tableName, 11, 0, attributes, {});
}

// Runs the event loop until the condition holds, looked at whenever the
// proxy signals; false when it does not hold within the time.
bool waitOn(IDlmsBaseObject& proxy, const std::function<bool()>& condition, int ms = 20000)
{
    if (condition())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (condition())
            loop.quit();
    };
    for (const auto signal : {&IDlmsBaseObject::readSuccess, &IDlmsBaseObject::writeSuccess})
        QObject::connect(&proxy, signal, &loop, check);
    QObject::connect(&proxy, &IDlmsBaseObject::readinessChange, &loop, check);
    // A refusal or a failure ends the wait at once.
    for (const auto signal : {&IDlmsBaseObject::readFail, &IDlmsBaseObject::writeFail})
        QObject::connect(&proxy, signal, &loop, &QEventLoop::quit);
    for (const auto signal : {&IDlmsBaseObject::readException, &IDlmsBaseObject::writeException})
        QObject::connect(&proxy, signal, &loop, &QEventLoop::quit);
    QObject::connect(&proxy, &IDlmsBaseObject::writeCancel, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false\n*.warning=false"));
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Writes timed."),
                                          QStringLiteral("N"), QStringLiteral("15"));
    parser.addOption(roundsOption);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = parser.value(roundsOption).toInt();
    if (rounds <= 0 || rounds > 1000)
        return fail("bad option");

    MeterConnection connection;
    if (!connection.isValid())
        return fail("the meter does not listen");
    connection.server.addObject(11, tableName);
    connection.server.setAttribute(tableName, 2, table(0, true), SimDlmsServer::ReadWrite);
    if (!connection.identify())
        return fail("the association does not open");
    IDlmsBaseObject proxy(DlmsObject(description(), connection.core));
    const DLMS::Variant written = table(1, false);
    QVector<double> ms;
    for (int round = 0; round <= rounds; ++round) {
        connection.server.setValue(tableName, 2, table(0, true));
        int reads = 0;
        const QMetaObject::Connection counted =
            QObject::connect(&proxy, &IDlmsBaseObject::readSuccess, &app, [&] { ++reads; });
        if (!proxy.read(2) || !waitOn(proxy, [&] { return reads == 1 && proxy.isReady(); }))
            return fail("the table was not read");
        QObject::disconnect(counted);
        int writes = 0;
        const QMetaObject::Connection written_ =
            QObject::connect(&proxy, &IDlmsBaseObject::writeSuccess, &app, [&] { ++writes; });
        QElapsedTimer wall;
        wall.start();
        if (!proxy.write(2, written) || !waitOn(proxy, [&] { return writes == 1 && proxy.isReady(); }))
            return fail("the table was not written");
        const double elapsed = double(wall.nsecsElapsed()) / 1e6;
        QObject::disconnect(written_);
        if (round > 0) // the first warms up
            ms << elapsed;
        if (connection.server.value(tableName, 2).count() != Entries - 1)
            return fail("the meter holds another table");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("write of %d entries, %d rounds: %.2f / %.2f / %.2f ms (min / median / max)\n", Entries - 1,
                rounds, ms.first(), ms.at(ms.size() / 2), ms.last());
    return 0;
}
