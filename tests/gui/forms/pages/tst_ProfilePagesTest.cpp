/*
 * Gives the simulated meter an object list and checks which profile editors the pages build from
 * it, in which order, and when the headings hide. The pages are created while the core is not
 * ready and get their editors once it is. Every data row holds the meter's objects and the titles
 * expected under the measurement page and the two journal groups.
 */
#include "editors/EditorMeter.h"
#include "EditorProfileGeneric.h"
#include "TestMain.h"
#include "WidgetMeasurementProfiles.h"
#include "WidgetProfiles.h"

#include <QtTest>

#include <memory>

namespace {

// Keeps the order of the sub-tabs, so that comparing the titles checks the order of the editors
// too.
QStringList subTabTitles(AwesomeTab* page)
{
    QStringList titles;
    for (AwesomeTab* tab : page->subTabs())
        titles << tab->title();
    return titles;
}

} // namespace

// Which profile editors the measurement profiles page and the journal groups
// build from the installed collection. The collection is the meter's object
// list, so an editor's title is its logical name.
class ProfilePagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

private slots:
    void cleanup()
    {
        // Runs after every data row, so a box nobody expected fails the row that raised it. The
        // pages are locals of the test and are gone before their meter is released.
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
    }

    void pagesFollowCollection_data()
    {
        // Objects as "class:logical name", in the order the meter lists them.
        QTest::addColumn<QStringList>("objects");
        QTest::addColumn<QStringList>("profiles");
        QTest::addColumn<QStringList>("metrological");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("load profile and log")
            << QStringList{"7:0.0.99.98.14.255", "7:1.0.99.1.0.255"} << QStringList{"1.0.99.1.0.255", "0.0.99.98.14.255"}
            << QStringList() << QStringList();
        // The meter lists 0.0.99.98.14.255 first and the page shows it last: the page's order wins
        // over the meter's.
        QTest::newRow("every measurement profile, in the page's order")
            << QStringList{"7:0.0.99.98.14.255", "7:1.0.98.1.0.255", "7:1.0.98.2.0.255", "7:1.0.99.2.0.255",
                           "7:1.0.99.1.0.255"}
            << QStringList{"1.0.99.1.0.255", "1.0.99.2.0.255", "1.0.98.2.0.255", "1.0.98.1.0.255", "0.0.99.98.14.255"}
            << QStringList() << QStringList();
        // 0.0.21.0.1.255 and 1.0.94.7.3.255 are in none of the three expected lists, so they must
        // not turn up under Others either.
        QTest::newRow("journals beside display lists and instantaneous profiles")
            << QStringList{"7:1.0.99.1.0.255", "7:0.0.21.0.1.255", "7:1.0.94.7.3.255", "7:0.0.99.98.2.255",
                           "7:0.0.99.98.0.255"}
            << QStringList{"1.0.99.1.0.255"} << QStringList{"0.0.99.98.0.255"} << QStringList{"0.0.99.98.2.255"};
        QTest::newRow("only a metrological journal")
            << QStringList{"7:0.0.99.98.8.255"} << QStringList() << QStringList{"0.0.99.98.8.255"} << QStringList();
        // The name alone decides in this group: an object of class 1 gets its editor. Others
        // differs, as the row "others" leaves out an object of class 3.
        QTest::newRow("a metrological name of another class")
            << QStringList{"1:1.0.94.7.0.255"} << QStringList() << QStringList{"1.0.94.7.0.255"} << QStringList();
        QTest::newRow("metrological journals in the group's order")
            << QStringList{"7:0.0.99.98.8.255", "7:0.0.99.98.1.255", "7:1.0.94.7.0.255", "7:0.0.99.98.0.255"}
            << QStringList() << QStringList{"1.0.94.7.0.255", "0.0.99.98.0.255", "0.0.99.98.1.255", "0.0.99.98.8.255"}
            << QStringList();
        // Others: profiles only, in the collection's order, none another page shows.
        QTest::newRow("others")
            << QStringList{"7:0.0.99.98.20.255", "7:0.0.21.0.3.255", "7:1.0.94.7.1.255", "7:0.0.99.98.2.255",
                           "7:0.0.99.98.14.255", "3:0.0.99.98.30.255"}
            << QStringList{"0.0.99.98.14.255"} << QStringList() << QStringList{"0.0.99.98.2.255", "0.0.99.98.20.255"};
        QTest::newRow("no profile at all") << QStringList{"3:1.0.1.8.0.255"} << QStringList() << QStringList()
                                           << QStringList();
    }

    void pagesFollowCollection()
    {
        QFETCH(QStringList, objects);
        QFETCH(QStringList, profiles);
        QFETCH(QStringList, metrological);
        QFETCH(QStringList, others);
        m_meter = std::make_unique<EditorMeter>();
        for (const QString& object : objects) {
            // "7:1.0.99.1.0.255" is split at the colon into class 7 and its logical name; class 7
            // is added with version 1, the other classes with version 0.
            const quint16 classId = quint16(object.section(QLatin1Char(':'), 0, 0).toUInt());
            m_meter->server().addObject(classId, DLMS::Obis(object.section(QLatin1Char(':'), 1)), classId == 7 ? 1 : 0);
        }
        QVERIFY(m_meter->connect());
        // Built before the meter is ready, as in the main window.
        m_meter->setReady(false);
        WidgetMeasurementProfiles measurement(m_meter->core());
        WidgetProfiles journals(m_meter->core());
        QCOMPARE(subTabTitles(&journals), (QStringList{"Metrological journals", "Others"}));
        AwesomeTab* metrologicalGroup = journals.subTabs().at(0);
        AwesomeTab* othersGroup = journals.subTabs().at(1);
        // The headings are checked together, as all of them start hidden and hide again when the
        // link is lost.
        const QList<AwesomeTab*> headings{&measurement, &journals, metrologicalGroup, othersGroup};
        for (AwesomeTab* heading : headings) {
            QVERIFY(heading->isTabHidden());
            QVERIFY(!heading->isTabAvailable());
        }

        m_meter->setReady(true);
        // Tried repeatedly, because the editors need not be there when setReady returns.
        QTRY_COMPARE(subTabTitles(&measurement), profiles);
        QTRY_COMPARE(subTabTitles(metrologicalGroup), metrological);
        QTRY_COMPARE(subTabTitles(othersGroup), others);
        QCOMPARE(measurement.isTabHidden(), profiles.isEmpty());
        QCOMPARE(measurement.isEnabled(), !profiles.isEmpty());
        QCOMPARE(metrologicalGroup->isTabHidden(), metrological.isEmpty());
        QCOMPARE(othersGroup->isTabHidden(), others.isEmpty());
        // The parent heading hides only when both groups are empty: a single metrological journal
        // shows it while Others stays hidden.
        QCOMPARE(journals.isTabHidden(), metrological.isEmpty() && others.isEmpty());
        // A heading stays unavailable even when it is shown and has editors below it, so being
        // visible and being available must not be taken for the same thing.
        for (AwesomeTab* heading : headings)
            QVERIFY(!heading->isTabAvailable());

        // A lost link hides the headings; the editors stay until the next connection.
        m_meter->setReady(false);
        for (AwesomeTab* heading : headings)
            QTRY_VERIFY(heading->isTabHidden());
        QCOMPARE(subTabTitles(&measurement), profiles);
        QCOMPARE(subTabTitles(othersGroup), others);
    }
};

KALVIO_TEST(ProfilePagesTest)
#include "tst_ProfilePagesTest.moc"
