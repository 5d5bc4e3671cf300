/*
 * Drives the calibration editor against a simulated meter and checks both sides: what the widgets
 * show and which requests the meter logged. A test usually stores values on the server, connects
 * with an object list, builds the editor, reads, clears the log, edits and writes, then compares
 * the log and the stored value. That order matters, because the attributes' types on the server at
 * reading time decide what the editor may later send. The fixture holding server and core is
 * shared by the helpers and rebuilt around every test function and data row. Message boxes are
 * answered by an answerer that must be told what to expect before the action that opens them.
 */
#include "AwesomeTab.h"
#include "AXDRConverter.h"
#include "CalibrationModels.h"
#include "DlmsAppCore.h"
#include "DlmsCalibration.h"
#include "DlmsCore.h"
#include "DlmsError.h"
#include "DlmsNumbers.h"
#include "EditorCalibration.h"
#include "EditedFields.h"
#include "ModalAnswerer.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "ValueEditorFixture.h"
#include "WideSpinBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace ValueEditorTest;

namespace {

// The lower of the two names, and the one object that init() puts on the simulated meter. The
// second name appears just in an object list, so nothing may be read from it.
const DLMS::Obis calibrationTestName(QStringLiteral("0.0.128.0.0.255"));
const DLMS::Obis calibrationTestSecond(QStringLiteral("0.0.128.0.9.255"));

// Builds the value of attribute 3 with 32-bit unsigned elements. Tests that need another integer
// type build their own array, since the element type is part of what they check.
DLMS::Variant calibrationTestCurrents(const QVector<quint32>& values)
{
    QVector<DLMS::Variant> elements;
    for (quint32 v : values)
        elements << DLMS::Variant(v);
    return DLMS::Variant(elements);
}

} // namespace

// The calibration editor end to end against the simulated meter.
class EditorCalibrationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    // Valid between init() and cleanup(); outside them the pointer is empty and this would
    // dereference null.
    ValueEditorFixture& f() { return *m_fixture; }

    // Describes the object as the meter's object list would: access 3 is read and write, 1 is read
    // only. Attribute 5 is therefore read only here, and passing 1 as currentAccess makes the
    // start currents read only too.
    Dictionary::Object calibration(const DLMS::Obis& name = calibrationTestName, quint8 currentAccess = 3)
    {
        return object(8192, name,
                      {{2, attribute(2, 3, DLMS::Array)}, {3, attribute(3, currentAccess, DLMS::Array)},
                       {4, attribute(4, 3, DLMS::Unsigned)}, {5, attribute(5, 1, DLMS::Array)}},
                      0, {{1, method(1)}});
    }
    // Gives the attribute indexes, or for Action the method indexes, of the logged requests in the
    // order of the log. Requests to other objects are left out, and clearLog() starts the list
    // anew, so a test clears the log just before the step it wants to judge.
    QList<int> served(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(calibrationTestName, service))
            indexes << r.index;
        return indexes;
    }
    // Finds the button by its object name in the form. A name that is not there gives null, which
    // the callers dereference unchecked, so renaming a widget in the form means renaming it here.
    QPushButton* button(EditorCalibration& e, const char* name) { return e.findChild<QPushButton*>(QString::fromLatin1(name)); }
    WideSpinBox* current(EditorCalibration& e, const char* name) { return e.findChild<WideSpinBox*>(QString::fromLatin1(name)); }
    // The condition also holds for an editor that has nothing under way, so a true result does not
    // prove that a request was served. Tests that depend on the traffic check served() as well.
    bool idle(EditorCalibration& e) { return waitUntil([&] { return e.isEnabled() && e.object()->isReady(); }); }
    QTableView* factorsView(EditorCalibration& e)
    {
        return e.findChild<QTableView*>(QStringLiteral("tableViewCalibrationFactors"));
    }
    QTableView* vppView(EditorCalibration& e) { return e.findChild<QTableView*>(QStringLiteral("tableView")); }
    // Each table shows not read: its rows' names and no value.
    void tablesNotRead(EditorCalibration& e, bool factors, bool vpp)
    {
        // A failing QCOMPARE returns from this helper alone; the calling test runs on, though it
        // is marked as failed.
        QCOMPARE(EditedFields::showsNotRead(factorsView(e)), factors);
        // A table not read has just the column of row names; reading adds the value columns. The
        // row counts below stay 11 and 4 in both states.
        QCOMPARE(factorsView(e)->model()->columnCount() == 1, factors);
        QCOMPARE(EditedFields::showsNotRead(vppView(e)), vpp);
        QCOMPARE(vppView(e)->model()->columnCount() == 1, vpp);
        QCOMPARE(factorsView(e)->model()->rowCount(), 11);
        QCOMPARE(vppView(e)->model()->rowCount(), 4);
    }

