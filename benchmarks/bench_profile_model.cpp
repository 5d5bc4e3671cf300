// Appends a buffer of 10,000 entries of 8 columns to the profile buffer
// model, as a profile read delivers it, and prints the time and the peak
// memory. The dictionary describes every column, so the cost of the
// lookups shows.
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ProfileGenericModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The exit code depends on this number: main returns 0 only when the model ends with exactly this
// many rows.
const int benchEntries = 10000;

// On Linux ru_maxrss is in KiB. It is a high-water mark that never falls, so memory freed earlier
// still counts in a later reading.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Describes one readable attribute, number 2. The type decides what else is attached: a bit string
// gets named bits, an enumeration gets named values, and 255 gets neither.
Dictionary::Object benchObject(quint16 classId, const QString& name, quint8 type, int scaler = 0)
{
    Dictionary::Attribute value;
    value.number = 2;
    value.access = 1;
    value.type = type;
    if (type == DLMS::BitString)
        value.bitMask = {{0, "Cover open"}, {1, "Magnet"}, {5, "Power failure"}};
    if (type == DLMS::Enum)
        value.enumeration = {{1, "Event one"}, {2, "Event two"}};
    return Dictionary::Object(DLMS::Obis(name), classId, 0, {{2, value}}, {}, QString(), name, 30, scaler);
}

} // namespace

// Builds the dictionary, then the core, then the profile with its columns, then the buffer, and
// only then the model. No link is opened: the replies of a meter are imitated by emitting the
// profile object's attributeReadSuccess signal.
int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks the platform plugin from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Becomes the current folder, so the relative path dictionaries/bench.xml below falls inside
    // it. It is declared before the control and therefore outlives it.
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkpath(QStringLiteral("dictionaries")))
        return 1;

    // Class and name of each column. The capture objects are built from this list in order, and
    // the values of each buffer row must stand in the same order.
    const QVector<QPair<quint16, QString>> columns = {
        {8, "0.0.1.0.0.255"},    {3, "1.0.1.8.0.255"},   {3, "1.0.2.8.0.255"},  {3, "1.0.3.8.0.255"},
        {3, "1.0.4.8.0.255"},    {3, "1.0.32.7.0.255"},  {1, "0.0.96.5.0.255"}, {1, "0.0.96.11.0.255"}};
    QMap<DLMS::Obis, Dictionary::Object> objects;
    for (const auto& c : columns) {
        // Only the two columns of class 1 get a described type; the clock and the registers take
        // 255.
        const quint8 type = c.second == "0.0.96.5.0.255" ? quint8(DLMS::BitString)
                          : c.second == "0.0.96.11.0.255" ? quint8(DLMS::Enum)
                                                           : quint8(255);
        objects.insert(DLMS::Obis(c.second), benchObject(c.first, c.second, type, c.first == 3 ? -3 : 0));
    }
    const DLMS::Obis profileName(QStringLiteral("1.0.99.1.0.255"));
    objects.insert(profileName, benchObject(7, profileName.toString(), 255));

    Dictionary::DictionaryControl control;
    Dictionary::DictionaryCollection collection(objects, "Bench", "^Bench$", "^B$", "^1", "dictionaries/bench.xml", 16);
    control.addCollection(collection);
    auto* core = new DlmsApp::Core(&control);
    // Has to follow addCollection, since last() needs a list that is not empty.
    core->dictionaryHelper()->setCollection(&control.collections().last());

    auto profile = QSharedPointer<DlmsProfileGeneric>::create(DlmsObject(objects.value(profileName), core));
    QVector<DLMS::Variant> captureObjects;
    for (const auto& c : columns)
        captureObjects << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(c.first), DLMS::Variant(DLMS::Obis(c.second)),
                                                               DLMS::Variant(qint8(2)), DLMS::Variant(quint16(0))},
                                        true);
    // Stands for the answer to a read of attribute 3. It comes before the buffer so that the
    // columns are known when the rows arrive.
    emit profile->object()->attributeReadSuccess(3, DLMS::Variant(captureObjects));

    QVector<DLMS::Variant> buffer;
    buffer.reserve(benchEntries);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    // Entries are 1800 s apart, 48 to a day, so entry 48 falls on 2 January at 00:00.
    for (int i = 0; i < benchEntries; ++i) {
        // The status varies with the entry: entry 0 sets bit 10 alone, entry 1 bit 15 alone, entry
        // 2 neither and entry 3 both.
        QBitArray status(16);
        status.setBit(15, i % 2);
        status.setBit(10, i % 3 == 0);
        // The fourth value starts at 5000000000, beyond 32 bits, hence qint64. The last one cycles
        // through 0, 1 and 2, while the dictionary names only 1 and 2, so values without a name
        // are shown too.
        buffer << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(start.addSecs(i * 1800)),
                                                       DLMS::Variant(quint32(1000000 + i)), DLMS::Variant(quint32(i)),
                                                       DLMS::Variant(qint64(5000000000LL + i)), DLMS::Variant(quint32(7)),
                                                       DLMS::Variant(float(i) / 4), DLMS::Variant(status),
                                                       DLMS::Variant(quint8(i % 3), true)},
                                true);
    }
    const DLMS::Variant bufferValue(buffer);
    // Read once the input buffer exists, so the baseline already holds it and the later peak shows
    // what the model adds on top.
    const long before = peakKiB();

    ProfileGenericModel model(core, profile);
    QElapsedTimer timer;
    timer.start();
    // A directly connected slot runs inside the emit, so the append has been done when the timer
    // is read on the next line.
    emit profile->object()->attributeReadSuccess(2, bufferValue);
    const qint64 appendMs = timer.elapsed();

    // Every cell shown once, as a view scrolled through the table would.
    timer.restart();
    // Summing the lengths makes use of every text produced, and the total shows whether two runs
    // displayed the same content.
    qint64 characters = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            characters += model.data(model.index(r, c)).toString().size();
    }
    const qint64 displayMs = timer.elapsed();

    // The model has one column more than the profile, which is left out of the printed count.
    std::printf("bench_profile_model: %d entries x %d columns\n", model.rowCount(), model.columnCount() - 1);
    std::printf("  append:  %lld ms\n", static_cast<long long>(appendMs));
    std::printf("  display: %lld ms (%lld characters)\n", static_cast<long long>(displayMs),
                static_cast<long long>(characters));
    std::printf("  peak memory: %ld KiB (%ld KiB before the model)\n", peakKiB(), before);
    profile.reset();
    delete core;
    return model.rowCount() == benchEntries ? 0 : 1;
}
