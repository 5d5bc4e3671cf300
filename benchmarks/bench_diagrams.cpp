// Recomputes and renders both three-phase diagrams offscreen from one buffer
// entry of the instantaneous-values profile, as continuous mode does after
// every buffer read, and prints the time per update.
#include "ApparentPowerDiagram.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsObject.h"
#include "DlmsProfileGeneric.h"
#include "VectorDiagram.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Times how long two diagram widgets take to follow a new profile buffer, with no meter involved.
// A table of register readings supplies both the dictionary objects and the profile's capture
// list, and buffers built from it are fed in by emitting the read-success signal by hand. The
// profile's updateBuffer signal drives both widgets, which are then rendered into images. The
// table, the capture list and each buffer entry share one order, so a reading belongs to its
// register by position alone.
const int diagramUpdates = 500;

// A register's logical name and its integer value. The powers follow from 230 V and 5 A at 30°:
// 230 * 5 = 1150 apparent, times cos 30° gives 996 active, times sin 30° gives 575 reactive.
struct Reading {
    const char* name;
    qint32 value;
};

// Balanced phases: 230 V, 5 A lagging 30°, Ub and Uc at 120°.
const QVector<Reading> threePhases{
    {"1.0.31.7.0.255", 5},    {"1.0.51.7.0.255", 5},    {"1.0.71.7.0.255", 5},    {"1.0.32.7.0.255", 230},
    {"1.0.52.7.0.255", 230},  {"1.0.72.7.0.255", 230},  {"1.0.21.7.0.255", 996},  {"1.0.41.7.0.255", 996},
    {"1.0.61.7.0.255", 996},  {"1.0.23.7.0.255", 575},  {"1.0.43.7.0.255", 575},  {"1.0.63.7.0.255", 575},
    {"1.0.29.7.0.255", 1150}, {"1.0.49.7.0.255", 1150}, {"1.0.69.7.0.255", 1150}, {"1.0.33.7.0.255", 87},
    {"1.0.53.7.0.255", 87},   {"1.0.73.7.0.255", 87},   {"1.0.14.7.0.255", 50},   {"1.0.81.7.10.255", 120},
    {"1.0.81.7.21.255", 120},
};

// Serves the registers (class 3) and the profile (class 7) alike, since attribute 2 is the only
// one the benchmark describes.
Dictionary::Object diagramObject(quint16 classId, const QString& name)
{
    Dictionary::Attribute value;
    value.number = 2;
    value.access = 1;
    return Dictionary::Object(DLMS::Obis(name), classId, 0, {{2, value}}, {}, QString(), name, 0, 0);
}

// One entry, the reactive powers moved a little each update so that every
// angle is computed anew.
DLMS::Variant diagramBuffer(int update)
{
    QVector<DLMS::Variant> values;
    for (const Reading& r : threePhases) {
        const bool reactive = QByteArray(r.name).contains(".23.") || QByteArray(r.name).contains(".43.")
                              || QByteArray(r.name).contains(".63.");
        // The offset runs from -20 to 19 and repeats after 40 updates: 575 becomes 555 at update
        // 0, 575 at update 20 and 594 at update 39.
        values << DLMS::Variant(qint32(reactive ? r.value + update % 40 - 20 : r.value));
    }
    // The outer list is the buffer and holds a single entry, which the size check at the end of
    // main relies on.
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(values, true)});
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Relative paths such as dictionaries/bench.xml now resolve inside the temporary directory,
    // which is removed on exit.
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkpath(QStringLiteral("dictionaries")))
        return 1;

    QMap<DLMS::Obis, Dictionary::Object> objects;
    QVector<DLMS::CaptureObject> captures;
    for (const Reading& r : threePhases) {
        objects.insert(DLMS::Obis(QString::fromLatin1(r.name)), diagramObject(3, QString::fromLatin1(r.name)));
        // Appended in table order, the same order in which diagramBuffer lays out its values.
        captures << DLMS::CaptureObject{3, DLMS::Obis(QString::fromLatin1(r.name)), 2};
    }
    const DLMS::Obis profileName(QStringLiteral("1.0.94.7.0.255"));
    Dictionary::Object profileObject = diagramObject(7, profileName.toString());
    profileObject.captureObjects = captures;
    objects.insert(profileName, profileObject);

    Dictionary::DictionaryControl control;
    Dictionary::DictionaryCollection collection(objects, "Bench", "^Bench$", "^B$", "^1", "dictionaries/bench.xml", 16);
    control.addCollection(collection);
    auto* core = new DlmsApp::Core(&control);
    // The helper gets a pointer into the control's own list, so the control has to outlive its use
    // by the core.
    core->dictionaryHelper()->setCollection(&control.collections().last());
    core->setReady(true);

    auto profile = QSharedPointer<DlmsProfileGeneric>::create(DlmsObject(profileObject, core));
    auto* vector = new VectorDiagram(core, profile);
    auto* power = new ApparentPowerDiagram(core, profile);
    QObject::connect(profile.data(), &DlmsProfileGeneric::updateBuffer, vector, &VectorDiagram::onUpdateBuffer);
    QObject::connect(profile.data(), &DlmsProfileGeneric::updateBuffer, power, &ApparentPowerDiagram::onUpdateBuffer);
    for (QWidget* diagram : {static_cast<QWidget*>(vector), static_cast<QWidget*>(power)}) {
        diagram->resize(1200, 600);
        diagram->show();
    }
    // Delivers the pending show and resize events now, so that they don't fall into the first
    // measurement.
    QApplication::processEvents();

    QVector<DLMS::Variant> buffers;
    // Built ahead so that the timing leaves out the making of the buffers.
    for (int i = 0; i < diagramUpdates; ++i)
        buffers << diagramBuffer(i);
    QImage vectorImage(vector->size(), QImage::Format_ARGB32_Premultiplied);
    QImage powerImage(power->size(), QImage::Format_ARGB32_Premultiplied);

    const auto update = [&](const DLMS::Variant& buffer) {
        QElapsedTimer one;
        one.start();
        emit profile->object()->attributeReadSuccess(2, buffer);
        // render() paints at once instead of waiting for the event loop, so the drawing falls
        // inside the measured time.
        vector->render(&vectorImage);
        power->render(&powerImage);
        return one.nsecsElapsed();
    };
    // The first one loads the fonts and builds the caches: told apart.
    const qint64 first = update(diagramBuffer(diagramUpdates));
    QVector<qint64> nanos;
    nanos.reserve(diagramUpdates);
    for (const DLMS::Variant& buffer : qAsConst(buffers))
        nanos << update(buffer);
    // The median and the maximum are read by position below, at index 250 and at the end.
    std::sort(nanos.begin(), nanos.end());
    qint64 sum = 0;
    for (qint64 n : qAsConst(nanos))
        sum += n;
    std::printf("bench_diagrams: %d updates of both three-phase diagrams (%dx%d each), one entry of %d values\n",
                diagramUpdates, vector->width(), vector->height(), int(threePhases.size()));
    std::printf("  first update: %.2f ms\n", double(first) / 1e6);
    std::printf("  per update: %.2f ms mean, %.2f ms median, %.2f ms max\n", double(sum) / nanos.size() / 1e6,
                double(nanos.at(nanos.size() / 2)) / 1e6, double(nanos.last()) / 1e6);
    // Read while everything is still alive; a profile without exactly one entry makes the run exit
    // with 1.
    const bool drawn = profile->buffer().size() == 1;
    // The widgets have no parent to delete them and were built on the core, so they go before it.
    delete power;
    delete vector;
    delete core;
    return drawn ? 0 : 1;
}
