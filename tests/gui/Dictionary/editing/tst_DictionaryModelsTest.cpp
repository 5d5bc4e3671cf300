#include "AppSettings.h"
#include "DictionaryBitMaskEditModel.h"
#include "DictionaryClasses.h"
#include "DictionaryCollection.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryEditingSupport.h"
#include "DictionaryEnumEditModel.h"
#include "DictionaryHelper.h"
#include "DictionaryUnit.h"
#include "GuiFixture.h"
#include "ModelDictionaryAttributes.h"
#include "ModelDictionaryCaptureObjects.h"
#include "ModelDictionaryMethods.h"
#include "ModelDictionaryObject.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Named, not anonymous: files of a unity build share one scope.
namespace DictionaryModelsTesting {

using namespace DictionaryEditingTest;
using Dictionary::ModelDictionaryObject;


// The built-in tables and one collection, as the editor's own lookups hold them.
struct Lookups
{
    Dictionary::DictionaryUnit units;
    Dictionary::DictionaryDlmsTypes types;
    Dictionary::DictionaryClasses classes;
    Dictionary::DictionaryCollection collection;
    Dictionary::DictionaryHelper helper{&units, &types, &classes, &collection};
};

QStringList childTexts(QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts.append(model.index(row, 0, parent).data().toString());
    return texts;
}

QStringList headers(QAbstractItemModel& model)
{
    QStringList titles;
    for (int section = 0; section < model.columnCount(); ++section)
        titles.append(model.headerData(section, Qt::Horizontal).toString());
    return titles;
}

QList<int> captureAttributes(const QVector<DLMS::CaptureObject>& entries)
{
    QList<int> indexes;
    for (const DLMS::CaptureObject& entry : entries)
        indexes.append(entry.attributeIndex);
    return indexes;
}

QList<int> attributeNumbers(const Dictionary::ModelDictionaryAttributes& model)
{
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers.append(model.index(row, 0).data().toInt());
    return numbers;
}


class DictionaryModelsTest : public QObject
{
    Q_OBJECT

    GuiFixture* m_fixture = nullptr;

private slots:
    void init()
    {
        m_fixture = new GuiFixture;
        QVERIFY(m_fixture->isValid());
        m_fixture->load();
    }
    void cleanup()
    {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void treeGroupsByClassAndDescendingLogicalName();
    void treeWithoutObjects();
    void treeEditing();
    void treeCollectionKeepsTheLaterRow();
    void treeUpdateObjectByClassAndLogicalName();
    void treeRemoval();
    void treeIndexesOutsideTheRows();

    void captureObjectsShowNames();
    void captureObjectsRefuseDuplicates();
    void captureObjectsListRemoval_data();
    void captureObjectsListRemoval();
    void captureObjectsRangesOutsideTheRows();

    void attributesOrderedAndNamed();
    void attributesSetAndWriteBack();
    void methodsOrderedAndNamed();
    void attributeAndMethodRangesOutsideTheRows();

    void enumerationFreeKeysAndCapacity();
    void bitMaskFreeKeysAndCapacity();
    void keyAndTextEdits_data();
    void keyAndTextEdits();
    void keyTextTablesOutsideTheRows();
    void keyTextValuesRoundTrip();
};

void DictionaryModelsTest::treeGroupsByClassAndDescendingLogicalName()
{
    Lookups l;
    l.collection.insertObject(object("0.0.1.0.0.255", 8, "Clock"));
    l.collection.insertObject(object("1.0.1.8.0.255", 3, "Energy A+"));
    l.collection.insertObject(object("1.0.2.8.0.255", 3, "Energy A-"));
    l.collection.insertObject(object("0.0.96.1.0.255", 1));
    l.collection.insertObject(object("0.0.96.1.1.255", 1, "Serial"));
    l.collection.insertObject(object("0.0.99.99.0.255", 9999, "Own"));
    ModelDictionaryObject model(&l.helper);

    QCOMPARE(childTexts(model, QModelIndex()),
             (QStringList{"Data", "Register", "Clock", "Class 9999"}));
    QCOMPARE(model.index(1, 1).data().toString(), l.helper.classDescription(3));
    QVERIFY(!model.index(1, 1).data().toString().isEmpty());
    QCOMPARE(model.index(3, 1).data().toString(), QString());

    const QModelIndex registers = model.index(1, 0);
    QCOMPARE(childTexts(model, registers), (QStringList{"1.0.2.8.0.255", "1.0.1.8.0.255"}));
    QCOMPARE(model.index(0, 1, registers).data().toString(), QStringLiteral("Energy A-"));
    const QModelIndex data = model.index(0, 0);
    QCOMPARE(childTexts(model, data), (QStringList{"0.0.96.1.1.255", "0.0.96.1.0.255"}));
    QCOMPARE(model.index(1, 1, data).data().toString(), QString());
    QVERIFY(!model.index(0, 0, data).data(Qt::ToolTipRole).isValid());

    QCOMPARE(model.parent(model.index(1, 1, registers)), registers);
    QVERIFY(!model.parent(registers).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0, registers)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0, registers)), 2);
    QVERIFY(!model.hasChildren(model.index(0, 0, registers)));

    // The pointers of a class row and of its object rows name the same entry.
    ModelDictionaryObject::ClassItem* entry = model.isObject(registers);
    QVERIFY(entry);
    QCOMPARE(entry->classId, quint16(3));
    QCOMPARE(model.isObject(model.index(1, 0, registers)), entry);
    QVERIFY(!model.object(registers));
    QCOMPARE(model.object(model.index(1, 0, registers))->name, QStringLiteral("Energy A+"));
}

