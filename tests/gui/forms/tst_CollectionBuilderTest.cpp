/*
 * Runs the main window against a simulated meter and follows what happens when no stored
 * collection fits it: the builder dialog reads the object list and some attributes, the collection
 * editor offers the result, and saving writes a file and makes the core ready. Dialogs are modal,
 * so a test queues its answers in the order the dialogs appear, then opens the link and waits. One
 * MeterHarness with its server, link and core serves all tests; init() empties the dictionaries
 * and adds objects, and cleanup() takes back objects, replaced values and faults.
 */
#include "AppSettings.h"
#include "AwesomeTab.h"
#include "DialogCollectionBuilder.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsCore.h"
#include "GuiFixture.h"
#include "HdlcCore.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WidgetConnection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <tuple>
#include <memory>

// Named, not anonymous: files of a unity build share one scope.
namespace CollectionBuilderTesting {

using Answerer = TestSupport::ModalAnswerer;

// Limit for each long wait. It has to stay above the 20000 ms read time-out that
// cancelAtEachStage() sets, or a wait could give up before the link does.
constexpr int BuildTimeoutMs = 30000;

// Objects that addObjects() puts on the server beside those it already holds.
const DLMS::Obis energyName(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis hiddenScalerName(QStringLiteral("1.0.2.8.0.255"));
const DLMS::Obis clockName(QStringLiteral("0.0.1.0.0.255"));
const DLMS::Obis profileName(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis emptyProfileName(QStringLiteral("1.0.99.2.0.255"));
const DLMS::Obis limiterName(QStringLiteral("0.0.17.0.0.255"));

// Start of each failure box of the builder. The fault tests compare with startsWith(), so a row
// that gives only this prefix accepts any cause after it.
const QString buildFailed = QStringLiteral("Failed to build collection.\r\n");

// What the builder looked like while it ran.
struct BuilderSeen {
    // Turns null when the dialog is destroyed; the tests wait for that to know that the builder is
    // gone.
    QPointer<QDialog> dialog;
    QList<int> values;
    // -1 means that no builder was seen.
    int maximum = -1;
    QString label;
    QString title;
    // True if the builder had no collection yet when it opened, that is before the object list was
    // read.
    bool nullBeforeList = false;
};

} // namespace CollectionBuilderTesting

using namespace CollectionBuilderTesting;

class CollectionBuilderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    // Valid only after initTestCase() has created the harness.
    MeterHarness& h() { return *m_harness; }
    // Names for cleanup() to remove. A test may have removed some itself, as
    // nothingToReadAcceptsAtOnce() does; they are then removed a second time.
    QList<DLMS::Obis> m_added;
    // Values replaced by a test, put back in reverse order.
    QList<std::tuple<DLMS::Obis, quint8, DLMS::Variant>> m_restore;

    // One object for each case the builder treats differently. It reads four attributes from them:
    // the scaler of energyName, the columns of the two profiles and the monitored value of the
    // limiter. The clock needs no read of its own.
    void addObjects()
    {
        SimObjects::addRegister(h().server, energyName, DLMS::Variant(quint32(1000)), -3, 30);
        SimObjects::addRegister(h().server, hiddenScalerName, DLMS::Variant(quint32(5)), -1, 27);
        // Attribute 3 is closed to the client, so the builder must skip this read; the register
        // then keeps scaler 0 and unit 0.
        h().server.setAccess(hiddenScalerName, 3, SimDlmsServer::NoAccess);
        SimObjects::addClock(h().server, clockName);
        // Each column is class, name and attribute: the time of the clock, then the value of the
        // energy register. unknownMeterGetsACollection() looks for the second one in the stored
        // file.
        h().server.addProfile(profileName, {{8, clockName, 2}, {3, energyName, 2}}, {});
        h().server.addProfile(emptyProfileName, {}, {});
        SimObjects::addLimiter(h().server, limiterName);
        m_added = {energyName, hiddenScalerName, clockName, profileName, emptyProfileName, limiterName};
    }

    // Runs `then` once, when the meter answers this read; later requests see it.
    void afterRead(const DLMS::Obis& name, quint8 index, const std::function<void()>& then)
    {
        // Taken once, now: the reader below returns this value for every later read too, and
        // cleanup() puts it back in place of the reader.
        const DLMS::Variant value = h().server.value(name, index);
        m_restore.append({name, index, value});
        // Shared, because a std::function may be copied and each copy must see that `then` has
        // run.
        auto fired = std::make_shared<bool>(false);
        h().server.setReader(name, index, [value, fired, then] {
            if (!*fired) {
                *fired = true;
                // Runs before the value is returned, so a fault queued here leaves this reply
                // alone and meets the next request. The flag is set first, so a further read does
                // not run it again. The reader stays until cleanup(), and the flag also keeps it
                // from touching locals of a test that has ended.
                then();
            }
            return value;
        });
    }

    void setIdentity(const DLMS::Obis& name, const QString& text)
    {
        // The old value is noted before it is overwritten, also when a test sets the same name
        // twice.
        m_restore.append({name, 2, h().server.value(name, 2)});
        h().server.setValue(name, 2, DLMS::Variant(text));
    }

    // Leaves the link closed and the core's lookups off the window's
    // collection, also when a test fails half-way.
    struct LinkGuard {
        // Neither pointer is owned. Declare the guard after the window: locals are destroyed in
        // reverse order, so the guard then runs while the window still exists.
        MeterHarness* harness;
        MainWindow* window;
        ~LinkGuard()
        {
            auto* close = window->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
            if (close && close->isVisible() && close->isEnabled())
                close->click();
            // Best effort in a destructor: a failing test has already said why.
            (void)QTest::qWaitFor([this] { return !harness->meter.isConnected() && !harness->core->io(); },
                                  BuildTimeoutMs);
            harness->core->dictionaryHelper()->setCollection(nullptr);
        }
    };

    // Fills in the connection page and clicks Open; the caller does the waiting. Answers for the
    // dialogs must be queued before this call. Client index 0 connects as client 16, the number
    // that shows up in the editor and in the proposed name of a second collection.
    void open(MainWindow& window, int client = 0, const QByteArray& password = QByteArray())
    {
        auto* page = window.findChild<WidgetConnection*>();
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(client);
        page->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(QString::fromLatin1(password));
        page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
        page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
    }

    // Closed, whatever state the build left the link in.
    void closeLink(MainWindow& window)
    {
        auto* close = window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
        if (close && close->isVisible() && close->isEnabled())
            close->click();
        // On a time-out this macro returns from the helper only. The test is marked as failed, but
        // its next statements still run.
        QTRY_VERIFY_WITH_TIMEOUT(!h().meter.isConnected() && !h().core->io(), BuildTimeoutMs);
        auto* openButton = window.findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
        // The link can be gone before the page offers Open again. A test that opens a second time
        // needs the button, as a click on a disabled one does nothing.
        QTRY_VERIFY_WITH_TIMEOUT(openButton->isVisible() && openButton->isEnabled(), BuildTimeoutMs);
    }

    QStringList dictionaryFiles() const
    {
        return QDir(m_harness->path(QStringLiteral("dictionaries"))).entryList(QDir::Files);
    }

    // The builder's answer: watch it, leave it running; `act` runs inside it.
    // The collection editor's Save, with the name it proposed.
    static Answerer::Answer saveProposed(QString* proposed)
    {
        // The string is written when the editor opens, not here, so it must outlive the answerer's
        // use of it. It is read before the click, which may close the dialog.
        return [proposed](QWidget* modal) {
            *proposed = modal->findChild<QLineEdit*>(QStringLiteral("lineEditCollectionName"))->text();
            modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
        };
    }

    // Records the builder as it opens and follows its progress without pressing anything; the
    // dialog ends by itself or through `act`. `seen` is written for as long as the progress bar
    // lives.
    Answerer::Answer watchBuilder(BuilderSeen* seen, const std::function<void(QDialog*)>& act = {})
    {
        return [seen, act](QWidget* modal) {
            auto* builder = qobject_cast<QDialog*>(modal);
            seen->dialog = builder;
            seen->title = modal->windowTitle();
            auto* bar = modal->findChild<QProgressBar*>(QStringLiteral("progressBar"));
            seen->label = modal->findChild<QLabel*>(QStringLiteral("label"))->text();
            seen->maximum = bar->maximum();
            // The bar is also the context object, so the connection ends with it. The maximum is
            // read again at each step because the number of reads is known only after the object
            // list has arrived.
            connect(bar, &QProgressBar::valueChanged, bar, [seen, bar](int value) {
                seen->values.append(value);
                seen->maximum = bar->maximum();
            });
            if (auto* typed = qobject_cast<Dictionary::DialogCollectionBuilder*>(modal))
                seen->nullBeforeList = typed->collection().isNull();
            // Last, so that everything above is recorded even if `act` closes the dialog.
            if (act)
                act(builder);
        };
    }

    // Texts of the message boxes alone, in the order shown; classNames() lists every modal window
    // and so proves that nothing else opened.
    static QStringList boxTexts(const Answerer& answerer)
    {
        QStringList texts;
        for (const TestSupport::ModalSeen& seen : answerer.seen()) {
            if (seen.className == QLatin1String("QMessageBox"))
                texts << seen.text;
        }
        return texts;
    }

    static QStringList classNames(const Answerer& answerer)
    {
        QStringList names;
        for (const TestSupport::ModalSeen& seen : answerer.seen())
            names << seen.className;
        return names;
    }

private slots:
    void initTestCase()
    {
        m_harness = std::make_unique<MeterHarness>();
        QVERIFY(h().isValid());
        h().pointSettingsAtMeter();
        AppSettings::instance()->setStartModeForTests(0);
    }
    void init()
    {
        // A collection left by an earlier test would match the meter and the builder would not
        // open. Both the folder and the loaded list therefore have to start empty.
        QDir(h().path(QStringLiteral("dictionaries"))).removeRecursively();
        QVERIFY(QDir(h().path()).mkdir(QStringLiteral("dictionaries")));
        h().control->loadCollections();
        QVERIFY(h().control->collections().isEmpty());
        addObjects();
    }
    void cleanup()
    {
        // Objects go first; values noted for them are then skipped by the hasObject() check below.
        for (const DLMS::Obis& name : qAsConst(m_added))
            h().server.removeObject(name);
        m_added.clear();
        // Backwards, so the oldest value wins. If the firmware went from its original to "1.1" and
        // then to "1.17", the list holds the original and "1.1": "1.1" is set first, the original
        // last.
        for (int i = m_restore.size() - 1; i >= 0; --i) {
            const auto& [name, index, value] = m_restore.at(i);
            if (h().server.hasObject(name))
                h().server.setValue(name, index, value);
        }
        m_restore.clear();
        // Refusals and queued silences that a test did not use up must not meet the next test.
        h().server.clearFaults();
        h().meter.clearFaults();
        h().pointSettingsAtMeter();
    }

    void unknownMeterGetsACollection();
    void identityStringsMakeASafeExactCollection();
    void secondClientGetsAFreeName();
    void cancelAtEachStage_data();
    void cancelAtEachStage();
    void faultsEndWithOneMessage_data();
    void faultsEndWithOneMessage();
    void unparsableRegisterReplyIsLogged_data();
    void unparsableRegisterReplyIsLogged();
    void nothingToReadAcceptsAtOnce();
    void editedPatternsNoLongerMatch();
    void lineCutInTheEditorLeavesNoMeterReady();
    void noAssociationEndsAtOnce();
    void dictionaryCollectionActionOpensTheList();
    void modelTheFileCannotHoldIsNotSaved();
};

// The full path without faults: builder, editor, Save, ready. It then checks the result in three
// places: the editor's fields, the file as a fresh control reads it, and the collection the core
// uses.
void CollectionBuilderTest::unknownMeterGetsACollection()
{
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    QStringList editorFields;
    // Answers are used up in this order: the builder comes first, the editor second.
    answerer.expect(watchBuilder(&builder));
    answerer.expect([&editorFields](QWidget* modal) {
        for (const char* name : {"lineEditCollectionName", "lineEditCollectionDeveloper", "lineEditCollectionDeviceType",
                                 "lineEditCollectionVersion"})
            editorFields << modal->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        editorFields << modal->findChild<QSpinBox*>(QStringLiteral("spinBoxAccessLevel"))->text();
        modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
    });

    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    QCOMPARE(classNames(answerer), (QStringList{"Dictionary::DialogCollectionBuilder", "Dictionary::DialogCollection"}));
    QCOMPARE(builder.title, QStringLiteral("Collection builder"));
    QCOMPARE(builder.label, QStringLiteral("Gathering a collection of objects"));
    QVERIFY(builder.nullBeforeList);
    // Two registers, but one gives no access to its scaler: four reads.
    QCOMPARE(builder.maximum, 4);
    // One step for each finished read, starting at 0 when the total is set.
    QCOMPARE(builder.values, (QList<int>{0, 1, 2, 3, 4}));
    // The name joins manufacturer and model. The three patterns are the meter's own strings,
    // escaped and anchored: without the backslash the dot in "Z43M.10-GK" would fit any character,
    // and without ^ and $ a longer string would match. 16 is the client number.
    QCOMPARE(editorFields, (QStringList{"LLC Velmar - Z43M.10-GK", "^LLC\\ Velmar$", "^Z43M\\.10\\-GK$", "^2\\.2\\.0$", "16"}));
    QVERIFY(window.findChild<QAction*>(QStringLiteral("actionDeviceReport"))->isEnabled());

    // The file is named after the manufacturer alone, so collections for several models of one
    // maker share a file.
    QCOMPARE(dictionaryFiles(), QStringList{"LLC Velmar.xml"});
    // What a later start reads from the file.
    Dictionary::DictionaryControl reread;
    // A separate control reads from disk, so these checks cannot pass on what the window still
    // holds in memory.
    reread.loadCollections();
    QCOMPARE(reread.collections().size(), 1);
    Dictionary::DictionaryCollection& stored = reread.collections()[0];
    QCOMPARE(stored.path(), QStringLiteral("dictionaries/LLC Velmar.xml"));
    // Everything in the meter's object list is stored, including objects the builder reads nothing
    // more from.
    QCOMPARE(stored.objects().size(), h().server.objectNames().size());
    QCOMPARE(stored.object(energyName)->scalar, -3);
    QCOMPARE(stored.object(energyName)->unit, 30);
    // No scaler was read here, so the values are those of the object list.
    QCOMPARE(stored.object(hiddenScalerName)->scalar, 0);
    QCOMPARE(stored.object(hiddenScalerName)->unit, 0);
    const QVector<DLMS::CaptureObject> columns = stored.object(profileName)->captureObjects;
    QCOMPARE(columns.size(), 2);
    // Index 1 is the second column that addObjects() gave the profile; order counts, since columns
    // are matched by position.
    QCOMPARE(columns.at(1).logicalName, energyName);
    QCOMPARE(columns.at(1).classId, quint16(3));
    QCOMPARE(columns.at(1).attributeIndex, quint16(2));
    QVERIFY(stored.object(emptyProfileName)->captureObjects.isEmpty());
    QCOMPARE(stored.object(limiterName)->monitoredClassId, quint16(3));
    QCOMPARE(stored.object(limiterName)->monitoredLogicalName, DLMS::Obis(QStringLiteral("1.0.1.7.0.255")));
    QCOMPARE(stored.object(limiterName)->monitoredAttribute, quint16(2));
    QCOMPARE(stored.object(clockName)->classId, quint16(8));
    // The scaler read of the register without access was never sent.
    for (const SimDlmsServer::Request& request : h().server.requests())
        QVERIFY(!(request.logicalName == hiddenScalerName && request.index == 3));

    // Installed for the pages.
    QCOMPARE(h().core->dictionaryHelper()->collection()->name(), QStringLiteral("LLC Velmar - Z43M.10-GK"));
    QCOMPARE(h().core->dictionaryHelper()->collection()->objects().size(), stored.objects().size());
    closeLink(window);
}

void CollectionBuilderTest::secondClientGetsAFreeName()
{
    // Another client's collection of the same meter already has the plain name.
    h().addMatchingCollection(MeterHarness::ReaderClient);
    h().control->collections().last().setName(QStringLiteral("LLC Velmar - Z43M.10-GK"));
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    QString proposed;
    answerer.expect(watchBuilder(&builder));
    answerer.expect(saveProposed(&proposed));
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    // The client number is added to make the name free, without a question to the user.
    QCOMPARE(proposed, QStringLiteral("LLC Velmar - Z43M.10-GK (client 16)"));
    QVERIFY(boxTexts(answerer).isEmpty());
    QCOMPARE(h().core->dictionaryHelper()->collection()->name(), proposed);
    closeLink(window);
}

void CollectionBuilderTest::identityStringsMakeASafeExactCollection()
{
    // The slash and dots would lead out of the dictionaries folder if used as a file name, and the
    // lone bracket would make an invalid pattern if it were not escaped.
    setIdentity(SimDlmsServer::manufacturerName, QStringLiteral("../Evil/(Meters"));
    setIdentity(SimDlmsServer::firmwareName, QStringLiteral("1.1"));
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    const auto save = [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click(); };
    answerer.expect(watchBuilder(&builder));
    answerer.expect(save);
    open(window);
    // Ready: the stored patterns find the meter whose strings they came from.
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    QCOMPARE(dictionaryFiles().size(), 1);
    const QString file = dictionaryFiles().first();
    QVERIFY2(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1String("..")), qPrintable(file));
    // One folder up is where a leading "../" would have put the file.
    QVERIFY(QDir(h().path()).entryList(QDir::Files).filter(QStringLiteral(".xml")).isEmpty());
    // Each dot, the slash and the bracket got a backslash, while letters stay as they are.
    QCOMPARE(h().control->collections().at(0).developer(), QStringLiteral("^\\.\\.\\/Evil\\/\\(Meters$"));
    closeLink(window);

