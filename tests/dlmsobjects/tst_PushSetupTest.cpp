/*
 * Feeds the push setup proxy with attribute values and checks what it keeps, what it refuses and
 * what it sends back. One group of tests uses a proxy with a null core and hands it values through
 * reply(); the other reads and writes through a simulated server held by a MeterConnection. In
 * both, SignalLog or the server's request log shows the outcome, while the getters show what was
 * kept. The connected tests depend on their order: the object goes onto the server, identify()
 * runs, the attribute is read, the request log is cleared, and then the write under test is made.
 */
#include "DlmsPushSetup.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace PushSetupTestData {

// The connected tests use push0 for version 0 and push1 for version 1. The tests without a
// connection use push1 with whichever version the row names.
const DLMS::Obis push0(QStringLiteral("0.0.25.9.0.255"));
const DLMS::Obis push1(QStringLiteral("0.1.25.9.0.255"));

// Describes an object of class 40 with the same 13 attributes for any version, so the version
// number alone makes the proxy choose another layout. Methods 1 and 2 are both granted.
Dictionary::Object pushDescription(const DLMS::Obis& name, int version)
{
    QMap<quint16, quint8> attributes;
    // Access 1 is read only, which suits the logical name in attribute 1; access 3 is read and
    // write and lets the tests write attributes 2 to 13.
    for (quint16 a = 1; a <= 13; ++a)
        attributes.insert(a, a == 1 ? 1 : 3);
    return describe(40, name, attributes, {{1, 1}, {2, 1}}, {}, version);
}

// The flag makes the elements a structure. The same vector without it is an array, which the proxy
// tells apart, so the choice matters in each row below.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
// Here the flag makes an enum of the byte; Variant(quint8) without it is an unsigned.
Variant en(quint8 v) { return Variant(v, true); }
// Turns dotted text into the octet string of a logical name. The verdict in ok is not passed on,
// so give it six numbers from 0 to 255.
Variant ln(const char* t)
{
    bool ok = false;
    return Variant(DlmsPushSetup::logicalNameBytes(QString::fromLatin1(t), &ok));
}

// Builds the six-field definition that versions 1 and 2 expect: class id, name, attribute, data
// index, restriction and columns. The first four are fixed, so a row shows the effect of the last
// two alone.
Variant definition1(const Variant& restriction, const Variant& columns)
{
    return st({Variant(quint16(7)), ln("1.0.99.1.0.255"), Variant(qint8(2)), Variant(quint16(0)), restriction, columns});
}

// A column has the same four fields as a version 0 definition. The name is taken as a Variant so
// that a row can put a value of the wrong type there.
Variant column(const Variant& name) { return st({Variant(quint16(3)), name, Variant(qint8(2)), Variant(quint16(0))}); }

} // namespace PushSetupTestData

using namespace PushSetupTestData;

