#include "RoundTripPasses.h"
#include "SimDlmsServer.h"
#include "SimAwkwardValues.h"
#include "TestMain.h"

#include <QtTest>

// The editors' round trip against a meter whose values have the awkward forms:
// zero-padded strings, tagged date-times, long lists, bits and types the
// editors do not expect.
class RoundTripAwkwardEditorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>(QStringLiteral("2.0.0"), QString());
        RoundTripPasses::addEditorObjects(m_meter->server());
        SimObjects::setAwkwardValues(m_meter->server());
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data() { RoundTripMeter::addRows(RoundTripPasses::editors().keys()); }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(QString, pass);
        const QString problem = m_meter->runUnchanged(RoundTripPasses::editors().value(pass), false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KALVIO_TEST(RoundTripAwkwardEditorsTest)
#include "tst_RoundTripAwkwardEditorsTest.moc"