    // "1.1" does not stand for "1.17": a new collection, in the same file.
    setIdentity(SimDlmsServer::firmwareName, QStringLiteral("1.17"));
    h().server.clearLog();
    answerer.expect(watchBuilder(&builder));
    answerer.expect([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("lineEditCollectionName"))->setText(QStringLiteral("Second"));
        modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
    });
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    // Two dialogs for each of the two connections: builder and editor.
    QCOMPARE(answerer.seen().size(), 4);
    // The manufacturer is the same, so the second collection joins the first in its file.
    QCOMPARE(dictionaryFiles(), QStringList{file});
    QCOMPARE(h().control->collections().size(), 2);
    QCOMPARE(h().control->collections().at(1).path(), h().control->collections().at(0).path());
    QCOMPARE(h().core->dictionaryHelper()->collection()->name(), QStringLiteral("Second"));
    closeLink(window);
}

void CollectionBuilderTest::cancelAtEachStage_data()
{
    // The stages are the points where Cancel can be pressed: while the object list is outstanding,
    // while attributes are being read, and in the editor that follows.
    QTest::addColumn<QString>("stage");
    QTest::newRow("object list") << "object list";
    QTest::newRow("attributes") << "attributes";
    QTest::newRow("editor") << "editor";
}

void CollectionBuilderTest::cancelAtEachStage()
{
    QFETCH(QString, stage);
    // A silent meter must outlast the Cancel, however busy the machine is.
    AppSettings::instance()->tcpSettings()->readTimeOut = 20000;
    AppSettings::instance()->saveTcpSettings();
    // The silence is queued while the serial number is answered and swallows the next request, the
    // object list, so that read is still open when Cancel is pressed.
    if (stage == QLatin1String("object list"))
        afterRead(SimDlmsServer::serialNumberName, 2, [this] { h().server.queueSilence(); });
    // Starts as true, the result expected for the editor row, where nothing sets it. The object
    // list row must turn it to false.
    bool collectionAfterCancel = true;
    // Cancel from the meter's side of the first attribute read: the other reads
    // are still outstanding, whatever the load on the machine.
    if (stage == QLatin1String("attributes"))
        afterRead(energyName, 3, [this, &collectionAfterCancel] {
            h().server.queueSilence();
            // Posted instead of called: the server is still inside its reader here, and the click
            // should not close the dialog and the link underneath it. The builder is found as the
            // active modal window at that time.
            QTimer::singleShot(0, [&collectionAfterCancel] {
                auto* dialog = qobject_cast<Dictionary::DialogCollectionBuilder*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
                // The object list was complete before this stage, so the builder still holds a
                // collection after Cancel.
                collectionAfterCancel = !dialog->collection().isNull();
            });
        });

    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    answerer.expect(watchBuilder(&builder, [&](QDialog* dialog) {
        if (stage != QLatin1String("object list"))
            return;
        auto* typed = static_cast<Dictionary::DialogCollectionBuilder*>(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        collectionAfterCancel = !typed->collection().isNull();
        // Cancel closes the dialog at once, without waiting for the silent meter.
        QVERIFY(!dialog->isVisible());
    }));
    if (stage == QLatin1String("editor"))
        answerer.expect(Answerer::cancel());

    QSignalSpy ready(h().core, &DlmsApp::Core::updateReady);
    WarningCapture warnings;
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(builder.dialog.isNull() && answerer.pending() == 0, BuildTimeoutMs);
    // Only a cancel before the object list arrived leaves the builder without a collection.
    QCOMPARE(collectionAfterCancel, stage != QLatin1String("object list"));
    // Nothing else opens, nothing is written, the meter is not ready.
    QTest::qWait(300);
    // One modal window, the builder, or two when the editor was reached.
    QVERIFY2(answerer.seen().size() == (stage == QLatin1String("editor") ? 2 : 1),
             qPrintable(classNames(answerer).join(QLatin1Char(',')) + boxTexts(answerer).join(QLatin1Char(','))));
    QVERIFY(!h().core->isReady());
    QVERIFY(dictionaryFiles().isEmpty());
    QVERIFY(h().control->collections().isEmpty());
    if (stage == QLatin1String("editor")) {
        // The link stays open: the status bar and the history say why nothing works.
        const QString hint = window.statusBar()->currentMessage();
        QVERIFY2(hint.startsWith(QStringLiteral("No dictionary collection matches the connected meter")), qPrintable(hint));
        QVERIFY(warnings.messages().contains(hint));
    } else {
        // The link was reset: the connection page can open again.
        auto* openButton = window.findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
        QTRY_VERIFY_WITH_TIMEOUT(openButton->isVisible() && openButton->isEnabled(), BuildTimeoutMs);
    }
    closeLink(window);
}

void CollectionBuilderTest::faultsEndWithOneMessage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString onList = QStringLiteral("at object: 0.0.40.0.0.255");
    // The builder takes 3 as the refusal's code and repeats it in the text; the other rows expect
    // no code.
    QTest::newRow("object list refused")
        << "list refused"
        << buildFailed + "An error occurred while reading attribute: 2 at object: 0.0.40.0.0.255 [error: 3]";
    QTest::newRow("object list malformed")
        << "list malformed" << buildFailed + "An error occurred while parsing attribute: 2 at object: 0.0.40.0.0.255";
    // Two reads are refused, but the box names only the first, the energy register.
    QTest::newRow("registers refused, one shown")
        << "registers refused"
        << buildFailed + "An error occurred while reading attribute: 3 at object: 1.0.1.8.0.255 [error: 3]";
    // Only the beginning; the object named at the end is checked separately in the test.
    QTest::newRow("exception-response") << "exception" << buildFailed + "An error occurred: ";
    QTest::newRow("silence until the time-out") << "silence" << buildFailed;
    QTest::newRow("link dropped mid-build") << "drop" << buildFailed;
}

