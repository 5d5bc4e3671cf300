/*
 * Drives DLMS proxy objects with hand-built replies and compares the stored values, emitted
 * signals and access answers. Most tests take the same path: describe() builds a description with
 * access modes, a DlmsObject wraps it, the proxy is made from that, and reply() hands it a value
 * for one attribute. Getters and a SignalLog then show the result. A log has to exist before the
 * reply it should record, and an expected warning has to be announced before the call that raises
 * it.
 */
#include "DlmsAssociationLN.h"
#include "DlmsClock.h"
#include "DlmsData.h"
#include "DlmsDisconnectControl.h"
#include "DlmsProfileGeneric.h"
#include "DlmsRegister.h"
#include "ProxyTestSupport.h"
#include "TestMain.h"

#include <QtTest>

using namespace ProxyTest;
using DLMS::Variant;

namespace {

// Shared by the described objects; no check reads it back, so tests that care about a logical name
// spell out their own.
const DLMS::Obis name(QStringLiteral("0.0.1.2.3.255"));


// Builds one object list entry: class id, version, logical name, then the access rights as a
// structure of two arrays. Attributes 2 and 3 take the selectors passed in, and a null Variant
// stands for having none. The second array grants method 1 mode 1.
Variant element(const Variant& selectors2, const Variant& selectors3)
{
    return s({Variant(quint16(7)), Variant(quint8(1)), Variant(DLMS::Obis(QStringLiteral("1.0.99.1.0.255"))),
              s({a({s({Variant(qint8(2)), e(1), selectors2}), s({Variant(qint8(3)), e(1), selectors3})}),
                 a({s({Variant(qint8(1)), e(1)})})})});
}

} // namespace

// What is particular to each proxy class, without a meter.
class ProxyClassesTest : public QObject
{
    Q_OBJECT
private slots:
    void registerCopiesCarryValueScalerAndUnit()
    {
        // Scaler and unit start out in the description, while the value arrives by reply, so the
        // copy has to carry both kinds of state.
        Dictionary::Object description = describe(3, name, {{2, 1}, {3, 1}});
        description.scalar = -2;
        description.unit = 30;
        DlmsRegister source{DlmsObject(description, nullptr)};
        reply(&source, 2, Variant(quint32(42)));
        const DlmsRegister copy(source);
        QCOMPARE(copy.value(), Variant(quint32(42)));
        QCOMPARE(copy.scaler(), -2);
        QCOMPARE(copy.unit(), 30);
        // The target has no described attributes and received no reply, so the 42 and the unit 30
        // can come only from the assignment.
        DlmsRegister assigned{DlmsObject(describe(3, name, {}), nullptr)};
        assigned = source;
        QCOMPARE(assigned.value(), Variant(quint32(42)));
        QCOMPARE(assigned.unit(), 30);
        // A scaler-unit reply changes the proxy's own description only.
        SignalLog log(&source);
        reply(&source, 3, s({Variant(qint8(-3)), e(27)}));
        // Updates are logged by bare name and outcomes with the attribute number in parentheses;
        // the update has to come first.
        QCOMPARE(log.entries, QStringList({"updateScalarAndUnit", "readSuccess(3)"}));
        QCOMPARE(source.scaler(), -3);
        QCOMPARE(copy.scaler(), -2);
    }

