/*
 * Runs the editors EditorLcdSetting and EditorLcd against a simulated meter and checks both what
 * their widgets show and what the meter ends up holding. Tests put values on the server before
 * connecting, build an editor, read through it, edit widgets and write; the server's request log
 * then tells which attributes were fetched or set, and in what order. The helpers clear that log
 * before they act, so the counts they wait for belong to that one step. Most checks turn on one
 * rule: an attribute goes back only if it was edited, and then in the type it was read in. The
 * fixture is rebuilt for every test, so nothing stored, refused or loosened on the server reaches
 * the next one.
 */
#include "AXDRConverter.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "DlmsError.h"
#include "DlmsLcdSetting.h"
#include "DlmsNumbers.h"
#include "EditorLcd.h"
#include "EditorLcdSetting.h"
#include "EditedFields.h"
#include "ModalAnswerer.h"
#include "AwesomeTab.h"
#include "DlmsProfileGeneric.h"
#include <QTableView>
#include <QItemSelectionModel>
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "ValueEditorFixture.h"
#include "WideSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis lcdTestName(QStringLiteral("0.0.128.0.1.255"));
// The 1 has to match the number given to addDisplayList() in the tests, as setValue(),
// refuseRead() and listServed() all reach that list through this name.
const DLMS::Obis lcdTestList = SimObjects::displayListName(1);

// The entries differ only in the third group of the name: a count of 3 gives 1.0.1.8.0.255,
// 1.0.2.8.0.255 and 1.0.3.8.0.255. That lets a test tell which rows are left after a deletion.
QVector<DLMS::CaptureObject> lcdTestColumns(int count)
{
    QVector<DLMS::CaptureObject> columns;
    for (int i = 0; i < count; ++i)
        columns << DLMS::CaptureObject{3, DLMS::Obis(QStringLiteral("1.0.%1.8.0.255").arg(i + 1)), 2};
    return columns;
}

// Comparing encoded bytes compares the type tag along with the number: 10 as unsigned is "11 0a",
// as integer "0f 0a". A value that does not encode gives "?" rather than a null dereference.
QString lcdBytes(const DLMS::Variant& value)
{
    const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(value);
    return bytes ? QString::fromLatin1(bytes->toHex(' ')) : QStringLiteral("?");
}

} // namespace

// The display settings editor end to end against the simulated meter.
class EditorLcdTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    // Usable only between init() and cleanup(); outside them the pointer is null.
    ValueEditorFixture& f() { return *m_fixture; }

    // The access argument covers the display time alone, attributes 3 to 5 stay writable; with 1
    // its box is read-only. The types given here are what the dictionary expects, and several
    // tests store another type on purpose to see which of the two the editor follows.
    Dictionary::Object lcd(quint8 timeAccess = 3)
    {
        return object(8193, lcdTestName,
                      {{2, attribute(2, timeAccess, DLMS::Unsigned)}, {3, attribute(3, 3, DLMS::Unsigned)},
                       {4, attribute(4, 3, DLMS::Enum)}, {5, attribute(5, 3, DLMS::LongUnsigned)}});
    }
    // Keeps the order of the log and any repeats, so a result can be compared with an exact
    // sequence such as {2, 3, 4, 5}. Requests to other objects are left out, which matters when
    // two editors are open at once.
    QList<int> served(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(lcdTestName, service))
            indexes << r.index;
        return indexes;
    }
    QPushButton* button(EditorLcdSetting& e, const char* name) { return e.findChild<QPushButton*>(QString::fromLatin1(name)); }
    // isChecked() is also true for a partially checked box, which is how a flag not read is shown.
    // The result means "set on the meter" only after a successful read.
    QList<QCheckBox*> ticked(QGroupBox* group)
    {
        QList<QCheckBox*> boxes;
        for (QCheckBox* box : group->findChildren<QCheckBox*>()) {
            if (box->isChecked())
                boxes << box;
        }
        return boxes;
    }
    // Waits for one GET per attribute of lcd(). It counts requests, not successes, so it also
    // returns true when the meter refuses all four, which refusedReReadShowsNotRead() relies on.
    // An enabled editor is not enough by itself, as it can still be enabled just after the click.
    bool readAll(EditorLcdSetting& e)
    {
        f().clearLog();
        button(e, "pushButtonRead")->click();
        return waitUntil([&] { return e.isEnabled() && served(SimDlmsServer::Service::Get).size() == 4; });
    }
    // The count given is the number of SET requests the meter receives, whether it accepts them or
    // not: a refused write still counts as one.
    bool writeAll(EditorLcdSetting& e, int sets)
    {
        f().clearLog();
        button(e, "pushButtonWrite")->click();
        return waitUntil([&] { return e.isEnabled() && served(SimDlmsServer::Service::Set).size() == sets; });
    }

    // Describes only the capture objects (3) and the capture period (4), which is why a full read
    // of the list is two GETs. With an access of 1 the list becomes read-only while the period
    // stays writable.
    Dictionary::Object displayList(quint8 listAccess = 3)
    {
        return object(7, lcdTestList, {{3, attribute(3, listAccess, DLMS::Array)}, {4, attribute(4, 3, DLMS::DoubleLongUnsigned)}});
    }
    QList<int> listServed(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(lcdTestList, service))
            indexes << r.index;
        return indexes;
    }
    // A display list whose period the meter holds in the type given.
    bool connectWithPeriod(const DLMS::Variant& period)
    {
        // The list has to exist before its period can be replaced, and both have to be in place
        // before connect(), so that the editor's first read already meets the odd type.
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        f().server().setValue(lcdTestList, 4, period);
        // Lets the server store a SET in whatever type it arrives. A write in the wrong type then
        // shows up in the stored bytes.
        f().server().setLenientType(lcdTestList, 4);
        return f().connect({displayList()});
    }
    // Waits on the object as well as on the widget, so that the values have arrived before a test
    // looks at them. As in the settings helper, refused reads count towards the two GETs.
    bool readList(EditorLcd& e)
    {
        f().clearLog();
        e.readAll();
        return waitUntil([&] { return e.isEnabled() && e.object()->isReady() && listServed(SimDlmsServer::Service::Get).size() == 2; });
    }

    // Writes with nothing sent: a read queued behind the Write shows no SET went first.
    bool writeSendsNothing(EditorLcd& e)
    {
        f().clearLog();
        e.writeAll();
        e.readAll();
        // The log is searched for a SET only once both GETs are in it. Looked at earlier, it could
        // be empty merely because the Write had not got that far.
        return waitUntil([&] { return e.isEnabled() && e.object()->isReady() && listServed(SimDlmsServer::Service::Get).size() == 2; })
            && listServed(SimDlmsServer::Service::Set).isEmpty();
    }
    static void deleteRow(EditorLcd& e, int row)
    {
        auto* view = e.findChild<QTableView*>(QStringLiteral("tableView"));
        // ClearAndSelect drops any earlier selection and Rows widens the index in column 0 to its
        // whole row, so the button removes this row and no other.
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        e.findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow"))->click();
    }

