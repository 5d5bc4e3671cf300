#include "RoundTripPasses.h"
#include "SimDlmsServer.h"
#include "TestMain.h"

#include <QtTest>

// Read, then Write with no edit, through each editor that writes, against the
// default simulated meter: every byte the meter stores stays as it was.
class RoundTripEditorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>(QStringLiteral("2.0.0"), QString());
        RoundTripPasses::addEditorObjects(m_meter->server());
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data() { RoundTripMeter::addRows(RoundTripPasses::editors().keys()); }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(QString, pass);
        const QString problem = m_meter->runUnchanged(RoundTripPasses::editors().value(pass));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KALVIO_TEST(RoundTripEditorsTest)
#include "tst_RoundTripEditorsTest.moc"