    // Each row breaks one rule: the element count, the first type, the second type. The inner
    // quotes are part of the expected text, as QDebug prints a streamed QString with them.
    void scalerUnitWarnings_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("structure of 3") << s({Variant(qint8(1)), e(30), e(1)}) << "\"structure of 2 elements expected\"";
        QTest::newRow("scaler as enum") << s({e(1), e(30)}) << "\"attribute 0 is of the wrong type\"";
        QTest::newRow("unit as unsigned") << s({Variant(qint8(1)), Variant(quint8(30))})
                                          << "\"attribute 1 is of the wrong type\"";
    }
    void scalerUnitWarnings()
    {
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        // QtTest fails a test whose announced message does not arrive, so this asserts the warning
        // as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(!DlmsRegister::isScalerUnitStruct(value));
    }

    // Synchronous forms make the queued form's access test: nothing is sent.
    void synchronousWriteOfAReadOnlyValueIsRefused()
    {
        DlmsData data{DlmsObject(describe(1, name, {{2, 1}}), nullptr)};
        SignalLog log(&data);
        // Access mode 1 on attribute 2 allows reading only. Both values of the second argument
        // have to be refused, and the empty log shows that a refusal emits nothing.
        QVERIFY(!data.writeValue(Variant(quint8(1)), true));
        QVERIFY(!data.writeValue(Variant(quint8(1)), false));
        QCOMPARE(log.entries, QStringList());
    }

    void clockWarnsInItsOwnWords()
    {
        DlmsClock clock{DlmsObject(describe(8, name, {{2, 1}}), nullptr)};
        SignalLog log(&clock);
        QTest::ignoreMessage(QtWarningMsg, "\"expected dateTime type\"");
        // Eleven octets, one short of a COSEM date-time.
        reply(&clock, 2, Variant(QByteArray(11, '\1')));
        QCOMPARE(log.entries, QStringList{"parseError(2)"});
        // Attributes the class does not parse are still reported read.
        reply(&clock, 1, Variant(QByteArray(6, '\0')));
        // The earlier parseError(2) is still in the log, so only the last entry is compared.
        QCOMPARE(log.entries.last(), QStringLiteral("readSuccess(1)"));
    }

    // Leaving attribute 8 out moves both expected numbers down by one, from 7 and 8 to 6 and 7, so
    // the proxy has to derive them from its description.
    void profileEntriesAttributes_data()
    {
        QTest::addColumn<bool>("withAttribute8");
        QTest::addColumn<int>("entriesInUse");
        QTest::addColumn<int>("profileEntries");
        QTest::newRow("attributes 2 to 8") << true << 7 << 8;
        QTest::newRow("attributes 2 to 7") << false << 6 << 7;
    }
    void profileEntriesAttributes()
    {
        QFETCH(bool, withAttribute8);
        QFETCH(int, entriesInUse);
        QFETCH(int, profileEntries);
        QMap<quint16, quint8> attributes{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}};
        if (withAttribute8)
            attributes.insert(8, 1);
        Dictionary::Object description = describe(7, name, attributes);
        description.captureObjects = {{8, DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), 2}};
        DlmsProfileGeneric profile{DlmsObject(description, nullptr)};
        QCOMPARE(profile.entriesInUseAttribute(), entriesInUse);
        QCOMPARE(profile.profileEntriesAttribute(), profileEntries);
        QCOMPARE(profile.captureObjects(), description.captureObjects);
        const DlmsProfileGeneric copy(profile);
        QCOMPARE(copy.entriesInUseAttribute(), entriesInUse);
        SignalLog log(&profile);
        // Sent to the derived number: 7 in the first row, 6 in the second. A fixed number would
        // store the count wrongly in one of them.
        reply(&profile, quint16(entriesInUse), Variant(quint32(12)));
        QCOMPARE(profile.entriesInUse(), quint32(12));
        QCOMPARE(log.updates(), QStringList{"updateEntriesInUse"});
    }

    void captureObjectKeepsItsDataIndex()
    {
        DLMS::CaptureObject captureObject;
        bool ok = false;
        QVERIFY(DlmsProfileGeneric::parseCaptureObject(
            s({Variant(quint16(8)), Variant(DLMS::Obis(QStringLiteral("0.0.1.0.0.255"))), Variant(qint8(2)),
               Variant(quint16(5))}),
            captureObject, &ok));
        QVERIFY(ok);
        QCOMPARE(captureObject.classId, quint16(8));
        QCOMPARE(captureObject.logicalName, DLMS::Obis(QStringLiteral("0.0.1.0.0.255")));
        // One integer holds both parts, the attribute in the low byte and the data index above it:
        // 2 and 5 give 5 * 256 + 2 = 1282.
        QCOMPARE(captureObject.attributeIndex & 0xFF, 2);
        QCOMPARE(captureObject.attributeIndex >> 8, 5);

        // All or nothing: a bad second element leaves the list as it was.
        QVector<DLMS::CaptureObject> list{captureObject};
        // The second logical name has five octets instead of six, while the first element is sound
        // and would show up in the list if it were appended early.
        QTest::ignoreMessage(QtWarningMsg, "\"attribute 1 is of the wrong type\"");
        QVERIFY(!DlmsProfileGeneric::parseCaptureObjects(
            a({s({Variant(quint16(3)), Variant(DLMS::Obis(QStringLiteral("1.0.1.8.0.255"))), Variant(qint8(2)),
                  Variant(quint16(0))}),
               s({Variant(quint16(3)), Variant(QByteArray(5, '\1')), Variant(qint8(2)), Variant(quint16(0))})}),
            list, &ok));
        // The earlier successful call left ok true, so false here shows that the failing call
        // writes it.
        QVERIFY(!ok);
        QCOMPARE(list, QVector<DLMS::CaptureObject>{captureObject});
    }

    void objectListSelectorsAndReplacement()
    {
        DlmsAssociationLN association{DlmsObject(describe(15, name, {{2, 1}}), nullptr)};
        SignalLog log(&association);
        reply(&association, 2, a({element(a({Variant(qint8(1)), Variant(qint8(2))}), Variant())}));
        reply(&association, 2, a({element(a({Variant(qint8(1)), Variant(qint8(2))}), Variant()),
                                  element(Variant(), Variant())}));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(2)", "readSuccess(2)"}));
        // Two rather than three: the second reply replaces the single entry of the first instead
        // of adding to it.
        QCOMPARE(association.objectList().size(), 2);
        const DlmsAssociationLN::ObjectListElement& first = association.objectList().first();
        QCOMPARE(first.classId, quint16(7));
        QCOMPARE(first.attributeAccessItems.at(0).accessSelectors, QVector<quint8>({1, 2}));
        // A null selector field is accepted and read as an empty list.
        QVERIFY(first.attributeAccessItems.at(1).accessSelectors.isEmpty());
        QCOMPARE(first.methodAccessItems.at(0).accessMode, quint8(1));
        // An empty list is a list.
        reply(&association, 2, a({}));
        QVERIFY(association.objectList().isEmpty());
        // One update for each reply, the empty array included.
        QCOMPARE(log.updates().size(), 3);
    }

    void nameFormsAreKeptApart()
    {
        DlmsAssociationLN association{DlmsObject(describe(15, name, {{4, 1}}), nullptr)};
        SignalLog log(&association);
        // Attribute 4 may arrive as a structure or as an encoded octet string, and each form has
        // its own member and signal. In the string, 85 74 is 5 * 128 + 116 = 756, the same country
        // as in the structure.
        reply(&association, 4, s({Variant(quint8(2)), Variant(quint8(16)), Variant(quint16(756)), Variant(quint8(5)),
                                  Variant(quint8(8)), Variant(quint8(1)), Variant(quint8(3))}));
        reply(&association, 4, Variant(QByteArray::fromHex("60857405080101")));
        QCOMPARE(log.updates(), QStringList({"updateApplicationContextNameStruct", "updateApplicationContextName"}));
        QCOMPARE(association.applicationContextNameStruct().countryName, quint16(756));
        // The string ends in 1 and the structure in 3, so a 3 after both replies shows that the
        // string did not overwrite the structure.
        QCOMPARE(association.applicationContextNameStruct().id, quint8(3));
        QCOMPARE(association.applicationContextName(), QByteArray::fromHex("60857405080101"));
    }

    void currentAssociationAccess()
    {
        const DlmsAssociationLN association{
            DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), nullptr)};
        QCOMPARE(association.object()->logicalName(), DLMS::Obis(QStringLiteral("0.0.40.0.0.255")));
        // The built-in description makes attributes 1 to 8 read-only and leaves 9 out of reach.
        for (quint16 attr = 1; attr <= 8; ++attr) {
            QVERIFY(association.isReadable(attr));
            QVERIFY(!association.isWritable(attr));
        }
        QVERIFY(!association.isReadable(9));
        for (quint16 method = 1; method <= 4; ++method)
            QVERIFY(association.isExecutable(method));
        // Method 2, which changes the secret, has access mode 0, so the call has to be refused
        // even though there is an attribute 7.
        DlmsAssociationLN locked{DlmsObject(describe(15, name, {{7, 1}}, {{2, 0}}), nullptr)};
        QVERIFY(!locked.changeSecret(QByteArray("x")));
    }

    void disconnectControlModesAndCopies()
    {
        DlmsDisconnectControl relay{DlmsObject(describe(70, name, {{2, 1}, {3, 1}, {4, 3}}, {{1, 0}}), nullptr)};
        // 133 is above 127, so the mode has to be kept unsigned.
        reply(&relay, 4, e(133));
        reply(&relay, 2, Variant(true));
        QCOMPARE(relay.controlMode(), quint8(133));
        // Method 1 is described with access mode 0, hence the refusal.
        QVERIFY(!relay.remoteDisconnect());
        const DlmsDisconnectControl copy(relay);
        QCOMPARE(copy.controlMode(), quint8(133));
        QVERIFY(copy.stateRelay());
        QVERIFY(copy.isReady());
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
KALVIO_TEST(ProxyClassesTest)
#include "tst_ProxyClassesTest.moc"