void CollectionBuilderTest::faultsEndWithOneMessage()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    if (fault == QLatin1String("list refused")) {
        h().server.refuseRead(SimDlmsServer::associationName, 2, 3);
    } else if (fault == QLatin1String("list malformed")) {
        // Once not a list; afterwards the list again.
        auto sent = std::make_shared<bool>(false);
        SimDlmsServer* server = &h().server;
        // This reader is not noted in m_restore, so after its one wrong reply it has to go on
        // giving the real list, computed at each read.
        h().server.setReader(SimDlmsServer::associationName, 2, [server, sent] {
            const bool first = !*sent;
            *sent = true;
            return first ? DLMS::Variant(quint8(5)) : server->objectList();
        });
    } else if (fault == QLatin1String("registers refused")) {
        h().server.refuseRead(energyName, 3, 3);
        h().server.refuseRead(profileName, 3, 3);
    } else if (fault == QLatin1String("exception")) {
        // The fault is queued while the energy scaler is answered, so the next read, the columns
        // of profileName, gets it. That is why the message must end with 1.0.99.1.0.255.
        afterRead(energyName, 3, [this] { h().server.queueException(); });
    } else if (fault == QLatin1String("silence")) {
        afterRead(energyName, 3, [this] { h().server.queueSilence(); });
    } else if (fault == QLatin1String("drop")) {
        afterRead(energyName, 3, [this] {
            h().server.queueSilence();
            // Closed from the event loop, after the reader has returned. The silence queued before
            // it keeps a reply from moving the build on in the meantime.
            QTimer::singleShot(0, &h().meter, [this] { h().meter.closeConnection(); });
        });
    }

    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    answerer.expect(watchBuilder(&builder));
    // A single OK is queued, for exactly one box.
    answerer.expect(Answerer::clickOk());
    QElapsedTimer elapsed;
    elapsed.start();
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.pending() == 0 && builder.dialog.isNull(), BuildTimeoutMs);
    // Time for a second box to appear; the list of class names below would then be longer.
    QTest::qWait(300);
    QCOMPARE(classNames(answerer), (QStringList{"Dictionary::DialogCollectionBuilder", "QMessageBox"}));
    QCOMPARE(answerer.seen().at(1).icon, int(QMessageBox::Critical));
    const QString shown = boxTexts(answerer).value(0);
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    if (fault == QLatin1String("exception"))
        QVERIFY2(shown.endsWith(QStringLiteral("while reading an object: 1.0.99.1.0.255")), qPrintable(shown));
    QVERIFY(!h().core->isReady());
    QVERIFY(dictionaryFiles().isEmpty());
    qInfo("ended after %lld ms", elapsed.elapsed());
    closeLink(window);
}

