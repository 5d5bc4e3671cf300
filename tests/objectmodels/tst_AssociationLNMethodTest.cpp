/*
 * Feeds a method access table model three items and checks how each access mode reads as text.
 * Modes 0 and 2 have wordings of their own, while 4 comes back as its number. The model keeps its
 * rows when the source vector is emptied, and a null pointer empties it.
 */
#include "AssociationLNModels.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

class AssociationLNMethodTest : public QObject
{
    Q_OBJECT
private slots:
    void methodRows()
    {
        QVector<DlmsAssociationLN::MethodAccessItem> items(3);
        items[0].methodId = 1;
        items[0].accessMode = 2;
        items[1].methodId = 2;
        items[1].accessMode = 4;
        items[2].methodId = 3;
        items[2].accessMode = 0;
        AssociationLNMethod model;
        model.setMethods(&items);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Authenticated access"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("4"));
        QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("No access"));
        // Column 0 holds the method id, here as a number.
        QCOMPARE(model.data(model.index(1, 0)).toInt(), 2);
        // The copy is the model's own.
        items.clear();
        QCOMPARE(model.rowCount(), 3);
        model.setMethods(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

};

KALVIO_TEST(AssociationLNMethodTest)
#include "tst_AssociationLNMethodTest.moc"
