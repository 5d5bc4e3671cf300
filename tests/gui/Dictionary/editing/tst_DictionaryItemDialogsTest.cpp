/*
 * Drives the modal dialogs that edit a dictionary's attributes, methods, objects, capture objects
 * and class ids, and the one that picks a description to apply. Every press of OK goes through
 * runDialog, which registers its steps with a ModalAnswerer before exec() blocks, so widgets are
 * filled and buttons clicked from inside the dialog's own event loop. A refused OK raises a
 * message box, answered by an entry registered after the dialog's own. Once exec() has returned,
 * the tests read the edited value back from the dialog, which also keeps its widgets. Dialogs work
 * on pointers to local objects, collections and lookup tables, so those are declared first and
 * outlive them.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DialogApplyDescription.h"
#include "DialogAttributeEdit.h"
#include "DialogCaptureEdit.h"
#include "DialogClassEdit.h"
#include "DialogMethodEdit.h"
#include "DialogObjectEdit.h"
#include "DictionaryClasses.h"
#include "DictionaryCollection.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryEditingSupport.h"
#include "DictionaryHelper.h"
#include "DictionaryUnit.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>
#include <functional>

// Named, not anonymous: files of a unity build share one scope.
namespace DictionaryItemDialogsTesting {

using namespace DictionaryEditingTest;
using Answerer = TestSupport::ModalAnswerer;


// Searches all descendants, so widgets nested inside group boxes are found too. Callers
// dereference the result without a check, so after a renamed widget the warning is what tells
// which name was missing.
template <typename T>
T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// Runs the dialog modally; `whileOpen` runs once inside it, and a dialog still
// open afterwards is cancelled. `boxes` answer the message boxes it raises.
int runDialog(Answerer& answerer, QDialog& dialog, const std::function<void()>& whileOpen,
              const QVector<Answerer::Answer>& boxes = {})
{
    // Must be registered before exec(), which does not return until the dialog closes. The dialog
    // is captured by reference and the steps by copy; both are used only while this call is
    // running.
    answerer.expect([&dialog, whileOpen](QWidget* modal) {
        // Any other window that turns up first is closed without running the steps, so they never
        // act on the wrong window.
        if (modal != &dialog) {
            modal->close();
            return;
        }
        whileOpen();
        // An accepted dialog is already hidden, and rejecting it now would overwrite its result. A
        // dialog that refused OK is still visible; rejecting it lets exec() return, which is why
        // the refusal tests expect Rejected.
        if (dialog.isVisible())
            dialog.reject();
    });
    // Registered after the dialog's own answer, because a box can only appear once the steps
    // inside the dialog have clicked something.
    for (const Answerer::Answer& box : boxes)
        answerer.expect(box);
    return dialog.exec();
}

// The message boxes answered, without the dialogs themselves.
QVector<TestSupport::ModalSeen> boxes(const Answerer& answerer)
{
    QVector<TestSupport::ModalSeen> seen;
    for (const TestSupport::ModalSeen& modal : answerer.seen()) {
        // The class name is compared exactly, so the dialogs under test, which the answerer
        // records as well, drop out and the size is the number of boxes.
        if (modal.className == QLatin1String("QMessageBox"))
            seen.append(modal);
    }
    return seen;
}

// click() runs the handler before it returns, including the loop of a message box raised there.
// The next statement therefore already sees whether the dialog closed or stayed open. On a
// disabled button it does nothing.
void clickOk(QDialog& dialog)
{
    child<QPushButton>(dialog, "pushButtonOk")->click();
}

// Texts come in row order, so comparing them with a list checks the sorting as well as the
// content.
QStringList comboTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The tables a dialog looks things up in, together with the helper that points at them. units,
// types and classes are used as constructed; tests that need objects fill collection.
struct Lookups
{
    Dictionary::DictionaryUnit units;
    Dictionary::DictionaryDlmsTypes types;
    Dictionary::DictionaryClasses classes;
    Dictionary::DictionaryCollection collection;
    // Has to stay the last member: members are initialised in declaration order and destroyed in
    // reverse, so the four tables exist for as long as the helper that holds their addresses.
    Dictionary::DictionaryHelper helper{&units, &types, &classes, &collection};
};

// Data objects 0.0.96.1.0.255 (unnamed) and 0.0.42.0.0.255, a register with
// attributes 3 and 2, a profile, and a clock without attributes.
void fillCaptureCollection(Dictionary::DictionaryCollection& collection)
{
    Dictionary::Object serial = object("0.0.96.1.0.255", 1);
    serial.attributes.insert(2, attribute(2));
    Dictionary::Object name = object("0.0.42.0.0.255", 1, "Logical device name");
    name.attributes.insert(1, attribute(1));
    name.attributes.insert(2, attribute(2));
    Dictionary::Object energy = object("1.0.1.8.0.255", 3, "Energy");
    // Inserted as 3 then 2 on purpose: captureCascade expects the attribute list to read 2, 3, so
    // the order shown must not depend on the order of insertion.
    energy.attributes.insert(3, attribute(3));
    energy.attributes.insert(2, attribute(2));
    // Class 7 is never offered by the capture dialog. Having an object of it here shows that it is
    // left out even when the collection contains one.
    Dictionary::Object profile = object("1.0.99.1.0.255", 7, "Load profile");
    profile.attributes.insert(2, attribute(2));
    // Goes in before 0.0.42.0.0.255, although captureNewEntry expects it to be listed second; the
    // object list is sorted by logical name.
    collection.insertObject(serial);
    collection.insertObject(name);
    collection.insertObject(energy);
    collection.insertObject(profile);
    // With no attributes described, choosing this object leaves the attribute list empty and OK
    // disabled.
    collection.insertObject(object("0.0.1.0.0.255", 8, "Clock"));
}


// Qt Test runs each private slot as a test, apart from init, cleanup and the _data slots. A slot
// named like a test with _data appended supplies the rows that test is repeated for.
class DictionaryItemDialogsTest : public QObject
{
    Q_OBJECT

    GuiFixture* m_fixture = nullptr;

private slots:
    // Runs before every test function and again before every data row, so no row sees the fixture
    // of the one before. The fixture is owned through the raw pointer until cleanup.
    void init()
    {
        m_fixture = new GuiFixture;
        QVERIFY(m_fixture->isValid());
        m_fixture->load();
    }
    // Also runs after a check has failed and returned early from a test, so the fixture is deleted
    // in that case too. Clearing the pointer keeps it from dangling between two tests.
    void cleanup()
    {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void attributeNew();
    void attributeGroupsFollowTheType();
    void attributeExisting();
    void attributeKeepsWhatTheListsLack();
    void attributeNumberPresent();
    void attributeSelectiveAccess_data();
    void attributeSelectiveAccess();
    void attributeSelectorOutOfRange_data();
    void attributeSelectorOutOfRange();
    void attributeTableButtons();

    void methodNewAndExisting();
    void methodKeepsWhatTheListLacks_data();
    void methodKeepsWhatTheListLacks();
    void methodNumberPresent();

    void objectLogicalNames_data();
    void objectLogicalNames();
    void objectFieldRefusesKeystrokes_data();
    void objectFieldRefusesKeystrokes();
    void objectDuplicateMarker();

    void captureNewEntry();
    void capturePreselected_data();
    void capturePreselected();
    void captureCascade();
    void captureWithoutLookups_data();
    void captureWithoutLookups();

    void classIdInUse();

    void applyDescriptionFilter_data();
    void applyDescriptionFilter();
    void applyDescriptionSharedNames();
};

// A null attribute means a new one: the number can be edited and starts at 1, and the fields show
// defaults. The second half fills every field and checks that each value reaches attribute().
void DictionaryItemDialogsTest::attributeNew()
{
    Lookups l;
    Dictionary::Object target = object("1.0.1.8.0.255", 3);
    Dictionary::DialogAttributeEdit dialog(&target, nullptr, &l.types);
    QCOMPARE(dialog.windowTitle(), Utils::windowTitle());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    auto* number = child<QSpinBox>(dialog, "spinBoxAttributeNumber");
    QCOMPARE(number->value(), 1);
    QVERIFY(!number->isReadOnly());
    QCOMPARE(number->minimum(), 1);
    // Limits for a new attribute. Stored numbers outside 1 to 254 are still shown and kept, see
    // attributeKeepsWhatTheListsLack.
    QCOMPARE(number->maximum(), 254);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxAccessRight")->currentText(), QStringLiteral("NO_ACCESS"));
    QCOMPARE(comboTexts(child<QComboBox>(dialog, "comboBoxAccessRight")),
             (QStringList{"NO_ACCESS", "READ_ONLY", "WRITE_ONLY", "READ_WRITE", "AUTHENTICATED_READ",
                          "AUTHENTICATED_WRITE", "AUTHENTICATED_READ_WRITE"}));
    auto* type = child<QComboBox>(dialog, "comboBoxDataType");
    QCOMPARE(type->count(), 25);
    QCOMPARE(type->currentText(), QStringLiteral("NONE"));
    QCOMPARE(type->itemText(24), QStringLiteral("UNDEFINED"));
    // isHidden() reads the widget's own flag. isVisible() would be false for every child here,
    // since the dialog has not been shown yet, and could not tell the groups apart.
    QVERIFY(child<QGroupBox>(dialog, "groupBoxEnum")->isHidden());
    QVERIFY(child<QGroupBox>(dialog, "groupBoxBitMask")->isHidden());

    Answerer answerer;
    const int result = runDialog(answerer, dialog, [&] {
        // Rows of this list are the access codes themselves: row 3, READ_WRITE, comes back as
        // access 3.
        child<QComboBox>(dialog, "comboBoxAccessRight")->setCurrentIndex(3);
        // Selected by its item data, which holds the type code, so the test does not depend on the
        // row at which type 9 is listed.
        type->setCurrentIndex(type->findData(9));
        number->setValue(7);
        child<QLineEdit>(dialog, "lineEditDescription")->setText(QStringLiteral(" padded "));
        child<QLineEdit>(dialog, "lineEditSelectiveAccess")->setText(QStringLiteral("2,1"));
        clickOk(dialog);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(answerer.unexpected(), 0);
    const Dictionary::Attribute made = dialog.attribute();
    QCOMPARE(made.number, 7);
    QCOMPARE(made.access, quint8(3));
    QCOMPARE(made.type, quint8(9));
    // The description is taken as typed: the blanks at both ends are not trimmed.
    QCOMPARE(made.description, QStringLiteral(" padded "));
    // Selectors keep the order in which they were typed, 2 before 1; they are not sorted.
    QCOMPARE(made.accessSelectors, (QVector<quint8>{2, 1}));
    QVERIFY(made.enumeration.isEmpty());
}

// The type decides which table is shown: 22 shows the enumeration, 4 the bit mask, and 6 or 0
// neither. Switching only hides a group and never empties its table, so a change of type loses no
// rows.
void DictionaryItemDialogsTest::attributeGroupsFollowTheType()
{
    Lookups l;
    Dictionary::Object target = object("0.0.96.5.0.255", 1);
    // The arguments are number, access and type: attribute 2 with access 1 and type 22.
    Dictionary::Attribute stored = attribute(2, 1, 22);
    stored.enumeration = {{0, "off"}, {1, "on"}};
    stored.bitMask = {{4, "alarm"}};
    Dictionary::DialogAttributeEdit dialog(&target, &stored, &l.types);
    auto* type = child<QComboBox>(dialog, "comboBoxDataType");
    auto* enumGroup = child<QGroupBox>(dialog, "groupBoxEnum");
    auto* bitGroup = child<QGroupBox>(dialog, "groupBoxBitMask");
    QVERIFY(!enumGroup->isHidden());
    QVERIFY(bitGroup->isHidden());
    QCOMPARE(child<QTableView>(dialog, "tableViewEnum")->model()->rowCount(), 2);

    // Each change of the index updates both groups at once, so the dialog does not have to be
    // shown for these checks.
    type->setCurrentIndex(type->findData(4));
    QVERIFY(enumGroup->isHidden());
    QVERIFY(!bitGroup->isHidden());
    type->setCurrentIndex(type->findData(6));
    QVERIFY(enumGroup->isHidden());
    QVERIFY(bitGroup->isHidden());
    // Hidden tables still give their rows.
    QCOMPARE(dialog.attribute().enumeration, stored.enumeration);
    QCOMPARE(dialog.attribute().bitMask, stored.bitMask);
    QCOMPARE(dialog.attribute().type, quint8(6));

    Dictionary::Attribute none = attribute(3, 1, 0);
    Dictionary::DialogAttributeEdit plain(&target, &none, &l.types);
    QVERIFY(child<QGroupBox>(plain, "groupBoxEnum")->isHidden());
    QVERIFY(child<QGroupBox>(plain, "groupBoxBitMask")->isHidden());
}

// Passing an attribute opens it for editing: its number is read-only, and OK without a change must
// give back an equal attribute.
void DictionaryItemDialogsTest::attributeExisting()
{
    Lookups l;
    Dictionary::Object target = object("1.0.1.8.0.255", 3);
    Dictionary::Attribute stored = attribute(2, 5, 6, "value");
    stored.accessSelectors = {1, 2};
    // The object holds the same number, as it does when a stored attribute is edited, so a
    // duplicate check that ignored the edit mode would refuse OK here.
    target.attributes.insert(2, stored);
    Dictionary::DialogAttributeEdit dialog(&target, &stored, &l.types);
    QVERIFY(child<QSpinBox>(dialog, "spinBoxAttributeNumber")->isReadOnly());
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxAttributeNumber")->value(), 2);
    QCOMPARE(child<QLineEdit>(dialog, "lineEditSelectiveAccess")->text(), QStringLiteral("1,2"));
    // Access 5 is row 5 of the list, counted from 0 at NO_ACCESS.
    QCOMPARE(child<QComboBox>(dialog, "comboBoxAccessRight")->currentText(), QStringLiteral("AUTHENTICATED_WRITE"));
    QCOMPARE(child<QComboBox>(dialog, "comboBoxDataType")->currentText(), QStringLiteral("UINT32"));

    // Its own number is present in the object: no duplicate check for it.
    Answerer answerer;
    QCOMPARE(runDialog(answerer, dialog, [&] { clickOk(dialog); }), int(QDialog::Accepted));
    QVERIFY(boxes(answerer).isEmpty());
    QCOMPARE(dialog.attribute(), stored);
}

// Values that the widgets would not normally offer must survive an edit. Opening such an attribute
// and pressing OK without touching anything returns it unchanged, rather than pulled into range.
void DictionaryItemDialogsTest::attributeKeepsWhatTheListsLack()
{
    Lookups l;
    Dictionary::Object target = object("1.0.1.8.0.255", 3);
    // All three lie outside the 1 to 254 allowed for new attributes, so the spin box limits must
    // give way to the stored number. 300 also shows that the number is not cut to eight bits.
    for (int number : {0, 255, 300}) {
        Dictionary::Attribute stored = attribute(number, 9, 200, "odd");
        // Typed text drops repeated selectors, but a stored list whose field is left alone comes
        // back with both fives.
        stored.accessSelectors = {5, 5, 1};
        Dictionary::DialogAttributeEdit dialog(&target, &stored, &l.types);
        // Codes without a name are shown as numbers: access 9 lies beyond the last named code, 6,
        // and type 200 has no entry in the type table.
        QCOMPARE(child<QComboBox>(dialog, "comboBoxAccessRight")->currentText(), QStringLiteral("9"));
        QCOMPARE(child<QComboBox>(dialog, "comboBoxDataType")->currentText(), QStringLiteral("Type 200"));
        QCOMPARE(child<QSpinBox>(dialog, "spinBoxAttributeNumber")->value(), number);
        Answerer answerer;
        QCOMPARE(runDialog(answerer, dialog, [&] { clickOk(dialog); }), int(QDialog::Accepted));
        QCOMPARE(dialog.attribute(), stored);
    }

    // Without a type table the type is kept too.
    Dictionary::Attribute typed = attribute(2, 1, 9);
    Dictionary::DialogAttributeEdit dialog(&target, &typed, nullptr);
    QCOMPARE(dialog.attribute().type, quint8(9));
}

// One run covers both the refusal and the correction: number 2 is taken and raises a box, number 3
// is free and is accepted, with the other fields kept in between.
void DictionaryItemDialogsTest::attributeNumberPresent()
{
    Lookups l;
    Dictionary::Object target = object("1.0.1.8.0.255", 3);
    target.attributes.insert(2, attribute(2));
    Dictionary::DialogAttributeEdit dialog(&target, nullptr, &l.types);
    auto* number = child<QSpinBox>(dialog, "spinBoxAttributeNumber");
    auto* description = child<QLineEdit>(dialog, "lineEditDescription");

    Answerer answerer;
    // Noted inside the lambda and checked after exec(): a failing QVERIFY or QCOMPARE in the
    // lambda would only return from the lambda, and the test would carry on.
    bool openAfterRefusal = false;
    QWidget* focusAfterRefusal = nullptr;
    const int result = runDialog(answerer, dialog, [&] {
        number->setValue(2);
        description->setText(QStringLiteral("typed"));
        // Focus is put on another field first, so finding it on the number afterwards shows that
        // the refusal moved it there.
        description->setFocus();
        clickOk(dialog);
        openAfterRefusal = dialog.isVisible();
        // focusWidget() gives the child that has focus within this window, even when the window is
        // not the active one, so the check does not depend on window activation.
        focusAfterRefusal = dialog.focusWidget();
        number->setValue(3);
        clickOk(dialog);
    }, {Answerer::clickOk()});
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(openAfterRefusal);
    QCOMPARE(focusAfterRefusal, number);
    // Only the first OK may raise a box; a second one would mean that number 3 was refused as
    // well.
    QCOMPARE(boxes(answerer).size(), 1);
    const TestSupport::ModalSeen box = boxes(answerer).at(0);
    QCOMPARE(box.text, QStringLiteral("This attribute is already contained in the object 1.0.1.8.0.255"));
    QCOMPARE(box.windowTitle, Utils::applicationTitle());
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    QCOMPARE(dialog.attribute().number, 3);
    // The description typed before the refusal is still there when the second OK is accepted.
    QCOMPARE(dialog.attribute().description, QStringLiteral("typed"));
}

void DictionaryItemDialogsTest::attributeSelectiveAccess_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<quint8>>("selectors");
    // Only the first of equal selectors is kept, so 1,2,2,3 becomes 1, 2, 3.
    QTest::newRow("repeated") << "1,2,2,3" << QVector<quint8>{1, 2, 3};
    QTest::newRow("stored order") << "3,1" << QVector<quint8>{3, 1};
    // Empty text means no selectors at all, unlike an empty part between commas, which counts as
    // 0.
    QTest::newRow("empty") << "" << QVector<quint8>{};
    QTest::newRow("empty part") << "1,,2" << QVector<quint8>{1, 0, 2};
    // The comma separates two empty parts. Both read as 0, and the repeat is dropped, leaving a
    // single 0.
    QTest::newRow("lone comma") << "," << QVector<quint8>{0};
    // 255 is the largest selector accepted, and leading zeros do not matter: 007 is 7.
    QTest::newRow("255") << "255,007" << QVector<quint8>{255, 7};
}

void DictionaryItemDialogsTest::attributeSelectiveAccess()
{
    QFETCH(QString, text);
    QFETCH(QVector<quint8>, selectors);
    Lookups l;
    Dictionary::Object target = object("1.0.99.1.0.255", 7);
    Dictionary::DialogAttributeEdit dialog(&target, nullptr, &l.types);
    Answerer answerer;
    QCOMPARE(runDialog(answerer, dialog, [&] {
                 child<QLineEdit>(dialog, "lineEditSelectiveAccess")->setText(text);
                 clickOk(dialog);
             }),
             int(QDialog::Accepted));
    // Compares the order as well as the values, so the row 3,1 would fail if selectors were
    // sorted.
    QCOMPARE(dialog.attribute().accessSelectors, selectors);
}

void DictionaryItemDialogsTest::attributeSelectorOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("256") << "256" << "256";
    // Cut to eight bits, 257 would pass for selector 1 and 256 for selector 0; both have to be
    // refused instead.
    QTest::newRow("257") << "257" << "257";
    // One bad part refuses the whole list, and the message names that part, 300, not the valid 1
    // before it.
    QTest::newRow("after a good one") << "1,300" << "300";
    // Larger than 2147483647, the most a 32-bit int holds. The message must still quote the digits
    // as typed, so it cannot be built from a converted number.
    QTest::newRow("wider than an int") << "99999999999" << "99999999999";
}

void DictionaryItemDialogsTest::attributeSelectorOutOfRange()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    Lookups l;
    Dictionary::Object target = object("1.0.99.1.0.255", 7);
    Dictionary::Attribute stored = attribute(2, 1, 1);
    stored.accessSelectors = {1};
    // New and existing attributes alike.
    for (const Dictionary::Attribute* edited : {static_cast<const Dictionary::Attribute*>(nullptr),
                                                static_cast<const Dictionary::Attribute*>(&stored)}) {
        // The object holds no attributes, so the number cannot be refused and the one box expected
        // has to come from the selectors.
        Dictionary::DialogAttributeEdit dialog(&target, edited, &l.types);
        auto* field = child<QLineEdit>(dialog, "lineEditSelectiveAccess");
        Answerer answerer;
        bool open = false;
        QWidget* focus = nullptr;
        const int result = runDialog(answerer, dialog, [&] {
            field->setText(text);
            // Moves focus away from the selector field, so that the check below proves the dialog
            // brought it back.
            child<QSpinBox>(dialog, "spinBoxAttributeNumber")->setFocus();
            clickOk(dialog);
            open = dialog.isVisible();
            focus = dialog.focusWidget();
        }, {Answerer::clickOk()});
        // The text is never corrected, so the dialog stays open and runDialog cancels it.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(open);
        QCOMPARE(focus, field);
        // The refused text stays in the field for the user to correct.
        QCOMPARE(field->text(), text);
        QCOMPARE(boxes(answerer).size(), 1);
        QVERIFY(boxes(answerer).at(0).text.contains(named));
        QVERIFY(boxes(answerer).at(0).text.contains(QStringLiteral("0 to 255")));
    }
}

// Works the table buttons without opening the dialog; click() and attribute() need no visible
// window. The steps build on each other, since the rows left by one are the starting point of the
// next.
void DictionaryItemDialogsTest::attributeTableButtons()
{
    Lookups l;
    Dictionary::Object target = object("0.0.96.5.0.255", 1);
    Dictionary::Attribute stored = attribute(2, 1, 22);
    stored.enumeration = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
    Dictionary::DialogAttributeEdit dialog(&target, &stored, &l.types);
    auto* view = child<QTableView>(dialog, "tableViewEnum");
    QAbstractItemModel* model = view->model();

    // With nothing selected, deleting does nothing, so all four rows remain.
    child<QPushButton>(dialog, "pushButtonDeleteEnum")->click();
    QCOMPARE(model->rowCount(), 4);

    // Both cells of row 1 and one cell of row 3.
    QItemSelectionModel* selection = view->selectionModel();
    // Row 3 is selected before row 1, and row 1 through two cells. Deletion must take each row
    // once and allow for rows moving up: removing row 1 first turns row 3 into row 2. What remains
    // is 0 and 2.
    selection->select(model->index(3, 1), QItemSelectionModel::Select);
    selection->select(model->index(1, 0), QItemSelectionModel::Select);
    selection->select(model->index(1, 1), QItemSelectionModel::Select);
    child<QPushButton>(dialog, "pushButtonDeleteEnum")->click();
    QCOMPARE(dialog.attribute().enumeration, (QMap<quint8, QString>{{0, "a"}, {2, "c"}}));

    // A new row gets the lowest free key, not the highest plus one: 0 and 2 are taken, so it is 1.
    // It is appended as the last row, index 2, and not sorted in between.
    child<QPushButton>(dialog, "pushButtonAddEnum")->click();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, 0).data().toInt(), 1);
    QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Value 1"));

    // The bit mask group is hidden for type 22, but click() asks only whether the button is
    // enabled. The first key in an empty table is 0.
    child<QPushButton>(dialog, "pushButtonAddBitMask")->click();
    QCOMPARE(dialog.attribute().bitMask, (QMap<quint8, QString>{{0, "№ of bit 0"}}));

    // Return in a field never presses OK.
    for (const char* name : {"pushButtonOk", "pushButtonCancel", "pushButtonAddEnum", "pushButtonDeleteEnum",
                             "pushButtonAddBitMask", "pushButtonDeleteBitMask"})
        QVERIFY(!child<QPushButton>(dialog, name)->autoDefault());
}

// Covers a new method, opened with a null pointer and accepted with its defaults, and then a
// stored one, which keeps its number read-only and comes back unchanged.
void DictionaryItemDialogsTest::methodNewAndExisting()
{
    Dictionary::Object target = object("0.0.10.0.0.255", 9);
    Dictionary::DialogMethodEdit fresh(&target, nullptr);
    auto* number = child<QSpinBox>(fresh, "spinBoxNum");
    QCOMPARE(number->value(), 1);
    QCOMPARE(number->maximum(), 254);
    QCOMPARE(number->minimum(), 1);
    QVERIFY(!number->isReadOnly());
    // New methods start at row 1, access 1, whereas new attributes start at NO_ACCESS.
    QCOMPARE(child<QComboBox>(fresh, "comboBoxAccessRights")->currentText(), QStringLiteral("HAVE_ACCESS"));
    QCOMPARE(comboTexts(child<QComboBox>(fresh, "comboBoxAccessRights")),
             (QStringList{"NO_ACCESS", "HAVE_ACCESS", "AUTHENTICATED_ACCESS", "SECRET_ACCESS"}));
    Answerer answerer;
    QCOMPARE(runDialog(answerer, fresh, [&] { clickOk(fresh); }), int(QDialog::Accepted));
    // Default number 1, access 1 and an empty description; a null QString compares equal to an
    // empty one.
    QCOMPARE(fresh.method(), method(1, 1, QString()));

    const Dictionary::Method stored = method(1, 2, "execute");
    target.methods.insert(1, stored);
    Dictionary::DialogMethodEdit existing(&target, &stored);
    QVERIFY(child<QSpinBox>(existing, "spinBoxNum")->isReadOnly());
    QCOMPARE(child<QComboBox>(existing, "comboBoxAccessRights")->currentText(),
             QStringLiteral("AUTHENTICATED_ACCESS"));
    QCOMPARE(runDialog(answerer, existing, [&] { clickOk(existing); }), int(QDialog::Accepted));
    QCOMPARE(existing.method(), stored);
    // The same answerer served both dialogs, so this covers unexpected windows in either run.
    QCOMPARE(answerer.unexpected(), 0);
}

void DictionaryItemDialogsTest::methodKeepsWhatTheListLacks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("access");
    // Numbers 0 and 255 lie just outside the 1 to 254 offered for new methods.
    QTest::newRow("number 0") << 0 << 1;
    QTest::newRow("number 255") << 255 << 3;
    // The list names access 0 to 3 only, so 7 has no entry and must be kept all the same.
    QTest::newRow("access 7") << 4 << 7;
}

void DictionaryItemDialogsTest::methodKeepsWhatTheListLacks()
{
    QFETCH(int, number);
    QFETCH(int, access);
    Dictionary::Object target = object("0.0.10.0.0.255", 9);
    // The rows stay within 0 to 255, so the casts lose nothing.
    const Dictionary::Method stored = method(quint8(number), quint8(access), "kept");
    Dictionary::DialogMethodEdit dialog(&target, &stored);
    QCOMPARE(child<QSpinBox>(dialog, "spinBoxNum")->value(), number);
    Answerer answerer;
    QCOMPARE(runDialog(answerer, dialog, [&] { clickOk(dialog); }), int(QDialog::Accepted));
    QCOMPARE(dialog.method(), stored);
}

// The dialog starts at number 1, which the object already holds, so plain OK is enough to be
// refused. No other number is tried, hence the Rejected result.
void DictionaryItemDialogsTest::methodNumberPresent()
{
    Dictionary::Object target = object("0.0.10.0.0.255", 9);
    target.methods.insert(1, method(1));
    Dictionary::DialogMethodEdit dialog(&target, nullptr);
    auto* number = child<QSpinBox>(dialog, "spinBoxNum");
    Answerer answerer;
    bool open = false;
    QWidget* focus = nullptr;
    const int result = runDialog(answerer, dialog, [&] {
        child<QLineEdit>(dialog, "lineEditDescription")->setFocus();
        clickOk(dialog);
        open = dialog.isVisible();
        focus = dialog.focusWidget();
    }, {Answerer::clickOk()});
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(open);
    QCOMPARE(focus, number);
    QCOMPARE(boxes(answerer).size(), 1);
    QCOMPARE(boxes(answerer).at(0).text, QStringLiteral("This method is already contained in the object 0.0.10.0.0.255"));
    QCOMPARE(boxes(answerer).at(0).windowTitle, Utils::applicationTitle());
}

// Each row gives the text entered, the one name the collection already holds, the message
// expected, empty if accepted, and the resulting name. The last two rows show that the duplicate
// check comes before the check for a complete code.
void DictionaryItemDialogsTest::objectLogicalNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("logicalName");

    const QString duplicate = QStringLiteral("The object with the specified name already exists!");
    const QString incorrect = QStringLiteral("Entered incorrect OBIS code value!");
    QTest::newRow("new") << "1.0.1.8.0.255" << "0.0.1.0.0.255" << QString() << "1.0.1.8.0.255";
    // Groups are read as numbers, so leading zeros vanish: 096 becomes 96 and 001 becomes 1.
    QTest::newRow("leading zeros") << "001.000.096.001.000.255" << "0.0.1.0.0.255" << QString() << "1.0.96.1.0.255";
    QTest::newRow("held already") << "0.0.1.0.0.255" << "0.0.1.0.0.255" << duplicate << QString();
    QTest::newRow("five groups") << "1.0.1.8.0" << "0.0.1.0.0.255" << incorrect << QString();
    QTest::newRow("empty") << "" << "0.0.1.0.0.255" << incorrect << QString();
    // The same text as in the last row, but with its name not held: the code is then refused as
    // incorrect.
    QTest::newRow("trailing full stop") << "1.0.1.8.0." << "0.0.1.0.0.255" << incorrect << QString();
    // Five groups give no valid name and compare as 0.0.0.0.0.0. With that name held, the
    // duplicate message is raised instead of the one about the code.
    QTest::newRow("five groups, zero name held") << "1.0.1.8.0" << "0.0.0.0.0.0" << duplicate << QString();
    // The empty sixth group counts as 0 in the comparison, so the text matches 1.0.1.8.0.0.
    QTest::newRow("trailing full stop, held") << "1.0.1.8.0." << "1.0.1.8.0.0" << duplicate << QString();
}

void DictionaryItemDialogsTest::objectLogicalNames()
{
    QFETCH(QString, text);
    QFETCH(QString, held);
    QFETCH(QString, refusal);
    QFETCH(QString, logicalName);

    Dictionary::DictionaryCollection collection;
    collection.insertObject(object(held, 8));
    Dictionary::DialogObjectEdit dialog(&collection);
    auto* version = child<QSpinBox>(dialog, "spinBoxVersion");
    QCOMPARE(version->value(), 0);
    QCOMPARE(version->maximum(), 254);

    Answerer answerer;
    bool open = false;
    const int result = runDialog(answerer, dialog, [&] {
        // setText() bypasses the validator that limits typing, so incomplete and empty codes can
        // reach the check made on OK.
        child<QLineEdit>(dialog, "lineEditObis")->setText(text);
        child<QLineEdit>(dialog, "lineEditDescription")->setText(QStringLiteral("typed"));
        version->setValue(3);
        clickOk(dialog);
        open = dialog.isVisible();
    }, refusal.isEmpty() ? QVector<Answerer::Answer>{} : QVector<Answerer::Answer>{Answerer::clickOk()});
    if (refusal.isEmpty()) {
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(result, int(QDialog::Accepted));
        const Dictionary::Object made = dialog.object();
        QCOMPARE(made.logicalName.toString(), logicalName);
        QCOMPARE(made.description, QStringLiteral("typed"));
        QCOMPARE(made.version, 3);
        // The dialog only sets name, description and version. The class id is still 0 in its
        // result, and the caller has to supply it.
        QCOMPARE(made.classId, quint16(0));
        QVERIFY(made.attributes.isEmpty());
        QVERIFY(boxes(answerer).isEmpty());
    } else {
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(open);
        QCOMPARE(boxes(answerer).size(), 1);
        QCOMPARE(boxes(answerer).at(0).text, refusal);
        QCOMPARE(boxes(answerer).at(0).windowTitle, Utils::applicationTitle());
        QCOMPARE(child<QLineEdit>(dialog, "lineEditObis")->text(), text);
    }
    // The dialog never inserts the object itself: after acceptance as after refusal, the
    // collection holds just the one put in above.
    QCOMPARE(collection.objects().size(), 1);
}

// Rows pair what is typed with what the field keeps. A refused key is dropped and typing goes on,
// so 1. 0 loses the blank but still takes the 0.
void DictionaryItemDialogsTest::objectFieldRefusesKeystrokes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // 1.25 is still allowed; the 6 would make the group 256 and is dropped.
    QTest::newRow("256") << "1.256" << "1.25";
    QTest::newRow("blank") << "1. 0" << "1.0";
    QTest::newRow("letter") << "1.a" << "1.";
    QTest::newRow("seventh group") << "1.0.1.8.0.255.1" << "1.0.1.8.0.255";
    QTest::newRow("two full stops") << "1..0" << "1.0";
    // A group takes at most three digits, even when all of them are zeros.
    QTest::newRow("fourth digit") << "1.0000" << "1.000";
}

void DictionaryItemDialogsTest::objectFieldRefusesKeystrokes()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Dictionary::DictionaryCollection collection;
    Dictionary::DialogObjectEdit dialog(&collection);
    auto* field = child<QLineEdit>(dialog, "lineEditObis");
    // Keys are sent one by one, so the validator judges each of them against the text kept so far,
    // which setText() would not do.
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), kept);
}

// The red background follows the duplicate check made when editing finishes, and not each change
// of the text. The three steps share one field, because each one starts from the colour left by
// the last.
void DictionaryItemDialogsTest::objectDuplicateMarker()
{
    Dictionary::DictionaryCollection collection;
    collection.insertObject(object("0.0.1.0.0.255", 8));
    Dictionary::DialogObjectEdit dialog(&collection);
    auto* field = child<QLineEdit>(dialog, "lineEditObis");
    field->setText(QStringLiteral("0.0.1.0.0.255"));
    // Return makes a line edit report that editing has finished, provided its validator accepts
    // the text; that is what triggers the check for a held name.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->styleSheet(), QStringLiteral("QLineEdit { background-color: red}"));
    // Incomplete text finishes no editing: the colour stays.
    field->setText(QStringLiteral("0.0.1.0.0"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->styleSheet(), QStringLiteral("QLineEdit { background-color: red}"));
    field->setText(QStringLiteral("0.0.1.0.1.255"));
    QTest::keyClick(field, Qt::Key_Return);
    // A free name clears the colour by setting an empty background value, not by removing the
    // style sheet.
    QCOMPARE(field->styleSheet(), QStringLiteral("QLineEdit { background-color:}"));
}

// Without a preset, the dialog chooses the first class, its first object and that object's first
// attribute, so OK is available at once.
void DictionaryItemDialogsTest::captureNewEntry()
{
    Lookups l;
    fillCaptureCollection(l.collection);
    Dictionary::DialogCaptureEdit dialog(&l.helper, nullptr);
    auto* classes = child<QComboBox>(dialog, "comboBoxClass");
    auto* objects = child<QComboBox>(dialog, "comboBoxObject");
    auto* attributes = child<QComboBox>(dialog, "comboBoxAttribute");
    QCOMPARE(classes->findData(7), -1);
    // Exactly one class is left out of the list, class 7; the rest of the class table is offered,
    // whether or not the collection has objects of it.
    QCOMPARE(classes->count(), l.classes.items().size() - 1);
    QCOMPARE(classes->currentText(), QStringLiteral("Data"));
    // Sorted by logical name, with the description in angle brackets, which stay empty for an
    // unnamed object.
    QCOMPARE(comboTexts(objects),
             (QStringList{"0.0.42.0.0.255 <Logical device name>", "0.0.96.1.0.255 <>"}));
    QCOMPARE(objects->currentIndex(), 0);
    QCOMPARE(comboTexts(attributes), (QStringList{"1", "2"}));
    QCOMPARE(attributes->currentIndex(), 0);
    QVERIFY(child<QPushButton>(dialog, "pushButtonOk")->isEnabled());

    Answerer answerer;
    QCOMPARE(runDialog(answerer, dialog, [&] {
                 attributes->setCurrentIndex(1);
                 clickOk(dialog);
             }),
             int(QDialog::Accepted));
    QCOMPARE(dialog.captureObject(), capture(1, "0.0.42.0.0.255", 2));
}

// A row of -1 means that nothing is selected in that list. The counts tell a list without a match
// from an empty one.
void DictionaryItemDialogsTest::capturePreselected_data()
{
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("attributeIndex");
    QTest::addColumn<QString>("shownClass");
    QTest::addColumn<int>("objectRow");
    QTest::addColumn<int>("objectCount");
    QTest::addColumn<int>("attributeRow");
    QTest::addColumn<int>("attributeCount");

    // Class 3 has one object, with attributes 2 and 3, so attribute 3 is row 1 of 2.
    QTest::newRow("found") << 3 << "1.0.1.8.0.255" << 3 << "Register" << 0 << 1 << 1 << 2;
    QTest::newRow("second object") << 1 << "0.0.96.1.0.255" << 2 << "Data" << 1 << 2 << 0 << 1;
    // The class is found and its single object is listed but not selected; without a selected
    // object, the attribute list stays empty.
    QTest::newRow("object missing") << 3 << "1.0.2.8.0.255" << 2 << "Register" << -1 << 1 << -1 << 0;
    // Class and object are selected and both attributes are listed, but 4 is not among them, so
    // none is chosen.
    QTest::newRow("attribute missing") << 3 << "1.0.1.8.0.255" << 4 << "Register" << 0 << 1 << -1 << 2;
    // The object does exist in the collection, but class 7 is not offered, so all three lists show
    // nothing.
    QTest::newRow("class 7") << 7 << "1.0.99.1.0.255" << 2 << "" << -1 << 0 << -1 << 0;
    QTest::newRow("class the table lacks") << 9999 << "1.0.1.8.0.255" << 2 << "" << -1 << 0 << -1 << 0;
}

void DictionaryItemDialogsTest::capturePreselected()
{
    QFETCH(int, classId);
    QFETCH(QString, logicalName);
    QFETCH(int, attributeIndex);
    QFETCH(QString, shownClass);
    QFETCH(int, objectRow);
    QFETCH(int, objectCount);
    QFETCH(int, attributeRow);
    QFETCH(int, attributeCount);

    Lookups l;
    fillCaptureCollection(l.collection);
    const DLMS::CaptureObject preset = capture(quint16(classId), logicalName, quint16(attributeIndex));
    Dictionary::DialogCaptureEdit dialog(&l.helper, &preset);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxClass")->currentText(), shownClass);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxObject")->currentIndex(), objectRow);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxObject")->count(), objectCount);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxAttribute")->currentIndex(), attributeRow);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxAttribute")->count(), attributeCount);
    // An attribute can only be selected when class and object were found, so this one value stands
    // for the whole preset.
    const bool complete = attributeRow >= 0;
    QCOMPARE(child<QPushButton>(dialog, "pushButtonOk")->isEnabled(), complete);
    // Cancel follows the same state as OK: both are enabled only while an attribute is selected.
    QCOMPARE(child<QPushButton>(dialog, "pushButtonCancel")->isEnabled(), complete);
    if (complete)
        QCOMPARE(dialog.captureObject(), preset);
}

// Each list is refilled from the choice in the one before it: class gives objects, object gives
// attributes, and a selected attribute enables the buttons. The test walks through full and empty
// levels and back.
void DictionaryItemDialogsTest::captureCascade()
{
    Lookups l;
    fillCaptureCollection(l.collection);
    // No register in the collection has this name, so the dialog opens with the class chosen, no
    // object selected and OK disabled.
    const DLMS::CaptureObject preset = capture(3, "1.0.2.8.0.255", 2);
    Dictionary::DialogCaptureEdit dialog(&l.helper, &preset);
    auto* classes = child<QComboBox>(dialog, "comboBoxClass");
    auto* objects = child<QComboBox>(dialog, "comboBoxObject");
    auto* attributes = child<QComboBox>(dialog, "comboBoxAttribute");
    QVERIFY(!child<QPushButton>(dialog, "pushButtonOk")->isEnabled());

    // Choosing the object fills the attributes that the collection describes.
    objects->setCurrentIndex(0);
    QCOMPARE(comboTexts(attributes), (QStringList{"2", "3"}));
    QVERIFY(child<QPushButton>(dialog, "pushButtonOk")->isEnabled());

    // A class without described attributes leaves nothing to accept.
    classes->setCurrentIndex(classes->findData(8));
    QCOMPARE(comboTexts(objects), QStringList{"0.0.1.0.0.255 <Clock>"});
    QCOMPARE(attributes->count(), 0);
    QVERIFY(!child<QPushButton>(dialog, "pushButtonOk")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog, "pushButtonCancel")->isEnabled());

    // Class 4 is in the class table, but the collection has no object of it, so the object list is
    // emptied.
    classes->setCurrentIndex(classes->findData(4));
    QCOMPARE(objects->count(), 0);
    // Returning to a class with objects selects the first object and attribute again, which
    // enables OK without another choice.
    classes->setCurrentIndex(classes->findData(1));
    QCOMPARE(objects->currentIndex(), 0);
    QCOMPARE(attributes->currentText(), QStringLiteral("1"));
    QVERIFY(child<QPushButton>(dialog, "pushButtonOk")->isEnabled());
}

void DictionaryItemDialogsTest::captureWithoutLookups_data()
{
    QTest::addColumn<bool>("withHelper");
    QTest::newRow("no lookups") << false;
    QTest::newRow("no class table") << true;
}

void DictionaryItemDialogsTest::captureWithoutLookups()
{
    QFETCH(bool, withHelper);
    Lookups l;
    // A helper that has all tables but the class table; the dialog must treat it like no helper at
    // all.
    Dictionary::DictionaryHelper noClasses(&l.units, &l.types, nullptr, &l.collection);
    Answerer answerer;
    // The box is raised by the constructor, before there is a dialog to run, so its answer has to
    // be registered before the dialog is built and cannot go through runDialog.
    answerer.expect(Answerer::clickOk());
    const DLMS::CaptureObject preset = capture(3, "1.0.1.8.0.255", 2);
    Dictionary::DialogCaptureEdit dialog(withHelper ? &noClasses : nullptr, &preset);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().at(0).text, QStringLiteral("The dictionary can't be empty!"));
    QCOMPARE(answerer.seen().at(0).windowTitle, QString());

    // Opens no window: nothing is left to answer.
    QElapsedTimer timer;
    // A dialog that did open would block in exec() until something closed it. The time limit shows
    // that it returned by itself, and the unchanged count of windows seen shows that none
    // appeared.
    timer.start();
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxClass")->count(), 0);
}

// An id used by any object in the collection is refused with a box, and the dialog stays open. The
// same run then enters 8, which is free, and is accepted.
void DictionaryItemDialogsTest::classIdInUse()
{
    Dictionary::DictionaryCollection collection;
    collection.insertObject(object("1.0.1.8.0.255", 3));
    Dictionary::DialogClassEdit dialog(&collection);
    auto* spin = child<QSpinBox>(dialog, "spinBox");
    QCOMPARE(spin->value(), 1);
    QCOMPARE(spin->minimum(), 1);
    // The largest value of a 16-bit class id.
    QCOMPARE(spin->maximum(), 65535);

    Answerer answerer;
    bool open = false;
    QWidget* focus = nullptr;
    const int result = runDialog(answerer, dialog, [&] {
        spin->setValue(3);
        // Focus is moved to Cancel so that finding it on the spin box later shows the refusal put
        // it there.
        child<QPushButton>(dialog, "pushButtonCancel")->setFocus();
        clickOk(dialog);
        open = dialog.isVisible();
        focus = dialog.focusWidget();
        spin->setValue(8);
        clickOk(dialog);
    }, {Answerer::clickOk()});
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(open);
    QCOMPARE(focus, spin);
    QCOMPARE(boxes(answerer).size(), 1);
    QCOMPARE(boxes(answerer).at(0).text,
             QStringLiteral("A class with the specified number already exists in the dictionary!"));
    QCOMPARE(dialog.classId(), 8);

    // An empty collection uses no class.
    Dictionary::DictionaryCollection empty;
    // The default of 1 is accepted unchanged, as there is no object that could use it.
    Dictionary::DialogClassEdit fresh(&empty);
    QCOMPARE(runDialog(answerer, fresh, [&] { clickOk(fresh); }), int(QDialog::Accepted));
    QCOMPARE(fresh.classId(), 1);
}

// The start mode decides which collections are offered: the one named Developer appears only in
// Develop. The others keep the order of the list and are not sorted by name.
void DictionaryItemDialogsTest::applyDescriptionFilter_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("normal") << int(AppSettings::Normal) << QStringList{"Zeta", "Alpha"};
    QTest::newRow("update") << int(AppSettings::Update) << QStringList{"Zeta", "Alpha"};
    QTest::newRow("develop") << int(AppSettings::Develop) << QStringList{"Zeta", "Developer", "Alpha"};
}

void DictionaryItemDialogsTest::applyDescriptionFilter()
{
    QFETCH(int, startMode);
    QFETCH(QStringList, offered);
    // Set before the dialog is built, since its list is compared right after construction and has
    // to reflect this mode.
    AppSettings::instance()->setStartModeForTests(startMode);

    QList<Dictionary::DictionaryCollection> list;
    for (const auto& entry : QList<QPair<QString, int>>{{"Zeta", 48}, {"Developer", 64}, {"Alpha", 16}}) {
        Dictionary::DictionaryCollection collection;
        collection.setName(entry.first);
        collection.setAccess(quint8(entry.second));
        list.append(collection);
    }
    Dictionary::DialogApplyDescription dialog(list);
    auto* combo = child<QComboBox>(dialog, "comboBox");
    QCOMPARE(comboTexts(combo), offered);
    QCOMPARE(combo->currentIndex(), 0);
    // Compares addresses, not contents: the dialog returns a pointer into the caller's list, not
    // to a copy. The list must therefore outlive the dialog and must not be changed while the
    // pointer is in use.
    QCOMPARE(dialog.collection(), &list[0]);
    QVERIFY(!dialog.useScalarAndValue());
    QVERIFY(!dialog.useNameAndDescription());
    QVERIFY(!dialog.useTyping());
    // The label contains two zero-width spaces before the last two words. They cannot be seen on
    // screen, so they are spelled out here for the exact comparison.
    QCOMPARE(child<QCheckBox>(dialog, "checkBoxUseScalarAndValue")->text(),
             QString::fromUtf8("Use value of scalars and values \u200b\u200bfor registers"));

    Answerer answerer;
    QCOMPARE(runDialog(answerer, dialog, [&] {
                 child<QCheckBox>(dialog, "checkBoxUseTyping")->setChecked(true);
                 combo->setCurrentIndex(combo->count() - 1);
                 clickOk(dialog);
             }),
             int(QDialog::Accepted));
    // Row and list index differ once an entry is filtered out: in normal mode the last row is 1,
    // yet it must lead to list[2], not to the entry that was left out.
    QCOMPARE(dialog.collection(), &list[2]);
    QVERIFY(dialog.useTyping());
    QVERIFY(!dialog.useScalarAndValue());
}

// Both collections have the same name, so the choice can only be resolved through the selected
// row; a search by name would find the first one for either row.
void DictionaryItemDialogsTest::applyDescriptionSharedNames()
{
    QList<Dictionary::DictionaryCollection> list;
    for (const QString& path : {QStringLiteral("a.xml"), QStringLiteral("b.xml")}) {
        Dictionary::DictionaryCollection collection;
        collection.setName(QStringLiteral("Meter"));
        collection.setPath(path);
        list.append(collection);
    }
    Dictionary::DialogApplyDescription dialog(list);
    auto* combo = child<QComboBox>(dialog, "comboBox");
    QCOMPARE(combo->count(), 2);
    combo->setCurrentIndex(1);
    QCOMPARE(dialog.collection(), &list[1]);
    combo->setCurrentIndex(0);
    QCOMPARE(dialog.collection(), &list[0]);

    // Nothing to offer: OK still closes, and no collection is chosen.
    QList<Dictionary::DictionaryCollection> none;
    Dictionary::DialogApplyDescription empty(none);
    Answerer answerer;
    QCOMPARE(runDialog(answerer, empty, [&] { clickOk(empty); }), int(QDialog::Accepted));
    // A null pointer is the answer when nothing was offered, so callers have to check it even
    // after Accepted.
    QVERIFY(!empty.collection());
}

KALVIO_TEST(DictionaryItemDialogsTest)

} // namespace DictionaryItemDialogsTesting

#include "tst_DictionaryItemDialogsTest.moc"