// A reply that is no scaler_unit, or a scaler that no integer8 holds (it
// would be stored wrapped): the object keeps the object list's values.
void CollectionBuilderTest::unparsableRegisterReplyIsLogged_data()
{
    QTest::addColumn<DLMS::Variant>("reply");
    // Builds a scaler and unit pair whose unit is valid, so only the scaler decides whether the
    // reply is accepted.
    const auto scalerUnit = [](const DLMS::Variant& scaler) {
        return DLMS::Variant(QVector<DLMS::Variant>{scaler, DLMS::Variant(quint8(30), true)}, true);
    };
    QTest::newRow("not a structure") << DLMS::Variant(quint8(1));
    // Cut to 8 bits, 300 would become 44 (300 - 256).
    QTest::newRow("scaler long 300") << scalerUnit(DLMS::Variant(qint16(300)));
    // 200 fits one unsigned byte but not a signed one, where it would turn into -56.
    QTest::newRow("scaler unsigned 200") << scalerUnit(DLMS::Variant(quint8(200)));
}

void CollectionBuilderTest::unparsableRegisterReplyIsLogged()
{
    QFETCH(DLMS::Variant, reply);
    // Nothing to note for restoring: cleanup() removes the whole object.
    h().server.setReader(energyName, 3, [reply] { return reply; });
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    const Dictionary::Object* energy = nullptr;
    // 99 cannot be mistaken for the expected 0, so a missing object or an editor that never opened
    // fails the check.
    int energyScaler = 99;
    answerer.expect(watchBuilder(&builder));
    // The builder still exists while the editor is open, so its collection is looked at here. The
    // editor is then rejected, which leaves nothing stored.
    answerer.expect([&](QWidget* modal) {
        auto* typed = static_cast<Dictionary::DialogCollectionBuilder*>(builder.dialog.data());
        energy = typed ? typed->collection()->object(energyName) : nullptr;
        energyScaler = energy ? energy->scalar : 99;
        static_cast<QDialog*>(modal)->reject();
    });
    WarningCapture warnings;
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.pending() == 0 && builder.dialog.isNull(), BuildTimeoutMs);
    // Counted as finished: the editor opened on the object list's values.
    QCOMPARE(classNames(answerer), (QStringList{"Dictionary::DialogCollectionBuilder", "Dictionary::DialogCollection"}));
    // The unusable reply still counts as one of the four reads; otherwise the builder would wait
    // forever for the last step.
    QCOMPARE(builder.values.last(), 4);
    QCOMPARE(energyScaler, 0);
    const QStringList logged = warnings.messages().filter(QStringLiteral("attribute 3 of object 1.0.1.8.0.255"));
    QCOMPARE(logged.size(), 1);
    QVERIFY(!h().core->isReady());
    QVERIFY(dictionaryFiles().isEmpty());
    closeLink(window);
}

