#include "DlmsScriptTable.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace ScriptTableTestData {


const DLMS::Obis scriptsName(QStringLiteral("0.0.10.0.100.255"));

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }

Dictionary::Object description() { return describe(9, scriptsName, {{1, 1}, {2, 1}}, {{1, 1}}); }

Variant action(const Variant& service, const Variant& classId, const Variant& name, const Variant& index,
               const Variant& parameter = Variant(quint8(0)))
{
    return st({service, classId, name, index, parameter});
}

Variant goodAction() { return action(Variant(quint8(1), true), Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2))); }

QString snapshot(const DlmsScriptTable& t)
{
    QString out;
    for (const DlmsScriptTable::Script& s : t.scripts()) {
        out += QStringLiteral("#%1:").arg(s.scriptId);
        for (const DlmsScriptTable::ActionSpecification& a : s.actions)
            out += QStringLiteral("%1/%2/%3/%4/%5;")
                       .arg(a.serviceId)
                       .arg(a.classId)
                       .arg(a.logicalName.toString())
                       .arg(a.index)
                       .arg(a.parameter.toString());
    }
    return out;
}


// The script table proxy: scripts refused whole, parameters kept whole, and
// a script executed on the meter (an unknown one refused).
class DlmsScriptTableTest : public QObject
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
    void acceptedReplies()
    {
        DlmsScriptTable table{DlmsObject(description(), nullptr)};
        SignalLog log(&table);
        const Variant structure = st({Variant(quint8(1)), hex("41")});
        reply(&table, 2,
              ar({st({Variant(quint16(1)), ar({})}),
                  st({Variant(quint32(7)), ar({action(Variant(quint8(2), true), Variant(quint16(70)),
                                                      ln("0.0.96.3.10.255"), Variant(qint8(-1)), structure)})})}));
        QCOMPARE(table.scripts().size(), 2);
        QCOMPARE(table.scripts().at(0).scriptId, 1u);
        QVERIFY(table.scripts().at(0).actions.isEmpty());
        const DlmsScriptTable::ActionSpecification a = table.scripts().at(1).actions.at(0);
        QCOMPARE(a.serviceId, quint8(2));
        QCOMPARE(a.classId, quint16(70));
        QCOMPARE(a.logicalName, DLMS::Obis(QStringLiteral("0.0.96.3.10.255")));
        QCOMPARE(a.index, -1);
        QCOMPARE(a.parameter, structure);
        reply(&table, 1, ln("0.0.10.0.100.255"));
        QCOMPARE(log.entries, QStringList({"updateScripts", "readSuccess(2)", "readSuccess(1)"}));
    }

    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        const Variant good = st({Variant(quint16(1)), ar({goodAction()})});
        QTest::newRow("not an array") << st({Variant(quint16(1)), ar({})}) << "expected array type";
        QTest::newRow("script of 3") << ar({good, st({Variant(quint16(2)), ar({}), ar({})})})
                                     << "structure of 2 elements expected";
        QTest::newRow("script id as enum") << ar({st({Variant(quint8(2), true), ar({})})}) << "expected long unsigned type";
        QTest::newRow("actions not an array") << ar({st({Variant(quint16(2)), goodAction()})}) << "expected array type";
        QTest::newRow("action of 4") << ar({st({Variant(quint16(2)), ar({st({Variant(quint8(1), true), Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2))})})})})
                                     << "structure of 5 elements expected";
        QTest::newRow("service as unsigned")
            << ar({st({Variant(quint16(2)), ar({action(Variant(quint8(1)), Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(qint8(2)))})})})
            << "expected enumeration type";
        QTest::newRow("class id 70000")
            << ar({st({Variant(quint16(2)), ar({action(Variant(quint8(1), true), Variant(quint32(70000)), ln("1.0.1.8.0.255"), Variant(qint8(2)))})})})
            << "expected long unsigned type";
        QTest::newRow("second of three scripts with a 7-byte name")
            << ar({good, st({Variant(quint16(2)), ar({action(Variant(quint8(1), true), Variant(quint16(3)), hex("0100010800FF00"), Variant(qint8(2)))})}), good})
            << "expected obis type";
        QTest::newRow("index as enum")
            << ar({st({Variant(quint16(2)), ar({action(Variant(quint8(1), true), Variant(quint16(3)), ln("1.0.1.8.0.255"), Variant(quint8(2), true))})})})
            << "expected integer type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsScriptTable table{DlmsObject(description(), nullptr)};
        reply(&table, 2, ar({st({Variant(quint16(9)), ar({goodAction()})})}));
        const QString before = snapshot(table);
        SignalLog log(&table);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&table, 2, value);
        QCOMPARE(log.entries, QStringList({"parseError(2)"}));
        QCOMPARE(snapshot(table), before);
    }

    void scriptsReadAndExecuted()
    {
        MeterConnection c;
        const QSharedPointer<QVector<quint16>> runs = SimObjects::addScriptTable(c.server, scriptsName);
        QVERIFY(c.isValid() && c.identify());
        DlmsScriptTable table{DlmsObject(description(), c.core)};
        SignalLog log(&table);
        QVERIFY(table.readScripts());
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QCOMPARE(table.scripts().size(), 3);
        QCOMPARE(table.scripts().at(1).actions.size(), 3);
        QCOMPARE(table.scripts().at(1).actions.at(0).parameter, Variant(QByteArray("reset")));
        QCOMPARE(table.scripts().at(1).actions.at(2).parameter.count(), 2);

        c.server.clearLog();
        QVERIFY(table.executeScript(2));
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QVERIFY(table.executeScript(9));
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QCOMPARE(*runs, QVector<quint16>({2}));
        QCOMPARE(c.server.requests().at(0).parameter, Variant(quint16(2)));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(2)", "executeSuccess(1)", "executeFail(1,250)"}));
    }
};

KALVIO_TEST(DlmsScriptTableTest)
} // namespace ScriptTableTestData

#include "tst_DlmsScriptTableTest.moc"