void DictionaryModelsTest::treeWithoutObjects()
{
    Lookups l;
    ModelDictionaryObject empty(&l.helper);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(headers(empty), (QStringList{"Name", "Description"}));
    QVERIFY(!empty.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!empty.headerData(2, Qt::Horizontal).isValid());

    Dictionary::DictionaryHelper noCollection(&l.units, &l.types, &l.classes, nullptr);
    ModelDictionaryObject none(&noCollection);
    QCOMPARE(none.rowCount(), 0);
    QVERIFY(none.collection()->objects().isEmpty());
}

void DictionaryModelsTest::treeEditing()
{
    Lookups l;
    l.collection.insertObject(object("1.0.1.8.0.255", 3));
    l.collection.insertObject(object("0.0.1.0.0.255", 8));
    ModelDictionaryObject model(&l.helper);

    QVERIFY(!model.addClass(8));
    QCOMPARE(model.rowCount(), 2);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model.addClass(1));
    QCOMPARE(childTexts(model, QModelIndex()), (QStringList{"Register", "Clock", "Data"}));
    QCOMPARE(inserted.size(), 1);
    QVERIFY(!inserted.at(0).at(0).value<QModelIndex>().isValid());

    // Through an object row: the record joins that object's class, whatever it carried.
    const QModelIndex registers = model.index(0, 0);
    Dictionary::Object added = object("1.0.32.7.0.255", 1, "Voltage");
    QVERIFY(model.addObject(model.index(0, 1, registers), added));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.at(1).at(0).value<QModelIndex>(), registers);
    QCOMPARE(childTexts(model, registers), (QStringList{"1.0.1.8.0.255", "1.0.32.7.0.255"}));
    QCOMPARE(model.object(model.index(1, 0, registers))->classId, quint16(3));

    QVERIFY(!model.addObject(QModelIndex(), added));
    QCOMPARE(inserted.size(), 2);

    // An empty class leaves no trace in the collection read back.
    const QSharedPointer<Dictionary::DictionaryCollection> result = model.collection();
    QCOMPARE(result->objects().size(), 3);
    QVERIFY(!result->containsClass(1));
    QVERIFY(result->id() != l.collection.id());
    QCOMPARE(l.collection.objects().size(), 2);
}

