#include "RoundTripPasses.h"
#include "SimDlmsServer.h"
#include "SimAwkwardValues.h"
#include "TestMain.h"

#include <QtTest>

// The pages' round trip against a meter whose values have the awkward forms:
// zero-padded strings, tagged date-times, long lists, bits and types the
// pages do not expect.
class RoundTripAwkwardPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>();
        RoundTripPasses::addPageObjects(m_meter->server());
        SimObjects::setAwkwardValues(m_meter->server());
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data() { RoundTripMeter::addRows(RoundTripPasses::pages().keys()); }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(QString, pass);
        const QString problem = m_meter->runUnchanged(RoundTripPasses::pages().value(pass), false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KALVIO_TEST(RoundTripAwkwardPagesTest)
#include "tst_RoundTripAwkwardPagesTest.moc"
