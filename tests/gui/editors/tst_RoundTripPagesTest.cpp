#include "RoundTripPasses.h"
#include "SimDlmsServer.h"
#include "TestMain.h"

#include <QtTest>

// Read, then Write with no edit, through each meter page that writes, against
// the maker's default simulated meter: every byte the meter stores stays as it was.
class RoundTripPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>();
        RoundTripPasses::addPageObjects(m_meter->server());
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data() { RoundTripMeter::addRows(RoundTripPasses::pages().keys()); }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(QString, pass);
        const QString problem = m_meter->runUnchanged(RoundTripPasses::pages().value(pass));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KALVIO_TEST(RoundTripPagesTest)
#include "tst_RoundTripPagesTest.moc"