void DictionaryModelsTest::treeCollectionKeepsTheLaterRow()
{
    Lookups l;
    l.collection.insertObject(object("0.0.96.1.0.255", 1, "first"));
    l.collection.insertObject(object("0.0.1.0.0.255", 8, "Clock"));
    ModelDictionaryObject model(&l.helper);
    // The same logical name under class 8, which comes after class 1.
    QVERIFY(model.addObject(model.index(1, 0), object("0.0.96.1.0.255", 0, "second")));
    QCOMPARE(model.rowCount(model.index(1, 0)), 2);

    const QSharedPointer<Dictionary::DictionaryCollection> result = model.collection();
    QCOMPARE(result->objects().size(), 2);
    QCOMPARE(result->object(DLMS::Obis(QStringLiteral("0.0.96.1.0.255")))->name, QStringLiteral("second"));
    QCOMPARE(result->object(DLMS::Obis(QStringLiteral("0.0.96.1.0.255")))->classId, quint16(8));
}

void DictionaryModelsTest::treeUpdateObjectByClassAndLogicalName()
{
    Lookups l;
    l.collection.insertObject(object("1.0.1.8.0.255", 3, "old"));
    l.collection.insertObject(object("0.0.96.1.0.255", 1, "serial"));
    ModelDictionaryObject model(&l.helper);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The logical name exists, but under another class.
    QVERIFY(!model.updateObject(object("1.0.1.8.0.255", 1, "wrong class")));
    QVERIFY(!model.updateObject(object("1.0.2.8.0.255", 3, "unknown")));
    QCOMPARE(changed.size(), 0);

    Dictionary::Object replacement = object("1.0.1.8.0.255", 3, "new");
    replacement.unit = 30;
    replacement.attributes.insert(2, attribute(2, 1, 6));
    QVERIFY(model.updateObject(replacement));
    const QModelIndex row = model.index(0, 0, model.index(1, 0));
    QCOMPARE(*model.object(row), replacement);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), row);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), row.siblingAtColumn(1));
    QCOMPARE(l.collection.object(replacement.logicalName)->name, QStringLiteral("old"));
}

void DictionaryModelsTest::treeRemoval()
{
    Lookups l;
    l.collection.insertObject(object("1.0.1.8.0.255", 3));
    l.collection.insertObject(object("1.0.2.8.0.255", 3));
    l.collection.insertObject(object("0.0.1.0.0.255", 8));
    ModelDictionaryObject model(&l.helper);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    QVERIFY(model.removeRows(0, 1, model.index(1, 0)));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowCount(model.index(1, 0)), 0);
    QCOMPARE(removed.size(), 1);

    QVERIFY(model.removeRows(0, 1));
    QCOMPARE(childTexts(model, QModelIndex()), QStringList{"Clock"});
    QCOMPARE(model.collection()->objects().size(), 0);
}