private slots:
    // Only the settings object is common to all tests; those that need a display list add it
    // before they connect. Tests that store nothing of their own count on its starting values:
    // display time 10, backlight mode 2 and mask 0x00FF.
    void init()
    {
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
        SimObjects::addLcdSettings(f().server(), lcdTestName);
    }
    // Editors are locals of the test functions and are built on the fixture's core, so they are
    // already destroyed when the fixture goes here.
    void cleanup() { m_fixture.reset(); }

    // With a row deleted, the data index of each entry left goes back as read.
    void dataIndexesGoBackAsRead()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(3));
        DLMS::Variant list = f().server().value(lcdTestList, 3);
        list.elements()[1].at(2) = DLMS::Variant(qint8(2));
        // An entry holds class, name, attribute index and data index, in that order. Only the
        // middle entry gets a data index of 2, so an editor that wrote one fixed data index for
        // every row would fail the comparison at the end.
        list.elements()[1].at(3) = DLMS::Variant(quint16(2));
        f().server().setValue(lcdTestList, 3, list);
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        deleteRow(editor, 2);
        f().clearLog();
        editor.writeAll();
        // The list is a single attribute, so deleting a row takes one SET of attribute 3 with all
        // the remaining entries. The period was not edited, and a SET of 4 would break the
        // equality.
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && listServed(SimDlmsServer::Service::Set) == QList<int>{3}; }));
        // Row 2 was the last of three, so the copy put on the server becomes the expected list by
        // dropping its last element.
        list.elements().removeLast();
        QCOMPARE(f().server().value(lcdTestList, 3), list);
    }

    // With a row deleted, the entries left go back in the types the meter
    // sent, not the standard's (an attribute index as unsigned, a data
    // index as unsigned).
    void displayListKeepsElementTypes()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(3));
        DLMS::Variant list = f().server().value(lcdTestList, 3);
        // Each of the two entries that stay has one element in an unusual type, and not the same
        // one. A single type chosen per column would therefore get one of the two rows wrong.
        list.elements()[0].at(2) = DLMS::Variant(quint8(2));
        list.elements()[1].at(3) = DLMS::Variant(quint8(1));
        f().server().setValue(lcdTestList, 3, list);
        f().server().setLenientType(lcdTestList, 3);
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        QCOMPARE(editor.captureObjects().size(), 3);
        deleteRow(editor, 2);
        f().clearLog();
        editor.writeAll();
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && listServed(SimDlmsServer::Service::Set) == QList<int>{3}; }));
        list.elements().removeLast();
        // Compared as bytes because the numbers are the same in either type; only the tags tell a
        // kept type from a replaced one.
        QCOMPARE(lcdBytes(f().server().value(lcdTestList, 3)), lcdBytes(list));
    }

    // Bits the form does not show go back as the meter sent them.
    void threePhaseMaskKeepsHiddenBits()
    {
        // All sixteen bits are set while the form has eight boxes, for the lower eight. The upper
        // eight survive an edit only if the editor merges its boxes into the value it read.
        f().server().setValue(lcdTestName, 5, DLMS::Variant(quint16(0xFFFF)));
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(!editor.isTabHidden());
        auto* three = editor.findChild<QGroupBox*>(QStringLiteral("groupBoxThreePhaseDisplayedValues"));
        // isVisibleTo() asks whether the group would be visible if the editor were shown. The
        // editor is never shown here, so isVisible() would be false for both groups.
        QVERIFY(three->isVisibleTo(&editor));
        QVERIFY(!editor.findChild<QGroupBox*>(QStringLiteral("groupBoxOnePhaseDisplayedValues"))->isVisibleTo(&editor));
        QVERIFY(readAll(editor));
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{2, 3, 4, 5}));
        QCOMPARE(ticked(three).size(), 8);
        QCOMPARE(editor.findChild<QSpinBox*>(QStringLiteral("spinBoxDisplayTime"))->value(), 10);
        QCOMPARE(editor.findChild<QComboBox*>(QStringLiteral("comboBoxBacklightMode"))->currentData().toInt(), 2);

        QVERIFY(writeAll(editor, 0));
        QCOMPARE(f().server().value(lcdTestName, 5), DLMS::Variant(quint16(0xFFFF)));
        editor.findChild<QCheckBox*>(QStringLiteral("checkBoxThreePhaseActiveEnergySum"))->setChecked(false);
        QVERIFY(writeAll(editor, 1));
        // The box cleared stands for bit 0, so 0xFFFF becomes 0xFFFE. A mask built from the eight
        // boxes alone would have been 0x00FE.
        QCOMPARE(f().server().value(lcdTestName, 5), DLMS::Variant(quint16(0xFFFE)));
    }

    // The display time and the mask in the type the meter sent: unedited as
    // read, edited in that type, on a meter that stores whatever it is sent.
    void settingsKeepType_data()
    {
        QTest::addColumn<quint16>("attr");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<DLMS::Variant>("expected");
        // Each row stores a type other than the one lcd() declares: the time is declared unsigned
        // and stored as long-unsigned, the mask the other way round. An editor that took its type
        // from the dictionary would fail the edited rows.
        QTest::newRow("time long-unsigned") << quint16(2) << DLMS::Variant(quint16(30)) << false
                                            << DLMS::Variant(quint16(30));
        QTest::newRow("time long-unsigned, edited") << quint16(2) << DLMS::Variant(quint16(30)) << true
                                                    << DLMS::Variant(quint16(31));
        QTest::newRow("mask unsigned") << quint16(5) << DLMS::Variant(quint8(0x81)) << false
                                       << DLMS::Variant(quint8(0x81));
        // 0x81 has bits 0 and 7 set. Clearing the box of bit 0 leaves 0x80, which has to go back
        // as one byte and not as the two-byte 0x0080.
        QTest::newRow("mask unsigned, edited") << quint16(5) << DLMS::Variant(quint8(0x81)) << true
                                               << DLMS::Variant(quint8(0x80));
    }
    void settingsKeepType()
    {
        QFETCH(quint16, attr);
        QFETCH(DLMS::Variant, stored);
        QFETCH(bool, edited);
        QFETCH(DLMS::Variant, expected);
        f().server().setValue(lcdTestName, quint8(attr), stored);
        f().server().setLenientType(lcdTestName, quint8(attr));
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(readAll(editor));
        // One step takes the stored 30 to the expected 31. The test makes exactly one edit per
        // edited row, which is why a single SET is awaited below.
        if (edited && attr == 2)
            editor.findChild<QSpinBox*>(QStringLiteral("spinBoxDisplayTime"))->stepUp();
        if (edited && attr == 5)
            editor.findChild<QCheckBox*>(QStringLiteral("checkBoxThreePhaseActiveEnergySum"))->setChecked(false);
        QVERIFY(writeAll(editor, edited ? 1 : 0));
        QCOMPARE(lcdBytes(f().server().value(lcdTestName, quint8(attr))), lcdBytes(expected));
    }

    // A time the meter sends as integer is shown signed, its box spans that
    // type, and an entry goes back in it: never as an unsigned byte.
    void signedTimeKeepsItsType_data()
    {
        // An empty "typed" means the box is left alone and no SET is expected; otherwise the text
        // is entered key by key.
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected");
        // The byte on the wire is FF, which would read as 255 if it were taken as unsigned.
        QTest::newRow("-1, unedited") << DLMS::Variant(qint8(-1)) << "-1" << QString() << DLMS::Variant(qint8(-1));
        QTest::newRow("10, typed -5") << DLMS::Variant(qint8(10)) << "10" << "-5" << DLMS::Variant(qint8(-5));
        // The box takes no digit beyond the type: what it holds goes.
        QTest::newRow("10, typed 200") << DLMS::Variant(qint8(10)) << "10" << "200" << DLMS::Variant(qint8(20));
    }
    void signedTimeKeepsItsType()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        f().server().setValue(lcdTestName, 2, stored);
        f().server().setLenientType(lcdTestName, 2);
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(readAll(editor));
        auto* box = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxDisplayTime"));
        QCOMPARE(box->text(), shown);
        // The box takes its limits from the type the meter sent, not from the unsigned type that
        // lcd() declares, which would give 0 to 255.
        QCOMPARE(box->minimum(), -128);
        QCOMPARE(box->maximum(), 127);
        if (!typed.isEmpty()) {
            box->setFocus();
            // With the whole text selected, the first key replaces it. Otherwise the keys would be
            // added to the 10 already there.
            box->selectAll();
            // Keys arrive one at a time, so each intermediate text is validated: for "200" the box
            // holds 2, then 20, and refuses the last 0 because 200 is above 127. The 20 left in
            // the box is what gets written.
            QTest::keyClicks(box, typed);
        }
        QVERIFY(writeAll(editor, typed.isEmpty() ? 0 : 1));
        QCOMPARE(lcdBytes(f().server().value(lcdTestName, 2)), lcdBytes(expected));
    }

    // The model is set on the server before the connection is made, and the editor built
    // afterwards shows the one-phase group. The mask 0x0041 has bits 0 and 6 set, so exactly two
    // boxes may be ticked: the voltage and the active energy sum.
    void onePhaseModelShowsTwelveValues()
    {
        SimObjects::setModel(f().server(), QStringLiteral("Z21-1PH"));
        f().server().setValue(lcdTestName, 5, DLMS::Variant(quint16(0x0041)));
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        auto* one = editor.findChild<QGroupBox*>(QStringLiteral("groupBoxOnePhaseDisplayedValues"));
        QVERIFY(one->isVisibleTo(&editor));
        QVERIFY(readAll(editor));
        const QList<QCheckBox*> boxes = ticked(one);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("checkBoxOnePhaseVoltage"))->isChecked());
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("checkBoxOnePhaseActiveEnergySum"))->isChecked());
    }

    // A mode without a name gets an item of each editor's own.
    void unnamedBacklightModeInEveryEditor()
    {
        f().server().setValue(lcdTestName, 4, DLMS::Variant(quint8(3), true));
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting first(f().core(), lcdTestName);
        EditorLcdSetting second(f().core(), lcdTestName);
        // Both editors are alive and bound to the same object while each is read in turn, so an
        // item shared between them would show up here.
        for (EditorLcdSetting* editor : {&first, &second}) {
            QVERIFY(readAll(*editor));
            auto* modes = editor->findChild<QComboBox*>(QStringLiteral("comboBoxBacklightMode"));
            QCOMPARE(modes->currentText(), QStringLiteral("Mode 3"));
            QCOMPARE(modes->currentData().toInt(), 3);
            // The item added for mode 3 comes on top of the three the box already has. A fifth
            // would mean that the same mode had been added twice.
            QCOMPARE(modes->count(), 4);
        }
        // Editing a different field gives Write something to send. Exactly one SET is allowed, so
        // the mode without a name cannot have gone along with the return time.
        first.findChild<QSpinBox*>(QStringLiteral("spinBoxReturnTime"))->stepUp();
        QVERIFY(writeAll(first, 1));
        QCOMPARE(f().server().value(lcdTestName, 4), DLMS::Variant(quint8(3), true));
    }

    // After a new activation nothing goes back that was not read again or
    // edited: no zeros, no empty mask.
    void writeSendsOnlyWhatWasReadOrEdited()
    {
        QVERIFY(f().connect({lcd(1)}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(editor.findChild<QSpinBox*>(QStringLiteral("spinBoxDisplayTime"))->isReadOnly());
        QVERIFY(readAll(editor));
        // Dropping and restoring readiness starts a new activation. The editor comes back enabled
        // but has to treat the values it read earlier as no longer known.
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        // There is no event to wait for when nothing should happen, so a SET sent by mistake gets
        // 150 ms to reach the log.
        QTest::qWait(150);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        editor.findChild<QSpinBox*>(QStringLiteral("spinBoxReturnTime"))->setValue(45);
        QVERIFY(writeAll(editor, 1));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{3});
        QCOMPARE(f().server().value(lcdTestName, 3), DLMS::Variant(quint8(45)));
        // The mask still has its starting value: writing the return time did not bring along an
        // empty mask from boxes that had not been read.
        QCOMPARE(f().server().value(lcdTestName, 5), DLMS::Variant(quint16(0x00FF)));
    }

    // A window left open across connections shows nothing of the previous
    // meter; the first click on a flag not read is an edit.
    void newConnectionShowsNotRead()
    {
        // Only bits without a box on the form are set. They serve to show later whether anything
        // of this value outlives the connection.
        f().server().setValue(lcdTestName, 5, DLMS::Variant(quint16(0x0F00)));
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(readAll(editor));
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        for (const char* name : {"spinBoxDisplayTime", "spinBoxReturnTime"}) {
            auto* box = editor.findChild<QSpinBox*>(QString::fromLatin1(name));
            QVERIFY2(EditedFields::showsNotRead(box) && box->text().trimmed().isEmpty(), name);
        }
        // An index of -1 means that no mode is selected. Mode 0 would look like a value read from
        // the meter.
        QCOMPARE(editor.findChild<QComboBox*>(QStringLiteral("comboBoxBacklightMode"))->currentIndex(), -1);
        auto* three = editor.findChild<QGroupBox*>(QStringLiteral("groupBoxThreePhaseDisplayedValues"));
        const QList<QCheckBox*> boxes = three->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 8);
        for (QCheckBox* box : boxes) {
            QVERIFY2(box->checkState() == Qt::PartiallyChecked, qPrintable(box->objectName()));
            // A partially checked box becomes checked on its first click, so after the loop all
            // eight flags are set by the user.
            box->click();
        }
        QVERIFY(writeAll(editor, 1));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{5});
        // Eight ticked boxes give 0x00FF. Had the mask of the previous connection been merged in,
        // its 0x0F00 would have made this 0x0FFF.
        QCOMPARE(f().server().value(lcdTestName, 5), DLMS::Variant(quint16(0x00FF)));
    }

    // Every Write ends with one line: written, or the meter's reason.
    void writeEndsWithOneLine()
    {
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting editor(f().core(), lcdTestName);
        QVERIFY(readAll(editor));
        // Created after the read, so messages given while reading are not counted among the lines
        // of the Write.
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        editor.findChild<QSpinBox*>(QStringLiteral("spinBoxReturnTime"))->stepUp();
        QVERIFY(writeAll(editor, 1));
        // The editor can be enabled again before its line is emitted, so the count is retried
        // rather than compared once. Taking the line out of the spy afterwards lets the next Write
        // be counted from zero.
        QTRY_COMPARE(lines.count(), 1);
        QCOMPARE(lines.takeFirst().first().toString(), QStringLiteral("LCD settings: written to the meter."));

        // No further edit is made before the second Write: the return time entered above is
        // expected to go out again, and this time the meter refuses it.
        f().server().refuseWrite(lcdTestName, 3, 3);
        // Has to exist before the Write, as a modal box raised for the refusal would otherwise
        // hold up the test.
        ModalAnswerer boxes;
        QVERIFY(writeAll(editor, 1));
        QTRY_COMPARE(lines.count(), 1);
        const QString refused = lines.takeFirst().first().toString();
        QVERIFY2(refused.startsWith(QStringLiteral("LCD settings: the meter did not take the write: ")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("denied"), Qt::CaseInsensitive), qPrintable(refused));
    }

    // The page is made without a name: it binds to the first display
    // settings object and is titled after it; without one it stays hidden.
    void pageBindsToTheFirstObject()
    {
        QVERIFY(f().connect({lcd()}));
        EditorLcdSetting page(f().core(), DLMS::Obis());
        QVERIFY(!page.isTabHidden());
        QVERIFY(page.windowTitle().startsWith(QStringLiteral("LCD settings - ")));
        QVERIFY(page.windowTitle().contains(lcdTestName.toString()));
        QVERIFY(readAll(page));

        // With the object gone from the collection, the next activation finds nothing to bind to.
        // The page looks again at each activation and does not keep the object it was bound to
        // first.
        f().collection->objects().remove(lcdTestName);
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return page.isTabHidden() && !page.isEnabled(); }));
    }

    // The meter's list is shown and written as read, a repeat included, and
    // so is a period past the form's range.
    void displayListWrittenAsRead()
    {
        QVector<DLMS::CaptureObject> columns = lcdTestColumns(2);
        columns << columns.first();
        // The list is A, B, A with a period of 300. An editor that merged equal entries would show
        // two rows instead of three.
        SimObjects::addDisplayList(f().server(), 1, columns, 300);
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Settings Lcd - ")));
        QVERIFY(readList(editor));
        // The period is fetched before the list, the reverse of their attribute numbers, and the
        // comparison holds the editor to that order.
        QCOMPARE(listServed(SimDlmsServer::Service::Get), (QList<int>{4, 3}));
        QCOMPARE(editor.captureObjects().size(), 3);
        QCOMPARE(editor.findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"))->unsignedValue(), 300u);

        // Taken before the deletion, so that the entry left can later be compared with the one the
        // meter sent.
        const DLMS::Variant before = f().server().value(lcdTestList, 3);
        // Unchanged, neither goes back.
        QVERIFY(writeSendsNothing(editor));

        // Delete exactly the rows selected, whatever their order.
        auto* view = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Row 2 was selected first and row 0 is added to it, so the selection is not in row order.
        // Deleting row 0 first would move the old row 2 to position 1, and deletion by the stale
        // number would miss it; only B may be left.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow"))->click();
        QCOMPARE(editor.captureObjects(), QVector<DLMS::CaptureObject>{columns.at(1)});
        // The list goes alone, its entry left as read.
        f().clearLog();
        editor.writeAll();
        QVERIFY(waitUntil([&] { return listServed(SimDlmsServer::Service::Set) == QList<int>{3} && editor.isEnabled(); }));
        const QList<SimDlmsServer::Request> sets = f().requests(lcdTestList, SimDlmsServer::Service::Set);
        QCOMPARE(sets.at(0).parameter, DLMS::Variant(QVector<DLMS::Variant>{before.at(1)}));
        const DLMS::Variant& element = sets.at(0).parameter.at(0);
        // The types are class as long-unsigned, name as octet-string, attribute index as integer
        // and data index as long-unsigned. They are checked on the request itself, not on what the
        // server stored.
        QCOMPARE(QList<int>({element.at(0).type(), element.at(1).type(), element.at(2).type(), element.at(3).type()}),
                 (QList<int>{DLMS::LongUnsigned, DLMS::OctetString, DLMS::Integer, DLMS::LongUnsigned}));
    }

    // The scroll period in its whole range and its own type, shown as read,
    // not written back unchanged, and written as entered in the type read.
    void scrollPeriodKeepsForm_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<DLMS::Variant>("expected");
        // 0x80000000 is 2147483648, one more than a signed 32-bit int can hold. A plain QSpinBox
        // works in int, which is why the period is looked up as a WideSpinBox throughout.
        QTest::newRow("0x80000000") << DLMS::Variant(quint32(0x80000000)) << "2147483648" << QString()
                                    << DLMS::Variant(quint32(0x80000000));
        QTest::newRow("0xFFFFFFFF") << DLMS::Variant(quint32(0xFFFFFFFF)) << "4294967295" << QString()
                                    << DLMS::Variant(quint32(0xFFFFFFFF));
        QTest::newRow("0x90000000, entered 0x80000001") << DLMS::Variant(quint32(0x90000000)) << "2415919104"
                                                        << "2147483649" << DLMS::Variant(quint32(0x80000001));
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(300)) << "300" << QString()
                                       << DLMS::Variant(quint16(300));
        // displayList() declares the period as double-long-unsigned, so the 20 has to follow the
        // type read, quint16, and not the declared one.
        QTest::newRow("long-unsigned, entered 20") << DLMS::Variant(quint16(300)) << "300" << "20"
                                                   << DLMS::Variant(quint16(20));
    }
    void scrollPeriodKeepsForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        QVERIFY(connectWithPeriod(stored));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        auto* period = editor.findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        QCOMPARE(period->valueText(), shown);
        if (entered.isEmpty()) {
            QVERIFY(writeSendsNothing(editor));
        } else {
            // Setting the value from code counts as an edit here, just as typing does. The text is
            // parsed as 64 bits because 2147483649 would not fit an int.
            period->setUnsignedValue(entered.toULongLong());
            f().clearLog();
            editor.writeAll();
            QVERIFY(waitUntil([&] { return listServed(SimDlmsServer::Service::Set) == QList<int>{4} && editor.isEnabled(); }));
        }
        QCOMPARE(lcdBytes(f().server().value(lcdTestList, 4)), lcdBytes(expected));
    }

    // A scroll period the meter sends as integer: an entry beyond it is
    // held back by name with the type's range, not sent in another type.
    void scrollPeriodBeyondSignedTypeIsHeldBack()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        f().server().setValue(lcdTestList, 4, DLMS::Variant(qint8(10)));
        f().server().setLenientType(lcdTestList, 4);
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        ModalAnswerer boxes;
        // Typed key by key, as the box spans only the type read, and Write
        // pressed with the mouse: the box still shows the entry.
        auto* period = editor.findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        // The upper limit of a signed byte. The 200 typed next lies outside it and, unlike in the
        // settings box, has to stay visible instead of being cut to 20.
        QCOMPARE(period->maximumValue(), quint64(127));
        QVERIFY(TypedEntry::typeInto(period, QStringLiteral("200")));
        f().clearLog();
        // The click moves the focus, as a real mouse does. A spin box normally settles its text on
        // losing focus, and that is the moment when 200 could be replaced by a number in range
        // before Write looks at it.
        QVERIFY(TypedEntry::clickTakingFocus(editor.findChild<QPushButton*>(QStringLiteral("pushButtonWritePeriod")),
                                             period));
        QCOMPARE(period->text(), QStringLiteral("200"));
        QTRY_COMPARE(lines.count(), 1);
        const QString line = lines.first().first().toString();
        QVERIFY2(line.endsWith(QStringLiteral("Display time, sec: not sent, as it must hold a number from -128 to 127.")),
                 qPrintable(line));
        // Checked only after the line has appeared, when the editor has already decided about the
        // entry.
        QVERIFY(listServed(SimDlmsServer::Service::Set).isEmpty());
        QCOMPARE(lcdBytes(f().server().value(lcdTestList, 4)), lcdBytes(DLMS::Variant(qint8(10))));
    }

    // A period typed key by key, Write pressed with the mouse: what the box
    // shows goes in the type read, or is held back by name; never the
    // number the box held before (30 of an entry of 300).
    void periodGoesAsShown_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        QTest::addColumn<QString>("reason");
        // The stored 10 differs from every number typed in the rows that use it, so falling back
        // to the old value cannot pass for a correct result.
        const DLMS::Variant dlu(quint32(10));
        const DLMS::Variant none;
        QTest::newRow("300 into double-long-unsigned") << dlu << "300" << DLMS::Variant(quint32(300)) << QString();
        QTest::newRow("a sign") << dlu << "+20" << DLMS::Variant(quint32(20)) << QString();
        // One more than the largest 32-bit number, 4294967295. Cut to 32 bits it would become 0,
        // so it has to be held back and not wrapped.
        QTest::newRow("beyond double-long-unsigned") << dlu << "4294967296" << none << "a number from 0 to 4294967295";
        QTest::newRow("empty") << dlu << "" << none << "a number";
        // 300 needs more than one byte, and its low byte alone would be 44. The reason has to give
        // the range of the type read, not of the declared double-long-unsigned.
        QTest::newRow("300 into unsigned") << DLMS::Variant(quint8(10)) << "300" << none << "a number from 0 to 255";
        // Shown as the signed number it is, and an entry as signed.
        QTest::newRow("negative into double-long")
            << DLMS::Variant(qint32(-5)) << "-7" << DLMS::Variant(qint32(-7)) << QString();
    }
    void periodGoesAsShown()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        QFETCH(QString, reason);
        QVERIFY(connectWithPeriod(stored));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        auto* period = editor.findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        // The expected text comes from the same function for signed and unsigned types, so a
        // stored qint32 of -5 has to appear as -5 and not as 4294967291.
        QCOMPARE(period->text(), DlmsNumbers::shownText(stored, 0));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        ModalAnswerer boxes;
        QVERIFY(TypedEntry::typeInto(period, typed));
        f().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(editor.findChild<QPushButton*>(QStringLiteral("pushButtonWritePeriod")),
                                             period));
        if (expected.isNull()) {
            QVERIFY(waitUntil([&] { return lines.count() == 1; }));
            const QString line = lines.first().first().toString();
            QVERIFY2(line.endsWith(QStringLiteral("Display time, sec: not sent, as it must hold %1.").arg(reason)),
                     qPrintable(line));
            // The entry stays as typed, so the user can correct it; the stored number is not put
            // back in its place.
            QCOMPARE(period->text(), typed);
            QVERIFY(listServed(SimDlmsServer::Service::Set).isEmpty());
            QCOMPARE(lcdBytes(f().server().value(lcdTestList, 4)), lcdBytes(stored));
            return;
        }
        QVERIFY(waitUntil([&] { return listServed(SimDlmsServer::Service::Set) == QList<int>{4} && editor.isEnabled(); }));
        QCOMPARE(lcdBytes(f().server().value(lcdTestList, 4)), lcdBytes(expected));
        // After a successful write the box shows the value in its normal form: "+20" has become
        // "20".
        QCOMPARE(period->text(), DlmsNumbers::shownText(expected, 0));
    }

    // A re-read the meter refuses leaves the settings and the display list
    // showing not read, and Write sends none of what was shown before.
    void refusedReReadShowsNotRead()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        QVERIFY(f().connect({lcd(), displayList()}));
        EditorLcdSetting settings(f().core(), lcdTestName);
        EditorLcd list(f().core(), lcdTestList);
        QVERIFY(readAll(settings));
        QVERIFY(readList(list));
        QCOMPARE(list.captureObjects().size(), 2);
        for (quint8 attr : {2, 3, 4, 5})
            f().server().refuseRead(lcdTestName, attr, 3);
        for (quint8 attr : {3, 4})
            f().server().refuseRead(lcdTestList, attr, 3);
        TestSupport::ModalAnswerer boxes;
        // Six reads are refused, four of the settings and two of the list, but only two boxes are
        // expected: each editor reports its whole read once.
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(settings));
        QVERIFY(readList(list));
        QTRY_COMPARE(boxes.seen().size(), 2);

        for (const char* name : {"spinBoxDisplayTime", "spinBoxReturnTime"})
            QVERIFY2(settings.findChild<QSpinBox*>(QString::fromLatin1(name))->text().trimmed().isEmpty(), name);
        QCOMPARE(settings.findChild<QComboBox*>(QStringLiteral("comboBoxBacklightMode"))->currentIndex(), -1);
        for (QCheckBox* box : settings.findChildren<QCheckBox*>()) {
            // The boxes of the one-phase group exist too but are hidden on this model, so only
            // those the user would see are checked.
            if (box->isVisibleTo(&settings))
                QVERIFY2(box->checkState() == Qt::PartiallyChecked, qPrintable(box->objectName()));
        }
        QCOMPARE(list.captureObjects().size(), 0);
        QVERIFY(list.findChild<WideSpinBox*>()->text().trimmed().isEmpty());

        f().clearLog();
        button(settings, "pushButtonWrite")->click();
        list.writeAll();
        // The period has its own Write button beside writeAll(), and that way must send nothing
        // either.
        list.findChild<QPushButton*>(QStringLiteral("pushButtonWritePeriod"))->click();
        QTest::qWait(200);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
        QVERIFY(listServed(SimDlmsServer::Service::Set).isEmpty());
    }

    // The list goes whole: one not read (before the first read, after a
    // re-read the meter refused) takes no row, and the meter keeps its own.
    void listNotReadTakesNoRows()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        auto* add = editor.findChild<QPushButton*>(QStringLiteral("pushButtonAddRow"));
        auto* remove = editor.findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow"));
        // No read has been made yet. A row added now would be the only one in the list, and as the
        // list is written whole it would replace all the meter's entries.
        QVERIFY(!add->isEnabled());
        QVERIFY(!remove->isEnabled());
        QVERIFY(readList(editor));
        QVERIFY(add->isEnabled());
        QVERIFY(remove->isEnabled());

        // Taken before the refusals so that the end of the test can show the meter's list
        // unchanged.
        const DLMS::Variant before = f().server().value(lcdTestList, 3);
        f().server().refuseRead(lcdTestList, 3, 3);
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readList(editor));
        QTRY_COMPARE(boxes.seen().size(), 1);
        QVERIFY(!add->isEnabled());
        QVERIFY(!remove->isEnabled());
        // Were it taken, the entry would be the whole list written.
        boxes.expect([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        // click() does nothing on a disabled button, so the answer queued above stays unused. If a
        // dialog did open, it would be accepted and the row count below would no longer be 0.
        add->click();
        QCOMPARE(editor.captureObjects().size(), 0);
        f().clearLog();
        editor.writeAll();
        QTest::qWait(150);
        QVERIFY(listServed(SimDlmsServer::Service::Set).isEmpty());
        QCOMPARE(f().server().value(lcdTestList, 3), before);
    }

    // A Write the proxy does not queue (the link went as it was sent) is
    // said, not passed over.
    void unqueuedWriteIsReported()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        // Gives the Write something to send; with an unchanged list it would end without touching
        // the link.
        deleteRow(editor, 0);
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The page hears of the lost link only through its event loop: the
        // Write comes first.
        QVERIFY(f().closeLinkUnheard());
        // Shows that the page still believes it is connected. Nothing that runs the event loop may
        // come between closing the link and writeAll(), or the page would hear of the loss and the
        // Write would take another path.
        QVERIFY(editor.isActive());
        editor.writeAll();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 15000);
        QVERIFY2(boxes.seen().first().text.contains(QStringLiteral("Writing error:")),
                 qPrintable(boxes.seen().first().text));
        // Other lines may come as the page learns that the link is gone, so the test waits for at
        // least one and looks at the last.
        QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 15000);
        const QString line = lines.last().first().toString();
        QVERIFY2(line.contains(DLMS::errorString(DLMS::ConnectionNotOpen)), qPrintable(line));
    }

    // After a new activation nothing read: nothing written, no empty list.
    void displayListNotReadIsNotWritten()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        QCOMPARE(editor.captureObjects().size(), 0);
        f().clearLog();
        editor.writeAll();
        QTest::qWait(150);
        QVERIFY(listServed(SimDlmsServer::Service::Set).isEmpty());
        // Both entries are still on the meter. Writing the emptied table would have left 0.
        QCOMPARE(f().server().value(lcdTestList, 3).count(), 2);
    }

    // At maximumRows the Add button answers with a message box instead of the edit dialog. Once a
    // row is deleted, the dialog opens again; it is cancelled here, so the count stays one below
    // the limit.
    void displayListAddingIsBounded()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(EditorLcd::maximumRows));
        QVERIFY(f().connect({displayList()}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonAddRow"))->click();
        // Needs no waiting: click() returns only after the modal box has been answered.
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().text.endsWith(QStringLiteral("32")));

        // One fewer: the dialog opens.
        auto* view = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        view->selectRow(0);
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonDeleteRow"))->click();
        answerer.expect(TestSupport::ModalAnswerer::cancel());
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonAddRow"))->click();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().last().className, QStringLiteral("Dictionary::DialogCaptureEdit"));
        QCOMPARE(editor.captureObjects().size(), EditorLcd::maximumRows - 1);
    }

    // With the list read-only its Add button is disabled, yet the period can still be edited and
    // written by itself. writeAll() must then send attribute 4 and leave 3 out.
    void displayListReadOnlyWritesOnlyThePeriod()
    {
        SimObjects::addDisplayList(f().server(), 1, lcdTestColumns(2));
        QVERIFY(f().connect({displayList(1)}));
        EditorLcd editor(f().core(), lcdTestList);
        QVERIFY(readList(editor));
        QVERIFY(!editor.findChild<QPushButton*>(QStringLiteral("pushButtonAddRow"))->isEnabled());
        auto* period = editor.findChild<WideSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        // Adding one to the value shown makes a real change whatever period the list was created
        // with; an unchanged value would not be sent.
        period->setUnsignedValue(period->unsignedValue() + 1);
        f().clearLog();
        editor.writeAll();
        QVERIFY(waitUntil([&] { return listServed(SimDlmsServer::Service::Set) == QList<int>{4} && editor.isEnabled(); }));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition it refers to.
KALVIO_TEST(EditorLcdTest)
#include "tst_EditorLcdTest.moc"
