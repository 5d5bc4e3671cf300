/*
 * Checks AES-128 on single blocks against known answers. Each row gives a 16-byte key, a plain
 * block and the cipher block expected from it; vectors() runs once per row, first into a separate
 * buffer and then in place, and compares as hex so that a mismatch prints readable bytes.
 */
#include "Aes128.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// The pointer refers to the array's own storage, so it holds only while that array lives
// unchanged.
const quint8* bytes(const QByteArray& data)
{
    return reinterpret_cast<const quint8*>(data.constData());
}

} // namespace

class Aes128Test : public QObject
{
    Q_OBJECT
private slots:
    void vectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // FIPS-197 appendices B and C.1.
        QTest::newRow("appendix B") << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
                                    << QByteArray::fromHex("3243f6a8885a308d313198a2e0370734")
                                    << QByteArray::fromHex("3925841d02dc09fbdc118597196a0b32");
        QTest::newRow("appendix C.1") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                                      << QByteArray::fromHex("00112233445566778899aabbccddeeff")
                                      << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
        // A text key as the high-level secret gives it.
        QTest::newRow("text key") << QByteArray("Sixteen byte key")
                                  << QByteArray::fromHex("00112233445566778899aabbccddeeff")
                                  << QByteArray::fromHex("ef8a4230facaad456535839d77edb1b7");
    }
    void vectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);

        QByteArray out(16, '\0');
        DLMS::aesEncrypt(bytes(plain), bytes(key), reinterpret_cast<quint8*>(out.data()));
        QCOMPARE(out.toHex(), cipher.toHex());
        // Decryption starts from the row's expected cipher, not from the block just computed, so
        // matching faults in both directions cannot cancel out.
        DLMS::aesDecrypt(bytes(cipher), bytes(key), reinterpret_cast<quint8*>(out.data()));
        QCOMPARE(out.toHex(), plain.toHex());

        // In place: the output may be the input.
        QByteArray block = plain;
        // The non-const data() detaches block from plain, which share one buffer after the copy;
        // without that the expected value would be overwritten as well.
        quint8* data = reinterpret_cast<quint8*>(block.data());
        DLMS::aesEncrypt(data, bytes(key), data);
        QCOMPARE(block.toHex(), cipher.toHex());
        DLMS::aesDecrypt(data, bytes(key), data);
        QCOMPARE(block.toHex(), plain.toHex());
    }
};

KALVIO_TEST(Aes128Test)
#include "tst_Aes128Test.moc"