void DictionaryModelsTest::treeIndexesOutsideTheRows()
{
    Lookups l;
    l.collection.insertObject(object("1.0.1.8.0.255", 3));
    l.collection.insertObject(object("0.0.1.0.0.255", 8));
    ModelDictionaryObject model(&l.helper);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QVERIFY(!model.index(2, 0).isValid());
    QVERIFY(!model.index(0, 2).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
    QVERIFY(!model.index(1, 0, model.index(0, 0)).isValid());
    QVERIFY(!model.index(0, 0, model.index(0, 0, model.index(0, 0))).isValid());

    QVERIFY(!model.removeRows(2, 1));
    QVERIFY(!model.removeRows(1, 2));
    QVERIFY(!model.removeRows(0, 0));
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(!model.removeRows(0, -1));
    QVERIFY(!model.removeRows(1, 1, model.index(0, 0)));
    QVERIFY(!model.removeRows(0, 1, model.index(0, 0, model.index(0, 0))));
    QCOMPARE(removed.size(), 0);
    QCOMPARE(model.rowCount(), 2);

    // Indexes kept past a removal name rows that are gone.
    const QModelIndex clockClass = model.index(1, 0);
    const QModelIndex clock = model.index(0, 0, clockClass);
    const QModelIndex registerClass = model.index(0, 0);
    QVERIFY(model.removeRows(0, 1, clockClass));
    QVERIFY(!model.object(clock));
    QVERIFY(!model.isObject(clock));
    QVERIFY(!clock.data().isValid());
    QVERIFY(!model.addObject(clock, object("1.0.3.8.0.255", 3)));
    QVERIFY(model.removeRows(1, 1));
    QVERIFY(!model.isObject(clockClass));
    QVERIFY(!clockClass.data().isValid());
    QVERIFY(!model.parent(clock).isValid());
    QCOMPARE(model.rowCount(clockClass), 0);
    QVERIFY(model.isObject(registerClass));
    QCOMPARE(inserted.size(), 0);
}

void DictionaryModelsTest::captureObjectsShowNames()
{
    Lookups l;
    l.collection.insertObject(object("1.0.1.8.0.255", 3, "Energy"));
    l.collection.object(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")))->unit = 30;
    const QVector<DLMS::CaptureObject> entries{capture(3, "1.0.1.8.0.255", 2),
                                               capture(9999, "1.0.99.0.0.255", 17)};
    Dictionary::ModelDictionaryCaptureObjects model(&entries, &l.helper);

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(headers(model), (QStringList{"Class", "Object", "Attribute"}));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Register"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Energy, ") + l.units.itemDescription(30));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Class 9999"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("1.0.99.0.0.255"));
    QCOMPARE(model.index(1, 2).data(), QVariant(17));
    QVERIFY(!model.index(1, 2).data(Qt::EditRole).isValid());

    AppSettings::instance()->interfaceSettings()->displayObis = true;
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("1.0.99.0.0.255 (1.0.99.0.0.255)"));

    Dictionary::ModelDictionaryCaptureObjects empty(nullptr, &l.helper);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 3);
    QCOMPARE(headers(empty), (QStringList{"Class", "Object", "Attribute"}));
    QVERIFY(empty.captureObjects().isEmpty());
}

void DictionaryModelsTest::captureObjectsRefuseDuplicates()
{
    Lookups l;
    Dictionary::ModelDictionaryCaptureObjects model(nullptr, &l.helper);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model.addCaptureObject(capture(3, "1.0.1.8.0.255", 2)));
    QVERIFY(!model.addCaptureObject(capture(3, "1.0.1.8.0.255", 2)));
    QVERIFY(model.addCaptureObject(capture(3, "1.0.1.8.0.255", 3)));
    QVERIFY(model.addCaptureObject(capture(3, "1.0.1.8.1.255", 2)));
    QCOMPARE(inserted.size(), 3);
    QCOMPARE(inserted.at(2).at(1).toInt(), 2);
    QCOMPARE(captureAttributes(model.captureObjects()), (QList<int>{2, 3, 2}));

    // An edit may make two rows equal; both stay.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setCaptureObject(model.index(1, 0), capture(3, "1.0.1.8.0.255", 2)));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(1, 2));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(*model.captureObject(model.index(1, 1)), capture(3, "1.0.1.8.0.255", 2));

    QVERIFY(model.setCaptureObjects(nullptr));
    QCOMPARE(model.rowCount(), 0);
    const QVector<DLMS::CaptureObject> none;
    const QVector<DLMS::CaptureObject> two{capture(1, "0.0.96.1.0.255", 2), capture(1, "0.0.96.1.0.255", 2)};
    QVERIFY(model.setCaptureObjects(&two));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.setCaptureObjects(&none));
    QCOMPARE(model.rowCount(), 0);
}

void DictionaryModelsTest::captureObjectsListRemoval_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("3 then 1") << QList<int>{3, 1} << QList<int>{0, 2, 4};
    QTest::newRow("1 then 3") << QList<int>{1, 3} << QList<int>{0, 2, 4};
    QTest::newRow("4, 0, 2") << QList<int>{4, 0, 2} << QList<int>{1, 3};
    QTest::newRow("a row named twice") << QList<int>{2, 2} << QList<int>{0, 1, 3, 4};
    QTest::newRow("rows past the end skipped") << QList<int>{5, 1, 9} << QList<int>{0, 2, 3, 4};
    QTest::newRow("none") << QList<int>{} << QList<int>{0, 1, 2, 3, 4};
}

