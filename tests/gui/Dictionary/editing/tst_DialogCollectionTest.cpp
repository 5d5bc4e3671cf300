/*
 * Drives the collection editor and the list of dictionaries through their widgets, then checks the
 * edited collection, the control's list and the files in "dictionaries". Each test starts with a
 * fresh fixture and control. Where a dialog has to be answered, the test runs it modally with a
 * queue of answers for the dialogs and message boxes it opens, and looks at the results once
 * exec() has returned. Answers are used up in order, so they must be queued as the dialogs will
 * appear. Widgets are found by object name and commands by their text, so renaming either affects
 * the tests.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CollectionConverterXML.h"
#include "DialogCollection.h"
#include "DialogDictionariesObject.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryEditingSupport.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "TestMain.h"
#include "TypedEntry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/fsuid.h>
#include <unistd.h>

// Named, not anonymous: files of a unity build share one scope.
namespace DialogCollectionTesting {

using namespace DictionaryEditingTest;
using Answerer = TestSupport::ModalAnswerer;
using Dictionary::DictionaryCollection;

// Finds a descendant by object name and type; a widget of the right name but another type counts
// as missing. Callers use the result at once, so the warning is what names the child that a null
// pointer came from.
template <typename T>
T* part(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// Runs the dialog modally; `whileOpen` runs once inside it, and a dialog still
// open afterwards is cancelled. `more` answer the dialogs it opens, in order.
int runModal(Answerer& answerer, QDialog& dialog, const std::function<void()>& whileOpen,
             const QVector<Answerer::Answer>& more = {})
{
    // The first answer belongs to the dialog itself. Should another window come up first, it is
    // closed and whileOpen does not run, so the test's later checks fail instead of the run
    // hanging.
    answerer.expect([&dialog, whileOpen](QWidget* modal) {
        if (modal != &dialog) {
            modal->close();
            return;
        }
        whileOpen();
        // whileOpen may have closed the dialog already, for example by a save that was accepted.
        // Rejecting only a dialog still visible keeps that Accepted result.
        if (dialog.isVisible())
            dialog.reject();
    });
    // Queued behind the dialog's own answer, and used while whileOpen is still running: a click in
    // there that opens a nested dialog returns only after the nested one was answered.
    for (const Answerer::Answer& answer : more)
        answerer.expect(answer);
    // The answerer catches a dialog as it is shown.
    dialog.hide();
    // Gives Accepted only where whileOpen got the dialog accepted. A refused save leaves it open,
    // so it is cancelled above and the result is Rejected.
    return dialog.exec();
}

// An answer for a dialog that the code opens: `act` runs inside it, and it is
// cancelled when still open afterwards.
Answerer::Answer inside(const std::function<void(QWidget*)>& act)
{
    // The action is captured by value, because the answer runs long after this function has
    // returned and its argument is gone.
    return [act](QWidget* modal) {
        act(modal);
        if (modal->isVisible()) {
            // Rejecting makes the dialog's exec() return Rejected to the code that opened it. A
            // modal window of another kind has no such result and is just closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    };
}

// Picks the message boxes out of everything the answerer saw, in order, so that a test can compare
// the messages without counting the editors and item dialogs it opened on purpose.
QStringList boxTexts(const Answerer& answerer)
{
    QStringList texts;
    for (const TestSupport::ModalSeen& seen : answerer.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            texts << seen.text;
    }
    return texts;
}

// No path is set here. A collection added to the control gets one, in these tests named after its
// developer: "Alpha" is stored in dictionaries/Alpha.xml. A test that needs a certain file calls
// setPath before adding.
DictionaryCollection collectionOf(const QString& name, const QString& developer, const QString& product,
                                  const QString& version, quint8 access, const QList<Dictionary::Object>& objects = {})
{
    DictionaryCollection collection;
    collection.setName(name);
    collection.setDeveloper(developer);
    collection.setProduct(product);
    collection.setVersion(version);
    collection.setAccess(access);
    for (const Dictionary::Object& object : objects)
        collection.insertObject(object);
    return collection;
}

// A meter's worth of objects: data, a register, a profile, a limiter.
QList<Dictionary::Object> meterObjects()
{
    Dictionary::Object serial = object(QStringLiteral("0.0.96.1.0.255"), 1, QStringLiteral("Serial number"));
    // Left without a name, next to a named object of the same class, so that both cases are
    // present.
    Dictionary::Object model = object(QStringLiteral("0.0.96.1.1.255"), 1);
    Dictionary::Object energy = object(QStringLiteral("1.0.1.8.0.255"), 3, QStringLiteral("Energy"));
    // A unit found in the table and a scaler within the spin box's range of -10 to 10: the usual
    // case, against which the odd register below is the exception.
    energy.unit = 30;
    energy.scalar = -3;
    // Five attributes, so that a block from the middle can be removed with one left on either
    // side. The number is given twice, as the map's key and inside the record, and the two must
    // agree.
    for (int number = 1; number <= 5; ++number)
        energy.attributes.insert(quint16(number), attribute(number, 1, 6));
    Dictionary::Object odd = object(QStringLiteral("1.0.2.8.0.255"), 3, QStringLiteral("Odd"));
    odd.unit = 77;   // not in the unit table
    odd.scalar = 20; // beyond the spin box
    Dictionary::Object profile = object(QStringLiteral("1.0.99.1.0.255"), 7, QStringLiteral("Load profile"));
    profile.captureObjects = {capture(8, QStringLiteral("0.0.1.0.0.255"), 2),
                              capture(3, QStringLiteral("1.0.1.8.0.255"), 2)};
    Dictionary::Object limiter = object(QStringLiteral("0.0.17.0.0.255"), 71, QStringLiteral("Limiter"));
    limiter.monitoredClassId = 3;
    limiter.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.1.7.0.255"));
    limiter.monitoredAttribute = 2;
    // The order counts: otherCollectionData changes the model and the energy register by their
    // positions, 1 and 2.
    return {serial, model, energy, odd, profile, limiter};
}

// The filter's index of the row whose first column shows `text`.
QModelIndex treeRow(QTreeView* view, const QString& text)
{
    // Walks the two levels of the tree, classes and the objects under them, through the view's own
    // model. The index can therefore be handed straight to the view, and a row that the search has
    // filtered out is not found. Where no row shows the text, the index returned is invalid.
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex classRow = model->index(row, 0);
        if (classRow.data().toString() == text)
            return classRow;
        for (int child = 0; child < model->rowCount(classRow); ++child) {
            const QModelIndex objectRow = model->index(child, 0, classRow);
            if (objectRow.data().toString() == text)
                return objectRow;
        }
    }
    return QModelIndex();
}

// Lists each class followed by its objects, these indented by two blanks, so that one comparison
// checks order and nesting together. Visible means let through by the filter: the model is walked
// and not the screen, so rows under a collapsed class are listed too.
QStringList visibleTreeTexts(QTreeView* view)
{
    QStringList texts;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex classRow = model->index(row, 0);
        texts << classRow.data().toString();
        for (int child = 0; child < model->rowCount(classRow); ++child)
            texts << QStringLiteral("  ") + model->index(child, 0, classRow).data().toString();
    }
    return texts;
}

void makeCurrent(QWidget& editor, const QString& text)
{
    auto* view = part<QTreeView>(editor, "treeView");
    const QModelIndex index = treeRow(view, text);
    // A failed check leaves this helper only. The failure is recorded, but the calling test goes
    // on with whatever row was current before.
    QVERIFY2(index.isValid(), qPrintable(text));
    view->setCurrentIndex(index);
}

void setText(QWidget& dialog, const char* name, const QString& text)
{
    auto* edit = part<QLineEdit>(dialog, name);
    edit->setText(text);
    // QLineEdit::setText does not emit editingFinished, which otherwise comes when the user
    // presses Enter or leaves the field. It is emitted by hand so that the editor sees a finished
    // edit.
    emit edit->editingFinished();
}

// A click to choose the row, then a double click on it, as with the mouse.
void doubleClickRow(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolled first, so that the row's centre lies inside the viewport. visualRect is in viewport
    // coordinates, which is why the clicks go to the viewport and not to the view.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The mark "!" typed key by key at the end of the field's text; false when
// the field did not get the focus.
bool typeMarkAtEnd(QWidget* edit)
{
    edit->setFocus();
    // Focus arrives only once the window is active, so it is waited for; keys sent earlier could
    // miss the field's usual handling.
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
        return false;
    // A field may come with its whole text selected, and the mark would then replace the text. The
    // End key drops the selection and puts the cursor behind the last character.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("!"));
    return true;
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file. A
// test that relies on the file having been there must check that the bytes are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the first action under the editor whose text matches exactly. The menu need not be open,
// so commands can be triggered directly; a null result follows the warning.
QAction* menuAction(QWidget& editor, const QString& text)
{
    for (QAction* action : editor.findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    qWarning("no action %s", qPrintable(text));
    return nullptr;
}

// Permissions bind root too while this lives (the file-system user becomes nobody).
class CollectionTestNoRoot
{
public:
    CollectionTestNoRoot()
    {
        // Only root can switch, and only root needs to, since folder permissions already bind
        // other users. setfsuid returns the user that was in force, kept for the destructor. On
        // Linux the switch holds for the calling thread alone.
        if (geteuid() == 0)
            m_previous = setfsuid(65534);
    }
    ~CollectionTestNoRoot()
    {
        if (m_previous >= 0)
            setfsuid(uid_t(m_previous));
    }

private:
    // Stays -1 where nothing was switched, which tells the destructor to leave the user alone.
    int m_previous = -1;
};

// Tried, not asked: access() answers for the real user, not the file-system one.
bool collectionTestFolderTakesFiles()
{
    QFile probe(QStringLiteral("dictionaries/probe.tmp"));
    // Opening for writing creates the file, and that takes write permission on the folder itself,
    // the very permission in question. The probe is removed again so that the folder's contents
    // stay as they were.
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace DialogCollectionTesting

using namespace DialogCollectionTesting;

// Tests the two dialogs against a control whose collections live in files. Qt Test calls init and
// cleanup around each test function and around each of its data rows, so no row sees what another
// one stored.
class DialogCollectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> m_fixture;
    // Declared after the fixture, so that even without cleanup it is destroyed before the fixture
    // is.
    std::unique_ptr<Dictionary::DictionaryControl> m_control;

    // Two stored collections, in "dictionaries", as the program would load them.
    void storeTwo()
    {
        // The first collection's developer, product and version are anchored patterns, each
        // matching one exact text. The second's are plain words that are found inside longer texts
        // as well: "Zeta" in "Zeta Ltd", "Z" in "Z-7", "1" in "1.0". The saveChecks rows build on
        // this difference and on the two access levels, 16 and 32.
        DictionaryCollection velmar = collectionOf(QStringLiteral("Velmar A"), QStringLiteral("^Velmar$"),
                                                   QStringLiteral("^A1$"), QStringLiteral("^1\\.1$"), 16, meterObjects());
        DictionaryCollection other = collectionOf(QStringLiteral("Other"), QStringLiteral("Zeta"), QStringLiteral("Z"),
                                                  QStringLiteral("1"), 32);
        QVERIFY(m_control->addCollection(velmar));
        QVERIFY(m_control->addCollection(other));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<GuiFixture>();
        QVERIFY(m_fixture->isValid());
        // The settings object is shared by all tests, so the mode is put back to 0 before each
        // one. listEditAndDelete switches to 2 for a moment, where the list has a row more than in
        // mode 0.
        AppSettings::instance()->setStartModeForTests(0);
        m_control = std::make_unique<Dictionary::DictionaryControl>();
        m_control->loadCollections();
    }
    void cleanup()
    {
        // The control goes first: it rewrites its files as it is destroyed, and the fixture set up
        // before it must still stand then.
        m_control.reset();
        m_fixture.reset();
    }

    void formLimits();
    void saveChecks_data();
    void saveChecks();
    void ownCollectionSavedInPlace();
    void searchFiltersTheTree();
    void contextMenuAndTreeCommands();
    void duplicatesCheckedAgainstTheTree();
    void panelShowsAndStores();
    void untouchedValuesKept();
    void panelStoresIntoTheObjectShown();
    void otherCollectionData();
    void listEditAndDelete();
    void failedStoreKeepsEdits_data();
    void failedStoreKeepsEdits();
    void failedDeleteShowsWhatIsOnDisk();
    void longTextsKeptWhole_data();
    void longTextsKeptWhole();
    void namesTakeNoControlCharacter_data();
    void namesTakeNoControlCharacter();
};

// Checks the limits the form sets on input: the ranges of the two spin boxes, the fields that can
// only be read, how rows are selected in the three tables, and the first step of the tab order.
void DialogCollectionTest::formLimits()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* access = part<QSpinBox>(editor, "spinBoxAccessLevel");
    access->setValue(126);
    QCOMPARE(access->value(), 126);
    // A spin box clamps a value beyond its range instead of refusing it, so 127 ends as 126.
    access->setValue(127);
    QCOMPARE(access->value(), 126);
    // The scaler's range is checked with a usual register current, because it depends on the
    // object shown: untouchedValuesKept shows it widened for a stored 20.
    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    auto* scalar = part<QSpinBox>(editor, "spinBoxRegisterScalar");
    QCOMPARE(scalar->minimum(), -10);
    QCOMPARE(scalar->maximum(), 10);
    for (const char* name : {"lineEditObjectObis", "lineEditCaptureObjectObis", "lineEditCaptureObjectAttribute"})
        QVERIFY(part<QLineEdit>(editor, name)->isReadOnly());
    for (const char* name : {"tableViewAttr", "tableViewMeth", "tableViewCaptureObjects"}) {
        QCOMPARE(part<QTableView>(editor, name)->selectionMode(), QAbstractItemView::ContiguousSelection);
        QCOMPARE(part<QTableView>(editor, name)->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    // Tab runs along the rows of the properties.
    auto* name = part<QLineEdit>(editor, "lineEditCollectionName");
    name->setFocus();
    // Waits for the focus, since a Tab sent before it arrives would not start from this field.
    QTRY_VERIFY(name->hasFocus());
    QTest::keyClick(name, Qt::Key_Tab);
    QTRY_VERIFY(part<QLineEdit>(editor, "lineEditCollectionDeveloper")->hasFocus());
}

// Each row holds what is typed into the form and the message a save must answer with. An empty
// refusal means that the save has to succeed without any message. The rows are judged against the
// two collections of storeTwo.
void DialogCollectionTest::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("developer");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("refusal");

    const QString taken = QStringLiteral("Collection with the specified parameters already exists");
    QTest::newRow("empty name") << "" << "New" << "N" << "1" << 16 << "Collection name required";
    QTest::newRow("name of another") << "Other" << "New" << "N" << "1" << 16
                                     << "The collection \"Other\" in the file \"dictionaries/Zeta.xml\" already "
                                        "has this name. Enter another name and save again.";
    // Names are compared with their letter case, so "other" is free although "Other" is taken.
    QTest::newRow("name differing in case") << "other" << "New" << "N" << "1" << 16 << "";
    // Blanks are not an empty name, and they are not trimmed: the name is saved as three blanks.
    QTest::newRow("blanks only") << "   " << "New" << "N" << "1" << 16 << "";
    // The typed texts are tried against the stored patterns: "Zeta" matches "Zeta Ltd", "Z"
    // matches "Z-7" and "1" matches "1.0", with the same access level 32. A new name does not
    // help.
    QTest::newRow("matched by another's patterns") << "New" << "Zeta Ltd" << "Z-7" << "1.0" << 32 << taken;
    // As a pattern, "^Velmar$" does not match its own text, because that begins with a caret. This
    // row therefore needs the patterns to be compared as plain text too.
    QTest::newRow("same patterns, text for text") << "New" << "^Velmar$" << "^A1$" << "^1\\.1$" << 16 << taken;
    // The same three patterns with access level 32 instead of 16 make a different collection, and
    // it may be saved.
    QTest::newRow("same patterns, other client") << "New" << "^Velmar$" << "^A1$" << "^1\\.1$" << 32 << "";
}

void DialogCollectionTest::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, developer);
    QFETCH(QString, product);
    QFETCH(QString, version);
    QFETCH(int, access);
    QFETCH(QString, refusal);
    // Stored before the editor opens, since the checks run against the control's list.
    storeTwo();

    // As the builder hands it over: not an element of the control's list.
    DictionaryCollection built = collectionOf(QStringLiteral("Built"), QStringLiteral("B"), QStringLiteral("B"),
                                              QStringLiteral("B"), 16, meterObjects());
    Dictionary::DialogCollection editor(&built, m_control.get());
    Answerer answerer;
    QString nameAfter;
    bool nameSelected = false;
    const int result = runModal(
        answerer, editor,
        [&] {
            // The fields are filled without editingFinished, so the result must not depend on each
            // field having been left before the save.
            part<QLineEdit>(editor, "lineEditCollectionName")->setText(name);
            part<QLineEdit>(editor, "lineEditCollectionDeveloper")->setText(developer);
            part<QLineEdit>(editor, "lineEditCollectionDeviceType")->setText(product);
            part<QLineEdit>(editor, "lineEditCollectionVersion")->setText(version);
            part<QSpinBox>(editor, "spinBoxAccessLevel")->setValue(access);
            // With a clash, the message box opens and is answered during this click, so the lines
            // after it see the form as the refusal left it.
            part<QPushButton>(editor, "pushButtonSave")->click();
            auto* field = part<QLineEdit>(editor, "lineEditCollectionName");
            nameAfter = field->text();
            // A clash leaves the name selected, to be typed over.
            if (!refusal.isEmpty() && !name.isEmpty())
                nameSelected = field->selectedText() == name && editor.focusWidget() == field;
        },
        refusal.isEmpty() ? QVector<Answerer::Answer>{} : QVector<Answerer::Answer>{Answerer::clickOk()});

    QCOMPARE(boxTexts(answerer), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(nameAfter, name);
    // Only a clash of names selects the name. A clash of patterns concerns other fields, and the
    // missing name has nothing to select.
    QCOMPARE(nameSelected, QTest::currentDataTag() == QByteArray("name of another"));
    // A refusal must keep the editor open; runModal then cancels it, which gives Rejected.
    QCOMPARE(result, refusal.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (refusal.isEmpty()) {
        const DictionaryCollection* edited = editor.collection();
        // The id of the record handed in is kept, so that the caller can tell which collection was
        // edited.
        QCOMPARE(edited->id(), built.id());
        QCOMPARE(edited->name(), name); // not trimmed
        QCOMPARE(edited->developer(), developer);
        QCOMPARE(edited->product(), product);
        QCOMPARE(edited->version(), version);
        QCOMPARE(int(edited->access()), access);
        // Saving the form must not lose or add objects: the keys are compared with those of the
        // record handed in.
        QCOMPARE(edited->objects().keys(), built.objects().keys());
    }
}

// Edits a collection that is an element of the control's own list. Its name and patterns clash
// with themselves there, so both checks of a save have to pass over the record being edited, and
// id and path must survive for the store to replace it in its file.
void DialogCollectionTest::ownCollectionSavedInPlace()
{
    storeTwo();
    // Taken after both collections were added, since adding to the list may move its elements.
    // Nothing is added while the pointer is in use.
    DictionaryCollection* stored = &m_control->collections()[0];
    const QString path = stored->path();
    QVERIFY(path.startsWith(QStringLiteral("dictionaries/")));
    Dictionary::DialogCollection editor(stored, m_control.get());
    QCOMPARE(editor.windowTitle(), QStringLiteral("Collection editor"));
    Answerer answerer;
    // Saved without changes: its own record is skipped by both checks.
    QCOMPARE(runModal(answerer, editor, [&] { part<QPushButton>(editor, "pushButtonSave")->click(); }),
             int(QDialog::Accepted));
    QCOMPARE(editor.collection()->id(), stored->id());
    QCOMPARE(editor.collection()->path(), path);

    // A second editor on the same record. It starts from the stored values, because the first one
    // worked on a copy of its own.
    Dictionary::DialogCollection renaming(stored, m_control.get());
    QCOMPARE(runModal(answerer, renaming,
                      [&] {
                          part<QLineEdit>(renaming, "lineEditCollectionName")->setText(QStringLiteral("Renamed"));
                          part<QPushButton>(renaming, "pushButtonSave")->click();
                      }),
             int(QDialog::Accepted));
    QCOMPARE(renaming.collection()->path(), path);
    QCOMPARE(renaming.collection()->name(), QStringLiteral("Renamed"));
    // The caller's record is never written by the editor.
    QCOMPARE(stored->name(), QStringLiteral("Velmar A"));
    // The answerer served both runs, so this covers the unchanged save and the renaming together.
    QVERIFY(boxTexts(answerer).isEmpty());
}

// Follows the search field through a match on an object, a match on a class, no match at all and
// the cancel button, comparing the rows the filter lets through after each step.
void DialogCollectionTest::searchFiltersTheTree()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    editor.show();
    auto* view = part<QTreeView>(editor, "treeView");
    auto* search = part<QLineEdit>(editor, "searchLineEdit");
    auto* cancel = part<QPushButton>(editor, "searchCancelButton");
    QCOMPARE(search->placeholderText(), QStringLiteral("Search"));
    QVERIFY(!cancel->isEnabled());
    // Kept from before the first search, to compare with once the search is cancelled.
    const QStringList everything = visibleTreeTexts(view);

    // The text is found in the middle of two logical names. Their class "Data" does not contain
    // it, but stays as the parent of rows that do, and is expanded so that the hits can be seen.
    search->setText(QStringLiteral("96.1"));
    QCOMPARE(visibleTreeTexts(view), (QStringList{"Data", "  0.0.96.1.1.255", "  0.0.96.1.0.255"}));
    QVERIFY(view->isExpanded(treeRow(view, QStringLiteral("Data"))));
    QVERIFY(cancel->isEnabled());

    // Letter case counts.
    search->setText(QStringLiteral("register"));
    QVERIFY(visibleTreeTexts(view).isEmpty());
    // Here the class row itself matches. Its objects show logical names without this text, so the
    // class stands alone.
    search->setText(QStringLiteral("Register"));
    QCOMPARE(visibleTreeTexts(view), QStringList{"Register"});

    // Cancelling empties the field, brings all rows back, collapses the class that the search had
    // expanded and disables the button again.
    cancel->click();
    QVERIFY(search->text().isEmpty());
    QCOMPARE(visibleTreeTexts(view), everything);
    QVERIFY(!view->isExpanded(treeRow(view, QStringLiteral("Data"))));
    QVERIFY(!cancel->isEnabled());
}

// Reads which menu entries are enabled on empty space and on an object, then runs the commands one
// after another in a single editor and checks the saved result. The commands build on each other,
// as each acts on the row that is current when it is triggered.
void DialogCollectionTest::contextMenuAndTreeCommands()
{
    storeTwo();
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    // Tall enough to leave free space below the last row, where the menu is opened on no row at
    // all.
    editor.resize(827, 900);
    Answerer answerer;
    QMap<QString, bool> onEmpty;
    QMap<QString, bool> onObject;
    auto* view = part<QTreeView>(editor, "treeView");

    // The enabled entries of the menu as it opens at a point of the tree.
    const auto menuAt = [&](const QPoint& point, QMap<QString, bool>* states) {
        // Emitting the signal does not return until the menu has closed, so the reader is queued
        // beforehand and runs inside the menu's own event loop. Where no menu came up it leaves
        // the map empty, and the comparison at the end fails.
        QTimer::singleShot(0, [states] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    states->insert(action->text(), action->isEnabled());
            }
            // Closing the menu is what lets the emit below return.
            menu->close();
        });
        emit view->customContextMenuRequested(point);
    };

    const int result = runModal(
        answerer, editor,
        [&] {
            // Five pixels from the left and three above the bottom edge of the viewport, which is
            // below the rows.
            menuAt(QPoint(5, view->viewport()->height() - 3), &onEmpty);
            makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
            menuAt(view->visualRect(view->currentIndex()).center(), &onObject);

            // Added under the class of the selected object, with its class id.
            menuAction(editor, QStringLiteral("Add object"))->trigger();
            // "Remove class" on an object row removes that object only.
            makeCurrent(editor, QStringLiteral("0.0.96.1.0.255"));
            menuAction(editor, QStringLiteral("Remove class"))->trigger();
            // A class left without objects is gone from the result.
            menuAction(editor, QStringLiteral("Add class"))->trigger();
            // On a class row it removes the class with its objects.
            makeCurrent(editor, QStringLiteral("Limiter"));
            menuAction(editor, QStringLiteral("Remove class"))->trigger();
            part<QPushButton>(editor, "pushButtonSave")->click();
        },
        {inside([](QWidget* modal) {
             // Answers "Add object". Just the logical name is entered, so the class id checked
             // later, 3, can come only from the row that was current.
             part<QLineEdit>(*modal, "lineEditObis")->setText(QStringLiteral("1.0.3.8.0.255"));
             part<QPushButton>(*modal, "pushButtonOk")->click();
         }),
         inside([](QWidget* modal) {
             // Answers "Add class". Number 99 is free, and no object is added to it afterwards.
             part<QSpinBox>(*modal, "spinBox")->setValue(99);
             part<QPushButton>(*modal, "pushButtonOk")->click();
         })});

    // The whole map is compared, so an entry added to the menu or renamed shows up here as well as
    // a wrong state.
    const QMap<QString, bool> emptySpace{{"Add class", true},   {"Remove class", false},
                                         {"Add object", false}, {"Remove object", false},
                                         {"Use data from another dictionary", true}};
    QCOMPARE(onEmpty, emptySpace);
    QCOMPARE(onObject.value(QStringLiteral("Remove object")), true);
    QCOMPARE(onObject.value(QStringLiteral("Add object")), true);
    QCOMPARE(result, int(QDialog::Accepted));
    const DictionaryCollection* edited = editor.collection();
    QVERIFY(edited->containsObject(DLMS::Obis(QStringLiteral("1.0.3.8.0.255"))));
    QCOMPARE(edited->object(DLMS::Obis(QStringLiteral("1.0.3.8.0.255")))->classId, quint16(3));
    QVERIFY(!edited->containsObject(DLMS::Obis(QStringLiteral("0.0.96.1.0.255"))));
    // The other object of the class "Data" must still be there: this tells the removal of one
    // object from the removal of its class.
    QVERIFY(edited->containsObject(DLMS::Obis(QStringLiteral("0.0.96.1.1.255"))));
    QVERIFY(!edited->containsClass(71));
    QVERIFY(!edited->containsClass(99));
    QVERIFY(boxTexts(answerer).isEmpty());
}

// Adds an object and then tries the same logical name twice more, under its own class and under
// another, and finally an existing class number. Nothing is saved in between, so the editor must
// compare with what its tree holds and not with the collection it was opened on.
void DialogCollectionTest::duplicatesCheckedAgainstTheTree()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    Answerer answerer;
    // The name is captured by value, because the answer runs later, when the argument no longer
    // exists.
    const auto addObject = [](const QString& logicalName) {
        return inside([logicalName](QWidget* modal) {
            part<QLineEdit>(*modal, "lineEditObis")->setText(logicalName);
            part<QPushButton>(*modal, "pushButtonOk")->click();
        });
    };
    const auto addClass = [](int classId) {
        return inside([classId](QWidget* modal) {
            part<QSpinBox>(*modal, "spinBox")->setValue(classId);
            part<QPushButton>(*modal, "pushButtonOk")->click();
        });
    };
    const int result = runModal(
        answerer, editor,
        [&] {
            // A class row serves as well as an object row: the new object goes under this class.
            makeCurrent(editor, QStringLiteral("Register"));
            menuAction(editor, QStringLiteral("Add object"))->trigger();
            makeCurrent(editor, QStringLiteral("Register"));
            // The same logical name again, before any "Save": refused.
            menuAction(editor, QStringLiteral("Add object"))->trigger();
            makeCurrent(editor, QStringLiteral("Register"));
            // Not even under another class.
            makeCurrent(editor, QStringLiteral("Data"));
            menuAction(editor, QStringLiteral("Add object"))->trigger();
            // A class added to the tree by its first object is refused too.
            menuAction(editor, QStringLiteral("Add class"))->trigger();
            // The refusals must leave the editor fit to be saved.
            part<QPushButton>(editor, "pushButtonSave")->click();
        },
        {addObject(QStringLiteral("1.0.5.8.0.255")), addObject(QStringLiteral("1.0.5.8.0.255")), Answerer::clickOk(),
         addObject(QStringLiteral("1.0.5.8.0.255")), Answerer::clickOk(), addClass(71), Answerer::clickOk()});
    // Seven answers were queued: one dialog that succeeds, then three dialogs each followed by its
    // message box.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(boxTexts(answerer),
             (QStringList{"The object with the specified name already exists!",
                          "The object with the specified name already exists!",
                          "A class with the specified number already exists in the dictionary!"}));
    const Dictionary::Object* added = editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.5.8.0.255")));
    QVERIFY(added);
    // Still a register: the refused attempt under "Data" must not have moved the object to another
    // class.
    QCOMPARE(added->classId, quint16(3));
}

// Covers the panel beside the tree: which group boxes it shows for which class, that edits reach
// the record and survive a change of row, that a block of attributes can be removed, and that
// merely showing an object does not alter it.
void DialogCollectionTest::panelShowsAndStores()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    // isVisible() is true only for a child of a shown window, so the group boxes can be checked
    // only once the editor is shown.
    editor.show();
    auto* panel = part<QScrollArea>(editor, "scrollArea");
    auto* unit = part<QComboBox>(editor, "comboBoxRegisterUnit");
    auto* scalar = part<QSpinBox>(editor, "spinBoxRegisterScalar");
    // No object is current yet, so there is nothing to edit.
    QVERIFY(!panel->isEnabled());
    QCOMPARE(unit->itemText(0), QStringLiteral("NONE"));
    // The text of an entry is the unit's name, its data the unit's number. The checks below go by
    // the number.
    QCOMPARE(unit->itemData(0).toInt(), 0);

    struct Shown {
        const char* row;
        bool registerBox, capturesBox, monitoredBox;
    };
    // One object for each case: a register, a profile with its captures, a limiter with its
    // monitored object, and plain data, for which all three boxes stay hidden.
    for (const Shown& shown : {Shown{"1.0.1.8.0.255", true, false, false}, Shown{"1.0.99.1.0.255", false, true, false},
                               Shown{"0.0.17.0.0.255", false, false, true}, Shown{"0.0.96.1.0.255", false, false, false}}) {
        makeCurrent(editor, QString::fromLatin1(shown.row));
        QVERIFY(panel->isEnabled());
        QCOMPARE(part<QGroupBox>(editor, "groupBoxRegister")->isVisible(), shown.registerBox);
        QCOMPARE(part<QGroupBox>(editor, "groupBoxCaptureObjects")->isVisible(), shown.capturesBox);
        QCOMPARE(part<QGroupBox>(editor, "groupBoxCaptureObject")->isVisible(), shown.monitoredBox);
        QCOMPARE(part<QLineEdit>(editor, "lineEditObjectObis")->text(), QString::fromLatin1(shown.row));
    }
    makeCurrent(editor, QStringLiteral("0.0.17.0.0.255"));
    QCOMPARE(part<QLineEdit>(editor, "lineEditCaptureObjectObis")->text(), QStringLiteral("1.0.1.7.0.255"));
    QCOMPARE(part<QLineEdit>(editor, "lineEditCaptureObjectAttribute")->text(), QStringLiteral("2"));
    makeCurrent(editor, QStringLiteral("1.0.99.1.0.255"));
    // The two capture objects that meterObjects gives the profile.
    QCOMPARE(part<QTableView>(editor, "tableViewCaptureObjects")->model()->rowCount(), 2);

    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    QCOMPARE(unit->currentData().toInt(), 30);
    QCOMPARE(scalar->value(), -3);
    // A class row disables the panel and leaves its contents.
    makeCurrent(editor, QStringLiteral("Register"));
    QVERIFY(!panel->isEnabled());
    QCOMPARE(part<QLineEdit>(editor, "lineEditObjectObis")->text(), QStringLiteral("1.0.1.8.0.255"));

    // Edits go into the record at once; filling the panel for another object stores nothing.
    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    setText(editor, "lineEditObjectName", QStringLiteral("Active energy"));
    scalar->setValue(-2);
    unit->setCurrentIndex(unit->findData(32));
    // Moving to the odd register and back fills the panel twice. Had the edits lived only in the
    // widgets, or had filling the panel written into a record, the three values below would
    // differ.
    makeCurrent(editor, QStringLiteral("1.0.2.8.0.255"));
    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    QCOMPARE(part<QLineEdit>(editor, "lineEditObjectName")->text(), QStringLiteral("Active energy"));
    QCOMPARE(scalar->value(), -2);
    QCOMPARE(unit->currentData().toInt(), 32);

    // Rows 2 to 4 of five attributes, selected as one block.
    auto* attributes = part<QTableView>(editor, "tableViewAttr");
    QCOMPARE(attributes->model()->rowCount(), 5);
    // Model rows count from 0, so rows 1 to 3 hold the attributes 2 to 4. Removing them leaves 1
    // and 5, as checked after the save.
    attributes->selectionModel()->select(
        QItemSelection(attributes->model()->index(1, 0), attributes->model()->index(3, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    part<QPushButton>(editor, "pushButtonAttributesRemove")->click();

    Answerer answerer;
    QCOMPARE(runModal(answerer, editor, [&] { part<QPushButton>(editor, "pushButtonSave")->click(); }),
             int(QDialog::Accepted));
    const Dictionary::Object* energy = editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")));
    QCOMPARE(energy->name, QStringLiteral("Active energy"));
    QCOMPARE(energy->scalar, -2);
    QCOMPARE(energy->unit, 32);
    QCOMPARE(energy->attributes.keys(), (QList<quint16>{1, 5}));
    // Shown, never edited: unchanged.
    QCOMPARE(*editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.99.1.0.255"))),
             *collection.object(DLMS::Obis(QStringLiteral("1.0.99.1.0.255"))));
}

// A file may hold values that the form would not let anyone enter: access level 200, unit 77,
// scaler 20. They must be shown as they are and saved again as long as nobody changes them, while
// a change brings the usual limits back.
void DialogCollectionTest::untouchedValuesKept()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 200,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    editor.show();
    auto* access = part<QSpinBox>(editor, "spinBoxAccessLevel");
    auto* unit = part<QComboBox>(editor, "comboBoxRegisterUnit");
    auto* scalar = part<QSpinBox>(editor, "spinBoxRegisterScalar");
    // Above the usual maximum of 126, which must not clamp it when the form is filled.
    QCOMPARE(access->value(), 200);

    // Shown as stored; storing another field keeps them.
    makeCurrent(editor, QStringLiteral("1.0.2.8.0.255"));
    // A unit missing from the table gets an entry of its own, showing the bare number.
    QCOMPARE(unit->currentText(), QStringLiteral("77"));
    QCOMPARE(scalar->value(), 20);
    // Finishing this field stores into the odd register, and the unit and scaler beside it must
    // not be replaced on that occasion.
    setText(editor, "lineEditObjectDescription", QStringLiteral("kept values"));
    // The next register is back to the usual range; the extra unit is gone.
    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    // The wider range and the extra entry belonged to the odd register alone. Left in place, they
    // would let values beyond the limits be entered for other registers.
    QCOMPARE(scalar->maximum(), 10);
    QCOMPARE(unit->findText(QStringLiteral("77")), -1);

    Answerer answerer;
    QCOMPARE(runModal(answerer, editor, [&] { part<QPushButton>(editor, "pushButtonSave")->click(); }),
             int(QDialog::Accepted));
    const Dictionary::Object* odd = editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.2.8.0.255")));
    QCOMPARE(odd->description, QStringLiteral("kept values"));
    QCOMPARE(odd->unit, 77);
    QCOMPARE(odd->scalar, 20);
    QCOMPARE(int(editor.collection()->access()), 200);

    // Changed by the engineer: the usual range applies again.
    Dictionary::DialogCollection second(&collection, m_control.get());
    // The new value lies within the usual range, so the maximum drops from 200 back to 126.
    part<QSpinBox>(second, "spinBoxAccessLevel")->setValue(5);
    QCOMPARE(part<QSpinBox>(second, "spinBoxAccessLevel")->maximum(), 126);
    makeCurrent(second, QStringLiteral("1.0.2.8.0.255"));
    // Entry 0 is "NONE", unit number 0. The second editor starts from 77 and 20 again, since the
    // first one did not write to the collection.
    part<QComboBox>(second, "comboBoxRegisterUnit")->setCurrentIndex(0);
    part<QSpinBox>(second, "spinBoxRegisterScalar")->setValue(4);
    QCOMPARE(runModal(answerer, second, [&] { part<QPushButton>(second, "pushButtonSave")->click(); }),
             int(QDialog::Accepted));
    QCOMPARE(second.collection()->object(DLMS::Obis(QStringLiteral("1.0.2.8.0.255")))->unit, 0);
    QCOMPARE(second.collection()->object(DLMS::Obis(QStringLiteral("1.0.2.8.0.255")))->scalar, 4);
    QCOMPARE(int(second.collection()->access()), 5);
}

// Separates the selected row from the current one. The panel shows the current object, so an edit
// must go into that one, whatever row is highlighted.
void DialogCollectionTest::panelStoresIntoTheObjectShown()
{
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16,
                                                   meterObjects());
    Dictionary::DialogCollection editor(&collection, m_control.get());
    editor.show();
    auto* view = part<QTreeView>(editor, "treeView");
    makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
    // Another row selected without becoming current: the panel still shows the register.
    view->selectionModel()->select(treeRow(view, QStringLiteral("0.0.96.1.0.255")),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The panel still shows the register, so a store that followed the selection would rename the
    // serial number object instead; both names are checked below.
    setText(editor, "lineEditObjectName", QStringLiteral("Typed for the register"));

    Answerer answerer;
    QCOMPARE(runModal(answerer, editor, [&] { part<QPushButton>(editor, "pushButtonSave")->click(); }),
             int(QDialog::Accepted));
    QCOMPARE(editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")))->name,
             QStringLiteral("Typed for the register"));
    QCOMPARE(editor.collection()->object(DLMS::Obis(QStringLiteral("0.0.96.1.0.255")))->name,
             QStringLiteral("Serial number"));
}

// Takes data over from another collection, once with all options off and once with all on. The
// records are chosen so that each rule shows in a value: what is replaced, what stays, and what
// the source does not describe.
void DialogCollectionTest::otherCollectionData()
{
    // The source: names, scalers and typing for two of the editor's objects.
    Dictionary::Object energy = object(QStringLiteral("1.0.1.8.0.255"), 3, QStringLiteral("Energy from source"));
    energy.description = QStringLiteral("Import");
    energy.unit = 31;
    energy.scalar = 1;
    // The access, 3, differs from the 1 of the editor's attribute, so the result shows whether
    // typing brings the access along. It must not.
    Dictionary::Attribute typed = attribute(2, 3, 6);
    typed.enumeration = {{0, QStringLiteral("zero")}};
    energy.attributes.insert(2, typed);
    // An object the source knows but has no name for.
    Dictionary::Object model = object(QStringLiteral("0.0.96.1.1.255"), 1, QString());
    DictionaryCollection source = collectionOf(QStringLiteral("Source"), QStringLiteral("S"), QStringLiteral("S"),
                                               QStringLiteral("S"), 16, {energy, model});
    // The source has to be in the control's list, as its name is looked up in the dialog's box
    // below.
    QVERIFY(m_control->addCollection(source));

    QList<Dictionary::Object> objects = meterObjects();
    objects[1].name = QStringLiteral("0.0.96.1.1.255"); // a name that is only the logical name
    // Both types differ from the source's 6, and the source has no attribute 3. After applying,
    // attribute 2 must have changed to 6 and attribute 3 must still be 18.
    objects[2].attributes[2].type = 17;
    objects[2].attributes[3].type = 18;
    DictionaryCollection collection = collectionOf(QStringLiteral("C"), QString(), QString(), QString(), 16, objects);

    struct Options {
        bool names, scalers, typing;
    };
    // Both rounds start from the same collection, because an editor saves into its own copy.
    for (const Options& options : {Options{false, false, false}, Options{true, true, true}}) {
        Dictionary::DialogCollection editor(&collection, m_control.get());
        editor.show();
        Answerer answerer;
        const int result = runModal(
            answerer, editor,
            [&] {
                makeCurrent(editor, QStringLiteral("1.0.1.8.0.255"));
                // Returns only after the dialog was answered, so the data has been applied when
                // the next line runs.
                menuAction(editor, QStringLiteral("Use data from another dictionary"))->trigger();
                // The panel shows the applied record; the next store keeps it.
                if (options.scalers) {
                    QCOMPARE(part<QSpinBox>(editor, "spinBoxRegisterScalar")->value(), 1);
                    QCOMPARE(part<QLineEdit>(editor, "lineEditObjectName")->text(), QStringLiteral("Energy"));
                }
                // This store writes the panel back into the record. A panel still holding the old
                // values would undo the scaler and unit just applied.
                setText(editor, "lineEditObjectDescription", QStringLiteral("after apply"));
                part<QPushButton>(editor, "pushButtonSave")->click();
            },
            {inside([options](QWidget* modal) {
                auto* box = part<QComboBox>(*modal, "comboBox");
                // Found by name and not by position, so other entries in the box do not matter.
                box->setCurrentIndex(box->findText(QStringLiteral("Source")));
                part<QCheckBox>(*modal, "checkBoxUseNameAndDescription")->setChecked(options.names);
                part<QCheckBox>(*modal, "checkBoxUseScalarAndValue")->setChecked(options.scalers);
                part<QCheckBox>(*modal, "checkBoxUseTyping")->setChecked(options.typing);
                part<QPushButton>(*modal, "pushButtonOk")->click();
            })});
        QCOMPARE(result, int(QDialog::Accepted));
        const Dictionary::Object* edited = editor.collection()->object(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")));
        const Dictionary::Object* named = editor.collection()->object(DLMS::Obis(QStringLiteral("0.0.96.1.1.255")));
        QCOMPARE(edited->description, QStringLiteral("after apply"));
        if (!options.names) {
            // With all options off, the dialog was accepted but nothing may change: scaler, unit,
            // type and name are those the editor started with.
            QCOMPARE(edited->scalar, -3);
            QCOMPARE(edited->unit, 30);
            QCOMPARE(edited->attributes.value(2).type, quint8(17));
            QCOMPARE(named->name, QStringLiteral("0.0.96.1.1.255"));
            continue;
        }
        // A name of its own stays; one that is only the logical name takes the source's, even empty.
        QCOMPARE(edited->name, QStringLiteral("Energy"));
        QCOMPARE(named->name, QString());
        QCOMPARE(edited->scalar, 1);
        QCOMPARE(edited->unit, 31);
        QCOMPARE(edited->attributes.value(2).type, quint8(6));
        QCOMPARE(edited->attributes.value(2).enumeration.value(0), QStringLiteral("zero"));
        // Typing covers the type and the enumeration; the access stays that of the editor's own
        // attribute.
        QCOMPARE(edited->attributes.value(2).access, quint8(1));
        // Not described by the source: as it was.
        QCOMPARE(edited->attributes.value(3).type, quint8(18));
    }
}

// Runs the list of dictionaries through a refused delete, a confirmed delete, a renaming and a
// cancelled edit, and checks table, control and files afterwards. Two collections share a name, so
// the list has to tell them apart by something else.
void DialogCollectionTest::listEditAndDelete()
{
    DictionaryCollection first = collectionOf(QStringLiteral("Twin"), QStringLiteral("Alpha"), QStringLiteral("A"),
                                              QStringLiteral("1"), 16, meterObjects());
    DictionaryCollection second = collectionOf(QStringLiteral("Twin"), QStringLiteral("Beta"), QStringLiteral("B"),
                                               QStringLiteral("1"), 32);
    DictionaryCollection developer = collectionOf(QStringLiteral("Dev"), QStringLiteral("Gamma"), QStringLiteral("G"),
                                                  QStringLiteral("1"), 64);
    QVERIFY(m_control->addCollection(first));
    QVERIFY(m_control->addCollection(second));
    QVERIFY(m_control->addCollection(developer));

    {
        // Mode 2 lists all three collections. In mode 0 the third is left out, although the
        // control still holds it.
        AppSettings::instance()->setStartModeForTests(2);
        Dictionary::DialogDictionariesObject list(m_control.get());
        QCOMPARE(part<QTableWidget>(list, "tableWidget")->rowCount(), 3);
    }
    AppSettings::instance()->setStartModeForTests(0);
    Dictionary::DialogDictionariesObject list(m_control.get());
    auto* table = part<QTableWidget>(list, "tableWidget");
    auto* edit = part<QPushButton>(list, "pushButtonChange");
    auto* remove = part<QPushButton>(list, "pushButtonDelete");
    QCOMPARE(list.windowTitle(), Utils::windowTitle());
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Collection name"));
    // Row 1 is the second twin, stored in a file named after its developer. The deletions below
    // aim at this row.
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("dictionaries/Beta.xml"));
    QVERIFY(!part<QPushButton>(list, "pushButtonCreate")->isEnabled());
    // Editing and deleting need a chosen row, and none is chosen yet.
    QVERIFY(!edit->isEnabled() && !remove->isEnabled());
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));

    Answerer answerer;
    // Read before the delete, to prove later that the file was there; its absence alone would not
    // show that the delete removed it.
    const QByteArray betaBefore = fileBytes(QStringLiteral("dictionaries/Beta.xml"));
    runModal(answerer, list,
             [&] {
                 // "No" deletes nothing.
                 table->setCurrentCell(1, 0);
                 QVERIFY(remove->isEnabled());
                 remove->click();
                 QCOMPARE(table->rowCount(), 2);
                 // Exactly the chosen one, though another has its name.
                 table->setCurrentCell(1, 0);
                 remove->click();
                 QCOMPARE(table->rowCount(), 1);
                 // The chosen row is gone, so the buttons must wait for a new choice.
                 QVERIFY(!edit->isEnabled());
                 // Double click: the editor, renamed and saved.
                 emit table->cellDoubleClicked(0, 1);
                 // The signal returns after the editor has closed and the result was stored, so
                 // the table already shows the new name.
                 QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Renamed"));
                 // "Edit" with the editor cancelled changes nothing.
                 table->setCurrentCell(0, 0);
                 edit->click();
             },
             {Answerer::cancel() /* the question: No */, Answerer::clickYes(),
              inside([](QWidget* modal) {
                  part<QLineEdit>(*modal, "lineEditCollectionName")->setText(QStringLiteral("Renamed"));
                  part<QPushButton>(*modal, "pushButtonSave")->click();
              }),
              inside([](QWidget* modal) {
                  part<QLineEdit>(*modal, "lineEditCollectionName")->setText(QStringLiteral("Not kept"));
              })});
    QCOMPARE(answerer.unexpected(), 0);
    // Entry 0 of what was seen is the list itself, so the first question is entry 1.
    QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Are you sure you want to delete the dictionary?"));
    QVERIFY(!QFile::exists(QStringLiteral("dictionaries/Beta.xml")));
    QVERIFY(!betaBefore.isEmpty());
    const QByteArray alpha = fileBytes(QStringLiteral("dictionaries/Alpha.xml"));
    // The file is the final word: it has the saved name and no trace of the one typed into the
    // cancelled editor.
    QVERIFY(alpha.contains("Renamed"));
    QVERIFY(!alpha.contains("Not kept"));
    // The renamed twin and the collection that mode 0 does not list; working in the list must not
    // lose the latter.
    QCOMPARE(m_control->collections().size(), 2);
    QCOMPARE(m_control->collections().at(0).id(), first.id());
    QCOMPARE(m_control->collections().at(0).objects().size(), first.objects().size());
}

