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
        const RoundTripMeter::Snapshot before = m_meter->snapshot();
        QString problem;
        QVERIFY2(m_meter->run(RoundTripPasses::pages().value(pass), &problem), qPrintable(problem));
        const QStringList changed = m_meter->changedSince(before);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }
};

KALVIO_TEST(RoundTripPagesTest)
#include "tst_RoundTripPagesTest.moc"