void DictionaryModelsTest::captureObjectsListRemoval()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, left);
    Lookups l;
    Dictionary::ModelDictionaryCaptureObjects model(nullptr, &l.helper);
    for (int i = 0; i < 5; ++i)
        QVERIFY(model.addCaptureObject(capture(3, "1.0.1.8.0.255", quint16(i))));
    // Indexes past the entries come from a larger model, as a stale selection would.
    Dictionary::ModelDictionaryCaptureObjects larger(nullptr, &l.helper);
    for (int i = 0; i < 10; ++i)
        QVERIFY(larger.addCaptureObject(capture(3, "1.0.1.8.0.255", quint16(i))));
    QModelIndexList indexes;
    for (int row : selected)
        indexes.append(row < 5 ? model.index(row, 0) : larger.index(row, 0));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.removeRows(indexes));
    QCOMPARE(captureAttributes(model.captureObjects()), left);
    QCOMPARE(reset.size(), 1);
}

void DictionaryModelsTest::captureObjectsRangesOutsideTheRows()
{
    Lookups l;
    Dictionary::ModelDictionaryCaptureObjects model(nullptr, &l.helper);
    for (int i = 0; i < 3; ++i)
        QVERIFY(model.addCaptureObject(capture(3, "1.0.1.8.0.255", quint16(i))));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(!model.removeRows(0, -1));
    QVERIFY(!model.removeRows(0, 0));
    QVERIFY(!model.removeRows(3, 1));
    QVERIFY(!model.removeRows(2, 2));
    QCOMPARE(removed.size(), 0);
    QCOMPARE(model.rowCount(), 3);

    const QModelIndex last = model.index(2, 0);
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(captureAttributes(model.captureObjects()), QList<int>{0});
    QVERIFY(!model.captureObject(last));
    QVERIFY(!model.setCaptureObject(last, capture(1, "0.0.96.1.0.255", 2)));
    QVERIFY(!last.data().isValid());
    QVERIFY(!model.captureObject(QModelIndex()));
    QCOMPARE(captureAttributes(model.captureObjects()), QList<int>{0});
}

void DictionaryModelsTest::attributesOrderedAndNamed()
{
    Lookups l;
    QMap<quint16, Dictionary::Attribute> map;
    map.insert(5, attribute(5, 3, 255, "five"));
    map.insert(1, attribute(1, 1, 9, "one"));
    map.insert(2, attribute(2, 9, 6, "two"));
    Dictionary::ModelDictionaryAttributes model(&map, &l.helper);

    QCOMPARE(headers(model), (QStringList{"№", "Access right", "Data type", "Description"}));
    QCOMPARE(attributeNumbers(model), (QList<int>{1, 2, 5}));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Read and write"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("9"));
    QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("UNDEFINED"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("OCTET_STRING"));
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("one"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model.addAttribute(attribute(3)));
    QVERIFY(model.addAttribute(attribute(7)));
    QVERIFY(!model.addAttribute(attribute(2, 6, 1, "duplicate")));
    QCOMPARE(attributeNumbers(model), (QList<int>{1, 2, 3, 5, 7}));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(model.attribute(model.index(1, 0))->description, QStringLiteral("two"));

    Dictionary::ModelDictionaryAttributes empty(nullptr, &l.helper);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 4);
    QCOMPARE(headers(empty).first(), QStringLiteral("№"));
    QVERIFY(empty.attributes().isEmpty());
}