// The push setup proxy: the layouts of each version, values kept byte for
// byte, and a read and write-back against the simulated meter.
class PushSetupTest : public QObject
{
    Q_OBJECT

private slots:
    // Definitions, restrictions and key info of every type: read, then
    // encoded back to the very same value.
    void encodingsRoundTrip_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        // An empty array is not the same as a null Variant: a definition without columns still has
        // to carry an array, and a null in this place is refused.
        const Variant noColumns{QVector<Variant>()};
        const Variant twoColumns{QVector<Variant>{column(ln("1.0.1.8.0.255")), column(ln("0.0.1.0.0.255"))}};
        QTest::newRow("version 0 definition")
            << 0 << 2 << Variant(QVector<Variant>{st({Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint16(0))})});
        QTest::newRow("empty list") << 1 << 2 << Variant(QVector<Variant>());
        QTest::newRow("restriction none") << 1 << 2 << Variant(QVector<Variant>{definition1(st({en(0), Variant()}), noColumns)});
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end. With 5 the value is 07 EA 00 FF 5C, so it also ends in the backslash that the text
        // form uses for its escapes. The second bound is an empty octet string.
        QTest::newRow("restriction by date, zero and 0xFF bytes")
            << 1 << 2
            << Variant(QVector<Variant>{definition1(
                   st({en(1), st({Variant(QByteArray("\x07\xea\x00\xff\\x", 5)), Variant(QByteArray())})}), twoColumns)});
        // 4000000000 is above 2147483647, the largest signed 32-bit number, so an entry number
        // held as a signed int would not come back the same.
        QTest::newRow("restriction by entry")
            << 1 << 2
            << Variant(QVector<Variant>{definition1(st({en(2), st({Variant(quint32(1)), Variant(quint32(4000000000u))})}),
                                                    twoColumns)});
        const Variant title(QByteArray::fromHex("4b4c5600ff123456"));
        // Wraps the key info in a list of one protection parameter, as the last of the five option
        // fields. The rows below therefore differ in nothing but the key info.
        const auto options = [&](const Variant& key) {
            return Variant(QVector<Variant>{st({en(1), st({Variant(QByteArray("\0", 1)), title, Variant(QByteArray()),
                                                           Variant(QByteArray("\xd0", 1)), key})})});
        };
        // The leading enum selects the form of what follows: 0 has a bare enum, 1 a structure of
        // an enum and octets, and 2 a structure of two octet strings.
        QTest::newRow("key info identified") << 1 << 10 << options(st({en(0), en(7)}));
        QTest::newRow("key info wrapped") << 1 << 10 << options(st({en(1), st({en(0), Variant(QByteArray("\0\xff\x80", 3))})}));
        QTest::newRow("key info agreed") << 1 << 10 << options(st({en(2), st({Variant(QByteArray("p")), title})}));
    }
    void encodingsRoundTrip()
    {
        QFETCH(int, version);
        QFETCH(int, attr);
        QFETCH(Variant, value);
        // No meter is needed: the core is null and reply() delivers the value as if it had been
        // read.
        DlmsPushSetup push{DlmsObject(pushDescription(push1, version), nullptr)};
        SignalLog log(&push);
        reply(&push, quint16(attr), value);
        QCOMPARE(log.outcomes(), QStringList{QStringLiteral("readSuccess(%1)").arg(attr)});
        Variant sent;
        // The object list is encoded by the proxy itself, because its layout depends on the
        // version; the protection parameters need no proxy and go through a static method.
        if (attr == 2)
            QVERIFY(push.encodePushObjectList(push.pushObjectList(), &sent));
        else
            QVERIFY(DlmsPushSetup::encodeProtectionParameters(push.pushProtectionParameters(), &sent));
        QCOMPARE(sent, value);
    }

    // A part that fails its test fails the whole attribute; nothing zeroed is kept.
    void partsThatFailRefuseTheAttribute_data()
    {
        // The warning column holds the message about the number of fields, and is empty for the
        // rows that give just the general array message.
        QTest::addColumn<int>("version");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        const Variant noColumns{QVector<Variant>()};
        QTest::newRow("4 fields under version 1")
            << 1 << Variant(QVector<Variant>{st({Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint16(0))})})
            << "We expect 6, but 4 provided.";
        // The first definition is valid and the second has a null added to its six fields. A proxy
        // that kept what it had parsed so far would show the first one.
        QTest::newRow("7 fields under version 2")
            << 2
            << Variant(QVector<Variant>{definition1(st({en(0), Variant()}), noColumns),
                                        Variant(definition1(st({en(0), Variant()}), noColumns).elements() << Variant(), true)})
            << "We expect 6, but 7 provided.";
        // The restriction types that are accepted are 0, 1 and 2; 3 is the first number past them.
        QTest::newRow("restriction type 3") << 1 << Variant(QVector<Variant>{definition1(st({en(3), Variant()}), noColumns)})
                                            << "";
        QTest::newRow("restriction date as visible-string")
            << 1 << Variant(QVector<Variant>{definition1(st({en(1), st({Variant(QStringLiteral("a")), Variant(QByteArray())})}), noColumns)})
            << "";
        QTest::newRow("columns not an array") << 1 << Variant(QVector<Variant>{definition1(st({en(0), Variant()}), Variant())}) << "";
        QTest::newRow("column name visible-string")
            << 1 << Variant(QVector<Variant>{definition1(st({en(0), Variant()}), Variant(QVector<Variant>{column(Variant(QStringLiteral("x")))}))})
            << "";
        QTest::newRow("name of 5 bytes")
            << 0 << Variant(QVector<Variant>{st({Variant(quint16(3)), Variant(QByteArray(5, '\1')), Variant(qint8(2)), Variant(quint16(0))})})
            << "";
        // 70000 does not fit in 16 bits. Cut to them it would be 4464, a believable but wrong
        // class id, so the definition has to be refused.
        QTest::newRow("class id 70000")
            << 0 << Variant(QVector<Variant>{st({Variant(qint32(70000)), ln("1.0.1.8.0.255"), Variant(qint8(2)), Variant(quint16(0))})})
            << "";
    }
    void partsThatFailRefuseTheAttribute()
    {
        QFETCH(int, version);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsPushSetup push{DlmsObject(pushDescription(push1, version), nullptr)};
        // A valid list is read first, in the layout of the row's version, so that there is
        // something a failed reply could destroy.
        const Variant good(QVector<Variant>{version == 0
                                                ? st({Variant(quint16(8)), ln("0.0.1.0.0.255"), Variant(qint8(2)), Variant(quint16(0))})
                                                : definition1(st({en(0), Variant()}), Variant(QVector<Variant>()))});
        reply(&push, 2, good);
        QCOMPARE(push.pushObjectList().size(), 1);
        // A copy, not a reference, so that the comparison at the end does not look at the list
        // after the second reply.
        const DlmsPushSetup::ObjectDefinition before = push.pushObjectList().first();
        // Created after the good reply, so the log holds nothing but what the bad one causes.
        SignalLog log(&push);
        // Expected messages must be registered before the reply that causes them, and Qt Test
        // fails the test if one does not come. The text is escaped because its full stop would
        // otherwise match any character.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // This message is expected in every row, whatever part failed, because the refusal is
        // reported for the attribute as a whole.
        QTest::ignoreMessage(QtWarningMsg, "\"expected type array\"");
        reply(&push, 2, value);
        QCOMPARE(log.entries, QStringList{"parseError(2)"});
        QCOMPARE(push.pushObjectList().size(), 1);
        QVERIFY(push.pushObjectList().first() == before);
    }

    void repetitionDelayByVersion()
    {
        // Under version 0 the delay is a single number. It is kept as the minimum, and structured
        // stays false to tell the two forms apart.
        DlmsPushSetup push0{DlmsObject(pushDescription(push1, 0), nullptr)};
        reply(&push0, 7, Variant(quint16(30)));
        QCOMPARE(push0.repetitionDelay().minimum, quint16(30));
        QVERIFY(!push0.repetitionDelay().structured);
        // The same number that version 0 accepts is an error under version 1, where a structure of
        // three is needed; its third field, 3600, is the maximum.
        DlmsPushSetup push{DlmsObject(pushDescription(push1, 1), nullptr)};
        SignalLog log(&push);
        QTest::ignoreMessage(QtWarningMsg, "\"expected struct or number type\"");
        reply(&push, 7, Variant(quint16(30)));
        QCOMPARE(log.entries, QStringList{"parseError(7)"});
        reply(&push, 7, st({Variant(quint16(60)), Variant(quint16(2)), Variant(quint16(3600))}));
        QVERIFY(push.repetitionDelay().structured);
        QCOMPARE(push.repetitionDelay().maximum, quint16(3600));
        // A port reference of other than 6 bytes is refused; attribute 1 is reported read.
        log.clear();
        QTest::ignoreMessage(QtWarningMsg, "\"expected octet string type\"");
        reply(&push, 8, Variant(QByteArray(5, '\1')));
        // The name sent is not the proxy's own 0.1.25.9.0.255, yet the attribute is reported as
        // read.
        reply(&push, 1, ln("0.0.25.9.0.255"));
        QCOMPARE(log.entries, QStringList({"parseError(8)", "readSuccess(1)"}));
        // The refused five bytes leave the text as it was before, which is empty.
        QCOMPARE(push.portReference(), QString());
    }

    void textsAreLossless_data()
    {
        // Bytes and the text shown for them, checked in both directions. The text has to name the
        // bytes without doubt, or a value read and written back could change.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("10.0.0.1:4059") << "10.0.0.1:4059";
        // Bytes that cannot be shown become a backslash, x and two hexadecimal digits: 61 00 FF
        // gives a\x00\xff.
        QTest::newRow("zero and 0xFF") << QByteArray("a\0\xff", 3) << "a\\x00\\xff";
        // These are four bytes, a backslash and then x41, not the letter A. The backslash is
        // doubled in the text, since a single one would be read back as the escape for A.
        QTest::newRow("backslash") << QByteArray("\\x41") << "\\\\x41";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void textsAreLossless()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DlmsPushSetup::octetsToText(bytes), text);
        bool ok = false;
        QCOMPARE(DlmsPushSetup::textToOctets(text, &ok), bytes);
        QVERIFY(ok);
        // Typed text outside ASCII stands for its UTF-8 bytes.
        QCOMPARE(DlmsPushSetup::textToOctets(QString::fromUtf8("\u0436"), &ok), QByteArray("\xd0\xb6"));
        // The ways an escape can be broken: one digit instead of two, an unknown letter, nothing
        // after the backslash, and a digit that is not hexadecimal. The flag is the sole sign of
        // failure looked at here.
        for (const char* broken : {"\\x4", "\\q", "a\\", "\\xg0"}) {
            DlmsPushSetup::textToOctets(QString::fromLatin1(broken), &ok);
            QVERIFY2(!ok, broken);
        }
    }

    // Read, written back unchanged, the same bytes sent; bad texts send nothing.
    void readAndWrittenBackUnchanged_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 0") << 0;
        QTest::newRow("version 1") << 1;
    }
    void readAndWrittenBackUnchanged()
    {
        QFETCH(int, version);
        MeterConnection c;
        QVERIFY(c.isValid());
        const DLMS::Obis& name = version == 0 ? push0 : push1;
        SimObjects::addPushSetup(c.server, name, quint8(version));
        QVERIFY(c.identify());
        DlmsPushSetup push{DlmsObject(pushDescription(name, version), c.core)};
        // Version 0 ends at attribute 7, the repetition delay; version 1 goes on to 13.
        const int last = version == 0 ? 7 : 13;
        // The server's values are saved before anything is written, because a write replaces them
        // and the comparison would then be of a value with itself.
        QMap<int, Variant> stored;
        for (int a = 2; a <= last; ++a)
            stored.insert(a, c.server.value(name, quint8(a)));
        QVERIFY(push.readPushObjectList(true));
        QVERIFY(push.readSendDestinationAndMethod(true));
        QVERIFY(push.readCommunicationWindow(true));
        QVERIFY(push.readRandomisationStartInterval(true));
        QVERIFY(push.readNumberOfRetries(true));
        // A call made with false is followed by a wait for isReady(), and the getters are not used
        // until then.
        QVERIFY(push.readRepetitionDelay(false));
        QVERIFY(waitFor([&] { return push.isReady(); }));
        QCOMPARE(push.pushObjectList().size(), version == 0 ? 2 : 3);
        // The count of writes below starts here, so the reads made so far must not be in the log.
        c.server.clearLog();
        QVERIFY(push.writePushObjectList(push.pushObjectList(), true));
        QVERIFY(push.writeSendDestinationAndMethod(push.sendDestinationAndMethod(), true));
        QVERIFY(push.writeCommunicationWindow(push.communicationWindow(), true));
        QVERIFY(push.writeRandomisationStartInterval(push.randomisationStartInterval(), true));
        QVERIFY(push.writeNumberOfRetries(push.numberOfRetries(), true));
        // Two overloads match the two forms of the delay: a plain number for version 0, and the
        // whole structure for version 1.
        if (version == 0)
            QVERIFY(push.writeRepetitionDelay(push.repetitionDelay().minimum, true));
        else
            QVERIFY(push.writeRepetitionDelay(push.repetitionDelay(), true));
        // Attributes 8 to 13 are read now, after the first writes, which puts reads into the same
        // log.
        if (version == 1) {
            QVERIFY(push.readPortReference(true));
            QVERIFY(push.readPushClientSap(true));
            QVERIFY(push.readPushProtectionParameters(true));
            QVERIFY(push.readPushOperationMethod(true));
            QVERIFY(push.readConfirmationParameters(true));
            QVERIFY(push.readLastConfirmationDateTime(true));
            QCOMPARE(push.portReference(), QStringLiteral("0.0.25.9.0.255"));
            QCOMPARE(push.pushProtectionParameters().size(), 3);
            QVERIFY(push.writePortReference(push.portReference(), true));
            QVERIFY(push.writePushClientSap(qint8(push.pushClientSap()), true));
            QVERIFY(push.writePushProtectionParameters(push.pushProtectionParameters(), true));
            QVERIFY(push.writePushOperationMethod(push.pushOperationMethod(), true));
            QVERIFY(push.writeConfirmationParameters(push.confirmationParameters(), true));
            QVERIFY(push.writeLastConfirmationDateTime(push.lastConfirmationDateTime(), true));
        }
        int sets = 0;
        for (const SimDlmsServer::Request& r : c.server.requests()) {
            // Skips the reads that version 1 adds between its writes.
            if (r.service != SimDlmsServer::Service::Set)
                continue;
            ++sets;
            QVERIFY2(r.parameter == stored.value(r.index), qPrintable(QString::number(r.index)));
        }
        // Attribute 1 is not written, so version 0 makes 6 writes and version 1 makes 12. Without
        // the count, a write that returned true but sent nothing would go unnoticed.
        QCOMPARE(sets, last - 1);

        // A logical name that is not six numbers, or a broken escape, sends nothing.
        c.server.clearLog();
        QVERIFY(!push.writePortReference(QStringLiteral("1.0.99.1.0"), true));
        // Six numbers this time, but 256 does not fit in a byte.
        QVERIFY(!push.writePortReference(QStringLiteral("1.0.99.1.0.256"), false));
        DlmsPushSetup::SendDestinationAndMethod destination = push.sendDestinationAndMethod();
        // An escape with one digit, added to a destination that is otherwise valid, must stop the
        // whole structure.
        destination.destination += QStringLiteral("\\x9");
        QVERIFY(!push.writeSendDestinationAndMethod(destination, false));
        QList<DlmsPushSetup::ObjectDefinition> list = push.pushObjectList();
        list.first().logicalName = QStringLiteral("a.b.c.d.e.f");
        QVERIFY(!push.writePushObjectList(list, true));
        QVERIFY(c.server.requests().isEmpty());

        // The two methods follow in the same log, which is still empty. They arrive as index 1 and
        // 2, and reset carries a null parameter.
        QVERIFY(push.push(true));
        QVERIFY(push.reset(false));
        QVERIFY(waitFor([&] { return push.isReady(); }));
        QCOMPARE(c.server.requests().size(), 2);
        QCOMPARE(c.server.requests().at(0).index, quint8(1));
        QCOMPARE(c.server.requests().at(1).index, quint8(2));
        QVERIFY(c.server.requests().at(1).parameter.isNull());
    }

    // A number goes back in the type the meter sent in its place, or not at
    // all: one that type cannot hold is never cut.
    void numbersGoInTheTypeRead_data()
    {
        // The held value sets the type the meter uses, entry is the number to write, and sent is
        // the value that must then be on the server.
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("held");
        QTest::addColumn<int>("entry");
        QTest::addColumn<Variant>("sent"); // null: nothing sent
        QTest::newRow("start interval as unsigned, within")
            << 0 << 5 << Variant(quint8(200)) << 255 << Variant(quint8(255));
        // Cut to 8 bits, 65535 would be 255, the very value the row above sends, so the refusal is
        // what tells the two apart.
        QTest::newRow("start interval as unsigned, beyond") << 0 << 5 << Variant(quint8(200)) << 65535 << Variant();
        // The reverse case: a number of 8 bits has to be widened, because the meter gave a 16-bit
        // type.
        QTest::newRow("retries as long-unsigned") << 0 << 6 << Variant(quint16(3)) << 255 << Variant(quint16(255));
        QTest::newRow("single delay as unsigned, beyond") << 0 << 7 << Variant(quint8(60)) << 256 << Variant();
        // The three fields have different types on purpose. Each must go back in its own, so the
        // 60 stays 16 bits wide while the maximum is limited to 255.
        const Variant delay = st({Variant(quint16(60)), Variant(quint8(2)), Variant(quint8(200))});
        QTest::newRow("delay maximum as unsigned, within")
            << 1 << 7 << delay << 255 << st({Variant(quint16(60)), Variant(quint8(2)), Variant(quint8(255))});
        // 256 cut to 8 bits would be 0, and a maximum of 0 would reach the meter without any sign
        // of the loss.
        QTest::newRow("delay maximum as unsigned, beyond") << 1 << 7 << delay << 256 << Variant();
        QTest::newRow("client SAP as long, negative") << 1 << 9 << Variant(qint16(1)) << -2 << Variant(qint16(-2));
    }
    void numbersGoInTheTypeRead()
    {
        QFETCH(int, version);
        QFETCH(int, attr);
        QFETCH(Variant, held);
        QFETCH(int, entry);
        QFETCH(Variant, sent);
        MeterConnection c;
        QVERIFY(c.isValid());
        const DLMS::Obis& name = version == 0 ? push0 : push1;
        SimObjects::addPushSetup(c.server, name, quint8(version));
        // Replaces the value that addPushSetup() gave the attribute, and must come before the read
        // from which the proxy learns the type.
        c.server.setValue(name, quint8(attr), held);
        QVERIFY(c.identify());
        DlmsPushSetup push{DlmsObject(pushDescription(name, version), c.core)};
        bool written = false;
        // Each branch reads first, then clears the log, then writes. Without the read the proxy
        // would have no type to go by, and without the clearing the read would count as something
        // sent.
        switch (attr) {
        case 5:
            QVERIFY(push.readRandomisationStartInterval(true));
            c.server.clearLog();
            written = push.writeRandomisationStartInterval(quint16(entry), true);
            break;
        case 6:
            QVERIFY(push.readNumberOfRetries(true));
            c.server.clearLog();
            written = push.writeNumberOfRetries(quint8(entry), true);
            break;
        case 7: {
            QVERIFY(push.readRepetitionDelay(true));
            c.server.clearLog();
            // Starts from the delay just read, so that the maximum is the one field that changes.
            DlmsPushSetup::RepetitionDelay value = push.repetitionDelay();
            value.maximum = quint16(entry);
            written = version == 0 ? push.writeRepetitionDelay(quint16(entry), true)
                                   : push.writeRepetitionDelay(value, true);
            break;
        }
        // Attribute 9 is the one left for this branch.
        default:
            QVERIFY(push.readPushClientSap(true));
            c.server.clearLog();
            written = push.writePushClientSap(qint8(entry), true);
        }
        QCOMPARE(written, !sent.isNull());
        // After a refusal the server must still have the value it held, and the log must be empty,
        // which shows that no request was made at all.
        QCOMPARE(c.server.value(name, quint8(attr)), sent.isNull() ? held : sent);
        if (sent.isNull())
            QVERIFY(c.server.requests().isEmpty());
    }
};

// The .moc file has to be included below, because the class with Q_OBJECT is declared in this
// source file and not in a header.
KALVIO_TEST(PushSetupTest)
#include "tst_PushSetupTest.moc"
