#include "DlmsCalibration.h"
#include "DlmsProfileGeneric.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace {

const DLMS::Obis memoryCalibration(QStringLiteral("0.0.128.0.0.255"));
const DLMS::Obis memoryOtherCalibration(QStringLiteral("0.0.128.0.9.255"));

Dictionary::Object memoryDescription(const DLMS::Obis& name)
{
    return describe(8192, name, {{1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 1}}, {{1, 1}});
}

QList<ushort> changed(const QSignalSpy& spy)
{
    QList<ushort> attrs;
    for (const QList<QVariant>& args : spy)
        attrs << args.first().value<ushort>();
    return attrs;
}

int setsOf(const SimDlmsServer& server, const DLMS::Obis& name)
{
    int sets = 0;
    for (const SimDlmsServer::Request& request : server.requests()) {
        if (request.service == SimDlmsServer::Service::Set && request.logicalName == name)
            ++sets;
    }
    return sets;
}

} // namespace

// One meter, one memory: a SET or method the meter grants through one proxy
// makes what it changed stale in every other proxy of that object, whose
// SET of it is held back until it reads it again.
class OneMeterMemoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory = std::make_unique<WorkingDirectory>();
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }

    void grantMakesTheOthersStale_data()
    {
        QTest::addColumn<QString>("grant");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QList<ushort>>("stale");
        QTest::newRow("queued SET") << "queued" << false << QList<ushort>{2};
        QTest::newRow("synchronous SET") << "sync" << false << QList<ushort>{2};
        // A window that hears of the grant drops the sender inside its report.
        QTest::newRow("synchronous SET, its sender dropped by another's window")
            << "sync, dropped" << false << QList<ushort>{2};
        // The VPP calibration measures the VPP factors anew, nothing else.
        QTest::newRow("method") << "method" << false << QList<ushort>{5};
        // The proxy that sent it goes (its window closed) before the answer.
        QTest::newRow("queued SET, its sender gone") << "queued" << true << QList<ushort>{2};
        QTest::newRow("method, its sender gone") << "method" << true << QList<ushort>{5};
    }
    void grantMakesTheOthersStale()
    {
        QFETCH(QString, grant);
        QFETCH(bool, gone);
        QFETCH(QList<ushort>, stale);
        MeterConnection c;
        SimObjects::addCalibration(c.server, memoryCalibration);
        SimObjects::addCalibration(c.server, memoryOtherCalibration);
        QVERIFY(c.isValid() && c.identify());
        auto sender = std::make_unique<DlmsCalibration>(DlmsObject(memoryDescription(memoryCalibration), c.core));
        DlmsCalibration second{DlmsObject(memoryDescription(memoryCalibration), c.core)};
        DlmsCalibration other{DlmsObject(memoryDescription(memoryOtherCalibration), c.core)};
        for (DlmsCalibration* proxy : {sender.get(), &second, &other}) {
            QVERIFY(proxy->readCalibrationFactors());
            QVERIFY(proxy->readCalibrationVPPFactors());
            QVERIFY(waitFor([&] { return proxy->isReady(); }));
        }
        QSignalSpy secondChanged(&second, &IDlmsBaseObject::changedElsewhere);
        QSignalSpy firstChanged(sender.get(), &IDlmsBaseObject::changedElsewhere);
        QSignalSpy otherChanged(&other, &IDlmsBaseObject::changedElsewhere);
        QSignalSpy heldBack(&second, &IDlmsBaseObject::writeHeldBack);

        const Variant written = sender->calibrationFactorsRead();
        if (grant == QLatin1String("queued")) {
            QVERIFY(sender->write(2, written));
        } else if (grant.startsWith(QLatin1String("sync"))) {
            const bool dropped = grant == QLatin1String("sync, dropped");
            QMetaObject::Connection drop;
            if (dropped)
                drop = connect(&second, &IDlmsBaseObject::changedElsewhere, this, [&] {
                    disconnect(drop);
                    sender.reset();
                });
            const bool taken = sender->writeEither(2, written, true);
            disconnect(drop);
            QVERIFY(dropped ? !sender && !taken : taken);
        } else {
            QVERIFY(sender->calibrateVPP());
        }
        // Gone before the request even left: its answer reaches no proxy of its own.
        if (gone)
            sender.reset();
        QVERIFY(waitFor([&] { return (!sender || sender->isReady()) && !secondChanged.isEmpty(); }));
        QCOMPARE(changed(secondChanged), stale);
        QVERIFY(firstChanged.isEmpty());
        QVERIFY(otherChanged.isEmpty());
        for (ushort attr : stale)
            QVERIFY(second.isStale(attr) && (!sender || !sender->isStale(attr)) && !other.isStale(attr));
        QVERIFY(!second.isStale(3));
        if (!sender)
            sender = std::make_unique<DlmsCalibration>(DlmsObject(memoryDescription(memoryCalibration), c.core));
        DlmsCalibration& first = *sender;

        // The stale attribute is not sent, queued or waited for; another is.
        c.server.clearLog();
        const quint16 attr = stale.first();
        if (attr == 2) {
            QVERIFY(!second.writeCalibrationFactors(second.calibrationFactors()));
            bool ok = true;
            second.writeSync(2, written, &ok);
            QVERIFY(!ok);
            QCOMPARE(changed(heldBack), (QList<ushort>{2, 2}));
            QCOMPARE(setsOf(c.server, memoryCalibration), 0);
            // Read again, it goes.
            QVERIFY(second.readCalibrationFactors());
            QVERIFY(waitFor([&] { return second.isReady(); }));
            QVERIFY(!second.isStale(2));
            QVERIFY(second.writeCalibrationFactors(second.calibrationFactors()));
            QVERIFY(waitFor([&] { return second.isReady(); }));
            QCOMPARE(setsOf(c.server, memoryCalibration), 1);
        } else {
            QVERIFY(second.writeClockAccuracyFactor(13));
            QVERIFY(waitFor([&] { return second.isReady(); }));
            QCOMPARE(setsOf(c.server, memoryCalibration), 1);
            QVERIFY(heldBack.isEmpty());
            QVERIFY(second.readCalibrationVPPFactors());
            QVERIFY(waitFor([&] { return second.isReady(); }));
            QVERIFY(!second.isStale(5));
        }
        // The SET granted through the second makes the first's stale in turn.
        if (attr == 2)
            QVERIFY(waitFor([&] { return first.isStale(2); }));
    }

    // A profile's reset or capture, granted through one proxy: every other
    // proxy of it forgets the buffer and the entries in use on its own
    // numbering (6 where the object list stops at attribute 7, as the
    // profile's proxy reads it), whether it is the profile's proxy or a plain
    // one (the attribute editor's); the depth stays.
    void profileMethodForgetsTheCountWhereItIs_data()
    {
        QTest::addColumn<bool>("shortList");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<quint8>("method");
        QTest::addColumn<QList<ushort>>("stale");
        QTest::newRow("7 attributes, the profile's proxy, reset") << true << false << quint8(1) << QList<ushort>{2, 6};
        QTest::newRow("7 attributes, the profile's proxy, capture") << true << false << quint8(2) << QList<ushort>{2, 6};
        QTest::newRow("7 attributes, a plain proxy, reset") << true << true << quint8(1) << QList<ushort>{2, 6};
        QTest::newRow("8 attributes, the profile's proxy, reset") << false << false << quint8(1) << QList<ushort>{2, 7};
        QTest::newRow("8 attributes, a plain proxy, capture") << false << true << quint8(2) << QList<ushort>{2, 7};
    }
    void profileMethodForgetsTheCountWhereItIs()
    {
        QFETCH(bool, shortList);
        QFETCH(bool, plain);
        QFETCH(quint8, method);
        QFETCH(QList<ushort>, stale);
        const DLMS::Obis name(QStringLiteral("0.0.99.98.20.255"));
        MeterConnection c;
        if (shortList)
            SimObjects::addShortProfile(c.server, name, {}, {});
        else
            c.server.addProfile(name, {}, {});
        QVERIFY(c.isValid() && c.identify());
        QMap<quint16, quint8> attributes{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}};
        if (!shortList)
            attributes.insert(8, 1);
        const Dictionary::Object description = describe(7, name, attributes, {{1, 1}, {2, 1}}, {}, 1);
        DlmsProfileGeneric sender{DlmsObject(description, c.core)};
        std::unique_ptr<IDlmsBaseObject> other = plain
            ? std::make_unique<IDlmsBaseObject>(DlmsObject(description, c.core))
            : std::make_unique<DlmsProfileGeneric>(DlmsObject(description, c.core));
        QSignalSpy otherChanged(other.get(), &IDlmsBaseObject::changedElsewhere);
        QVERIFY(method == 1 ? sender.reset() : sender.capture());
        QVERIFY(waitFor([&] { return sender.isReady() && !otherChanged.isEmpty(); }));
        QCOMPARE(changed(otherChanged), stale);
        for (quint16 attr = 2; attr <= (shortList ? 7 : 8); ++attr)
            QCOMPARE(other->isStale(attr), stale.contains(attr));
    }
};

KALVIO_TEST(OneMeterMemoryTest)
#include "tst_OneMeterMemoryTest.moc"