void DictionaryModelsTest::attributesSetAndWriteBack()
{
    Lookups l;
    QMap<quint16, Dictionary::Attribute> map;
    for (int number : {1, 2, 3, 4})
        map.insert(quint16(number), attribute(number, 1, 255, QString::number(number)));
    Dictionary::Attribute full = attribute(2, 3, 22, "enum");
    full.accessSelectors = {1, 2};
    full.enumeration.insert(0, "off");
    full.bitMask.insert(3, "bit");
    map[2] = full;
    Dictionary::ModelDictionaryAttributes model(&map, &l.helper);
    QCOMPARE(model.attributes(), map);

    // A changed number stays in place; the later row wins the key.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setAttribute(model.index(0, 0), attribute(4, 1, 255, "moved")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(0, 3));
    QCOMPARE(attributeNumbers(model), (QList<int>{4, 2, 3, 4}));
    QCOMPARE(model.attributes().value(4).description, QStringLiteral("4"));
    QCOMPARE(model.attributes().size(), 3);

    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(attributeNumbers(model), (QList<int>{4, 4}));
    QVERIFY(model.setAttributes(nullptr));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.setAttributes(&map));
    QCOMPARE(model.attributes(), map);
}

void DictionaryModelsTest::methodsOrderedAndNamed()
{
    QMap<quint16, Dictionary::Method> map;
    map.insert(1, method(1, 1, "reset"));
    map.insert(4, method(4, 3));
    map.insert(9, method(9, 7));
    Dictionary::ModelDictionaryMethods model(&map);

    QCOMPARE(headers(model), (QStringList{"№", "Access right", "Description"}));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Have access"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Secret access"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("7"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("reset"));
    QVERIFY(!model.index(0, 3).data().isValid());

    // Ordered as unsigned bytes: 200 goes after 9.
    QVERIFY(model.addMethod(method(200, 0)));
    QVERIFY(model.addMethod(method(2, 2)));
    QVERIFY(!model.addMethod(method(4, 0, "duplicate")));
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers.append(model.index(row, 0).data().toInt());
    QCOMPARE(numbers, (QList<int>{1, 2, 4, 9, 200}));
    QCOMPARE(model.methods().keys(), (QList<quint16>{1, 2, 4, 9, 200}));
    QCOMPARE(model.method(model.index(2, 0))->access, quint8(3));

    QVERIFY(model.setMethod(model.index(0, 0), method(1, 2, "changed")));
    QCOMPARE(model.methods().value(1), method(1, 2, "changed"));
    QVERIFY(model.setMethods(nullptr));
    QVERIFY(model.methods().isEmpty());
    QCOMPARE(model.columnCount(), 3);
}

void DictionaryModelsTest::attributeAndMethodRangesOutsideTheRows()
{
    Lookups l;
    QMap<quint16, Dictionary::Attribute> attributes;
    QMap<quint16, Dictionary::Method> methods;
    for (int number : {1, 2, 3}) {
        attributes.insert(quint16(number), attribute(number));
        methods.insert(quint16(number), method(quint8(number)));
    }
    Dictionary::ModelDictionaryAttributes attributeModel(&attributes, &l.helper);
    Dictionary::ModelDictionaryMethods methodModel(&methods);
    QSignalSpy attributesRemoved(&attributeModel, &QAbstractItemModel::rowsRemoved);
    QSignalSpy methodsRemoved(&methodModel, &QAbstractItemModel::rowsRemoved);

    const QList<QPair<int, int>> ranges{{-1, 1}, {0, -1}, {0, 0}, {3, 1}, {2, 2}, {0, 4}};
    for (const auto& range : ranges) {
        QVERIFY(!attributeModel.removeRows(range.first, range.second));
        QVERIFY(!methodModel.removeRows(range.first, range.second));
    }
    QCOMPARE(attributesRemoved.size(), 0);
    QCOMPARE(methodsRemoved.size(), 0);
    QCOMPARE(attributeModel.rowCount(), 3);
    QCOMPARE(methodModel.rowCount(), 3);

    const QModelIndex lastAttribute = attributeModel.index(2, 0);
    const QModelIndex lastMethod = methodModel.index(2, 0);
    QVERIFY(attributeModel.removeRows(2, 1));
    QVERIFY(methodModel.removeRows(2, 1));
    QVERIFY(!attributeModel.attribute(lastAttribute));
    QVERIFY(!attributeModel.setAttribute(lastAttribute, attribute(9)));
    QVERIFY(!lastAttribute.data().isValid());
    QVERIFY(!methodModel.method(lastMethod));
    QVERIFY(!methodModel.setMethod(lastMethod, method(9)));
    QVERIFY(!lastMethod.data().isValid());
    QCOMPARE(attributeModel.attributes().keys(), (QList<quint16>{1, 2}));
    QCOMPARE(methodModel.methods().keys(), (QList<quint16>{1, 2}));
}

