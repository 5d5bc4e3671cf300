#include "DlmsAccessRights.h"
#include "TestMain.h"

#include <QtTest>

// The display names of the access rights, by mode.
class AccessRightNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void tables()
    {
        using namespace DlmsAccessRights;
        QCOMPARE(attributeAccessNames.size(), 7);
        QCOMPARE(QString(attributeAccessNames.value(0)), QStringLiteral("No access"));
        QCOMPARE(QString(attributeAccessNames.value(6)), QStringLiteral("Authenticated read and write"));
        QCOMPARE(methodAccessNames.size(), 4);
        QCOMPARE(QString(methodAccessNames.value(1)), QStringLiteral("Have access"));
        QCOMPARE(QString(methodAccessNames.value(3)), QStringLiteral("Secret access"));
        // A mode without a name has none; the users decide what to show.
        QVERIFY(!attributeAccessNames.contains(7));
        QCOMPARE(attributeAccessName(7, "AssociationLNAttribute"), QString());
        QCOMPARE(methodAccessName(4, "AssociationLNMethod"), QString());
        QCOMPARE(attributeAccessName(2, "Dictionary"), QStringLiteral("Write only"));
    }
};

KALVIO_TEST(AccessRightNamesTest)
#include "tst_AccessRightNamesTest.moc"
