// Reads an association's object list of N objects (2000 by default) with the
// association editor's object Read, offscreen, from the simulated meter over
// TCP loopback; the application core runs in its worker thread. Prints the
// wall time of the read and of the tree build, the frames and bytes each way
// and the peak memory.
//
//   bench_association_objects [--objects N]
#include "AssociationLNModels.h"
#include "BenchMeasures.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAssociationLN.h"
#include "EditorAssociationLN.h"
#include "MeterConnection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>

namespace {

int fail(const char* what)
{
    // The message goes to stderr so that stdout holds nothing but figures, and the 1 lets main end
    // with "return fail(...)".
    std::fprintf(stderr, "bench_association_objects: %s\n", what);
    return 1;
}

// Objects of the classes a meter lists most, each with a few attributes.
void addObjects(SimDlmsServer& server, int count)
{
    static const quint16 classes[] = {1, 3, 4, 5, 7, 8, 9, 20, 21, 22, 23, 40, 45, 47, 70, 71};
    for (int i = 0; i < count; ++i) {
        // Deals the classes out in turn, so 2000 objects give 125 of each; the 16 must stay the
        // length of the list above.
        const quint16 classId = classes[i % 16];
        // The index is spread over the third and fourth bytes of the name: object 300 becomes
        // 1.0.1.44.0.255. Names stay distinct as long as the index fits in 16 bits, which the
        // upper limit on --objects in main ensures.
        const char bytes[6] = {1, 0, char((i >> 8) & 0xFF), char(i & 0xFF), 0, char(0xFF)};
        const DLMS::Obis name(bytes, 6);
        server.addObject(classId, name);
        // Attributes 2 to 4 each hold their own number as the value; only attribute 2 can be
        // written.
        for (quint8 attr = 2; attr <= 4; ++attr)
            server.setAttribute(name, attr, DLMS::Variant(quint8(attr)), attr == 2 ? SimDlmsServer::ReadWrite
                                                                                   : SimDlmsServer::ReadOnly);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before the QApplication is built, which picks its platform then. A platform the
    // caller has set is kept, so the run can also be watched on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    QCommandLineParser parser;
    const QCommandLineOption objectsOption(QStringLiteral("objects"), QStringLiteral("Objects in the list."),
                                           QStringLiteral("N"), QStringLiteral("2000"));
    parser.addOption(objectsOption);
    parser.addHelpOption();
    parser.process(app);
    const int objects = parser.value(objectsOption).toInt();
    // Text that is not a number comes out of toInt as 0 and is refused here too.
    if (objects <= 0 || objects > 60000)
        return fail("bad option");

    MeterConnection connection;
    if (!connection.isValid())
        return fail("the meter does not listen");
    addObjects(connection.server, objects);
    if (!connection.identify())
        return fail("the association does not open");
    Dictionary::DictionaryCollection collection;
    collection.insertObject(Dictionary::Object(DlmsAssociationLN::currentAssociation));
    connection.core->dictionaryHelper()->setCollection(&collection);
    connection.core->setReady(true);
    QCoreApplication::processEvents();

    int framesSent = 0;
    int framesReceived = 0;
    // With the application as context the counting runs in this thread, through its event loop, so
    // plain ints are enough although the core works in another thread.
    QObject::connect(connection.core, &DlmsApp::Core::dataTransmit, &app, [&] { ++framesSent; });
    QObject::connect(connection.core, &DlmsApp::Core::dataRecieved, &app, [&] { ++framesReceived; });

    EditorAssociationLN editor(connection.core, DlmsAssociationLN::currentAssociation.logicalName);
    editor.resize(942, 626);
    editor.show();
    auto* tree = editor.findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* model = tree->model();
    QElapsedTimer wall;
    qint64 buildStart = 0;
    qint64 buildEnd = 0;
    // The model's reset brackets the tree build: its start also marks the end of the reading. A
    // reset from 1.20 s to 1.25 s is printed as 1.200 s of reading and 50.0 ms of tree model.
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &app, [&] { buildStart = wall.nsecsElapsed(); });
    QObject::connect(model, &QAbstractItemModel::modelReset, &app, [&] { buildEnd = wall.nsecsElapsed(); });

    connection.clearRecords();
    // Zeroed just before the click, so that frames counted while the editor was being set up stay
    // out of the figures.
    framesSent = framesReceived = 0;
    wall.start();
    editor.findChild<QPushButton*>(QStringLiteral("pushButtonReadObjectList"))->click();
    // The click only starts the read; the answers need the event loop to run. Both conditions must
    // hold within five minutes: the model has been rebuilt and the object has its data.
    if (!MeterConnection::waitFor([&] { return buildEnd > 0 && editor.object()->isReady(); }, 300000))
        return fail("the object list did not arrive");
    const qint64 readDone = buildStart;
    // The view lays the whole tree out, as an engineer expanding it would.
    QElapsedTimer view;
    view.start();
    tree->expandAll();
    // Handles the events that the expansion has posted, so that their cost falls within the
    // measured time.
    QCoreApplication::processEvents();
    const qint64 viewNs = view.nsecsElapsed();

    // Compared with the names the server holds and not with N, since the list may hold objects
    // besides those added above.
    if (editor.object()->objectList().size() != connection.server.objectNames().size())
        return fail("the list read differs from the meter's");
    // The model has two levels, classes and the objects under them, so the children of the top
    // rows must add up to the list.
    int rows = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        rows += model->rowCount(model->index(r, 0));
    if (rows != editor.object()->objectList().size())
        return fail("the tree misses objects");

    std::printf("objects %d (%d in the list), %d classes\n", objects, int(editor.object()->objectList().size()),
                model->rowCount());
    std::printf("read %.3f s wall; tree model %.1f ms, view layout %.1f ms\n", double(readDone) / 1e9,
                double(buildEnd - buildStart) / 1e6, double(viewNs) / 1e6);
    std::printf("sent %d frames, %d bytes; received %d frames, %d bytes\n", framesSent, connection.bytesTransmitted,
                framesReceived, connection.bytesReceived);
    std::printf("peak memory %ld KiB\n", Bench::peakKiB());
    // The collection is declared after the connection and so is destroyed before it; the helper
    // must let go of its address first.
    connection.core->dictionaryHelper()->setCollection(nullptr);
    return 0;
}