// Two reasons why a store cannot write: the folder takes no files, or the file holds a collection
// that did not load, which a rewrite would drop from it.
void DialogCollectionTest::failedStoreKeepsEdits_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("file that did not load whole") << false;
}

// Saves an edit that cannot be stored. The user must get a message and the editor back with the
// edits in it, while file, control and table keep the old state. The second save is refused in the
// same way, and the third opening is cancelled.
void DialogCollectionTest::failedStoreKeepsEdits()
{
    QFETCH(bool, readOnlyFolder);
    DictionaryCollection stored = collectionOf(QStringLiteral("Stored"), QStringLiteral("Alpha"), QStringLiteral("A"),
                                               QStringLiteral("1"), 16, meterObjects());
    QVERIFY(m_control->addCollection(stored));
    if (!readOnlyFolder) {
        // A second collection in the same file that cannot be read back.
        QByteArray text = fileBytes(QStringLiteral("dictionaries/Alpha.xml"));
        const int end = text.lastIndexOf("</dictionaries>");
        QVERIFY(end > 0);
        // The added collection's object has no logical name, so this collection does not load
        // while the one before it does.
        text.insert(end, "<dictionary><name>Broken</name><developer>B</developer><product>B</product>"
                         "<version>1</version><access>16</access><objects><object description=\"no name\"/>"
                         "</objects></dictionary>\n");
        // The control rewrites its files when it goes.
        m_control.reset();
        QFile file(QStringLiteral("dictionaries/Alpha.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        m_control = std::make_unique<Dictionary::DictionaryControl>();
        m_control->loadCollections();
        // One of the file's two collections: the control knows only what it could load.
        QCOMPARE(m_control->collections().size(), 1);
    }
    const QByteArray before = fileBytes(QStringLiteral("dictionaries/Alpha.xml"));
    // Lets other users read and enter the working folder. Without this, the user nobody, who takes
    // root's place below, could not even reach "dictionaries", and the test would fail for the
    // wrong reason.
    QFile::setPermissions(QDir::currentPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ExeOther
                                                          | QFileDevice::ReadOther);
    const QFileDevice::Permissions writable = QFile::permissions(QStringLiteral("dictionaries"));
    std::unique_ptr<CollectionTestNoRoot> noRoot;
    if (readOnlyFolder) {
        // The permissions are changed before the user is switched, because afterwards the process
        // might no longer be allowed to change them.
        QVERIFY(QFile::setPermissions(QStringLiteral("dictionaries"), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                                          | QFileDevice::ReadOther
                                                                          | QFileDevice::ExeOther));
        noRoot = std::make_unique<CollectionTestNoRoot>();
        if (collectionTestFolderTakesFiles()) {
            // QSKIP leaves the function at once, so the user and the permissions are restored
            // before it.
            noRoot.reset();
            QFile::setPermissions(QStringLiteral("dictionaries"), writable);
            QSKIP("folder permissions do not bind this user");
        }
    }

    Dictionary::DialogDictionariesObject list(m_control.get());
    auto* table = part<QTableWidget>(list, "tableWidget");
    Answerer answerer;
    QString reopenedWith;
    runModal(answerer, list, [&] { emit table->cellDoubleClicked(0, 0); },
             {inside([](QWidget* modal) {
                  part<QLineEdit>(*modal, "lineEditCollectionName")->setText(QStringLiteral("Edited"));
                  // Along with the name, a second kind of field, to see that the whole form comes
                  // back and not just its first line.
                  part<QSpinBox>(*modal, "spinBoxAccessLevel")->setValue(48);
                  part<QPushButton>(*modal, "pushButtonSave")->click();
              }),
              Answerer::clickOk(),
              // Reopened on the edits; saved again, refused again, then cancelled.
              inside([&reopenedWith](QWidget* modal) {
                  // Read before the second save, so it shows what the reopened editor was filled
                  // with.
                  reopenedWith = part<QLineEdit>(*modal, "lineEditCollectionName")->text() + QLatin1Char('/')
                      + part<QSpinBox>(*modal, "spinBoxAccessLevel")->text();
                  part<QPushButton>(*modal, "pushButtonSave")->click();
              }),
              Answerer::clickOk(), Answerer::cancel()});
    // The former user comes back first, as only the folder's owner or root may make it writable
    // again. This stands before the checks, which return from the test when they fail.
    noRoot.reset();
    QFile::setPermissions(QStringLiteral("dictionaries"), writable);

    // Gathers the class and text of each dialog seen, as the message for a failure: a wrong order
    // of dialogs can be read from it.
    QStringList seenClasses;
    for (const TestSupport::ModalSeen& seen : answerer.seen())
        seenClasses << seen.className + QLatin1Char(':') + seen.text;
    QVERIFY2(reopenedWith == QStringLiteral("Edited/48"), qPrintable(seenClasses.join(QLatin1Char('|'))));
    const QStringList texts = boxTexts(answerer);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.at(0).contains(QStringLiteral("dictionaries/Alpha.xml")), qPrintable(texts.at(0)));
    // Entry 0 is the list, 1 the editor and 2 the first message about the failed store.
    QCOMPARE(answerer.seen().at(2).icon, int(QMessageBox::Critical));
    // Compared byte for byte, so neither a partial write nor a rewrite without the unloaded
    // collection would pass.
    QCOMPARE(fileBytes(QStringLiteral("dictionaries/Alpha.xml")), before);
    QCOMPARE(m_control->collections().size(), 1);
    QCOMPARE(m_control->collections().at(0).name(), QStringLiteral("Stored"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Stored"));
}

// Deletes a collection whose file also holds one that did not load. The delete is confirmed,
// fails, and must be reported; afterwards the list shows the collection again, as it is still on
// disk.
void DialogCollectionTest::failedDeleteShowsWhatIsOnDisk()
{
    DictionaryCollection stored = collectionOf(QStringLiteral("Stored"), QStringLiteral("Alpha"), QStringLiteral("A"),
                                               QStringLiteral("1"), 16);
    QVERIFY(m_control->addCollection(stored));
    // The control writes its files as it goes, so it has to be gone before the file is edited by
    // hand.
    m_control.reset();
    // A second collection of the file does not load: the file may not be rewritten.
    QByteArray text = fileBytes(QStringLiteral("dictionaries/Alpha.xml"));
    text.insert(text.lastIndexOf("</dictionaries>"),
                "<dictionary><name>Broken</name><objects><object description=\"no name\"/></objects></dictionary>\n");
    QFile file(QStringLiteral("dictionaries/Alpha.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    m_control = std::make_unique<Dictionary::DictionaryControl>();
    m_control->loadCollections();
    QCOMPARE(m_control->collections().size(), 1);

    Dictionary::DialogDictionariesObject list(m_control.get());
    auto* table = part<QTableWidget>(list, "tableWidget");
    Answerer answerer;
    runModal(answerer, list,
             [&] {
                 table->setCurrentCell(0, 0);
                 part<QPushButton>(list, "pushButtonDelete")->click();
             },
             {Answerer::clickYes(), Answerer::clickOk()});
    // The question and then the message about the failure, which names the file.
    QCOMPARE(boxTexts(answerer).size(), 2);
    QVERIFY(boxTexts(answerer).at(1).contains(QStringLiteral("dictionaries/Alpha.xml")));
    QCOMPARE(answerer.seen().at(2).icon, int(QMessageBox::Critical));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Stored"));
    QCOMPARE(m_control->collections().size(), 1);
    // The hand-edited text is still there to the byte, the broken collection included.
    QCOMPARE(fileBytes(QStringLiteral("dictionaries/Alpha.xml")), text);
}

// A row fills in either the field or the dialog. With a field, the mark is typed in the editor
// itself; with a dialog, an item is opened from that table, and the mark is typed there only if a
// cell is named as well. Items 0, 1 and 2 are the attributes 2, 3 and 4 built in the test.
void DialogCollectionTest::longTextsKeptWhole_data()
{
    QTest::addColumn<QString>("field");  // the line edit typed into, empty for none
    QTest::addColumn<QString>("dialog"); // the item dialog opened, empty for none
    QTest::addColumn<int>("item");       // the row of the item opened
    QTest::addColumn<QString>("cell");   // the item dialog's table whose text is typed into, empty for none
    QTest::newRow("object's name typed") << "lineEditObjectName" << "" << 0 << "";
    QTest::newRow("object's description typed") << "lineEditObjectDescription" << "" << 0 << "";
    QTest::newRow("attribute accepted unchanged") << "" << "tableViewAttr" << 0 << "";
    QTest::newRow("method accepted unchanged") << "" << "tableViewMeth" << 0 << "";
    QTest::newRow("enumeration's text typed in its cell") << "" << "tableViewAttr" << 1 << "tableViewEnum";
    QTest::newRow("bit's text typed in its cell") << "" << "tableViewAttr" << 2 << "tableViewBitMask";
    QTest::newRow("collection's name typed") << "lineEditCollectionName" << "" << 0 << "";
    QTest::newRow("collection's developer pattern typed") << "lineEditCollectionDeveloper" << "" << 0 << "";
    QTest::newRow("collection's device type pattern typed") << "lineEditCollectionDeviceType" << "" << 0 << "";
    QTest::newRow("collection's version pattern typed") << "lineEditCollectionVersion" << "" << 0 << "";
}

// Texts beyond a line edit's default length, as a dictionary file may hold
// them: an edit of one field or of a table's cell, or an item dialog
// accepted as it came, saves every text whole.
void DialogCollectionTest::longTextsKeptWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, dialog);
    QFETCH(int, item);
    QFETCH(QString, cell);
    // QLineEdit cuts texts at 32767 characters unless its maximum is raised, so 40000 would lose
    // its end in a field left at the default.
    constexpr int Length = 40000;
    // Keyed by the widget that shows the text, so that a row's field or cell names its entry
    // directly. A letter of its own for each text reveals any two being mixed up, and one of them
    // lies outside ASCII.
    const QMap<QString, QString> texts{
        {QStringLiteral("lineEditCollectionName"), QString(Length, QLatin1Char('n'))},
        {QStringLiteral("lineEditCollectionDeveloper"), QString(Length, QLatin1Char('d'))},
        {QStringLiteral("lineEditCollectionDeviceType"), QString(Length, QLatin1Char('t'))},
        {QStringLiteral("lineEditCollectionVersion"), QString(Length, QLatin1Char('v'))},
        {QStringLiteral("lineEditObjectName"), QString(Length, QChar(0x0416))},
        {QStringLiteral("lineEditObjectDescription"), QString(Length, QLatin1Char('e'))},
        {QStringLiteral("tableViewAttr"), QString(Length, QLatin1Char('a'))},
        {QStringLiteral("tableViewMeth"), QString(Length, QLatin1Char('m'))},
        {QStringLiteral("tableViewEnum"), QString(Length, QLatin1Char('q'))},
        {QStringLiteral("tableViewBitMask"), QString(Length, QLatin1Char('b'))},
    };
    const QString energyName = QStringLiteral("1.0.1.8.0.255");
    Dictionary::Object energy = object(energyName, 3, texts.value(QStringLiteral("lineEditObjectName")));
    energy.description = texts.value(QStringLiteral("lineEditObjectDescription"));
    energy.attributes.insert(2, attribute(2, 1, 6, texts.value(QStringLiteral("tableViewAttr"))));
    // An enumeration (22) and a bit-string (4) with a text for value 1, bit 0.
    Dictionary::Attribute status = attribute(3, 1, 22);
    status.enumeration.insert(1, texts.value(QStringLiteral("tableViewEnum")));
    energy.attributes.insert(3, status);
    Dictionary::Attribute flags = attribute(4, 1, 4);
    flags.bitMask.insert(0, texts.value(QStringLiteral("tableViewBitMask")));
    energy.attributes.insert(4, flags);
    energy.methods.insert(1, method(1, 1, texts.value(QStringLiteral("tableViewMeth"))));
    DictionaryCollection stored =
        collectionOf(texts.value(QStringLiteral("lineEditCollectionName")),
                     texts.value(QStringLiteral("lineEditCollectionDeveloper")),
                     texts.value(QStringLiteral("lineEditCollectionDeviceType")),
                     texts.value(QStringLiteral("lineEditCollectionVersion")), 16, {energy});
    const QString path = QStringLiteral("dictionaries/long.xml");
    // Set by hand, because the file would otherwise be named after the developer, here 40000
    // letters.
    stored.setPath(path);
    QVERIFY(m_control->addCollection(stored));

    // What the file holds after the edit: the typed mark at the end of the
    // field or the cell.
    QMap<QString, QString> expected = texts;
    if (!field.isEmpty())
        expected[field] += QLatin1Char('!');
    if (!cell.isEmpty())
        expected[cell] += QLatin1Char('!');

    Dictionary::DialogDictionariesObject list(m_control.get());
    auto* table = part<QTableWidget>(list, "tableWidget");
    Answerer answerer;
    bool typed = false;
    // The mark typed key by key at the end of the text; leaving the field,
    // or Enter in the cell, finishes the edit.
    const auto typeMark = [&typed](QWidget* edit, Qt::Key finish) {
        // A cell's editor that did not open comes in as null. typed then stays false, and the
        // check after the run reports it.
        if (!edit || !typeMarkAtEnd(edit))
            return;
        // A cell's editor goes once it has finished.
        const QPointer<QWidget> typedInto(edit);
        QTest::keyClick(edit, finish);
        typed = QTest::qWaitFor([typedInto] { return !typedInto || !typedInto->hasFocus(); });
    };
    const auto openItem = [&dialog, item](QWidget* editor) {
        auto* view = part<QTableView>(*editor, qPrintable(dialog));
        doubleClickRow(view, view->model()->index(item, 0));
    };
    // Answers the collection editor. Opening an item blocks until the item dialog has closed, so
    // the click on Save comes after the item was accepted.
    QVector<Answerer::Answer> answers{inside([&](QWidget* editor) {
        makeCurrent(*editor, energyName);
        if (!field.isEmpty())
            typeMark(part<QLineEdit>(*editor, qPrintable(field)), Qt::Key_Tab);
        else
            openItem(editor);
        QTest::mouseClick(part<QPushButton>(*editor, "pushButtonSave"), Qt::LeftButton);
    })};
    if (!dialog.isEmpty()) {
        answers << inside([&](QWidget* itemDialog) {
            if (!cell.isEmpty()) {
                auto* view = part<QTableView>(*itemDialog, qPrintable(cell));
                // The value stands in column 0 and its text in column 1.
                const QModelIndex text = view->model()->index(0, 1);
                doubleClickRow(view, text);
                // The double click has opened the cell's editor, which the view returns as the
                // widget of that index. Enter commits the text before the dialog's OK is clicked.
                typeMark(qobject_cast<QLineEdit*>(view->indexWidget(text)), Qt::Key_Return);
            }
            QTest::mouseClick(part<QPushButton>(*itemDialog, "pushButtonOk"), Qt::LeftButton);
        });
    }
    runModal(answerer, list,
             [&] { doubleClickRow(table, table->model()->index(0, 0)); },
             answers);
    QCOMPARE(answerer.unexpected(), 0);
    // An answer left over would mean that an expected dialog did not open, for example the item
    // dialog.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(boxTexts(answerer).isEmpty());
    // In the two rows that accept an item unchanged nothing is typed, and typed has to stay false.
    QCOMPARE(typed, !field.isEmpty() || !cell.isEmpty());

    QList<DictionaryCollection> read;
    QFile file(path);
    // Read back from the file and not taken from the control, so a text cut on its way to the disk
    // is noticed as well.
    Dictionary::CollectionConverterXML reader(&file);
    QVERIFY(reader.importDictionary(read));
    QCOMPARE(read.size(), 1);
    const DictionaryCollection& saved = read.first();
    const Dictionary::Object* savedEnergy = saved.object(DLMS::Obis(energyName));
    QVERIFY(savedEnergy);
    // The same keys as in the expected texts. A key missing here would give an empty text and fail
    // the comparison.
    const QMap<QString, QString> held{
        {QStringLiteral("lineEditCollectionName"), saved.name()},
        {QStringLiteral("lineEditCollectionDeveloper"), saved.developer()},
        {QStringLiteral("lineEditCollectionDeviceType"), saved.product()},
        {QStringLiteral("lineEditCollectionVersion"), saved.version()},
        {QStringLiteral("lineEditObjectName"), savedEnergy->name},
        {QStringLiteral("lineEditObjectDescription"), savedEnergy->description},
        {QStringLiteral("tableViewAttr"), savedEnergy->attributes.value(2).description},
        {QStringLiteral("tableViewMeth"), savedEnergy->methods.value(1).description},
        {QStringLiteral("tableViewEnum"), savedEnergy->attributes.value(3).enumeration.value(1)},
        {QStringLiteral("tableViewBitMask"), savedEnergy->attributes.value(4).bitMask.value(0)},
    };
    // All ten texts are compared in every row, because storing one field or accepting one item
    // could cut a neighbour that nobody touched.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString kept = held.value(it.key());
        // Reports the two lengths instead of the texts, which would flood the log with 40000
        // characters each; a cut text can be told by its length.
        QVERIFY2(kept == it.value(), qPrintable(QStringLiteral("%1: %2 characters of %3")
                                                    .arg(it.key())
                                                    .arg(kept.size())
                                                    .arg(it.value().size())));
    }
}

// Crosses three fields with each text and each way of entering it. The way travels as an int, and
// the test casts it back to TypedEntry::Way.
void DialogCollectionTest::namesTakeNoControlCharacter_data()
{
    QTest::addColumn<QString>("field"); // a line edit of the editor, or the enumeration's cell
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("way");
    const auto texts = TypedEntry::controlTexts() + TypedEntry::formatTexts();
    for (const char* field : {"lineEditCollectionName", "lineEditObjectName", "tableViewEnum"}) {
        for (const auto& text : texts) {
            for (const auto& way : TypedEntry::ways())
                QTest::addRow("%s, %s %s", field, text.first, way.first)
                    << QString::fromLatin1(field) << text.second << int(way.second);
        }
    }
}

// A text no key types, pasted after the typed mark, or dropped or committed by
// an input method into a name no key reached before, is not taken into it:
// the file saved holds the name as the field shows it.
void DialogCollectionTest::namesTakeNoControlCharacter()
{
    QFETCH(QString, field);
    QFETCH(QString, entered);
    QFETCH(int, way);
    const QString energyName = QStringLiteral("1.0.1.8.0.255");
    Dictionary::Object energy = object(energyName, 3, QStringLiteral("Energy"));
    Dictionary::Attribute status = attribute(3, 1, 22);
    status.enumeration.insert(1, QStringLiteral("On"));
    // The object's only attribute, so it is row 0 of the attribute table whatever its number.
    energy.attributes.insert(3, status);
    DictionaryCollection stored = collectionOf(QStringLiteral("Names"), QStringLiteral("Velmar"), QStringLiteral("A1"),
                                               QStringLiteral("1"), 16, {energy});
    const QString path = QStringLiteral("dictionaries/names.xml");
    stored.setPath(path);
    QVERIFY(m_control->addCollection(stored));

    // Filled when the text has been entered. It stays empty if the field was not found or got no
    // focus, so comparing it with a single entry also proves that the entering took place.
    QStringList shown;
    // Before Ctrl+V, the mark typed key by key at the end; then the text.
    // Leaving the field, or Enter in the cell, finishes the edit.
    const bool marked = TypedEntry::Way(way) == TypedEntry::Way::Paste;
    const auto enter = [&](QLineEdit* edit, Qt::Key finish) {
        if (!edit)
            return;
        if (marked) {
            if (!typeMarkAtEnd(edit))
                return;
        } else {
            edit->setFocus();
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
                return;
        }
        TypedEntry::enter(edit, entered, TypedEntry::Way(way));
        // Read before the finishing key, after which a cell's editor may no longer exist.
        shown << edit->text();
        QTest::keyClick(edit, finish);
    };
    const bool cell = field == QLatin1String("tableViewEnum");
    QVector<Answerer::Answer> answers{inside([&](QWidget* editor) {
        makeCurrent(*editor, energyName);
        if (cell) {
            auto* attributes = part<QTableView>(*editor, "tableViewAttr");
            doubleClickRow(attributes, attributes->model()->index(0, 0));
        } else {
            enter(part<QLineEdit>(*editor, qPrintable(field)), Qt::Key_Tab);
        }
        // For a cell, the item dialog has been answered by now, so Save takes in the accepted
        // enumeration.
        QTest::mouseClick(part<QPushButton>(*editor, "pushButtonSave"), Qt::LeftButton);
    })};
    if (cell) {
        answers << inside([&](QWidget* itemDialog) {
            auto* view = part<QTableView>(*itemDialog, "tableViewEnum");
            const QModelIndex text = view->model()->index(0, 1);
            doubleClickRow(view, text);
            enter(qobject_cast<QLineEdit*>(view->indexWidget(text)), Qt::Key_Return);
            QTest::mouseClick(part<QPushButton>(*itemDialog, "pushButtonOk"), Qt::LeftButton);
        });
    }
    Dictionary::DialogDictionariesObject list(m_control.get());
    auto* table = part<QTableWidget>(list, "tableWidget");
    Answerer answerer;
    runModal(answerer, list, [&] { doubleClickRow(table, table->model()->index(0, 0)); }, answers);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(boxTexts(answerer).isEmpty());

    const QString mark = marked ? QStringLiteral("!") : QString();
    // The name from before, with the mark where one was typed: nothing of the entered text may
    // remain, not even its harmless part.
    const QString expected = (field == QLatin1String("lineEditCollectionName") ? QStringLiteral("Names")
                              : cell                                           ? QStringLiteral("On")
                                                                               : QStringLiteral("Energy"))
                             + mark;
    // First what the field showed, then what the file holds. The two are checked apart, so that a
    // text hidden on screen but saved would be caught.
    QCOMPARE(shown, QStringList{expected});
    QList<DictionaryCollection> read;
    QFile file(path);
    Dictionary::CollectionConverterXML reader(&file);
    QVERIFY(reader.importDictionary(read));
    QCOMPARE(read.size(), 1);
    const Dictionary::Object* saved = read.first().object(DLMS::Obis(energyName));
    QVERIFY(saved);
    const QString held = field == QLatin1String("lineEditCollectionName") ? read.first().name()
                         : cell ? saved->attributes.value(3).enumeration.value(1)
                                : saved->name;
    QCOMPARE(held, expected);
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
KALVIO_TEST(DialogCollectionTest)
#include "tst_DialogCollectionTest.moc"