void DictionaryModelsTest::enumerationFreeKeysAndCapacity()
{
    Dictionary::DictionaryEnumEditModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(headers(model), (QStringList{"Value", "Description"}));

    QVERIFY(model.insertRows(0, 1));
    QCOMPARE(model.values(), (QMap<quint8, QString>{{0, "Value 0"}}));

    QMap<quint8, QString> many;
    for (int key = 0; key < 250; ++key)
        many.insert(quint8(key), QString::number(key));
    model.setValues(many);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(!model.insertRows(250, 6));
    QCOMPARE(model.rowCount(), 250);
    QVERIFY(model.insertRows(250, 5));
    QCOMPARE(model.rowCount(), 255);
    QCOMPARE(model.index(254, 0).data().toInt(), 254);
    QCOMPARE(model.index(254, 1).data().toString(), QStringLiteral("Value 254"));
    QVERIFY(!model.insertRows(255, 1));
    QCOMPARE(inserted.size(), 1);
}

void DictionaryModelsTest::bitMaskFreeKeysAndCapacity()
{
    Dictionary::DictionaryBitMaskEditModel model;
    QCOMPARE(headers(model), (QStringList{"№ of bit", "Description"}));
    model.setValues({{0, "a"}, {1, "b"}, {3, "d"}});
    QVERIFY(model.insertRows(3, 2));
    QCOMPARE(model.index(3, 0).data().toInt(), 2);
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("№ of bit 2"));
    QCOMPARE(model.index(4, 0).data().toInt(), 4);

    QVERIFY(model.insertRows(5, 11));
    QCOMPARE(model.rowCount(), 16);
    QCOMPARE(model.index(15, 0).data().toInt(), 15);
    QVERIFY(!model.insertRows(16, 1));
    QCOMPARE(model.rowCount(), 16);
}

void DictionaryModelsTest::keyAndTextEdits_data()
{
    QTest::addColumn<bool>("bitMask");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("shown");

    // Rows: (0, "zero"), (1, ""), (3, "three"); the edit goes to row 0.
    QTest::newRow("enum: free key") << false << 0 << QVariant(7) << true << QVariant(7);
    QTest::newRow("enum: key of another row") << false << 0 << QVariant(1) << false << QVariant(0);
    QTest::newRow("enum: same key") << false << 0 << QVariant(0) << false << QVariant(0);
    QTest::newRow("enum: 3.7 is 3, held by another row") << false << 0 << QVariant(3.7) << false << QVariant(0);
    QTest::newRow("enum: 5.9 gives 5") << false << 0 << QVariant(5.9) << true << QVariant(5);
    QTest::newRow("enum: 255") << false << 0 << QVariant(255) << true << QVariant(255);
    QTest::newRow("enum: 256 refused, not cut to 0") << false << 0 << QVariant(256) << false << QVariant(0);
    QTest::newRow("enum: 257 refused, not cut to 1") << false << 0 << QVariant(257) << false << QVariant(0);
    QTest::newRow("enum: negative refused") << false << 0 << QVariant(-1) << false << QVariant(0);
    QTest::newRow("enum: no number") << false << 0 << QVariant("x") << false << QVariant(0);
    QTest::newRow("enum: new text") << false << 1 << QVariant("nil") << true << QVariant("nil");
    QTest::newRow("enum: text of another row") << false << 1 << QVariant("three") << false << QVariant("zero");
    QTest::newRow("enum: same text") << false << 1 << QVariant("zero") << false << QVariant("zero");
    QTest::newRow("enum: empty text of another row") << false << 1 << QVariant("") << false << QVariant("zero");
    QTest::newRow("bit: 15") << true << 0 << QVariant(15) << true << QVariant(15);
    QTest::newRow("bit: 16 refused") << true << 0 << QVariant(16) << false << QVariant(0);
    QTest::newRow("bit: negative refused") << true << 0 << QVariant(-1) << false << QVariant(0);
    QTest::newRow("bit: key of another row") << true << 0 << QVariant(3) << false << QVariant(0);
    QTest::newRow("bit: text of another row") << true << 1 << QVariant("") << false << QVariant("zero");
    QTest::newRow("bit: new text") << true << 1 << QVariant("on") << true << QVariant("on");
}

