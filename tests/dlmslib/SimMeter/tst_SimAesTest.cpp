/*
 * Checks the AES-128 block encryption against the published examples, then its handling of
 * arguments that are not 16 bytes long. The vectors run through one data-driven test, which
 * repeats each with longer arguments.
 */
#include "SimAes.h"
#include "TestMain.h"

#include <QtTest>

class SimAesTest : public QObject
{
    Q_OBJECT
private slots:
    void fipsVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // FIPS-197 appendices B and C.1.
        QTest::newRow("appendix B")
            << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
            << QByteArray::fromHex("3243f6a8885a308d313198a2e0370734")
            << QByteArray::fromHex("3925841d02dc09fbdc118597196a0b32");
        QTest::newRow("appendix C.1")
            << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
            << QByteArray::fromHex("00112233445566778899aabbccddeeff")
            << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    }
    // The second comparison passes 20 bytes for both key and block, and the result must equal that
    // of the first 16 alone.
    void fipsVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        QCOMPARE(SimAes::encrypt(plain, key).toHex(), cipher.toHex());
        // Bytes after the 16th of either argument are not used.
        QCOMPARE(SimAes::encrypt(plain + "tail", key + "tail").toHex(), cipher.toHex());
    }

    // Shortens one argument at a time to 15 bytes, so each length check is tested by itself. The
    // result is empty, not a padded block.
    void shortInput()
    {
        QVERIFY(SimAes::encrypt(QByteArray(15, 'a'), QByteArray(16, 'k')).isEmpty());
        QVERIFY(SimAes::encrypt(QByteArray(16, 'a'), QByteArray(15, 'k')).isEmpty());
    }
};

KALVIO_TEST(SimAesTest)
#include "tst_SimAesTest.moc"
