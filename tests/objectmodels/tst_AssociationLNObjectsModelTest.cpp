/*
 * Drives the tree model of an association's object list with encoded replies, then compares
 * headers and access texts of the three association models in English and Russian. A list of
 * elements is encoded by a helper into nested variants and handed to the proxy as attribute 2; the
 * proxy's decoded list makes the model reset. The tree has two levels, classes on top and their
 * objects below, and it stays readable after the proxy is destroyed.
 */
#include "AssociationLNModels.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

DlmsAssociationLN::ObjectListElement listElement(quint16 classId, const QString& name, quint8 version = 0)
{
    // Access items are left as the type's defaults; the tests that use this helper look at class,
    // name and version.
    DlmsAssociationLN::ObjectListElement element;
    element.classId = classId;
    element.logicalName = DLMS::Obis(name);
    element.version = version;
    return element;
}

// Builds the list from the inside out: selectors, attribute rights, then one structure per object
// holding class id, version, logical name and a pair of attribute and method rights. A second
// argument of true turns a list of variants into a structure; without it the list is an array.
DLMS::Variant encodedList(const QList<DlmsAssociationLN::ObjectListElement>& list)
{
    QVector<DLMS::Variant> elements;
    for (const auto& e : list) {
        QVector<DLMS::Variant> attributes;
        for (const auto& a : e.attributeAccessItems) {
            QVector<DLMS::Variant> selectors;
            for (quint8 s : a.accessSelectors)
                selectors << DLMS::Variant(qint8(s));
            // An attribute with no selectors carries an empty variant in that place instead of an
            // empty array.
            attributes << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(a.attributeId)),
                                                               DLMS::Variant(a.accessMode, true),
                                                               selectors.isEmpty() ? DLMS::Variant()
                                                                                   : DLMS::Variant(selectors)},
                                        true);
        }
        // Method rights go out as an empty array, so the pair still has both of its members.
        QVector<DLMS::Variant> methods;
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(e.classId), DLMS::Variant(e.version),
                                                         DLMS::Variant(e.logicalName),
                                                         DLMS::Variant(QVector<DLMS::Variant>{
                                                                           DLMS::Variant(attributes),
                                                                           DLMS::Variant(methods)},
                                                                       true)},
                                  true);
    }
    return DLMS::Variant(elements);
}

} // namespace

class AssociationLNObjectsModelTest : public QObject
{
    Q_OBJECT
private slots:
    void treeGroupsByClassInListOrder()
    {
        DlmsAssociationLN proxy{DlmsObject()};
        AssociationLNObjectsModel model(&proxy);
        QCOMPARE(model.rowCount(), 0);
        // Created before the reply, so that it counts the reset the reply causes.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Five elements of three classes: 3, 1, 3, 3 and 9999. Class 3 comes first in the list,
        // yet class 1 takes row 0 of the tree; within a class the list's order is kept.
        ModelTest::reply(&proxy, 2,
                         encodedList({listElement(3, "1.0.1.8.0.255"), listElement(1, "0.0.96.1.0.255", 2),
                                      listElement(3, "1.0.2.8.0.255"), listElement(3, "1.0.1.8.0.255"),
                                      listElement(9999, "0.0.99.99.0.255")}));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Data"));
        // A class row has a name but no version, so its second column is empty.
        QVERIFY(!model.data(model.index(0, 1)).isValid());
        // A class number without a known name is shown as the number itself.
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Class 9999"));

        const QModelIndex data = model.index(0, 0);
        QCOMPARE(model.rowCount(data), 1);
        const QModelIndex serial = model.index(0, 0, data);
        QCOMPARE(model.data(serial).toString(), QStringLiteral("0.0.96.1.0.255"));
        QCOMPARE(model.data(model.index(0, 1, data)).toInt(), 2);
        QCOMPARE(model.parent(serial), data);
        QCOMPARE(model.rowCount(serial), 0);

        // Row 1 is class 3, which has three of the five elements.
        const QModelIndex registers = model.index(1, 0);
        QStringList names;
        for (int r = 0; r < model.rowCount(registers); ++r)
            names << model.data(model.index(r, 0, registers)).toString();
        // Listed twice, shown twice, in the meter's order.
        QCOMPARE(names, QStringList({"1.0.1.8.0.255", "1.0.2.8.0.255", "1.0.1.8.0.255"}));
        QCOMPARE(model.element(model.index(1, 0, registers))->logicalName, DLMS::Obis(QStringLiteral("1.0.2.8.0.255")));
        // Class rows and the invalid root index stand for no single object, so the lookup gives
        // null for both.
        QVERIFY(!model.element(registers));
        QVERIFY(!model.element(QModelIndex()));
        // Three classes give rows 0 to 2, and class 3 has children 0 to 2; anything past them
        // yields an invalid index.
        QVERIFY(!model.index(5, 0).isValid());
        QVERIFY(!model.index(3, 0, registers).isValid());
        QVERIFY(!model.data(serial, Qt::EditRole).isValid());
    }