void CollectionBuilderTest::nothingToReadAcceptsAtOnce()
{
    // Removes every object with an attribute the builder would read. The clock and the server's
    // own objects remain, so the list is not empty but there is nothing further to ask for.
    for (const DLMS::Obis& name : {energyName, hiddenScalerName, profileName, emptyProfileName, limiterName})
        h().server.removeObject(name);
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    answerer.expect(watchBuilder(&builder));
    answerer.expect([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click(); });
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    QCOMPARE(classNames(answerer), (QStringList{"Dictionary::DialogCollectionBuilder", "Dictionary::DialogCollection"}));
    // The bar never moved: the builder was accepted as soon as the object list was in.
    QVERIFY(builder.values.isEmpty());
    QCOMPARE(h().control->collections().at(0).objects().size(), h().server.objectNames().size());
}

void CollectionBuilderTest::editedPatternsNoLongerMatch()
{
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    answerer.expect(watchBuilder(&builder));
    answerer.expect([](QWidget* modal) {
        // The meter reports "LLC Velmar", which this pattern does not match.
        modal->findChild<QLineEdit*>(QStringLiteral("lineEditCollectionDeveloper"))->setText(QStringLiteral("^Other$"));
        modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
    });
    // For the box that tells the user the edited patterns do not fit.
    answerer.expect(Answerer::clickOk());
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.pending() == 0 && builder.dialog.isNull(), BuildTimeoutMs);
    QTest::qWait(200);
    // Stored as edited, but not installed: the meter stays not ready.
    QCOMPARE(dictionaryFiles(), QStringList{"LLC Velmar.xml"});
    QCOMPARE(h().control->collections().at(0).developer(), QStringLiteral("^Other$"));
    QCOMPARE(boxTexts(answerer).size(), 1);
    QVERIFY(boxTexts(answerer).at(0).contains(QStringLiteral("no longer match")));
    QVERIFY(!h().core->isReady());
    // The helper still gives a collection, but an empty one.
    QVERIFY(h().core->dictionaryHelper()->collection()->objects().isEmpty());
}

