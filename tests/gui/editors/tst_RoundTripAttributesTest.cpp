#include "RoundTripPasses.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "TestMain.h"

#include <QtTest>

// Every writable attribute of the simulated meter (the default objects and
// the pages' own), read and written back through the attribute editor, one
// row per object: every byte the meter stores stays as it was. Left out: the
// clock's time (it moves on between Read and Write).
class RoundTripAttributesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;

    QList<quint16> writable(const DLMS::Obis& name)
    {
        QList<quint16> attributes;
        const Dictionary::Object object = m_meter->m().collection().objects().value(name);
        for (const Dictionary::Attribute& attribute : object.attributes) {
            if (object.hasAttributeAccess(quint8(attribute.number), Dictionary::WriteAccess)
                && !(name == SimDefaultMeter::clock && attribute.number == 2))
                attributes << quint16(attribute.number);
        }
        return attributes;
    }

private slots:
    void initTestCase()
    {
        m_meter = std::make_unique<RoundTripMeter>();
        RoundTripPasses::addPageObjects(m_meter->server());
        SimObjects::addPushSetup(m_meter->server(), DLMS::Obis(QStringLiteral("0.0.25.9.0.255")), 1);
        QVERIFY(m_meter->connect());
    }
    void cleanupTestCase() { m_meter.reset(); }

    void unchangedAfterReadAndWrite_data()
    {
        QTest::addColumn<DLMS::Obis>("name");
        const QList<DLMS::Obis> names = m_meter->m().collection().objects().keys();
        for (const DLMS::Obis& name : names) {
            if (!writable(name).isEmpty())
                QTest::newRow(qPrintable(name.toString())) << name;
        }
    }
    void unchangedAfterReadAndWrite()
    {
        QFETCH(DLMS::Obis, name);
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Snapshot before = rt.snapshot();
        rt.server().clearLog();
        QStringList unread;
        for (quint16 attribute : writable(name)) {
            if (!rt.attributeRoundTrip(name, attribute))
                unread << RoundTripMeter::key(name, attribute);
        }
        // What the attribute editor cannot carry it does not write.
        if (!unread.isEmpty())
            qInfo().noquote() << "not carried by the attribute editor:" << unread.join(QLatin1String(", "));
        const QStringList changed = rt.changedSince(before);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }
};

KALVIO_TEST(RoundTripAttributesTest)
#include "tst_RoundTripAttributesTest.moc"
