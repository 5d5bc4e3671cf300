/*
 * Checks the calibration proxy with hand-made replies and then against a simulated meter. The
 * reply tests give the proxy a null core and pass values in through reply(), while SignalLog
 * records the signals that follow. The refusal test compares a text snapshot of attributes 2 to 5
 * before and after each bad reply. The last test runs writes, a method call and reads over one
 * MeterConnection and waits for isReady() between these stages.
 */
#include "DlmsCalibration.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace CalibrationTestData {


const DLMS::Obis calibrationName(QStringLiteral("0.0.128.0.0.255"));

// The second argument makes the Variant a structure; without it, as in ar(), the same elements
// form an array.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }

Dictionary::Object description()
{
    return describe(8192, calibrationName, {{1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 1}}, {{1, 1}});
}

// Numbers the fields from 1 and puts last in the final place. phase(11) gives 1 to 10 and then 11,
// while phase(10) gives 1 to 9 and then 11, one field short of what a phase needs. A different
// last value alters only that field, so a refusal can be traced to it.
Variant phase(int count, const Variant& last = Variant(qint32(11)))
{
    QVector<Variant> fields;
    for (int i = 1; i < count; ++i)
        fields << Variant(qint32(i));
    fields << last;
    return st(fields);
}

// The third element is a nested structure of gain and shift. Voltage and gain are passed as
// Variants so that a row can spoil one of them and leave the rest valid.
Variant vpp(const Variant& voltage, const Variant& gain = Variant(qint32(120)))
{
    return st({voltage, Variant(quint32(229)), st({gain, Variant(qint32(-35))})});
}

// With base 10000 every field differs, so two fields swapped on the way out or back would show.
// The first four are then 10000, 10001, -10000 and 20000; the rest are fixed and end with the
// lowest qint32, which tests the sign and the full width.
DlmsCalibration::CalibrationFactor factor(qint32 base)
{
    DlmsCalibration::CalibrationFactor f;
    f.voltageTransferRatio = base;
    f.currentTransferRatio = base + 1;
    f.activePowerTransferCoefficient = -base;
    f.reactivePowerTransferCoefficient = base * 2;
    f.apparentPowerTransferRatio = 5;
    f.phaseShiftFactor = -7;
    f.voltageOffsetFactor = 0;
    f.currentOffsetFactor = 1;
    f.activePowerOffsetFactor = 2;
    f.reactivePowerOffsetFactor = 3;
    f.apparentPowerOffsetFactor = std::numeric_limits<qint32>::min();
    return f;
}

// The factors go through the proxy's own encoder and the other members are appended as text, so
// one comparison covers all four attributes. A member left out here could change on a refused
// reply without the test noticing.
QString snapshot(const DlmsCalibration& c)
{
    QString out = DlmsCalibration::encodeCalibrationFactors(c.calibrationFactors()).toString();
    for (quint32 i : c.startCurrent())
        out += QStringLiteral(" %1").arg(i);
    out += QStringLiteral(" | %1 |").arg(c.clockAccuracyFactor());
    for (const DlmsCalibration::VPPFactor& f : c.calibrationVPPFactors())
        out += QStringLiteral(" %1/%2/%3/%4").arg(f.voltage).arg(f.voltageHW).arg(f.gain).arg(f.shift);
    return out;
}