// The line is cut while the collection editor that follows the builder is
// open, and Save is clicked: the collection is stored for that meter, but no
// meter is ready and the connection page names none. The next meter on the
// port, of another serial number, is the one the page names, and its pages
// follow it.
void CollectionBuilderTest::lineCutInTheEditorLeavesNoMeterReady()
{
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    auto* page = window.findChild<WidgetConnection*>();
    // Reads the label anew at each call, so the same helper serves before and after the second
    // connection.
    const auto shown = [page](const char* name) { return page->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    auto* interfaceField = page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"));
    auto* portField = page->findChild<QLineEdit*>(QStringLiteral("lineEditIpPort"));
    auto* report = window.findChild<QAction*>(QStringLiteral("actionDeviceReport"));
    Answerer answerer;
    BuilderSeen builder;
    bool cutHeard = false;
    answerer.expect(watchBuilder(&builder));
    answerer.expect([this, &cutHeard](QWidget* modal) {
        // Cut from inside the editor's answer. The wait below runs the event loop, so the page can
        // react to the lost link while the dialog is still open.
        h().meter.closeConnection();
        // The connection page has let the link go before Save.
        cutHeard = QTest::qWaitFor([this] { return !h().core->io(); }, BuildTimeoutMs);
        modal->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
    });
    QSignalSpy readiness(h().core, &DlmsApp::Core::updateReady);
    WarningCapture warnings;
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.pending() == 0 && builder.dialog.isNull(), BuildTimeoutMs);
    QVERIFY(cutHeard);
    QCOMPARE(dictionaryFiles(), QStringList{"LLC Velmar.xml"});
    QVERIFY(!h().core->isReady());
    QTRY_COMPARE(window.statusBar()->currentMessage(), QStringLiteral("The connection to the meter was lost."));
    // What the window told its queued listeners has reached them.
    QCoreApplication::sendPostedEvents();
    // Readiness may have been announced, but only ever as false; a short true would have let pages
    // start reading from a closed link.
    for (const QList<QVariant>& heard : qAsConst(readiness))
        QVERIFY(!heard.first().toBool());
    QVERIFY(!report->isEnabled());
    for (const char* label : {"labelDeveloper", "labelProduct", "labelFirmware", "labelSerialNumber",
                              "labelCurrentCollection"})
        QCOMPARE(shown(label), QStringLiteral("-"));
    // The connection fields are locked while a meter is connected, so being enabled shows that the
    // page has let go of it.
    QVERIFY(interfaceField->isEnabled());
    QVERIFY(portField->isEnabled());

    // Another meter of the same model on the port: the stored collection fits it.
    setIdentity(SimDlmsServer::serialNumberName, QStringLiteral("00077777"));
    // A value to recognise on the clock page below. It needs no restoring, since cleanup() removes
    // the clock.
    h().server.setValue(clockName, 9, DLMS::Variant(quint8(6), true));
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), BuildTimeoutMs);
    QTRY_COMPARE(shown("labelSerialNumber"), QStringLiteral("00077777"));
    QCOMPARE(shown("labelDeveloper"), QStringLiteral("LLC Velmar"));
    // The stored patterns cover manufacturer, model and firmware, not the serial number, so the
    // collection fits this meter too.
    QCOMPARE(shown("labelCurrentCollection"), QStringLiteral("LLC Velmar - Z43M.10-GK"));
    QVERIFY(!interfaceField->isEnabled());
    QVERIFY(!portField->isEnabled());
    QVERIFY(report->isEnabled());
    // Its clock page reads it.
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    const QList<QTreeWidgetItem*> clockItems = tree->findItems(QStringLiteral("Clock"), Qt::MatchExactly);
    QCOMPARE(clockItems.size(), 1);
    tree->setCurrentItem(clockItems.first());
    QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == QStringLiteral("Clock"));
    AwesomeTab* clock = window.currentPage();
    // The page may appear before it can be used, and a click on a disabled button would be lost.
    QTRY_VERIFY(clock->isEnabled());
    clock->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(clock->findChild<QLineEdit*>(QStringLiteral("lineEditClockBase"))->text(),
                              QStringLiteral("6"), BuildTimeoutMs);
    // No builder the second time, and no box.
    QCOMPARE(answerer.seen().size(), 2);
    closeLink(window);
}