private slots:
    // Runs before every test function and every data row, so values, refusals and lenient types
    // set on the server do not leak into the next one. If a check here fails, Qt Test skips the
    // test function.
    void init()
    {
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
        SimObjects::addCalibration(f().server(), calibrationTestName);
    }
    // The editors are locals of the test functions, so they are gone before the core they were
    // given is destroyed here.
    void cleanup() { m_fixture.reset(); }

    // Made without a name, the editor takes the first calibration object and
    // is titled after it; it reads what access allows, on screen or not.
    void bindsToTheFirstObjectAndReadsAll()
    {
        // The higher name is listed first on purpose: the title check below then shows that the
        // editor goes by name and not by the order of the list.
        QVERIFY(f().connect({calibration(calibrationTestSecond), calibration()}));
        EditorCalibration editor(f().core(), DLMS::Obis());
        tablesNotRead(editor, true, true);
        // The editor is not shown at any point, so the reads below prove that reading does not
        // depend on the window being visible.
        QVERIFY(!editor.isVisible());
        QVERIFY(!editor.isTabHidden());
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Calibration - ")));
        QVERIFY(editor.windowTitle().contains(calibrationTestName.toString()));
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        // The wait above looks at the count alone; this also fixes the order, one request per
        // attribute from 2 to 5.
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{2, 3, 4, 5}));
        tablesNotRead(editor, false, false);
        QCOMPARE(editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"))->value(), 12);

        // This name is not in the connected object list. The editor can still be constructed, but
        // it hides its tab and stays disabled.
        EditorCalibration missing(f().core(), DLMS::Obis(QStringLiteral("0.0.128.0.7.255")));
        QVERIFY(missing.isTabHidden());
        QVERIFY(!missing.isEnabled());
    }

    // Counts other than one or two are said, not sent; two are sent whole,
    // beyond the signed range too.
    void startCurrentsAsTheMeterCountsThem()
    {
        // The simulator starts with three start currents, which the editor can read and show in
        // part but will not write back. The first half uses that value; the second replaces it
        // with two.
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        button(editor, "pushButtonReadStartCurrent")->click();
        QVERIFY(idle(editor));
        QCOMPARE(current(editor, "spinBoxStartCurrentB")->unsignedValue(), 20u);
        TestSupport::ModalAnswerer answerer;
        // The box is modal and runs inside click(), so the answer has to be arranged first or the
        // click would not return. For the same reason seen() can be checked straight after it.
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        f().clearLog();
        button(editor, "pushButtonSaveStartCurrent")->click();
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().text.contains(QStringLiteral("3")));
        QVERIFY(!button(editor, "pushButtonSaveStartCurrent")->isEnabled());
        // That nothing is sent cannot be waited for as a condition, so the test gives a stray
        // request time to reach the log before checking that it is empty.
        QTest::qWait(100);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        // 4000000000 is above 2147483647, the largest signed 32-bit value, so it would come out
        // wrong if any step went through int.
        f().server().setValue(calibrationTestName, 3, calibrationTestCurrents({4000000000u, 7}));
        button(editor, "pushButtonReadStartCurrent")->click();
        QVERIFY(idle(editor));
        QCOMPARE(current(editor, "spinBoxStartCurrentA")->unsignedValue(), 4000000000u);
        current(editor, "spinBoxStartCurrentB")->setUnsignedValue(9);
        button(editor, "pushButtonSaveStartCurrent")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == QList<int>{3}; }));
        QVERIFY(idle(editor));
        // Just the second current was edited, yet the first is sent along unchanged: the attribute
        // is written as one array, so 4000000000 and 7 become 4000000000 and 9.
        QCOMPARE(f().server().value(calibrationTestName, 3), calibrationTestCurrents({4000000000u, 9}));
    }

    // A re-read the meter refuses leaves nothing of the value before on
    // screen, and a Write sends none of it.
    void refusedReReadShowsNotRead_data()
    {
        // The row's number is the attribute whose second read is refused; the other three are read
        // normally and must keep showing their values.
        QTest::addColumn<int>("attr");
        QTest::newRow("calibration factors") << 2;
        QTest::newRow("start currents") << 3;
        QTest::newRow("clock accuracy factor") << 4;
        QTest::newRow("VPP factors") << 5;
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(int, attr);
        // Two currents replace the simulator's three, so that a count the editor does not write
        // cannot be the reason why no start currents are sent below.
        f().server().setValue(calibrationTestName, 3, calibrationTestCurrents({10, 20}));
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        // Set after the first full read, so the editor already holds a value that the refused read
        // has to clear away.
        f().server().refuseRead(calibrationTestName, quint8(attr), 3);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        f().clearLog();
        editor.readAll();
        // Four requests again: a refused attribute is logged like the others and does not stop the
        // ones after it.
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        QTest::qWait(50);
        auto* clock = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"));
        tablesNotRead(editor, attr == 2, attr == 5);
        // A box not read is empty rather than 0, since 0 could be taken for a value from the
        // meter. Both boxes belong to attribute 3 and so empty together.
        QCOMPARE(current(editor, "spinBoxStartCurrentA")->text().trimmed().isEmpty(), attr == 3);
        QCOMPARE(current(editor, "spinBoxStartCurrentB")->text().trimmed().isEmpty(), attr == 3);
        QCOMPARE(clock->text().trimmed().isEmpty(), attr == 4);

        f().clearLog();
        // The write functions are called directly, so the result does not depend on whether the
        // buttons are enabled. The model's write() sends the table even without an edit, while the
        // other two send nothing unedited: a refused attribute 3 gives the list {2}, a refused
        // attribute 2 gives an empty one.
        editor.calibrationFactorsModel->write();
        editor.writeStartCurrent();
        editor.writeClockAccuracyFactor();
        // Only the factors' table goes back as it stands; nothing unedited else.
        const QList<int> sets = attr == 2 ? QList<int>{} : QList<int>{2};
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == sets; }));
        QVERIFY(idle(editor));
        // With an empty list the wait above is met at once, so the comparison is repeated when the
        // editor is idle to catch a request that came later.
        QCOMPARE(served(SimDlmsServer::Service::Set), sets);

        // Read again, the table shows the meter's factors; an edit of one
        // is sent whole, or, the table refused again, says to read first.
        f().server().refuseRead(calibrationTestName, quint8(attr), 3, 0);
        editor.readAll();
        QVERIFY(idle(editor));
        QTRY_VERIFY(!EditedFields::showsNotRead(factorsView(editor)));
        QAbstractItemModel* factors = factorsView(editor)->model();
        // Column 0 holds the names, so column 2 is the second phase. The edit is there to be lost:
        // the refused read that follows must drop it along with the table.
        QVERIFY(factors->setData(factors->index(1, 2), 77));
        // This time the factors are refused in every data row, for the single read that follows.
        f().server().refuseRead(calibrationTestName, 2, 3, 1);
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        editor.readAll();
        QVERIFY(idle(editor));
        QTRY_VERIFY(EditedFields::showsNotRead(factorsView(editor)));
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        // A click on a disabled button does nothing in Qt. Enabling it by force makes sure the
        // click reaches the handler, which must itself refuse to write a table that was not read.
        button(editor, "pushButtonSaveCalibrationFactors")->setEnabled(true);
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        QTRY_COMPARE(status.size(), 1);
        QVERIFY2(status.first().first().toString().contains(QStringLiteral("read")),
                 qPrintable(status.first().first().toString()));
        QTest::qWait(50);
        QVERIFY(!served(SimDlmsServer::Service::Set).contains(2));
    }

    // Nothing read, nothing written: no empty factors, no clock accuracy 0.
    void writesOnlyWhatWasRead()
    {
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        // write() reports false when there is no table to send, so the caller can tell this from a
        // request under way.
        QVERIFY(!editor.calibrationFactorsModel->write());
        editor.writeClockAccuracyFactor();
        QTest::qWait(150);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        button(editor, "pushButtonReadClockAccurancyFactor")->click();
        QVERIFY(idle(editor));
        button(editor, "pushButtonReadCalibrationFactors")->click();
        // Both reads must be in the log before the edits, as an edit is accepted for writing only
        // on top of a value that was read.
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 2; }));
        QVERIFY(idle(editor));
        editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"))->setValue(14);
        button(editor, "pushButtonSaveClockAccurancyFactor")->click();
        QVERIFY(idle(editor));
        // Unedited, the table goes nowhere; one factor changed, it goes whole.
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        QVERIFY(idle(editor));
        // The one request is the clock factor. The button, unlike the model's own write(), looks
        // for an edit first and sends no untouched table.
        QCOMPARE(served(SimDlmsServer::Service::Set).size(), 1);
        QAbstractItemModel* factors = editor.calibrationFactorsModel;
        // Setting a cell to the value it already shows still counts as an edit. That lets the test
        // trigger a write of the whole table without altering the factors.
        QVERIFY(factors->setData(factors->index(0, 1), factors->index(0, 1).data()));
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set).size() == 2; }));
        QVERIFY(idle(editor));
        QCOMPARE(f().server().value(calibrationTestName, 4), DLMS::Variant(quint8(14)));
        // The stored value still has its three phases, so the write carried the whole table and
        // not just the phase of the edited cell.
        QCOMPARE(f().server().value(calibrationTestName, 2).count(), 3);
    }

    // A factors Write the proxy does not queue (the link went as it was
    // sent) is said, not passed over.
    void unqueuedFactorsWriteIsReported()
    {
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        button(editor, "pushButtonReadCalibrationFactors")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 1; }));
        QVERIFY(idle(editor));
        QAbstractItemModel* factors = editor.calibrationFactorsModel;
        // The same value is set again just to mark the table as edited; without an edit the button
        // would send nothing and no error could arise.
        QVERIFY(factors->setData(factors->index(0, 1), factors->index(0, 1).data()));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The page hears of the lost link only through its event loop: the
        // Write comes first.
        QVERIFY(f().closeLinkUnheard());
        // Confirms that the editor still believes it is connected. If an event loop ran between
        // closing the link and the click, the editor would learn of the loss and the write would
        // not be tried.
        QVERIFY(editor.isActive());
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        // The failure is told twice, in a message box and in a status line, and both are checked.
        // The status line must name the cause, here that the connection is not open.
        QTRY_COMPARE(boxes.seen().size(), 1);
        QVERIFY2(boxes.seen().first().text.contains(QStringLiteral("Writing error:")),
                 qPrintable(boxes.seen().first().text));
        QTRY_VERIFY(!lines.isEmpty());
        const QString line = lines.last().first().toString();
        QVERIFY2(line.contains(DLMS::errorString(DLMS::ConnectionNotOpen)), qPrintable(line));
        QVERIFY(!served(SimDlmsServer::Service::Set).contains(2));
    }

    // A window left open across connections shows the start currents and
    // the clock factor not read, not 0, and sends none of them.
    void newConnectionShowsNotRead()
    {
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        // Going not ready and ready again stands for a new connection while the same editor object
        // lives on. Values from before may belong to another meter, so they must not survive it.
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        auto* clock = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"));
        QVERIFY(EditedFields::showsNotRead(clock));
        tablesNotRead(editor, true, true);
        // The start currents and the clock factor use different spin box classes, so they are
        // looked up through their common base class.
        for (const char* name : {"spinBoxStartCurrentA", "spinBoxStartCurrentB", "spinBoxClockAccurancyFactor"})
            QVERIFY2(editor.findChild<QAbstractSpinBox*>(QString::fromLatin1(name))->text().trimmed().isEmpty(), name);
        f().clearLog();
        editor.writeClockAccuracyFactor();
        editor.writeStartCurrent();
        QVERIFY(idle(editor));
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
    }

    // Start currents and the clock factor in the types the meter sent:
    // unedited as read, edited in that type, on a meter that stores
    // whatever it is sent.
    void valuesKeepType_data()
    {
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<DLMS::Variant>("expected");
        // Elements are 16-bit here, unlike those of calibrationTestCurrents(), so a write that
        // fell back to 32 bits would differ from the expected value.
        const auto currents = [](quint16 a, quint16 b) {
            return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(a), DLMS::Variant(b)});
        };
        QTest::newRow("currents long-unsigned") << quint8(3) << currents(100, 200) << false << currents(100, 200);
        QTest::newRow("currents long-unsigned, edited") << quint8(3) << currents(100, 200) << true
                                                        << currents(101, 200);
        QTest::newRow("clock long-unsigned") << quint8(4) << DLMS::Variant(quint16(14)) << false
                                             << DLMS::Variant(quint16(14));
        QTest::newRow("clock long-unsigned, edited") << quint8(4) << DLMS::Variant(quint16(14)) << true
                                                     << DLMS::Variant(quint16(15));
    }
    void valuesKeepType()
    {
        QFETCH(quint8, attr);
        QFETCH(DLMS::Variant, stored);
        QFETCH(bool, edited);
        QFETCH(DLMS::Variant, expected);
        f().server().setValue(calibrationTestName, attr, stored);
        // Without this the server could turn down a value of another type, and the old one would
        // stay in place. Storing whatever comes lets a wrong type show in the comparison at the
        // end.
        f().server().setLenientType(calibrationTestName, attr);
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        if (edited && attr == 3)
            current(editor, "spinBoxStartCurrentA")->stepBy(1);
        if (edited && attr == 4)
            editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"))->stepBy(1);
        f().clearLog();
        button(editor, attr == 3 ? "pushButtonSaveStartCurrent" : "pushButtonSaveClockAccurancyFactor")->click();
        // An unedited row expects no request, so this is met at once; the comparison of the stored
        // value below then shows whether anything was overwritten.
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set).size() == (edited ? 1 : 0); }));
        QVERIFY(idle(editor));
        // The encodings are compared because they carry a type tag as well as the number: 14 is
        // 110e as unsigned but 12000e as long-unsigned.
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(calibrationTestName, attr))->toHex(),
                 DLMS::AXDRConverter::encode(expected)->toHex());
    }

    // An entry the type read cannot hold is held back by name with the
    // type's range: its attribute is not sent, and its own Write does not
    // claim it was written; in one Write of several parts the others go.
    void entryBeyondTheTypeReadIsHeldBack_data()
    {
        // The clock column is the value stored in attribute 4 in both rows. In the start current
        // row it serves as the other part, the one that is still written.
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<DLMS::Variant>("clock");
        QTest::addColumn<quint64>("entered");
        QTest::addColumn<QString>("range");
        QTest::newRow("start current 70000 in long-unsigned")
            << quint8(3) << DLMS::Variant(quint8(12)) << quint64(70000) << "a number from 0 to 65535";
        QTest::newRow("clock factor 200 in integer")
            << quint8(4) << DLMS::Variant(qint8(14)) << quint64(200) << "a number from -128 to 127";
    }
    void entryBeyondTheTypeReadIsHeldBack()
    {
        QFETCH(quint8, attr);
        QFETCH(DLMS::Variant, clock);
        QFETCH(quint64, entered);
        QFETCH(QString, range);
        const DLMS::Variant currents(QVector<DLMS::Variant>{DLMS::Variant(quint16(100)), DLMS::Variant(quint16(200))});
        // Both attributes get known values in both rows, since the last part of the test edits and
        // writes the one that the row is not about.
        f().server().setValue(calibrationTestName, 3, currents);
        f().server().setValue(calibrationTestName, 4, clock);
        for (quint8 lenient : {3, 4})
            f().server().setLenientType(calibrationTestName, lenient);
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        auto* clockBox = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxClockAccurancyFactor"));
        // The message names the entry by its label in the form, so the expected text is taken from
        // the label instead of being repeated here.
        const QString name = editor.findChild<QLabel*>(attr == 3 ? QStringLiteral("label") : QStringLiteral("label_3"))->text();
        const QString reason = name + QStringLiteral(": not sent, as it must hold ") + range + QLatin1Char('.');
        // A start current is typed key by key, as its box spans only the
        // type read, and Write pressed with the mouse.
        WideSpinBox* typed = current(editor, "spinBoxStartCurrentA");
        if (attr == 3)
            QVERIFY(TypedEntry::typeInto(typed, QString::number(entered)));
        else
            clockBox->setValue(int(entered));

        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        if (attr == 3) {
            QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonSaveStartCurrent"), typed));
            // A spin box by default replaces unacceptable text when it loses focus. The click
            // takes the focus, so this checks that 70000 is still shown and was not swapped for
            // the earlier 100.
            QCOMPARE(typed->text(), QString::number(entered));
        } else {
            button(editor, "pushButtonSaveClockAccurancyFactor")->click();
        }
        QTRY_COMPARE(status.size(), 1);
        const QString line = status.first().first().toString();
        // The reason has to end the line, and the line must not also claim success.
        QVERIFY2(line.endsWith(reason) && !line.contains(QStringLiteral("written to the meter")), qPrintable(line));
        QTest::qWait(50);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        // The other part edited too: it goes, the entry stays out.
        const quint8 other = attr == 3 ? 4 : 3;
        if (attr == 3)
            clockBox->setValue(15);
        else
            current(editor, "spinBoxStartCurrentB")->setUnsignedValue(201);
        QStringList heldBack;
        // writeEdited() still returns true when one part is held back, as the other is sent. The
        // held-back entry is reported through the list, with the same wording as in the status
        // line.
        QVERIFY(editor.writeEdited(&heldBack));
        QCOMPARE(heldBack, QStringList{reason});
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == QList<int>{other}; }));
        QVERIFY(idle(editor));
        // The part that goes keeps its own type: the clock factor becomes 15 as an 8-bit unsigned,
        // or the currents become 100 and 201 as 16-bit unsigned.
        const DLMS::Variant otherExpected =
            attr == 3 ? DLMS::Variant(quint8(15))
                      : DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(100)), DLMS::Variant(quint16(201))});
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(calibrationTestName, other))->toHex(),
                 DLMS::AXDRConverter::encode(otherExpected)->toHex());
        // The attribute with the unsuitable entry still has its first value on the meter, so the
        // entry was neither cut down to fit nor wrapped round.
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(calibrationTestName, attr))->toHex(),
                 DLMS::AXDRConverter::encode(attr == 3 ? currents : clock)->toHex());
    }

    // A start current typed key by key, Write pressed with the mouse: its
    // box spans the type read and shows a signed one as signed; what it
    // shows goes in that type, or is held back by name, never the number
    // it held before.
    void startCurrentGoesAsShown_data()
    {
        QTest::addColumn<DLMS::Variant>("stored"); // the first current; the second is 200 in its type
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        QTest::addColumn<QString>("reason");
        const DLMS::Variant none;
        QTest::newRow("a sign into long-unsigned")
            << DLMS::Variant(quint16(100)) << "+5" << DLMS::Variant(quint16(5)) << QString();
        QTest::newRow("empty") << DLMS::Variant(quint16(100)) << "" << none << "a number";
        // 4294967296 is 2 to the power of 32, one more than the type can hold; the next row enters
        // the largest value that still fits.
        QTest::newRow("beyond double-long-unsigned")
            << DLMS::Variant(quint32(100)) << "4294967296" << none << "a number from 0 to 4294967295";
        QTest::newRow("double-long-unsigned top")
            << DLMS::Variant(quint32(100)) << "4294967295" << DLMS::Variant(quint32(4294967295u)) << QString();
        QTest::newRow("negative into double-long")
            << DLMS::Variant(qint32(-5)) << "-7" << DLMS::Variant(qint32(-7)) << QString();
    }
    void startCurrentGoesAsShown()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        QFETCH(QString, reason);
        // The second current is converted to the type of the first, so both elements match: with
        // -5 stored as a signed 32-bit value, 200 is signed 32-bit too.
        const auto currents = [](const DLMS::Variant& first) {
            return DLMS::Variant(
                QVector<DLMS::Variant>{first, DlmsNumbers::inType(DLMS::Variant(quint16(200)), first.type())});
        };
        f().server().setValue(calibrationTestName, 3, currents(stored));
        f().server().setLenientType(calibrationTestName, 3);
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        editor.readAll();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 4; }));
        QVERIFY(idle(editor));
        WideSpinBox* box = current(editor, "spinBoxStartCurrentA");
        // Checks the sign before anything is typed: a stored -5 has to read as -5 and not as
        // 4294967291, the same bits taken as unsigned.
        QCOMPARE(box->text(), DlmsNumbers::shownText(stored, 0));

        QVERIFY(TypedEntry::typeInto(box, typed));
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonSaveStartCurrent"), box));
        if (expected.isNull()) {
            QVERIFY(waitUntil([&] { return status.size() == 1; }));
            const QString line = status.first().first().toString();
            const QString name = editor.findChild<QLabel*>(QStringLiteral("label"))->text();
            QVERIFY2(line.endsWith(name + QStringLiteral(": not sent, as it must hold %1.").arg(reason)), qPrintable(line));
            // The rejected entry stays as typed, even when it is empty, so the user sees what the
            // message is about.
            QCOMPARE(box->text(), typed);
            QTest::qWait(50);
            QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
            QCOMPARE(f().server().value(calibrationTestName, 3), currents(stored));
            return;
        }
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == QList<int>{3}; }));
        QVERIFY(idle(editor));
        // After a write the box shows the number that was sent in its usual form, so a typed +5
        // now reads 5.
        QCOMPARE(box->text(), DlmsNumbers::shownText(expected, 0));
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(calibrationTestName, 3))->toHex(),
                 DLMS::AXDRConverter::encode(currents(expected))->toHex());
    }

    // A factor goes only in the type it was read in: an entry beyond it is
    // kept as entered and named, and the table goes nowhere until it holds
    // none; then it goes back with every other cell as read.
    void factorsKeepTheTypesRead()
    {
        // Two phases of eleven fields each, alternating between 8-bit unsigned at even positions
        // and 16-bit signed at odd ones. Neighbouring cells thus have different ranges, and the
        // odd fields also differ by phase: field 1 is 1 in the first and 101 in the second.
        QVector<DLMS::Variant> phases;
        for (int p = 0; p < 2; ++p) {
            QVector<DLMS::Variant> fields;
            for (int i = 0; i < 11; ++i)
                fields << (i % 2 ? DLMS::Variant(qint16(100 * p + i)) : DLMS::Variant(quint8(i)));
            phases << DLMS::Variant(fields, true);
        }
        const DLMS::Variant factors(phases);
        f().server().setValue(calibrationTestName, 2, factors);
        f().server().setLenientType(calibrationTestName, 2);
        QVERIFY(f().connect({calibration()}));
        EditorCalibration editor(f().core(), calibrationTestName);
        button(editor, "pushButtonReadCalibrationFactors")->click();
        QVERIFY(idle(editor));
        QAbstractItemModel* model = editor.calibrationFactorsModel;
        // One column of names plus one for each of the two phases.
        QTRY_COMPARE(model->columnCount(), 3);
        // Row 1 of phase 2 is a long, row 2 an unsigned.
        QVERIFY(model->setData(model->index(1, 2), 70000));
        QVERIFY(model->setData(model->index(2, 2), 256));
        QVERIFY(model->setData(model->index(2, 2), -1));
        QVERIFY(!model->setData(model->index(2, 2), QStringLiteral("x")));
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("70000"));
        QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("-1"));
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        QTRY_COMPARE(status.size(), 1);
        const QString line = status.first().first().toString();
        // One status line names both cells, so the check does not stop at the first entry that
        // fails.
        QVERIFY2(line.contains(QStringLiteral("Current transfer ratio, Phase 2: not sent, as it must hold a number "
                                              "from -32768 to 32767."))
                     && line.contains(QStringLiteral("Active power transfer coefficient, Phase 2: not sent, as it "
                                                     "must hold a number from 0 to 255."))
                     && !line.contains(QStringLiteral("written to the meter")),
                 qPrintable(line));
        QTest::qWait(50);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
        // The corrected values sit exactly on the limits, the lowest 16-bit signed and the highest
        // 8-bit unsigned number, so the range check has to include its ends.
        QVERIFY(model->setData(model->index(1, 2), -32768));
        QVERIFY(model->setData(model->index(2, 2), 255));

        f().clearLog();
        button(editor, "pushButtonSaveCalibrationFactors")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == QList<int>{2}; }));
        QVERIFY(idle(editor));
        DLMS::Variant expected = factors;
        // The model's row is the field and its column is the phase plus one, so cell (1, 2) is
        // field 1 of the element at index 1. The other cells are expected unchanged, in value and
        // in type.
        expected.at(1).at(1) = DLMS::Variant(qint16(-32768));
        expected.at(1).at(2) = DLMS::Variant(quint8(255));
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(calibrationTestName, 2))->toHex(),
                 DLMS::AXDRConverter::encode(expected)->toHex());
    }

    // With read-only start currents the value can still be read, but the button to save it is
    // hidden and the box stays disabled. The second half runs the calibration method and reads its
    // result.
    void calibrateVppAndReadOnlyCurrents()
    {
        QVERIFY(f().connect({calibration(calibrationTestName, 1)}));
        EditorCalibration editor(f().core(), calibrationTestName);
        // isVisible() would be false for any child of an editor that is not shown; isVisibleTo()
        // tells whether the button itself was hidden.
        QVERIFY(!button(editor, "pushButtonSaveStartCurrent")->isVisibleTo(&editor));
        button(editor, "pushButtonReadStartCurrent")->click();
        QVERIFY(idle(editor));
        QVERIFY(!current(editor, "spinBoxStartCurrentA")->isEnabled());

        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        button(editor, "pushButtonCalibrateVPP")->click();
        QCOMPARE(answerer.seen().size(), 1);
        // The editor is locked as soon as the question is answered, so idle() below really waits
        // for the method to finish before the factors are read.
        QVERIFY(!editor.isEnabled());
        QVERIFY(idle(editor));
        button(editor, "pushButtonReadVPPFactors")->click();
        QVERIFY(idle(editor));
        QCOMPARE(served(SimDlmsServer::Service::Action), QList<int>{1});
        // Looks at the server itself: the factors there must be the calibrated ones, which shows
        // that the method took effect and was not merely logged.
        QCOMPARE(f().server().value(calibrationTestName, 5), SimObjects::calibratedVppFactors());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included
// below, after the definition.
KALVIO_TEST(EditorCalibrationTest)
#include "tst_EditorCalibrationTest.moc"
