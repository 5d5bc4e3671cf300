/*
 * Drives the register activation page with button clicks and checks three things against each
 * other: what the widgets show, which message boxes opened, and which requests the simulated meter
 * logged. Each test builds its own meter, connects, and then constructs the page. Reads go through
 * a helper that waits for the meter's log to grow and the page to become idle, so table checks
 * come after it. Modal dialogs block the click that opens them, so their answers are queued on the
 * meter's box answerer before the click.
 */
#include "DictionaryHelper.h"
#include "EditedFields.h"
#include "EditorMeter.h"
#include "EditorRegisterActivation.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

const DLMS::Obis& activationLn()
{
    return SimDefaultMeter::registerActivation;
}

QStringList activationColumn(QTableView* view, int column)
{
    // Returns the display text of one column from top to bottom, so a single comparison checks row
    // count, order and content together.
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

void selectActivationRows(QTableView* view, const QList<int>& rows)
{
    // Select only adds to the current selection, so rows left over from an earlier step would stay
    // selected without this clear. Rows are then added one at a time in the caller's order, which
    // the mask test depends on.
    view->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

DLMS::Variant activationStruct(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

} // namespace

// The register activation page against the simulated meter: the real core and
// proxy over TCP, the meter's log as the witness of what was sent.
class EditorRegisterActivationTest : public QObject
{
    Q_OBJECT

    // Clicks and waits until the meter got the requests and the page is idle.
    static bool clickAndWait(EditorRegisterActivation& editor, EditorMeter& m, const char* button, int requests)
    {
        // The log is cumulative, so the target is relative: with 3 entries already logged and 2
        // requests expected, the wait ends at 5. Passing true includes GETs; without it the tests
        // see ACTION entries only.
        const int before = m.log(activationLn(), true).size();
        editor.findChild<QPushButton*>(button)->click();
        // The first wait proves the requests reached the meter, but replies may still be under way
        // then. The second wait covers those, and a timeout in either one makes the helper return
        // false.
        return editorWait([&] { return m.log(activationLn(), true).size() >= before + requests; })
            && editorWait([&] { return editor.isEnabled() && !editor.isBusy(); });
    }

private slots:
    void activationFollowsReadinessAndTheDictionary()
    {
        EditorMeter m;
        SimDefaultMeter::addObjects(m.server());
        QVERIFY(m.connect());
        // Delete mask not granted: its button stays off, the rest work.
        m.collection().objects()[activationLn()].methods[3].access = 0;

        // The page is built after the access change, so the buttons checked below reflect the
        // edited method rights.
        EditorRegisterActivation editor(m.core(), activationLn());
        QVERIFY(editor.isEnabled());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Register activation - %0")
                                           .arg(m.core()->dictionaryHelper()->objectName(activationLn())));
        QVERIFY(editor.findChild<QPushButton*>("pushButtonAddRegister")->isEnabled());
        QVERIFY(editor.findChild<QPushButton*>("pushButtonAddMask")->isEnabled());
        QVERIFY(!editor.findChild<QPushButton*>("pushButtonDeleteMask")->isEnabled());

        // Losing readiness must disable a page that is already open, and regaining it must enable
        // the same page again without rebuilding it.
        m.setReady(false);
        QTRY_VERIFY(!editor.isEnabled());
        m.setReady(true);
        QTRY_VERIFY(editor.isEnabled());

        // A name the dictionary does not hold leaves the page disabled, and its title stays "Form"
        // instead of "Register activation - " with an object name.
        const DLMS::Obis unknown(QStringLiteral("0.0.14.0.9.255"));
        EditorRegisterActivation missing(m.core(), unknown);
        QVERIFY(!missing.isEnabled());
        QCOMPARE(missing.windowTitle(), QStringLiteral("Form"));
    }

    void readShowsActiveMaskRegistersAndMasks()
    {
        EditorMeter m;
        SimDefaultMeter::addObjects(m.server());
        // The explicit length 4 keeps the zero byte and the X in the value. The field is expected
        // to show "T2", so the text has to end at the zero byte.
        m.server().setValue(activationLn(), 4, DLMS::Variant(QByteArray("T2\0X", 4)));
        QVERIFY(m.connect());
        EditorRegisterActivation editor(m.core(), activationLn());
        QVERIFY(clickAndWait(editor, m, "pushButtonRead", 3));
        // The whole log is compared without clearing it first, so this also shows that connecting
        // and opening the page sent this object no request.
        QCOMPARE(m.log(activationLn(), true), QStringList({"GET 4", "GET 2", "GET 3"}));
        QTRY_COMPARE(editor.findChild<QLineEdit*>("activeMask")->text(), QStringLiteral("T2"));
        auto* registers = editor.findChild<QTableView*>("tableViewRegister");
        QTRY_COMPARE(activationColumn(registers, 2), QStringList({"1.0.1.8.1.255", "1.0.1.8.2.255"}));
        auto* masks = editor.findChild<QTableView*>("tableViewMasks");
        QTRY_COMPARE(activationColumn(masks, 1), QStringList({"T1", "T2", "T12"}));
        // Masks refer to registers by position counted from 1, not by table row: T12 shows "1, 2"
        // and so covers the registers in rows 0 and 1.
        QCOMPARE(activationColumn(masks, 2), QStringList({"1", "2", "1, 2"}));

        // An empty value clears the field.
        m.server().setValue(activationLn(), 4, DLMS::Variant(QByteArray()));
        QVERIFY(clickAndWait(editor, m, "pushButtonReadActiveMask", 1));
        QTRY_COMPARE(editor.findChild<QLineEdit*>("activeMask")->text(), QString());
        QCOMPARE(m.boxes.unexpected(), 0);
    }

    // A re-read the meter refuses leaves none of the registers, masks or
    // active mask read before.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<int>("attr");
        QTest::newRow("register assignment") << 2;
        QTest::newRow("mask list") << 3;
        QTest::newRow("active mask") << 4;
    }
    void refusedReReadShowsNotRead()
    {
        // One refused attribute must not stop the other two reads, which is why three requests are
        // still expected on the second click.
        QFETCH(int, attr);
        EditorMeter m;
        SimDefaultMeter::addObjects(m.server());
        m.server().setValue(activationLn(), 4, DLMS::Variant(QByteArray("T2")));
        QVERIFY(m.connect());
        EditorRegisterActivation editor(m.core(), activationLn());
        QVERIFY(clickAndWait(editor, m, "pushButtonRead", 3));
        auto* registers = editor.findChild<QTableView*>("tableViewRegister")->model();
        auto* masks = editor.findChild<QTableView*>("tableViewMasks")->model();
        auto* active = editor.findChild<QLineEdit*>("activeMask");
        // Filled tables are the starting point here; without them the emptiness checked later
        // could just mean that nothing was ever read.
        QTRY_COMPARE(masks->rowCount(), 3);
        m.server().refuseRead(activationLn(), quint8(attr), 3);
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(clickAndWait(editor, m, "pushButtonRead", 3));
        QVERIFY(editorWait([&] { return m.boxes.pending() == 0; }));
        // Comparing two booleans checks both directions. For attr 2 the register table must be
        // empty, while the mask table and the active mask must still have content; the other rows
        // shift the empty one accordingly.
        QCOMPARE(registers->rowCount() == 0, attr == 2);
        QCOMPARE(masks->rowCount() == 0, attr == 3);
        QCOMPARE(active->text().isEmpty(), attr == 4);
        // Not a table read empty: the tables say they were not read.
        QCOMPARE(EditedFields::showsNotRead(editor.findChild<QTableView*>("tableViewRegister")), attr == 2);
        QCOMPARE(EditedFields::showsNotRead(editor.findChild<QTableView*>("tableViewMasks")), attr == 3);
    }

    void addRegisterAndMaskSendTheDialogsChoice()
    {
        EditorMeter m;
        SimDefaultMeter::addObjects(m.server());
        QVERIFY(m.connect());
        EditorRegisterActivation editor(m.core(), activationLn());
        editor.show();
        QVERIFY(clickAndWait(editor, m, "pushButtonRead", 3));
        QTRY_COMPARE(editor.findChild<QTableView*>("tableViewRegister")->model()->rowCount(), 2);
        // Drops the three GETs of the first read, so the exact log comparisons below start with
        // the first ACTION.
        m.server().clearLog();

        m.boxes.expect([](QWidget* dialog) {
            auto* classes = dialog->findChild<QComboBox*>("comboBoxClass");
            classes->setCurrentIndex(classes->findData(3));
            auto* objects = dialog->findChild<QComboBox*>("comboBoxObject");
            objects->setCurrentIndex(objects->findData(QStringLiteral("1.0.1.8.0.255")));
            dialog->findChild<QPushButton*>("pushButtonOk")->click();
        });
        // Each method the meter ran is followed by a read of the list it changed.
        QVERIFY(clickAndWait(editor, m, "pushButtonAddRegister", 2));
        m.boxes.expect([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("lineEdit")->setText(QStringLiteral("T3"));
            // The selection order is deliberate: row 1 then row 0 must be sent as register indexes
            // 2 then 1, as the expected mask below has it. Sorting the rows would give 1, 2 and
            // fail the comparison.
            selectActivationRows(dialog->findChild<QTableView*>("tableView"), {1, 0});
            dialog->findChild<QPushButton*>("pushButtonOk")->click();
        });
        QVERIFY(clickAndWait(editor, m, "pushButtonAddMask", 2));
        // Cancelled dialogs send nothing.
        m.boxes.expect(TestSupport::ModalAnswerer::cancel());
        m.boxes.expect(TestSupport::ModalAnswerer::cancel());
        // Clicked directly, since the helper would wait for requests that must not come. The exact
        // log comparisons below would expose any that did.
        editor.findChild<QPushButton*>("pushButtonAddRegister")->click();
        editor.findChild<QPushButton*>("pushButtonAddMask")->click();
        QCOMPARE(m.boxes.unexpected(), 0);

        using DLMS::Variant;
        // The new register travels as a structure of class 3 and the six name bytes: 01 00 01 08
        // 00 ff is 1.0.1.8.0.255, the object picked in the dialog.
        const Variant added = activationStruct({Variant(quint16(3)), Variant(QByteArray::fromHex("0100010800ff"))});
        // A mask is a structure of its name and a plain array of one-byte register indexes; only
        // the outer value is built as a structure.
        const Variant mask = activationStruct(
            {Variant(QByteArray("T3")), Variant(QVector<Variant>{Variant(quint8(2)), Variant(quint8(1))})});
        QCOMPARE(m.log(activationLn()),
                 QStringList({"ACTION 1 " + EditorMeter::text(added), "ACTION 2 " + EditorMeter::text(mask)}));
        // Including the GETs fixes the order: attribute 2 is read after the register is added,
        // attribute 3 after the mask is added.
        QCOMPARE(m.log(activationLn(), true),
                 QStringList({"ACTION 1 " + EditorMeter::text(added), "GET 2", "ACTION 2 " + EditorMeter::text(mask),
                              "GET 3"}));
        // The lists read again show what was added.
        QTRY_COMPARE(editor.findChild<QTableView*>("tableViewRegister")->model()->rowCount(), 3);
        QTRY_COMPARE(activationColumn(editor.findChild<QTableView*>("tableViewMasks"), 1),
                     QStringList({"T1", "T2", "T12", "T3"}));
    }

    // Rows 0 and 2 selected: exactly T1 and T12 go, never row 1; a refused
    // delete is reported and its mask comes back with the re-read.
    void deleteRemovesExactlyTheSelectedMasks()
    {
        EditorMeter m;
        SimDefaultMeter::addObjects(m.server());
        QVERIFY(m.connect());
        EditorRegisterActivation editor(m.core(), activationLn());
        editor.show();
        QVERIFY(clickAndWait(editor, m, "pushButtonRead", 3));
        auto* masks = editor.findChild<QTableView*>("tableViewMasks");
        QTRY_COMPARE(masks->model()->rowCount(), 3);
        auto* remove = editor.findChild<QPushButton*>("pushButtonDeleteMask");

        masks->clearSelection();
        // Checked indirectly: the count of one box below, after the second click, leaves no room
        // for a question from this one.
        remove->click(); // nothing selected: no question
        selectActivationRows(masks, {0});
        m.boxes.expect(TestSupport::ModalAnswerer::cancel()); // No
        remove->click();
        QCOMPARE(m.boxes.seen().size(), 1);
        QCOMPARE(m.boxes.seen().first().text, QStringLiteral("Are you sure you want to delete the mask(s)?"));
        QCOMPARE(masks->model()->rowCount(), 3);

        m.server().clearLog();
        SimDlmsServer& server = m.server();
        // Stands in for the meter's delete method: T1 is refused with 250, while another name is
        // removed from the stored mask list and answered with 0. The stored list has to change for
        // real, because the page reads it again afterwards.
        server.setMethodHandler(activationLn(), 3, [&server](const DLMS::Variant& name, std::optional<DLMS::Variant>*) {
            if (name.toByteArray() == "T1")
                return quint8(250);
            DLMS::Variant list = server.value(activationLn(), 3);
            QVector<DLMS::Variant>& elements = list.elements();
            // Runs from the end so that removing element i does not shift the ones still to be
            // visited. Element 0 of each mask is its name.
            for (int i = elements.size() - 1; i >= 0; --i) {
                if (elements.at(i).at(0) == name)
                    elements.remove(i);
            }
            server.setValue(activationLn(), 3, list);
            return quint8(0);
        });
        selectActivationRows(masks, {2, 0});
        m.boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk()); // the refusal report
        remove->click();
        // Compared without waiting: both selected rows are gone as soon as the click returns,
        // before the refusal of T1 has brought its row back.
        QCOMPARE(activationColumn(masks, 1), QStringList({"T2"}));
        // The three boxes are the question answered No, the question answered Yes and the refusal
        // report, so index 2 is the report.
        QTRY_COMPARE(m.boxes.seen().size(), 3);
        QCOMPARE(m.boxes.seen().at(2).icon, int(QMessageBox::Warning));
        QVERIFY2(m.boxes.seen().at(2).text.contains(QStringLiteral("method: ")), qPrintable(m.boxes.seen().at(2).text));
        // The list read again is what corrects the table: T1 returns because the meter still has
        // it, and T12 stays away because it was really deleted.
        QTRY_COMPARE(activationColumn(masks, 1), QStringList({"T1", "T2"}));
        // T12 from row 2 goes out before T1 from row 0. Only the first two entries are compared,
        // so later actions would not be noticed here.
        QCOMPARE(m.log(activationLn()).mid(0, 2),
                 QStringList({"ACTION 3 " + EditorMeter::text(DLMS::Variant(QByteArray("T12"))),
                              "ACTION 3 " + EditorMeter::text(DLMS::Variant(QByteArray("T1")))}));
        QCOMPARE(m.boxes.unexpected(), 0);
    }
};

KALVIO_TEST(EditorRegisterActivationTest)
#include "tst_EditorRegisterActivationTest.moc"
