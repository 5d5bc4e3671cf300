/*
 * Checks how one attribute access entry becomes a table row: the id as a number, then the access
 * mode and the selectors as text. Each data row fills one entry, hands the list to the model by
 * pointer and compares the three cells.
 */
#include "AssociationLNModels.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

class AssociationLNAttributeTest : public QObject
{
    Q_OBJECT
private slots:
    void attributeRows_data()
    {
        QTest::addColumn<int>("access");
        QTest::addColumn<QVector<quint8>>("selectors");
        QTest::addColumn<QString>("accessText");
        QTest::addColumn<QString>("selectorText");
        // Mode 3 is "Read and write"; selector 1 reads "range" and 2 "entry".
        QTest::newRow("read and write, range and entry") << 3 << QVector<quint8>{1, 2} << "Read and write" << "range, entry";
        QTest::newRow("order kept") << 1 << QVector<quint8>{2, 1} << "Read only" << "entry, range";
        // A selector without a name keeps its number and its place, so 3 is not dropped.
        QTest::newRow("unknown selector between") << 6 << QVector<quint8>{1, 3, 2} << "Authenticated read and write"
                                                  << "range, 3, entry";
        // Names exist for modes such as 0 and 6, but 7 falls back to its number.
        QTest::newRow("mode 7 has no name") << 7 << QVector<quint8>{} << "7" << "";
        QTest::newRow("no access") << 0 << QVector<quint8>{} << "No access" << "";
    }
    void attributeRows()
    {
        QFETCH(int, access);
        QFETCH(QVector<quint8>, selectors);
        QFETCH(QString, accessText);
        QFETCH(QString, selectorText);
        DlmsAssociationLN::AttributeAccessItem item;
        item.attributeId = 2;
        item.accessMode = quint8(access);
        item.accessSelectors = selectors;
        // A named list, because the model is given its address and the list has to outlive the
        // checks.
        const QVector<DlmsAssociationLN::AttributeAccessItem> items{item};
        AssociationLNAttribute model;
        model.setAttributes(&items);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.data(model.index(0, 0)).toInt(), 2);
        QCOMPARE(model.data(model.index(0, 1)).toString(), accessText);
        QCOMPARE(model.data(model.index(0, 2)).toString(), selectorText);
        // Null is permitted and empties the table.
        model.setAttributes(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

};

KALVIO_TEST(AssociationLNAttributeTest)
#include "tst_AssociationLNAttributeTest.moc"
