#include "AssociationSettings.h"
#include "RoundTripPasses.h"
#include "SimAwkwardValues.h"
#include "SimDlmsServer.h"
#include "SimServiceObjects.h"
#include "TestMain.h"

#include <QtTest>

// The pages whose form depends on the firmware, read from the maker's
// firmware 1.16.5 as the configurator, with the awkward values: Read, then
// Write with no edit, leaves every stored byte. Left out: the access settings
// page (its secrets' rows have a round trip of their own in its test).
class RoundTripOlderFirmwareTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

    static QMap<QString, RoundTripMeter::Pass> passes()
    {
        QMap<QString, RoundTripMeter::Pass> passes;
        const QMap<QString, RoundTripMeter::Pass> pages = RoundTripPasses::pages();
        for (const char* name : {"calibration", "disconnect control", "system settings"})
            passes.insert(QString::fromLatin1(name), pages.value(QString::fromLatin1(name)));
        return passes;
    }

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>(QStringLiteral("1.16.5"));
        SimDlmsServer& server = m_meter->server();
        RoundTripPasses::addPageObjects(server);
        SimObjects::addAssociations(server, "1111", "48484848");
        SimObjects::setAwkwardValues(server);
        DLMS::AssociationSettings configurator = DLMS::publicClientSettings;
        configurator.clientAddress = 48;
        configurator.mechanism = 1;
        configurator.password = QStringLiteral("48484848");
        m_meter->m().connection().setClient(configurator);
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data() { RoundTripMeter::addRows(passes().keys()); }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(QString, pass);
        const QString problem = m_meter->runUnchanged(passes().value(pass), false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KALVIO_TEST(RoundTripOlderFirmwareTest)
#include "tst_RoundTripOlderFirmwareTest.moc"