void CollectionBuilderTest::noAssociationEndsAtOnce()
{
    // Not connected: the core takes no request, the object list's included.
    QVERIFY(!h().meter.isConnected());
    // Used without a main window. exec() blocks until the dialog ends, so both answers have to be
    // queued before it: one that leaves the builder alone, one for its message box.
    Dictionary::DialogCollectionBuilder builder(h().core);
    Answerer answerer;
    answerer.expect([](QWidget*) {});
    answerer.expect(Answerer::clickOk());
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(builder.exec(), int(QDialog::Rejected));
    // Well under a read time-out: the builder must notice that the request was not sent instead of
    // waiting for a reply.
    QVERIFY(elapsed.elapsed() < 5000);
    QCOMPARE(boxTexts(answerer),
             QStringList{buildFailed + "The request for attribute: 2 at object: 0.0.40.0.0.255 was not sent: the "
                                       "connection to the meter is not open"});
    QVERIFY(builder.collection().isNull());
}

void CollectionBuilderTest::dictionaryCollectionActionOpensTheList()
{
    MainWindow window(h().core);
    auto* action = window.findChild<QAction*>(QStringLiteral("actionDictionaryCollection"));
    QVERIFY(action->isEnabled());
    QCOMPARE(action->text(), QStringLiteral("Dictionary collection"));
    Answerer answerer;
    // trigger() returns only after the dialog has closed, so the answer must be ready first. No
    // link is needed for this action.
    answerer.expect(Answerer::cancel());
    action->trigger();
    QCOMPARE(classNames(answerer), QStringList{"Dictionary::DialogDictionariesObject"});
}

