// Fills the profile generic editor's table with 10,000 entries of 8 columns in
// blocks of 5, as a block read delivers them, and prints the time per block
// and in total. The first and last thousand blocks are timed apart: column
// and row fitting must not grow with the rows already shown.
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"
#include "EditorProfileGeneric.h"
#include "ProfileGenericModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const int tableEntries = 10000;
// Must divide tableEntries exactly, as each block is filled whole. 10000 by 5 gives 2000 blocks;
// with 3 the last block would start at entry 9999 and run to 10001, and the row count checked at
// the end would not match.
const int tableBlock = 5;

// Describes one readable attribute, number 2, with access selectors 1 and 2. The type is left at
// its default, unlike the captured objects' class and scaler, which vary by column.
Dictionary::Object tableObject(quint16 classId, const QString& name, int scaler = 0)
{
    Dictionary::Attribute value;
    value.number = 2;
    value.access = 1;
    value.accessSelectors = {1, 2};
    return Dictionary::Object(DLMS::Obis(name), classId, 0, {{2, value}}, {}, QString(), name, 30, scaler);
}

} // namespace

// Sets up a dictionary, a core and the editor without a meter, prepares the blocks, then hands
// them over one at a time as read replies and times each.
int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks the platform plugin from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkpath(QStringLiteral("dictionaries")))
        return 1;

    const QVector<QPair<quint16, QString>> columns = {
        {8, "0.0.1.0.0.255"},  {3, "1.0.1.8.0.255"},  {3, "1.0.2.8.0.255"},  {3, "1.0.3.8.0.255"},
        {3, "1.0.4.8.0.255"},  {3, "1.0.32.7.0.255"}, {1, "0.0.96.5.0.255"}, {1, "0.0.96.11.0.255"}};
    QMap<DLMS::Obis, Dictionary::Object> objects;
    QVector<DLMS::CaptureObject> captures;
    // Fills the dictionary and the capture list from the same entries, so the column order is that
    // of the list above, which the row values must follow.
    for (const auto& c : columns) {
        objects.insert(DLMS::Obis(c.second), tableObject(c.first, c.second, c.first == 3 ? -3 : 0));
        captures << DLMS::CaptureObject{c.first, DLMS::Obis(c.second), 2};
    }
    const DLMS::Obis profileName(QStringLiteral("1.0.99.1.0.255"));
    Dictionary::Object profile = tableObject(7, profileName.toString());
    // The columns come from the dictionary here, not from a read of attribute 3. They have to be
    // set before the insert, because the map stores a copy.
    profile.captureObjects = captures;
    objects.insert(profileName, profile);

    Dictionary::DictionaryControl control;
    Dictionary::DictionaryCollection collection(objects, "Bench", "^Bench$", "^B$", "^1", "dictionaries/bench.xml", 16);
    control.addCollection(collection);
    auto* core = new DlmsApp::Core(&control);
    core->dictionaryHelper()->setCollection(&control.collections().last());
    // No meter is connected, so readiness is set by hand, before the editor is built on this core.
    core->setReady(true);

    auto* editor = new EditorProfileGeneric(core, profileName);
    editor->resize(1000, 700);
    editor->show();
    // Lets the first showing of the window happen now, so that it does not fall into the time of
    // the first block.
    QApplication::processEvents();

    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    QVector<DLMS::Variant> blocks;
    // All blocks are built before the clock starts, so the cost of making the values is not
    // measured.
    for (int first = 0; first < tableEntries; first += tableBlock) {
        QVector<DLMS::Variant> rows;
        for (int i = first; i < first + tableBlock; ++i)
            rows << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(start.addSecs(i * 1800)),
                                                         DLMS::Variant(quint32(1000000 + i)), DLMS::Variant(quint32(i)),
                                                         DLMS::Variant(quint32(i * 7)), DLMS::Variant(quint32(7)),
                                                         DLMS::Variant(quint16(2300 + i % 50)),
                                                         DLMS::Variant(quint16(i % 4)), DLMS::Variant(quint8(i % 3), true)},
                                  true);
        blocks << DLMS::Variant(rows);
    }

    QVector<qint64> nanos;
    nanos.reserve(blocks.size());
    QElapsedTimer total;
    total.start();
    QElapsedTimer one;
    for (const DLMS::Variant& block : blocks) {
        one.start();
        emit editor->profile()->object()->attributeReadSuccess(2, block);
        // Runs the events the append has queued, such as layout and repainting, so that they count
        // towards this block and not the next.
        QApplication::processEvents();
        nanos << one.nsecsElapsed();
    }
    const qint64 totalMs = total.elapsed();

    // Mean over the blocks from up to but not including to, in microseconds. Two blocks of 2000000
    // and 4000000 ns give 3000.0. The range must not be empty, as its length is the divisor.
    const auto meanMicros = [&nanos](int from, int to) {
        qint64 sum = 0;
        for (int i = from; i < to; ++i)
            sum += nanos.at(i);
        return double(sum) / (to - from) / 1000.0;
    };
    const int count = nanos.size();
    // At most half the blocks, so that the two slices never overlap. With 2000 blocks the first
    // slice is 0 to 999 and the last 1000 to 1999.
    const int slice = std::min(1000, count / 2);
    std::printf("bench_profile_table: %d entries x %d columns in %d blocks of %d\n", editor->model()->rowCount(),
                int(columns.size()), count, tableBlock);
    std::printf("  per block: %.1f us mean, %.1f us max\n", meanMicros(0, count),
                double(*std::max_element(nanos.cbegin(), nanos.cend())) / 1000.0);
    std::printf("  first %d blocks: %.1f us mean; last %d blocks: %.1f us mean\n", slice, meanMicros(0, slice), slice,
                meanMicros(count - slice, count));
    std::printf("  total: %lld ms\n", static_cast<long long>(totalMs));
    // Taken before the editor is deleted, because the model is reached through it.
    const bool whole = editor->model()->rowCount() == tableEntries;
    // The editor was built on the core, and the core on the control, so they go in the reverse
    // order; the control is a local and goes last.
    delete editor;
    delete core;
    return whole ? 0 : 1;
}