    void treeKeepsItsLastContentWhenTheProxyIsGone()
    {
        // Held by pointer so that the proxy can be destroyed while the model lives on.
        auto proxy = std::make_unique<DlmsAssociationLN>(DlmsObject());
        AssociationLNObjectsModel model(proxy.get());
        ModelTest::reply(proxy.get(), 2, encodedList({listElement(8, "0.0.1.0.0.255")}));
        proxy.reset();
        QCOMPARE(model.rowCount(), 1);
        // The inner index is the class row and the outer one its first object, so this reads
        // through both levels after the proxy has gone.
        QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("0.0.1.0.0.255"));
        AssociationLNObjectsModel without(nullptr);
        QCOMPARE(without.rowCount(), 0);
    }

    void headersInBothLanguages()
    {
        DlmsAssociationLN proxy{DlmsObject()};
        AssociationLNObjectsModel objects(&proxy);
        AssociationLNAttribute attributes;
        AssociationLNMethod methods;
        // Joins the column titles with bars. If a header turns up where none belongs (past the
        // last column, on the vertical side or for the edit role), a phrase naming the broken rule
        // is appended, so a single comparison covers these cases and its failure text tells which
        // one it was.
        const auto headers = [](const QAbstractItemModel& m) {
            QStringList texts;
            for (int s = 0; s < m.columnCount(); ++s)
                texts << m.headerData(s, Qt::Horizontal).toString();
            if (m.headerData(m.columnCount(), Qt::Horizontal).isValid())
                texts << "no header past the columns";
            if (m.headerData(0, Qt::Vertical).isValid())
                texts << "no vertical header";
            if (m.headerData(0, Qt::Horizontal, Qt::EditRole).isValid())
                texts << "display role only";
            return texts.join('|');
        };
        QCOMPARE(headers(objects), QStringLiteral("Name|Version"));
        QCOMPARE(headers(attributes), QStringLiteral("Number|Access right|Selective access types"));
        QCOMPARE(headers(methods), QStringLiteral("Number|Access right"));

        // The models were built before the translation is loaded and are not rebuilt, so the
        // comparisons below also show that titles are looked up when asked for.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QCOMPARE(headers(objects), QString::fromUtf8("Название|Версия"));
        QCOMPARE(headers(attributes), QString::fromUtf8("Номер|Уровень доступа|Селективный уровень доступа"));
        QCOMPARE(headers(methods), QString::fromUtf8("Номер|Уровень доступа"));

        // Access mode 0 reads differently for attributes and methods.
        DlmsAssociationLN::AttributeAccessItem a;
        a.accessSelectors = {1, 2};
        const QVector<DlmsAssociationLN::AttributeAccessItem> as{a};
        attributes.setAttributes(&as);
        QCOMPARE(attributes.data(attributes.index(0, 1)).toString(), QString::fromUtf8("Нет доступа"));
        QCOMPARE(attributes.data(attributes.index(0, 2)).toString(), QString::fromUtf8("диапазон, запись"));
        // One default item, whose access mode is 0.
        const QVector<DlmsAssociationLN::MethodAccessItem> ms(1);
        methods.setMethods(&ms);
        QCOMPARE(methods.data(methods.index(0, 1)).toString(), QString::fromUtf8("Недоступно"));
    }
};

KALVIO_TEST(AssociationLNObjectsModelTest)
#include "tst_AssociationLNObjectsModelTest.moc"