// Model bytes EF BF BF decode to U+FFFF, which reaches the name and the
// product pattern and which a dictionary file cannot hold: the save says it
// failed and writes nothing, never a file the next start would refuse.
void CollectionBuilderTest::modelTheFileCannotHoldIsNotSaved()
{
    // Noted and set by hand, as setIdentity() takes text and this test needs the raw bytes.
    m_restore.append({SimDlmsServer::modelName, 2, h().server.value(SimDlmsServer::modelName, 2)});
    h().server.setValue(SimDlmsServer::modelName, 2, DLMS::Variant(QByteArray("Z4\xEF\xBF\xBF")));
    MainWindow window(h().core);
    LinkGuard guard{m_harness.get(), &window};
    window.show();
    Answerer answerer;
    BuilderSeen builder;
    QString proposed;
    // Four answers: the builder, the editor's Save, the box reporting the failure, and the editor
    // again, which comes back after a failed save and is cancelled this time.
    answerer.expect(watchBuilder(&builder));
    answerer.expect(saveProposed(&proposed));
    answerer.expect(Answerer::clickOk());
    answerer.expect(Answerer::cancel());
    // Qt fails the test if this message does not appear, so the line is also a check. It must
    // stand before open(), ahead of the save that logs it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^<name> of dictionary .* holds character U\\+FFFF"));
    open(window);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.pending() == 0, BuildTimeoutMs);
    // The three bytes became one character after "Z4".
    QCOMPARE(proposed, QStringLiteral("LLC Velmar - Z4\uFFFF"));
    QCOMPARE(classNames(answerer), (QStringList{"Dictionary::DialogCollectionBuilder", "Dictionary::DialogCollection",
                                                "QMessageBox", "Dictionary::DialogCollection"}));
    QCOMPARE(answerer.seen().at(2).icon, int(QMessageBox::Critical));
    const QString shown = boxTexts(answerer).value(0);
    QVERIFY2(shown.startsWith(QStringLiteral("The collection could not be saved")), qPrintable(shown));
    QVERIFY(dictionaryFiles().isEmpty());
    QVERIFY(h().control->collections().isEmpty());
    QVERIFY(!h().core->isReady());
    closeLink(window);
}

KALVIO_TEST(CollectionBuilderTest)
#include "tst_CollectionBuilderTest.moc"
