// Start-up load of a "dictionaries" folder of 20 files x 500 objects (4
// attributes and a method each, about 5 MB of XML) through
// DictionaryControl::loadCollections, as the program does before its window
// shows. The files are written by the program's own writer. Prints the time
// per load, the folder size and the peak resident memory while loading.
//
// bench_dictionary_load --write-folder DIR writes the folder into
// DIR/dictionaries, DIR and its parents created if missing, and exits (used by
// the benchmark itself and for startup_cpu.py); a failure is told on stderr.
#include "CollectionConverterXML.h"
#include "DictionaryControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Files = 20;
constexpr int ObjectsPerFile = 500;

Dictionary::Object benchObject(int file, int index)
{
    Dictionary::Object object;
    object.logicalName = DLMS::Obis(QStringLiteral("1.%1.%2.%3.0.255")
                                        .arg(file)
                                        .arg(index / 250)
                                        .arg(index % 250));
    object.classId = 3;
    object.version = 0;
    object.name = QStringLiteral("Energy %1").arg(index);
    object.unit = 30;
    object.scalar = -3;
    for (int number = 1; number <= 4; ++number) {
        Dictionary::Attribute attribute;
        attribute.number = number;
        attribute.access = number == 2 ? 3 : 1;
        attribute.type = number == 1 ? 9 : number == 2 ? 6 : number == 3 ? 2 : 17;
        if (number == 2) {
            attribute.description = QStringLiteral("Value");
            attribute.accessSelectors = {1, 2};
        }
        object.attributes.insert(quint16(number), attribute);
    }
    Dictionary::Method reset;
    reset.number = 1;
    reset.access = 1;
    reset.description = QStringLiteral("Reset");
    object.methods.insert(1, reset);
    return object;
}

// Returns an empty string when done, else what failed.
QString writeFolder(qint64& bytes)
{
    if (!QDir().mkpath(QStringLiteral("dictionaries")))
        return QStringLiteral("cannot create the folder %1")
            .arg(QDir::current().absoluteFilePath(QStringLiteral("dictionaries")));
    bytes = 0;
    for (int file = 0; file < Files; ++file) {
        Dictionary::DictionaryCollection collection;
        collection.setName(QStringLiteral("Model %1").arg(file));
        collection.setDeveloper(QStringLiteral("Velmar"));
        collection.setProduct(QStringLiteral("^Z%1\\d").arg(file));
        collection.setVersion(QStringLiteral("1\\.%1").arg(file));
        collection.setAccess(48);
        for (int index = 0; index < ObjectsPerFile; ++index)
            collection.insertObject(benchObject(file, index));
        QList<Dictionary::DictionaryCollection*> list = {&collection};
        QFile out(QStringLiteral("dictionaries/model-%1.xml").arg(file, 2, 10, QLatin1Char('0')));
        Dictionary::CollectionConverterXML converter(&out);
        if (!converter.exportDictionary(list))
            return QStringLiteral("cannot write %1").arg(QFileInfo(out).absoluteFilePath());
        bytes += QFileInfo(out.fileName()).size();
    }
    return QString();
}

// Peak resident memory is reset before the loads, so it shows the load alone
// (on top of what the process held before).
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double statusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void BM_LoadDictionaryFolder(benchmark::State& state)
{
    // Written by a child process: the heap the writer leaves behind would slow
    // down the loads, which the program does first thing in a fresh process.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    if (!dir.isValid()
        || QProcess::execute(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--write-folder"), dir.path()}) != 0
        || !QDir::setCurrent(dir.path())) {
        QDir::setCurrent(previous);
        state.SkipWithError("could not write the folder");
        return;
    }
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(QStringLiteral("dictionaries")).entryInfoList(QDir::Files))
        bytes += file.size();
    // Taken once: the library calls this function again for every run, and
    // the heap keeps what the first run freed.
    static const double rssBefore = [] {
        const double rss = statusMiB("VmRSS:");
        resetPeakRss();
        return rss;
    }();

    int objects = 0;
    for (auto _ : state) {
        Dictionary::DictionaryControl control;
        control.loadCollections();
        state.PauseTiming();
        objects = 0;
        for (const Dictionary::DictionaryCollection& collection : control.collections())
            objects += collection.objects().size();
        // Nothing is to be written back when the control goes.
        control.collections().clear();
        state.ResumeTiming();
    }
    if (objects != Files * ObjectsPerFile)
        state.SkipWithError("not every object loaded");

    state.counters["folder_MB"] = double(bytes) / 1e6;
    state.counters["objects"] = objects;
    state.counters["rss_before_MiB"] = rssBefore;
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
    QDir::setCurrent(previous);
}
BENCHMARK(BM_LoadDictionaryFolder)->Unit(benchmark::kMillisecond);

// The same with an empty folder: what the control costs without files.
void BM_LoadEmptyFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkdir(QStringLiteral("dictionaries"))) {
        QDir::setCurrent(previous);
        state.SkipWithError("could not make the folder");
        return;
    }
    for (auto _ : state) {
        Dictionary::DictionaryControl control;
        control.loadCollections();
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_LoadEmptyFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-folder") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        QString error;
        qint64 bytes = 0;
        if (!QDir().mkpath(folder))
            error = QStringLiteral("cannot create the folder %1").arg(QDir(folder).absolutePath());
        else if (!QDir::setCurrent(folder))
            error = QStringLiteral("cannot enter the folder %1").arg(QDir(folder).absolutePath());
        else
            error = writeFolder(bytes);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "bench_dictionary_load: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