void DictionaryModelsTest::keyAndTextEdits()
{
    QFETCH(bool, bitMask);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, shown);

    Dictionary::DictionaryEnumEditModel enumeration;
    Dictionary::DictionaryBitMaskEditModel bits;
    QAbstractItemModel& model = bitMask ? static_cast<QAbstractItemModel&>(bits) : enumeration;
    const QMap<quint8, QString> rows{{0, "zero"}, {1, ""}, {3, "three"}};
    if (bitMask)
        bits.setValues(rows);
    else
        enumeration.setValues(rows);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model.index(0, column);
    QCOMPARE(model.setData(cell, value, Qt::EditRole), accepted);
    QCOMPARE(model.data(cell, Qt::EditRole), shown);
    QCOMPARE(changed.size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{Qt::EditRole});
    QVERIFY(!model.setData(model.index(2, column), value, Qt::DisplayRole));
}

void DictionaryModelsTest::keyTextTablesOutsideTheRows()
{
    Dictionary::DictionaryEnumEditModel enumeration;
    Dictionary::DictionaryBitMaskEditModel bits;
    enumeration.setValues({{0, "a"}, {1, "b"}});
    bits.setValues({{0, "a"}, {1, "b"}});
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&enumeration),
                                      static_cast<QAbstractItemModel*>(&bits)}) {
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        const QModelIndex stale = model->index(1, 1);
        const QModelIndex second = model->index(1, 0);

        // Never announced at one place and stored at another.
        QVERIFY(!model->insertRows(0, 1));
        QVERIFY(!model->insertRows(3, 1));
        QVERIFY(!model->insertRows(2, 0));
        QVERIFY(!model->insertRows(2, -1));
        QVERIFY(!model->insertRows(2, 1, model->index(0, 0)));
        QVERIFY(!model->removeRows(-1, 1));
        QVERIFY(!model->removeRows(0, 0));
        QVERIFY(!model->removeRows(1, 2));
        QVERIFY(!model->removeRows(2, 1));
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(model->rowCount(model->index(0, 0)), 0);
        QCOMPARE(model->columnCount(model->index(0, 0)), 0);

        QVERIFY(model->removeRows(1, 1));
        QVERIFY(!model->data(stale).isValid());
        QVERIFY(!model->setData(stale, "c"));
        QVERIFY(!model->setData(second, 5));
        QCOMPARE(model->flags(stale), Qt::NoItemFlags);
        QCOMPARE(model->flags(model->index(0, 1)),
                 Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!model->headerData(2, Qt::Horizontal).isValid());
        QVERIFY(!model->headerData(0, Qt::Vertical).isValid());
    }
    // A column above 1 names nothing, also through an index of a wider model.
    QStandardItemModel wider(2, 3);
    QVERIFY(!enumeration.data(wider.index(0, 2)).isValid());
    QVERIFY(!enumeration.setData(wider.index(0, 2), "z"));
    QVERIFY(!bits.data(wider.index(0, 2)).isValid());
    QCOMPARE(enumeration.values(), (QMap<quint8, QString>{{0, "a"}}));
}

void DictionaryModelsTest::keyTextValuesRoundTrip()
{
    // Equal texts from a stored map are kept as they are.
    const QMap<quint8, QString> stored{{2, "same"}, {9, "same"}, {200, "other"}};
    Dictionary::DictionaryEnumEditModel model;
    model.setValues(stored);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.values(), stored);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setValues({});
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.values().isEmpty());
}

KALVIO_TEST(DictionaryModelsTest)

} // namespace DictionaryModelsTesting

#include "tst_DictionaryModelsTest.moc"
