/*
 * Checks how a page built on AwesomeTab follows its proxies: when it is active, when it counts as
 * busy, and how failed requests are gathered into one warning box. Most tests start a simulated
 * meter, bind proxies to a probe page, make the server refuse or fail a request, and compare the
 * box the answerer saw with text put together here. Boxes appear while the event loop runs, so a
 * test registers its answer with expect() before it waits. Refusals likewise have to be set before
 * the request is sent.
 */
#include "ApplicationInfo.h"
#include "AwesomeTab.h"
#include "CommandModel.h"
#include "DlmsCore.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorMeter.h"
#include "IDlmsBaseObject.h"
#include "SimObjects.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// start() gives the first object two writable attributes, 2 and 3, and the second only attribute
// 2. The clock is there for its methods.
const DLMS::Obis tabDataA(QStringLiteral("0.0.96.128.1.255"));
const DLMS::Obis tabDataB(QStringLiteral("0.0.96.128.2.255"));
const DLMS::Obis tabClock(QStringLiteral("0.0.1.0.0.255"));

// Reports are compared whole, so the odd line ends count. A full text is the heading, then for
// each kind of request its title, and for each failure a bullet and a line().
const QString tabHeading = QStringLiteral("Errors occurred while exchanging data with the metering device\r\r\n");
const QString tabBullet = QStringLiteral("\r\n    \u2022 ");

// A page with as many generic proxies as a test needs.
class ProbeTab : public AwesomeTab
{
public:
    // The core may be null, as in the test of the flags; bind() needs a real one.
    explicit ProbeTab(DlmsApp::Core* core)
        : AwesomeTab(core, QPixmap(), QStringLiteral("Probe"))
    {
    }
    // Makes a proxy for the object as the installed dictionary describes it, or with an empty
    // description if the name is not found. The page owns the proxy; the returned pointer stays
    // good as the vector grows, because only the unique_ptrs move.
    IDlmsBaseObject* bind(const DLMS::Obis& name)
    {
        const Dictionary::Object* description = core()->dictionaryHelper()->findObject(name);
        proxies.emplace_back(std::make_unique<IDlmsBaseObject>(
            DlmsObject(description ? *description : Dictionary::Object(), core())));
        connectObject(proxies.back().get());
        return proxies.back().get();
    }
    void activate() override { ++activations; }
    void diactivate() override
    {
        // Counted first, then passed on, so the base class still does its own part.
        ++deactivations;
        AwesomeTab::diactivate();
    }
    // Being a member of the derived class, this is destroyed before the AwesomeTab part, so the
    // proxies go while the base still exists.
    std::vector<std::unique_ptr<IDlmsBaseObject>> proxies;
    int activations = 0;
    int deactivations = 0;
};

} // namespace

// Each data row and each test gets a fresh meter: start() makes it and cleanup() drops it. The
// pages are locals of the tests, so they are gone before the meter and its core.
class AwesomeTabTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

    // Maker and firmware are parameters because the names of some errors depend on them. The
    // objects are on the server before the connection is made. False means that the meter or the
    // connection failed.
    bool start(const QString& maker, const QString& firmware)
    {
        m_meter = std::make_unique<EditorMeter>(maker, firmware);
        if (!m_meter->isValid())
            return false;
        SimDlmsServer& server = m_meter->server();
        server.addData(tabDataA, DLMS::Variant(quint16(1)), SimDlmsServer::ReadWrite);
        server.setAttribute(tabDataA, 3, DLMS::Variant(quint16(2)), SimDlmsServer::ReadWrite);
        server.addData(tabDataB, DLMS::Variant(quint16(3)), SimDlmsServer::ReadWrite);
        SimObjects::addClock(server, tabClock);
        return m_meter->connect();
    }
    // Waits for the proxy to be ready, then runs the event loop once more so that signals queued
    // behind the last reply arrive too.
    static bool idle(IDlmsBaseObject* proxy)
    {
        return editorWait([proxy] { return proxy->isReady(); }) && editorWait([] {
                   QCoreApplication::processEvents();
                   return true;
               });
    }
    // One failure as the box words it, for example "Object: Clock method: 3 error: ..." and a line
    // feed. The object and what was asked of it appear by name if the collection has one,
    // otherwise by logical name and number.
    static QString line(const QString& object, const QString& what, const QString& error)
    {
        return QStringLiteral("Object: %1 %2 error: %3\n").arg(object, what, error);
    }