// The maker's calibration proxy: replies refused whole (a structure of 10,
// an octet-string among the factors, integers that do not fit; a float the
// value read keeps), factors of three phases written and read back, and
// the VPP calibration.
class DlmsCalibrationTest : public QObject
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
        DlmsCalibration calibration{DlmsObject(description(), nullptr)};
        QCOMPARE(calibration.clockAccuracyFactor(), quint8(0));
        SignalLog log(&calibration);
        reply(&calibration, 5, ar({vpp(Variant(quint32(230)))}));
        QCOMPARE(calibration.calibrationVPPFactors().size(), 1);
        const DlmsCalibration::VPPFactor f = calibration.calibrationVPPFactors().at(0);
        QCOMPARE(f.voltage, 230u);
        QCOMPARE(f.voltageHW, 229u);
        QCOMPARE(f.gain, 120);
        QCOMPARE(f.shift, -35);
        reply(&calibration, 3, ar({}));
        // This type is 16 bits wide, yet 200 fits the quint8 member and is taken; 300 in the same
        // type is refused below.
        reply(&calibration, 4, Variant(quint16(200)));
        QCOMPARE(calibration.clockAccuracyFactor(), quint8(200));
        // Float factors no qint32 holds whole: the value read keeps them.
        const Variant floats = ar({phase(11, Variant(12.5f)), phase(11, Variant(-1e300))});
        reply(&calibration, 2, floats);
        QCOMPARE(calibration.calibrationFactorsRead(), floats);
        QCOMPARE(calibration.calibrationFactors().size(), 2);
        QCOMPARE(calibration.calibrationFactors().at(1).currentTransferRatio, 2);
        QCOMPARE(log.entries, QStringList({"updateCalibrationVPPFactors", "readSuccess(5)", "updateStartCurrent",
                                           "readSuccess(3)", "updateClockAccuracyFactor", "readSuccess(4)",
                                           "updateCalibrationFactors", "readSuccess(2)"}));
    }

    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("factors not an array") << 2 << phase(11) << "expected array type";
        // The short structure stands between two good ones, so a parser that stored phases as it
        // went would already have changed the member when it failed.
        QTest::newRow("a structure of 10 among structures of 11") << 2 << ar({phase(11), phase(10), phase(11)})
                                                                  << "structure of 11 elements expected";
        QTest::newRow("octet-string among the factors") << 2 << ar({phase(11, Variant(QByteArray("x")))})
                                                       << "expected number type";
        QTest::newRow("factor above 32 bits") << 2 << ar({phase(11, Variant(qint64(1) << 40))}) << "expected number type";
        // The true flag on a quint8 makes an enum. Its number would fit, but the type is refused,
        // and the good value before it must not be kept either.
        QTest::newRow("start current as enum") << 3 << ar({Variant(quint32(1)), Variant(quint8(2), true)})
                                               << "expected number type";
        QTest::newRow("negative start current") << 3 << ar({Variant(qint16(-1))}) << "expected number type";
        QTest::newRow("clock accuracy 300") << 4 << Variant(quint16(300)) << "expected number type";
        QTest::newRow("clock accuracy as enum") << 4 << Variant(quint8(3), true) << "expected number type";
        QTest::newRow("VPP of 2") << 5 << ar({st({Variant(quint32(1)), Variant(quint32(2))})})
                                  << "structure of 3 elements expected";
        QTest::newRow("VPP gain and shift of 3") << 5 << ar({st({Variant(quint32(1)), Variant(quint32(2)), st({Variant(qint32(1)), Variant(qint32(1)), Variant(qint32(1))})})})
                                                 << "structure of 2 elements expected";
        QTest::newRow("VPP voltage as enum") << 5 << ar({vpp(Variant(quint32(230))), vpp(Variant(quint8(1), true))})
                                             << "expected number type";
        // Cut to 32 bits, 2 to the power 33 would leave 0, a plausible gain, so the range must be
        // checked before narrowing.
        QTest::newRow("VPP gain above 32 bits") << 5 << ar({vpp(Variant(quint32(230)), Variant(quint64(1) << 33))})
                                                << "expected number type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsCalibration calibration{DlmsObject(description(), nullptr)};
        // Each attribute first gets a good value other than its default, so a cleared member shows
        // in the snapshot as well as a half-replaced one.
        reply(&calibration, 2, ar({phase(11)}));
        reply(&calibration, 3, ar({Variant(quint32(20))}));
        reply(&calibration, 4, Variant(quint8(9)));
        reply(&calibration, 5, ar({vpp(Variant(quint32(230)))}));
        const QString before = snapshot(calibration);
        SignalLog log(&calibration);
        // The message has to be announced before the reply that causes it, and Qt Test fails the
        // function if it never comes. The quotes are part of the expected text.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&calibration, ushort(attr), value);
        QCOMPARE(log.entries, QStringList({QStringLiteral("parseError(%1)").arg(attr)}));
        QCOMPARE(snapshot(calibration), before);
    }

    void threePhasesWrittenAndReadBackThenVppCalibrated()
    {
        MeterConnection c;
        SimObjects::addCalibration(c.server, calibrationName);
        QVERIFY(c.isValid() && c.identify());
        DlmsCalibration calibration{DlmsObject(description(), c.core)};
        SignalLog log(&calibration);

        const QVector<DlmsCalibration::CalibrationFactor> factors{factor(10000), factor(-5), factor(0)};
        QVERIFY(calibration.writeCalibrationFactors(factors));
        // 4000000000 is above the qint32 limit of 2147483647, so it survives only if it is handled
        // as unsigned in both directions.
        QVERIFY(calibration.writeStartCurrent({15, 16, 4000000000u}));
        QVERIFY(calibration.writeClockAccuracyFactor(250));
        QVERIFY(waitFor([&] { return calibration.isReady(); }));
        const Variant sent = c.server.value(calibrationName, 2);
        QCOMPARE(sent.count(), 3);
        // Small factors such as 0 and 5 must also go out as double-long, not in a shorter type
        // that would hold them.
        for (const Variant& phaseValue : sent.elements()) {
            QCOMPARE(phaseValue.count(), 11);
            for (const Variant& field : phaseValue.elements())
                QCOMPARE(field.type(), quint8(DLMS::DoubleLong));
        }
        QCOMPARE(c.server.value(calibrationName, 3).at(2), Variant(quint32(4000000000u)));
        QCOMPARE(c.server.value(calibrationName, 4), Variant(quint8(250)));

        QVERIFY(calibration.calibrateVPP());
        QVERIFY(waitFor([&] { return calibration.isReady(); }));
        // The order of these method pointers sets the order of the readSuccess entries expected
        // below.
        for (bool (DlmsCalibration::*readAttribute)() :
             {&DlmsCalibration::readCalibrationFactors, &DlmsCalibration::readStartCurrent,
              &DlmsCalibration::readClockAccuracyFactor, &DlmsCalibration::readCalibrationVPPFactors})
            QVERIFY((calibration.*readAttribute)());
        QVERIFY(waitFor([&] { return calibration.isReady(); }));
        // The log was attached before the first write, so it shows that the writes, the method and
        // the reads finished in the order they were called.
        QCOMPARE(log.outcomes(), QStringList({"writeSuccess(2)", "writeSuccess(3)", "writeSuccess(4)", "executeSuccess(1)",
                                              "readSuccess(2)", "readSuccess(3)", "readSuccess(4)", "readSuccess(5)"}));
        QCOMPARE(calibration.calibrationFactors(), factors);
        QCOMPARE(calibration.startCurrent(), QVector<quint32>({15, 16, 4000000000u}));
        QCOMPARE(calibration.clockAccuracyFactor(), quint8(250));
        QCOMPARE(calibration.calibrationVPPFactors().size(), 3);
        QCOMPARE(calibration.calibrationVPPFactors().at(0).voltage, 231u);
        QCOMPARE(calibration.calibrationVPPFactors().at(2).shift, -31);
    }
};

KALVIO_TEST(DlmsCalibrationTest)
} // namespace CalibrationTestData

#include "tst_DlmsCalibrationTest.moc"
