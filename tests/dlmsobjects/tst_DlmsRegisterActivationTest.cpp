#include "DlmsRegisterActivation.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace RegisterActivationTestData {

using Activation = DlmsRegisterActivation;

const DLMS::Obis activationName(QStringLiteral("0.0.14.0.1.255"));

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }

Dictionary::Object description()
{
    return describe(6, activationName, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{1, 1}, {2, 1}, {3, 1}});
}

Activation::Mask mask(const QByteArray& name, const QVector<quint32>& positions)
{
    Activation::Mask m;
    m.maskName = name;
    m.indexList = positions;
    return m;
}

QString snapshot(const Activation& a)
{
    QString out;
    for (const Activation::ObjectDefinition& d : a.registerAssignment())
        out += QStringLiteral("%1/%2 ").arg(d.classId).arg(d.logicalName.toString());
    for (const Activation::Mask& m : a.maskList()) {
        out += QString::fromLatin1(m.maskName.toHex()) + QLatin1Char(':');
        for (quint32 i : m.indexList)
            out += QString::number(i) + QLatin1Char(',');
    }
    return out + QLatin1Char('|') + QString::fromLatin1(a.activeMask().toHex());
}


// The register activation proxy: the method parameters, the replies it
// refuses whole, and registers and masks added and deleted on the meter.
class DlmsRegisterActivationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    void methodParameters_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<Variant>("parameter");
        QTest::newRow("add register") << 1 << st({Variant(quint16(3)), hex("0100010801FF")});
        QTest::newRow("add mask") << 2 << st({hex("5431"), ar({Variant(quint8(1)), Variant(quint8(3))})});
        QTest::newRow("delete mask") << 3 << hex("5431");
    }
    void methodParameters()
    {
        QFETCH(int, method);
        QFETCH(Variant, parameter);
        MeterConnection c;
        SimObjects::addRegisterActivation(c.server, activationName);
        QVERIFY(c.isValid() && c.identify());
        Activation activation{DlmsObject(description(), c.core)};
        c.server.clearLog();
        switch (method) {
        case 1: {
            Activation::ObjectDefinition definition;
            definition.classId = 3;
            definition.logicalName = DLMS::Obis(QStringLiteral("1.0.1.8.1.255"));
            QVERIFY(activation.addRegister(definition));
            break;
        }
        case 2:
            QVERIFY(activation.addMask(mask("T1", {1, 3})));
            break;
        default:
            QVERIFY(activation.deleteMask("T1"));
        }
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        const QList<SimDlmsServer::Request> requests = c.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).index, quint8(method));
        QCOMPARE(requests.at(0).parameter, parameter);
    }

    void maskPositionOutsideOneByteRefused_data()
    {
        QTest::addColumn<quint32>("position");
        QTest::newRow("0") << 0u;
        QTest::newRow("256") << 256u;
        QTest::newRow("70000") << 70000u;
    }
    void maskPositionOutsideOneByteRefused()
    {
        QFETCH(quint32, position);
        MeterConnection c;
        SimObjects::addRegisterActivation(c.server, activationName);
        QVERIFY(c.isValid() && c.identify());
        Activation activation{DlmsObject(description(), c.core)};
        c.server.clearLog();
        QVERIFY(!activation.addMask(mask("T9", {1, position})));
        QTest::qWait(50);
        QCOMPARE(c.server.count(SimDlmsServer::Service::Action), 0);
        QVERIFY(activation.isReady());
    }

    void acceptedReplies()
    {
        Activation activation{DlmsObject(description(), nullptr)};
        SignalLog log(&activation);
        reply(&activation, 3, ar({st({hex("54003100"), ar({Variant(quint16(1)), Variant(quint32(2))})})}));
        QCOMPARE(activation.maskList(), QVector<Activation::Mask>({mask(QByteArray("T\0" "1\0", 4), {1, 2})}));
        reply(&activation, 1, ln("0.0.14.0.1.255"));
        QCOMPARE(log.entries, QStringList({"updateMaskList", "readSuccess(3)", "readSuccess(1)"}));
    }

    // Refused whole: no entry before the bad one is kept.
    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        const Variant goodRegister = st({Variant(quint16(3)), ln("1.0.1.8.1.255")});
        const Variant goodMask = st({hex("5431"), ar({Variant(quint8(1))})});
        QTest::newRow("assignment not an array") << 2 << goodRegister << "expected array type";
        QTest::newRow("register of 3") << 2 << ar({goodRegister, st({Variant(quint16(3)), ln("1.0.1.8.2.255"), Variant(quint8(2))})})
                                       << "structure of 2 elements expected";
        QTest::newRow("logical name of 5 bytes") << 2 << ar({goodRegister, st({Variant(quint16(3)), hex("0100010802")})})
                                                 << "expected obis type";
        QTest::newRow("class id as enum") << 2 << ar({st({Variant(quint8(3), true), ln("1.0.1.8.2.255")})})
                                          << "expected long unsigned type";
        QTest::newRow("class id 70000") << 2 << ar({st({Variant(quint32(70000)), ln("1.0.1.8.2.255")})})
                                        << "expected long unsigned type";
        QTest::newRow("masks not an array") << 3 << goodMask << "expected array type";
        QTest::newRow("mask of 1") << 3 << ar({goodMask, st({hex("5432")})}) << "structure of 2 elements expected";
        QTest::newRow("mask name not an octet-string") << 3 << ar({st({Variant(quint16(1)), ar({})})})
                                                       << "expected octet string type";
        QTest::newRow("positions not an array") << 3 << ar({st({hex("5432"), Variant(quint8(1))})}) << "expected array type";
        QTest::newRow("second mask with an enum position")
            << 3 << ar({goodMask, st({hex("5432"), ar({Variant(quint8(2), true)})})}) << "expected unsigned type";
        QTest::newRow("negative position") << 3 << ar({st({hex("5432"), ar({Variant(qint8(-1))})})}) << "expected unsigned type";
        QTest::newRow("active mask not an octet-string") << 4 << Variant(QStringLiteral("T1")) << "expected octet string type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        Activation activation{DlmsObject(description(), nullptr)};
        reply(&activation, 2, ar({st({Variant(quint16(4)), ln("1.0.2.8.0.255")})}));
        reply(&activation, 3, ar({st({hex("41"), ar({Variant(quint8(1))})})}));
        reply(&activation, 4, hex("41"));
        const QString before = snapshot(activation);
        SignalLog log(&activation);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&activation, ushort(attr), value);
        QCOMPARE(log.entries, QStringList({QStringLiteral("parseError(%1)").arg(attr)}));
        QCOMPARE(snapshot(activation), before);
    }

    void registersAndMasksChangedOnTheMeter()
    {
        MeterConnection c;
        SimObjects::addRegisterActivation(c.server, activationName);
        QVERIFY(c.isValid() && c.identify());
        Activation activation{DlmsObject(description(), c.core)};
        SignalLog log(&activation);

        Activation::ObjectDefinition third;
        third.classId = 3;
        third.logicalName = DLMS::Obis(QStringLiteral("1.0.1.8.3.255"));
        QVERIFY(activation.addRegister(third));
        QVERIFY(activation.addMask(mask("T3", {1, 3})));
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        QVERIFY(activation.readRegisterAssignment());
        QVERIFY(activation.readMaskList());
        QVERIFY(activation.readActiveMask());
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        QCOMPARE(activation.registerAssignment().size(), 3);
        QCOMPARE(activation.registerAssignment().at(2), third);
        QCOMPARE(activation.maskList().last(), mask("T3", {1, 3}));
        QCOMPARE(activation.activeMask(), QByteArray("T1"));

        log.clear();
        QVERIFY(activation.deleteMask("T2"));
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        QVERIFY(activation.deleteMask("T7"));
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        QVERIFY(activation.readMaskList());
        QVERIFY(waitFor([&] { return activation.isReady(); }));
        QCOMPARE(log.outcomes(), QStringList({"executeSuccess(3)", "executeFail(3,250)", "readSuccess(3)"}));
        QCOMPARE(activation.maskList(), QVector<Activation::Mask>({mask("T1", {1}), mask("T3", {1, 3})}));
    }
};

KALVIO_TEST(DlmsRegisterActivationTest)
} // namespace RegisterActivationTestData

#include "tst_DlmsRegisterActivationTest.moc"
