/*
 * Exercises the add-register dialog against a fixed collection of five objects: three of class 3,
 * one of class 1 and one of class 6. Setup hands the collection to the core's dictionary helper
 * once, and each test then builds its own dialog on that shared core. Choosing a class in the
 * first combo box refills the second with that class's objects, and the object current there is
 * what logicalName() returns and what OK depends on.
 */
#include "DialogAddRegisterActivation.h"
#include "DictionaryClasses.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Only class, name and text vary between the test objects; the remaining fields stay zero or
// empty.
Dictionary::Object addRegisterObject(quint16 classId, const char* name, const QString& text)
{
    return Dictionary::Object(DLMS::Obis(QString::fromLatin1(name)), classId, 0, {}, {}, text);
}

} // namespace

// The register to add: a class of the built-in table, then one of its objects
// in the installed collection.
class DialogAddRegisterActivationTest : public QObject
{
    Q_OBJECT

    Dictionary::DictionaryControl m_control;
    // Takes the address of m_control, so that member has to be declared, and thus constructed,
    // first.
    DlmsApp::Core m_core{&m_control};
    // A member rather than a local of initTestCase(), because the helper is given its address and
    // the later tests use it.
    Dictionary::DictionaryCollection m_collection;

    // Finds the class by its item data, not its text. An id that is not offered gives -1, which
    // also clears the selection, so callers check for >= 0 before relying on the choice.
    static int selectClass(QComboBox* box, int classId)
    {
        const int index = box->findData(classId);
        box->setCurrentIndex(index);
        return index;
    }

private slots:
    void initTestCase()
    {
        // Keyed by logical name, so a repeated name would replace the earlier object.
        QMap<DLMS::Obis, Dictionary::Object> objects;
        for (const Dictionary::Object& o :
             {addRegisterObject(3, "1.0.2.8.0.255", QStringLiteral("Export")),
              addRegisterObject(3, "1.0.1.8.0.255", QStringLiteral("Energy")),
              addRegisterObject(3, "1.0.1.8.1.255", QString()),
              addRegisterObject(1, "0.0.96.1.0.255", QStringLiteral("Serial")),
              addRegisterObject(6, "0.0.14.0.1.255", QStringLiteral("Activation"))})
            objects.insert(o.logicalName, o);
        m_collection = Dictionary::DictionaryCollection(objects, "Meter", "^x$", "^x$", "^1", "dictionaries/m.xml", 16);
        m_core.dictionaryHelper()->setCollection(&m_collection);
    }

    void classesInAscendingOrderWithoutActivationAndProfile()
    {
        DialogAddRegisterActivation dialog(&m_core);
        auto* classes = dialog.findChild<QComboBox*>("comboBoxClass");
        QList<int> offered;
        for (int i = 0; i < classes->count(); ++i)
            offered << classes->itemData(i).toInt();
        QList<int> expected;
        const Dictionary::DictionaryItems& table = m_core.dictionaryHelper()->classDictionary()->items();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it.key() != 6 && it.key() != 7)
                expected << it.key();
        }
        // Without this check the comparison below would also pass if the table had no class 6 or 7
        // to leave out.
        QVERIFY(table.contains(6) && table.contains(7));
        QCOMPARE(offered, expected);
        QCOMPARE(classes->itemText(classes->findData(3)), table.value(3).first);
        // The first class is current, its objects already listed.
        QCOMPARE(classes->currentIndex(), 0);
        QCOMPARE(dialog.classId(), quint16(expected.first()));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    }

    void objectsOfTheChosenClassReplaceTheList()
    {
        DialogAddRegisterActivation dialog(&m_core);
        auto* classes = dialog.findChild<QComboBox*>("comboBoxClass");
        auto* objects = dialog.findChild<QComboBox*>("comboBoxObject");

        QVERIFY(selectClass(classes, 3) >= 0);
        QStringList texts;
        for (int i = 0; i < objects->count(); ++i)
            texts << objects->itemText(i);
        // In the collection's order, which the dialog keeps.
        texts.sort();
        // The texts were sorted first, so this checks the content and not the order. An object
        // without text still shows its brackets, as "<>".
        QCOMPARE(texts, QStringList({"1.0.1.8.0.255 <Energy>", "1.0.1.8.1.255 <>", "1.0.2.8.0.255 <Export>"}));
        QCOMPARE(dialog.classId(), quint16(3));
        QCOMPARE(dialog.logicalName(), objects->itemData(0).toString().toUtf8());
        // Guards the comparison above, which would also hold if both sides were empty.
        QVERIFY(dialog.logicalName().startsWith("1.0."));

        QVERIFY(selectClass(classes, 1) >= 0);
        // A count of one shows that the three class 3 objects were removed, not added to.
        QCOMPARE(objects->count(), 1);
        QCOMPARE(objects->itemText(0), QStringLiteral("0.0.96.1.0.255 <Serial>"));
        QCOMPARE(dialog.logicalName(), QByteArray("0.0.96.1.0.255"));
    }

    // OK without an object would add 0.0.0.0.0.0 to the meter: refused until
    // one is chosen, Cancel still closes.
    void okRefusedWhileNoObjectIsChosen()
    {
        DialogAddRegisterActivation dialog(&m_core);
        auto* classes = dialog.findChild<QComboBox*>("comboBoxClass");
        // Class 70 is offered but has no object in the collection, so the empty list comes from a
        // valid class choice.
        QVERIFY(selectClass(classes, 70) >= 0);
        QCOMPARE(dialog.findChild<QComboBox*>("comboBoxObject")->count(), 0);
        QCOMPARE(dialog.logicalName(), QByteArray());

        TestSupport::ModalAnswerer answerer;
        // Queued before the click, since click() does not return until the modal box has been
        // answered.
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        dialog.show();
        dialog.findChild<QPushButton*>("pushButtonOk")->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Select an object"));
        QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
        // The result is Rejected from the start, so it is the visibility that shows the refused OK
        // left the dialog open.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // Refilling the list makes its first object current, so OK passes with no object picked by
        // hand.
        selectClass(classes, 3);
        dialog.findChild<QPushButton*>("pushButtonOk")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(answerer.unexpected(), 0);

        // A fresh dialog, because the first one has already been accepted.
        DialogAddRegisterActivation cancelled(&m_core);
        cancelled.show();
        cancelled.findChild<QPushButton*>("pushButtonCancel")->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(!cancelled.isVisible());
    }
};

KALVIO_TEST(DialogAddRegisterActivationTest)
#include "tst_DialogAddRegisterActivationTest.moc"