private slots:
    void cleanup() { m_meter.reset(); }

    void flagsSignalOnlyOnChange()
    {
        ProbeTab tab(nullptr);
        QSignalSpy hidden(&tab, &AwesomeTab::changeHidden);
        QSignalSpy available(&tab, &AwesomeTab::changeAvailable);
        // Both values are those a new page already has, so neither call may signal.
        tab.setTabHidden(false);
        tab.setTabAvailable(true);
        QCOMPARE(hidden.count() + available.count(), 0);
        tab.setTabHidden(true);
        // The repeated call is the point: two settings to true must give one signal.
        tab.setTabHidden(true);
        tab.setTabAvailable(false);
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(available.count(), 1);
        QVERIFY(tab.isTabHidden());
        QVERIFY(!tab.isTabAvailable());
    }

    void readinessDrivesThePage()
    {
        QVERIFY(start(QStringLiteral("LLC Velmar"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        m_meter->setReady(false);
        // The counters are waited for, since the change of readiness reaches the page through the
        // event loop.
        QTRY_COMPARE(tab.deactivations, 1);
        QVERIFY(!tab.isEnabled());
        m_meter->setReady(true);
        QTRY_COMPARE(tab.activations, 1);
        // A lost association must deactivate the page as well, without a call to setReady().
        QVERIFY(m_meter->disconnect());
        QTRY_COMPARE(tab.deactivations, 2);
    }

    // The text of the report for one refusal: the error's name depends on the
    // request, the maker and the firmware.
    void refusalReport_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");

        const QString velmar = QStringLiteral("LLC Velmar");
        const QString other = QStringLiteral("Other Meters Ltd");
        // Below 2.0.0 this maker has its own wording for codes 141, 142 and 15. The two rows after
        // these three change one condition each, first the firmware and then the maker, and code
        // 141 falls back to the common text.
        QTest::newRow("maker below 2.0.0, read 141") << velmar << "1.18.0" << "read" << 141 << "accesss blocked";
        QTest::newRow("maker below 2.0.0, write 142") << velmar << "1.17.0" << "write" << 142 << "invalid value";
        QTest::newRow("maker below 2.0.0, execute 15") << velmar << "1.18.0" << "execute" << 15
                                                       << "long ACTION/GET aborted";
        QTest::newRow("maker at 2.0.0, read 141") << velmar << "2.0.0" << "read" << 141
                                                  << "invalid size package parameters RF";
        QTest::newRow("other maker below 2.0.0, read 141") << other << "1.18.0" << "read" << 141
                                                           << "invalid size package parameters RF";
        // Outside that case the name of code 15 depends on the request: a read says GET, an
        // execute says ACTION and a write names both.
        QTest::newRow("read 15") << other << "2.0.0" << "read" << 15 << "long GET aborted";
        QTest::newRow("execute 15") << other << "2.0.0" << "execute" << 15 << "long ACTION aborted";
        QTest::newRow("write 15") << other << "2.0.0" << "write" << 15 << "long ACTION/GET aborted";
        QTest::newRow("read 3") << velmar << "2.0.0" << "read" << 3 << "read/write denied";
        // A code with no name is shown as its decimal number.
        QTest::newRow("code without a name") << other << "2.0.0" << "write" << 200 << "200";
    }
    void refusalReport()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(QString, request);
        QFETCH(int, code);
        QFETCH(QString, error);
        QVERIFY(start(maker, firmware));
        // Only the clock gets a name, so the execute rows show "Clock" while the read and write
        // rows show the logical name.
        m_meter->setObjectName(tabClock, QStringLiteral("Clock"));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* proxy = tab.bind(request == "execute" ? tabClock : tabDataA);
        QString expected = tabHeading;
        if (request == "read") {
            m_meter->server().refuseRead(tabDataA, 2, quint8(code));
            // A true result says only that the request was accepted; the refusal comes later with
            // the reply.
            QVERIFY(proxy->read(2));
            expected += "Reading error:" + tabBullet + line("0.0.96.128.1.255", "attribute: 2", error);
        } else if (request == "write") {
            m_meter->server().refuseWrite(tabDataA, 2, quint8(code));
            QVERIFY(proxy->write(2, DLMS::Variant(quint16(9))));
            expected += "Writing error:" + tabBullet + line("0.0.96.128.1.255", "attribute: 2", error);
        } else {
            // The code given here is the result the method answers with, so a nonzero one acts as
            // the refusal.
            m_meter->server().setMethod(tabClock, 3, quint8(code));
            QVERIFY(proxy->execute(3, DLMS::Variant()));
            expected += "Execute error:" + tabBullet + line("Clock", "method: 3", error);
        }
        // Registered before the event loop runs, because the box blocks its caller until something
        // answers it.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        const TestSupport::ModalSeen& box = m_meter->boxes.seen().first();
        QCOMPARE(box.text, expected);
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QCOMPARE(box.windowTitle, Utils::applicationTitle());
    }

    // Two refusals of one proxy, then of two proxies: one box after the last
    // request of the page, the lines in the order of the replies; read, write
    // and execute parts in that order, with names from the collection.
    void oneBoxPerBusyPeriod()
    {
        QVERIFY(start(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.0.0")));
        m_meter->setObjectName(tabDataA, QStringLiteral("Parameter A"));
        m_meter->setAttributeText(tabDataA, 3, QStringLiteral("Spare value"));
        m_meter->setMethodText(tabClock, 6, QStringLiteral("Shift time"));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        IDlmsBaseObject* b = tab.bind(tabDataB);
        IDlmsBaseObject* clock = tab.bind(tabClock);
        SimDlmsServer& server = m_meter->server();
        // Four refusals over three proxies. Attribute 3 is read before attribute 2, so the
        // expected text shows the order of replies and not of numbers.
        server.refuseRead(tabDataA, 3, 3);
        server.refuseRead(tabDataA, 2, 4);
        server.refuseWrite(tabDataB, 2, 3);
        server.setMethod(tabClock, 6, 11);

        // Each result comes before the readiness it ends.
        QStringList order;
        // Records the results and the readiness of the first proxy in one list, so that their
        // relative order can be compared.
        connect(a, &IDlmsBaseObject::readFail, this, [&order](ushort attr) { order << QString::number(attr); });
        connect(a, &IDlmsBaseObject::readinessChange, this,
                [&order](bool ready) { order << (ready ? "ready" : "busy"); });

        QVERIFY(a->read(3));
        QVERIFY(a->read(2));
        // Sent before the write, yet its part stands last in the box, as parts are ordered by kind
        // of request.
        QVERIFY(clock->execute(6, DLMS::Variant(qint16(5))));
        QVERIFY(b->write(2, DLMS::Variant(quint16(7))));
        // This read succeeds, since only writes of the object are refused. It keeps the page busy
        // beyond the last refusal, so the box has to wait for it.
        QVERIFY(b->read(2));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        // Leaves time for a wrong second box to appear before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(m_meter->boxes.seen().size(), 1);
        // Two requests make one busy period: a single "busy", both failures, then a single
        // "ready".
        QCOMPARE(order, QStringList({"busy", "3", "2", "ready"}));
        // Names and numbers mix here: attribute 3 has a text and attribute 2 has none, while the
        // clock has a text for method 6 but no object name.
        QCOMPARE(m_meter->boxes.seen().first().text,
                 tabHeading + "Reading error:" + tabBullet
                     + line("Parameter A", "attribute: Spare value", "read/write denied") + tabBullet
                     + line("Parameter A", "attribute: 2", "object undefined") + "Writing error:" + tabBullet
                     + line("0.0.96.128.2.255", "attribute: 2", "read/write denied") + "Execute error:" + tabBullet
                     + line("0.0.1.0.0.255", "method: Shift time", "object unavailable"));

        // A request that succeeds leaves nothing to report.
        QVERIFY(b->read(2));
        QVERIFY(idle(b));
        QTest::qWait(50);
        QCOMPARE(m_meter->boxes.seen().size(), 1);
    }

    // What arrives while the box is open goes to the next box.
    void refusalsDuringTheBoxWait()
    {
        QVERIFY(start(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        m_meter->server().refuseRead(tabDataA, 2, 3);
        m_meter->server().refuseRead(tabDataA, 3, 4);
        QVERIFY(a->read(2));
        // Runs while the first box is open: it sends the second read, waits for its refusal and
        // only then clicks OK. The refusal of attribute 3 is therefore known before the first box
        // closes, and must still be kept for the next one.
        m_meter->boxes.expect([a](QWidget* box) {
            a->read(3);
            editorWait([a] { return a->isReady(); });
            QTest::qWait(50);
            TestSupport::ModalAnswerer::clickOk()(box);
        });
        // Answers the second box, which follows the closing of the first.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTRY_COMPARE(m_meter->boxes.seen().size(), 2);
        const QString first = m_meter->boxes.seen().at(0).text;
        const QString second = m_meter->boxes.seen().at(1).text;
        // The space after the number belongs to the searched text, so that 2 is not found in a
        // longer number.
        QVERIFY2(first.contains("attribute: 2 ") && !first.contains("attribute: 3 "), qPrintable(first));
        QCOMPARE(second, tabHeading + "Reading error:" + tabBullet
                             + line("0.0.96.128.1.255", "attribute: 3", "object undefined"));
    }

    // Busy proxies are a set: repeated reports and connections count once, a
    // ready report from a proxy that was not busy changes nothing, a proxy
    // destroyed while busy is no longer waited for, and a handler called
    // without a sending proxy records nothing.
    void busyProxiesAreASet()
    {
        QVERIFY(start(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        // bind() has connected this proxy already. If a second connection counted, the failure
        // emitted below would be listed twice. A null proxy must be ignored.
        tab.connectObject(a);
        tab.connectObject(nullptr);
        // Called directly, so there is no sending proxy and nothing to name in a report.
        tab.onReadFail(2, 3);

        // The failure is recorded, but the ready report comes from a proxy that was not busy, so
        // no box follows. The record stays and turns up in the box at the end of this test.
        emit a->readFail(2, 3);
        emit a->readinessChange(true);
        QTest::qWait(50);
        QCOMPARE(m_meter->boxes.seen().size(), 0);

        // Owned by the test and not by the page, so that it can be destroyed while busy.
        auto b = std::make_unique<IDlmsBaseObject>(DlmsObject(*m_meter->core()->dictionaryHelper()->findObject(tabDataB),
                                                              m_meter->core()));
        tab.connectObject(b.get());
        // One proxy reports busy twice and ready once. With a counter it would still be held as
        // busy; with a set only the other proxy remains, and that one holds the box back.
        emit a->readinessChange(false);
        emit a->readinessChange(false);
        emit b->readinessChange(false);
        emit a->readinessChange(true);
        QTest::qWait(50);
        QCOMPARE(m_meter->boxes.seen().size(), 0);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // Destroying the last busy proxy ends the busy period and releases the box with the one
        // failure recorded above.
        b.reset();
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 tabHeading + "Reading error:" + tabBullet
                     + line("0.0.96.128.1.255", "attribute: 2", "read/write denied"));
    }

    // A lost link and a request the core no longer takes are reported like
    // refusals, with the exchange's error.
    void failedExchangesAreReported()
    {
        QVERIFY(start(QStringLiteral("LLC Velmar"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        DLMS::Error failure = DLMS::NoError;
        // Keeps the error the proxy signals, so that the box can be compared with its text without
        // fixing which error a closed link gives.
        connect(a, &IDlmsBaseObject::writeException, this, [&failure](ushort, DLMS::Error e) { failure = e; });
        // The meter closes the link instead of replying, so the write ends with an exchange error
        // and not with a refusal code.
        m_meter->meter().addFault(SimMeter::Fault::Close);
        QVERIFY(a->write(2, DLMS::Variant(quint16(5))));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTRY_COMPARE_WITH_TIMEOUT(m_meter->boxes.seen().size(), 1, 30000);
        QVERIFY(failure != DLMS::NoError);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 tabHeading + "Writing error:" + tabBullet
                     + line("0.0.96.128.1.255", "attribute: 2", DLMS::errorString(failure)));

        // The second half needs the loss to have reached the core, which may come after the box.
        QTRY_VERIFY_WITH_TIMEOUT(!m_meter->core()->isReady(), 30000);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        tab.reportFailure(a, AwesomeTab::Request::Execute, 1, DLMS::ConnectionNotOpen);
        // Compared without waiting: no proxy is busy, so reportFailure() shows the box itself and
        // returns once it is answered.
        QCOMPARE(m_meter->boxes.seen().size(), 2);
        QCOMPARE(m_meter->boxes.seen().at(1).text,
                 tabHeading + "Execute error:" + tabBullet
                     + line("0.0.96.128.1.255", "method: 1", DLMS::errorString(DLMS::ConnectionNotOpen)));
    }

    // Commands of the page cancelled in the queue end its busy state: the
    // next refusal is reported as soon as its request ends.
    void cancelledCommandsEndTheBusyState()
    {
        QVERIFY(start(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        // The first reply is held for a second, which leaves the two later reads in the queue long
        // enough to be cancelled there.
        m_meter->meter().setDelay(1000);
        m_meter->meter().addFault(SimMeter::Fault::Delay);
        QVERIFY(a->read(2));
        QVERIFY(a->read(3));
        QVERIFY(a->read(2));
        DLMS::CommandModel* queue = m_meter->core()->dlms()->commandModel();
        QTRY_VERIFY(tab.isBusy());
        // One of the three reads is at the meter, so two rows are left to remove.
        QTRY_COMPARE(queue->rowCount(), 2);
        QVERIFY(queue->removeRows(0, 2));
        QTRY_VERIFY(a->isReady());
        QTRY_VERIFY(!tab.isBusy());
        // The proof that nothing is left over: if a cancelled read still counted as busy, the box
        // for this refusal would not come.
        m_meter->server().refuseRead(tabDataA, 3, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(a->read(3));
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
    }

    // The meter falls silent during a synchronous write and the line is then
    // lost: the write ends at once, the page deactivates, the failure is shown.
    void lostLinkEndsASynchronousWrite()
    {
        QVERIFY(start(QStringLiteral("LLC Velmar"), QStringLiteral("2.0.0")));
        ProbeTab tab(m_meter->core());
        IDlmsBaseObject* a = tab.bind(tabDataA);
        m_meter->server().queueSilence();
        // Scheduled beforehand, as writeSync() returns only when the write has ended. The line is
        // cut 300 ms into the silence.
        QTimer::singleShot(300, &m_meter->meter(), [this] { m_meter->meter().closeConnection(); });
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QElapsedTimer clock;
        clock.start();
        // Starts as true, so that the false checked below must come from the call.
        bool ok = true;
        a->writeSync(2, DLMS::Variant(quint16(5)), &ok);
        QVERIFY(!ok);
        // The write has to end because the line is lost, about 300 ms in; the wide bound allows
        // for slow machines.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The page hears of the lost link through the event loop, so this may come after
        // writeSync() has returned.
        QTRY_COMPARE(tab.deactivations, 1);
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QVERIFY(m_meter->boxes.seen().first().text.contains(QStringLiteral("Writing error:")));
    }
};

KALVIO_TEST(AwesomeTabTest)
#include "tst_AwesomeTabTest.moc"
