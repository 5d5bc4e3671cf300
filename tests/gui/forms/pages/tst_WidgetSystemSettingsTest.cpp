/*
 * Drives the service settings page against a simulated meter and checks both ends: the requests
 * the meter logged and what the widgets, message boxes and status lines then show. A test calls
 * start() to build and connect the meter, changes the simulated values or refusals it needs,
 * creates the page on the meter's core and usually reads it with readAll() before editing. Answers
 * to modal boxes are queued with boxes.expect() before the action that opens them, because the
 * modal loop would otherwise block the test. The meter is the shared state of a test; cleanup()
 * drops it once the test's own widgets are gone.
 */
#include "editors/CancelBehindRead.h"
#include "Composer.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "PageTestSupport.h"
#include "SimMeter.h"
#include "SimServiceObjects.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WideSpinBox.h"
#include "WidgetObjectSelector.h"
#include "WidgetSerialMonitor.h"
#include "WidgetSystemSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using PageTest::child;
using Answer = TestSupport::ModalAnswerer;

namespace {

// The billing period's schedule. Its value sits in attribute 4, not 2 as for the other entries of
// tableOrder, so calls that set or read this object on the server pass 4.
const DLMS::Obis billingName(QStringLiteral("0.0.15.0.0.255"));
const DLMS::Obis integrationPeriodName(QStringLiteral("1.0.0.8.4.255"));

// The exact sequence of GETs that one press of Read sends, as object name, slash, attribute
// number. Order and repeats both count: 1.0.133.35.0.255/2 occurs twice because it is read twice.
// The length, 35, is also what readAll() waits for, so a row added to the page has to be entered
// here at its place or the tests that read the page time out.
const QStringList tableOrder = {
    "0.0.96.1.10.255/2",  "0.0.96.1.0.255/2",   "0.0.180.184.0.255/2", "0.0.96.1.4.255/2",  "0.0.96.1.1.255/2",
    "1.0.0.6.4.255/2",    "1.0.12.35.0.255/2",  "1.0.12.39.0.255/2",   "1.0.12.31.0.255/2", "1.0.145.35.0.255/2",
    "1.0.133.35.0.255/2", "1.0.0.8.4.255/2",    "0.0.15.0.0.255/4",    "1.0.0.8.5.255/2",   "0.0.166.164.2.255/2",
    "0.0.135.220.0.255/2", "1.0.0.4.2.255/2",   "1.0.0.4.3.255/2",     "0.0.97.98.0.255/2", "0.0.97.98.10.255/2",
    "0.0.97.98.20.255/2", "1.0.182.31.0.255/2", "1.0.182.35.0.255/2",  "1.0.181.35.0.255/2", "1.0.131.35.0.255/2",
    "1.0.133.35.0.255/2", "1.0.133.36.0.255/2", "1.0.181.180.0.255/2", "1.0.181.181.0.255/2", "1.0.181.182.0.255/2",
    "1.0.181.183.0.255/2", "1.0.182.180.0.255/2", "0.0.165.164.0.255/2", "0.0.165.165.0.255/2",
    "0.0.180.179.0.255/2",
};

// The execution times: 00:00 of the last day of the month, then 23:59 daily.
DLMS::Variant executionTimes()
{
    // Builds one execution time as a structure of two octet strings, time first and date second.
    // The trailing true makes the vector a structure (tag 02 in the encoded text) where the outer
    // vector, built without it, is an array (tag 01).
    const auto entry = [](const char* time, const char* date) {
        return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QByteArray::fromHex(time)),
                                                    DLMS::Variant(QByteArray::fromHex(date))},
                             true);
    };
    // The time 17 3B 00 FF is hour 23, minute 59, second 0, hundredths not specified. In the date
    // FF FF FF FE FF the year takes the first two bytes, then come month, day and weekday; FE as
    // the day means the last day of the month and FF leaves a field open.
    return DLMS::Variant(QVector<DLMS::Variant>{entry("00000000", "FFFFFFFEFF"), entry("173B00FF", "FFFFFFFFFF")});
}

} // namespace

// The service settings page against the simulated meter: the one Read, the
// firmware switch, the commands and their confirmations, the rows it builds.
class WidgetSystemSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Dereferences without a check, so a test has to have built the meter first, through start()
    // or, as emptyCollection() does, by hand.
    EditorMeter& m() { return *m_meter; }

    // Builds a new meter, fills it with the service objects and connects. Tests wrap the call in
    // QVERIFY, since false means that either the simulator or the connection did not come up. Pass
    // restartDropsLink as false when the link must outlive a restart, so that a lost link can only
    // be the client's doing.
    bool start(const QString& model = QStringLiteral("Z41M.11-GK"), const QString& maker = EditorMeter::maker,
               bool restartDropsLink = true, const std::function<void()>& beforeConnect = {})
    {
        m_meter = std::make_unique<EditorMeter>(maker, QStringLiteral("2.2.0"));
        if (!m().isValid())
            return false;
        // The model and the objects are put in place before connect(), so the connection is made
        // to a meter that is already complete. Values may still be changed afterwards, as many
        // tests do, because the page takes them only when it reads.
        SimObjects::setModel(m().server(), model);
        SimObjects::addServiceCommands(m().server());
        SimObjects::addServiceRows(m().server());
        SimObjects::addSingleActionSchedule(m().server(), billingName);
        if (restartDropsLink)
            SimObjects::dropLinkOnRestart(m().meter(), m().server());
        // Runs with the objects in place but the link not yet ready, for windows that have to
        // exist before the connection is made.
        if (beforeConnect)
            beforeConnect();
        return m().connect();
    }
    // Presses Read and waits for the whole pass to end. The log is cleared first, so only this
    // pass is counted, and anything a test wants from the earlier log must be taken before the
    // call. A refused read still counts as a GET, so the pass completes with refusals too.
    bool readAll(WidgetSystemSettings& page)
    {
        m().server().clearLog();
        child(&page, "pushButtonRead")->click();
        // Both conditions are needed: the count alone could be met while the last answer is still
        // on its way, and an idle page alone could mean that the read has not begun.
        return editorWait([&] { return PageTest::gets(m().server()).size() == tableOrder.size() && !page.isBusy(); });
    }

    // Searches all descendants of the window and returns the first row with this object name, or
    // null when there is none, which callers check before use. It works for the page and for a
    // separate editor window alike.
    static EditorAttribute* rowOf(QWidget* window, const DLMS::Obis& name)
    {
        for (EditorAttribute* row : window->findChildren<EditorAttribute*>()) {
            if (row->logicalName() == name)
                return row;
        }
        return nullptr;
    }
    // The row's window made active and its value typed over.
    static bool typeInto(EditorAttribute* row, const QString& text)
    {
        QWidget* window = row->window();
        window->activateWindow();
        auto* box = row->findChild<WideSpinBox*>(QStringLiteral("spinBox"));
        // The order of the operands matters: typed keys go to the active window, so typing starts
        // only after activation has been confirmed. A missing spin box gives false instead of a
        // crash.
        return QTest::qWaitForWindowActive(window) && box && TypedEntry::typeInto(box, text);
    }

    // The billing period's row: its day list (29 items), time and Write.
    struct BillingRow {
        QComboBox* day = nullptr;
        QTimeEdit* time = nullptr;
        QPushButton* write = nullptr;
    };
    // Finds the row by the length of its day list, since the built widgets are told apart by
    // content here. The schedule the simulator starts with has "Every day" as its first entry, an
    // item of its own, so tests that keep it look the row up before reading, while the list still
    // has 29 items. When nothing matches the pointers stay null, and checking write covers the
    // whole lookup, as it is filled last.
    static BillingRow billingRow(WidgetSystemSettings& page)
    {
        BillingRow row;
        for (QComboBox* combo : page.findChildren<QComboBox*>()) {
            if (combo->count() == 29)
                row.day = combo;
        }
        if (!row.day)
            return row;
        // The time field and the button are searched under the day list's parent, so another row's
        // Write button is not picked up.
        row.time = row.day->parentWidget()->findChild<QTimeEdit*>();
        for (QPushButton* button : row.day->parentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Write"))
                row.write = button;
        }
        return row;
    }

private slots:
    // Qt Test calls this after each test function and each data row. Pages and windows local to
    // the test have been destroyed by then, so they do not outlive the core they point to.
    void cleanup() { m_meter.reset(); }

    // Rows in table order, the built rows at their places, the firmware state last.
    void oneReadInTableOrder()
    {
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        QVERIFY(!page.isTabHidden());
        QVERIFY(readAll(page));
        // Compares the sequence itself; readAll() has only established that the number of GETs is
        // right.
        QCOMPARE(PageTest::gets(m().server()), tableOrder);
        QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text(), QStringLiteral("Quarn DLMS"));
        QVERIFY(child(&page, "pushButtonSwitchFirmware")->isEnabled());
        // The read did fetch this object, as the /4 entry of tableOrder shows, but log() without
        // its second argument leaves reads out. An empty list therefore means that reading the
        // page wrote nothing to the schedule.
        QVERIFY(m().log(billingName).isEmpty());
        for (const WidgetSystemSettings::Section& section : page.sections())
            QVERIFY(section.box->isEnabled());
    }

    void firmwareSwitch_data()
    {
        QTest::addColumn<DLMS::Variant>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("refused");
        // The expected write is attribute, type tag, value: 03 is a boolean, 11 an unsigned, 16 an
        // enum. The value is the opposite of the state held, so false, which is the DLMS firmware,
        // is switched by writing 01.
        QTest::newRow("DLMS firmware") << DLMS::Variant(false) << "Quarn DLMS" << "SET 2 03 01" << false;
        QTest::newRow("factory firmware") << DLMS::Variant(true) << "Factory" << "SET 2 03 00" << false;
        // A switch held as a number is shown as such and switched in its type.
        QTest::newRow("unsigned 1") << DLMS::Variant(quint8(1)) << "Factory" << "SET 2 11 00" << false;
        QTest::newRow("enum 0") << DLMS::Variant(quint8(0), true) << "Quarn DLMS" << "SET 2 16 01" << false;
        // The meter refuses the write, and the page says so.
        QTest::newRow("refused") << DLMS::Variant(false) << "Quarn DLMS" << "SET 2 03 01" << true;
    }
    void firmwareSwitch()
    {
        QFETCH(DLMS::Variant, state);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QFETCH(bool, refused);
        QVERIFY(start());
        m().server().setValue(SimObjects::firmwareSwitchName, 2, state);
        // The refusal is set before the page exists but concerns writes only, so the read below
        // still succeeds and shows the true state.
        if (refused)
            m().server().refuseWrite(SimObjects::firmwareSwitchName, 2, 3);
        WidgetSystemSettings page(m().core());
        auto* button = child(&page, "pushButtonSwitchFirmware");
        // Before the first read the state is unknown, so there is no opposite to write and the
        // button has to be off.
        QVERIFY(!button->isEnabled());
        QVERIFY(readAll(page));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text(), shown);
        if (refused)
            m().boxes.expect(Answer::clickOk());
        // Two requests are awaited: the SET and the GET by which the page reads the state back.
        QVERIFY(PageTest::clickAndWait(m(), &page, button, 2));
        // With reads included the log starts with the GET from readAll(), which mid(1) drops. The
        // read back follows a refused write as well, so the field shows what the meter holds and
        // not what was asked for.
        QCOMPARE(m().log(SimObjects::firmwareSwitchName, true).mid(1), (QStringList{written, "GET 2"}));
        if (refused) {
            QVERIFY(editorWait([&] { return m().boxes.seen().size() == 1; }));
            QVERIFY(m().boxes.seen().first().text.contains(QStringLiteral("Writing error")));
            QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text(), shown);
        } else {
            // The request for the read back may be logged before its answer has reached the field,
            // so the changed text is waited for. On a refusal the text stays the same and there is
            // no change to wait for.
            QVERIFY(editorWait([&] { return child<QLineEdit>(&page, "lineEdit")->text() != shown; }));
        }
    }

    void restart_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    // A granted restart closes the link and says so; a refused one keeps it
    // and lists the refusal.
    void restart()
    {
        QFETCH(bool, granted);
        QVERIFY(start());
        if (!granted)
            m().server().refuseWrite(SimObjects::restartName, 2, 3);
        WidgetSystemSettings page(m().core());
        // One box is expected on either path, the notice or the error, and OK closes both. Which
        // of them it was is decided from its text further down.
        m().boxes.expect(Answer::clickOk());
        child(&page, "pushButtonRestart")->click();
        QVERIFY(editorWait([&] { return m().boxes.seen().size() == 1; }));
        QCOMPARE(m().log(SimObjects::restartName), QStringList{"SET 2 03 01"});
        const QString text = m().boxes.seen().first().text;
        if (granted) {
            QCOMPARE(text, QStringLiteral("The device will be restart.\r\nThe process may take some time."));
            // The simulated meter drops the link when it grants the restart, and the page's notice
            // can come before the core has noticed, hence the wait.
            QVERIFY(editorWait([&] { return !m().core()->isReady(); }));
        } else {
            QVERIFY(text.contains(QStringLiteral("Writing error")));
            QVERIFY(m().core()->isReady());
            QVERIFY(child(&page, "pushButtonRestart")->isEnabled());
        }
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    void confirmation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<DLMS::Obis>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("restarts");
        // The last column tells whether a granted command restarts the meter. If it does, the page
        // shows a second box after the question, the restart notice. The two "no" rows have it
        // false, since a declined question sends nothing.
        QTest::newRow("factory parameters, yes") << "pushButtonFactoryParameters" << SimObjects::factoryParametersName
                                                 << true << true;
        QTest::newRow("factory init, no") << "pushButtonFactoryInit" << SimObjects::factoryInitName << false << false;
        QTest::newRow("energy reset, yes") << "pushButtonEnergyReset" << SimObjects::energyResetName << true << false;
        QTest::newRow("event counters, no") << "pushButtonEventCountersReset" << SimObjects::eventCountersResetName
                                            << false << false;
    }
    void confirmation()
    {
        QFETCH(QString, button);
        QFETCH(DLMS::Obis, name);
        QFETCH(bool, yes);
        QFETCH(bool, restarts);
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        // Answers are used up in the order they are queued, so the one for the question has to go
        // in before the one for the notice.
        m().boxes.expect(yes ? Answer::clickYes() : Answer::cancel());
        if (restarts)
            m().boxes.expect(Answer::clickOk());
        page.findChild<QPushButton*>(button)->click();
        // After a "no" the page is idle at once and the wait below would end immediately. The
        // fixed pause gives a wrongly sent command or an extra box the time to turn up before the
        // checks.
        QTest::qWait(200);
        QVERIFY(editorWait([&] { return !page.isBusy(); }));
        QCOMPARE(m().log(name), yes ? QStringList{"SET 2 03 01"} : QStringList());
        // For "factory parameters, yes" this is 2, the question and the notice; the other three
        // rows see the question alone.
        QCOMPARE(m().boxes.seen().size(), restarts ? 2 : 1);
        QCOMPARE(m().boxes.seen().first().icon, int(QMessageBox::Question));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // "Cancel all" catching a restart or reset that waits in the queue: the
    // line names it as cancelled, with no "connection not open" box, and the
    // link stays.
    void cancelledCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<DLMS::Obis>("name");
        QTest::addColumn<bool>("asks");
        QTest::newRow("restart") << "pushButtonRestart" << SimObjects::restartName << false;
        QTest::newRow("factory parameters") << "pushButtonFactoryParameters" << SimObjects::factoryParametersName
                                            << true;
        QTest::newRow("factory init") << "pushButtonFactoryInit" << SimObjects::factoryInitName << true;
    }
    void cancelledCommand()
    {
        QFETCH(QString, button);
        QFETCH(DLMS::Obis, name);
        QFETCH(bool, asks);
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        CancelBehindRead cancel(m());
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        // Once the engineer said Yes, nothing runs the event loop before the
        // command is queued.
        bool queued = false;
        if (asks) {
            // The read that blocks the queue is started from inside the answer to the question,
            // just before Yes. Started before the click, it could finish while the modal box runs
            // its event loop, and the command would then go straight to the meter instead of
            // waiting behind it.
            m().boxes.expect([&](QWidget* modal) {
                queued = cancel.readAhead();
                Answer::clickYes()(modal);
            });
        } else {
            queued = cancel.readAhead();
        }
        page.findChild<QPushButton*>(button)->click();
        QVERIFY(queued);
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !page.isBusy(); }));
        // Exactly one request was cancelled, which is the command; together with the empty log
        // below this shows that it was caught in the queue and not on the wire.
        QCOMPARE(cancel.cancelled(), 1);
        QVERIFY(m().log(name).isEmpty());
        // The 2 in the line is the attribute number and the name in brackets the object's.
        // Comparing the whole list also rules out a second line about the same command.
        QCOMPARE(statusLines(lines),
                 QStringList{QStringLiteral("Service settings: nothing was written: 2 (%1): not sent, as its request "
                                            "was cancelled.")
                                 .arg(name.toString())});
        // The question is the one box allowed: a cancelled command is reported in the status line,
        // not in a box of its own.
        QCOMPARE(m().boxes.seen().size(), asks ? 1 : 0);
        QCOMPARE(m().boxes.unexpected(), 0);
        QVERIFY(m().core()->isReady());
        QVERIFY(page.findChild<QPushButton*>(button)->isEnabled());
    }

    void integrationPeriodAsksFirst()
    {
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        QVERIFY(readAll(page));
        const DLMS::Obis period(QStringLiteral("1.0.0.8.4.255"));
        EditorAttribute* row = nullptr;
        for (EditorAttribute* candidate : page.findChildren<EditorAttribute*>()) {
            if (candidate->logicalName() == period)
                row = candidate;
        }
        QVERIFY(row);
        // Unedited nothing goes, so nothing is asked.
        row->write();
        // No answer has been queued at this point, so a question here would also have counted as
        // unexpected.
        QVERIFY(m().boxes.seen().isEmpty());
        QVERIFY(m().log(period).isEmpty());
        auto* box = row->findChild<WideSpinBox*>(QStringLiteral("spinBox"));
        QVERIFY(box && box->isVisibleTo(row));
        // A value set from code counts as an edit, as the question that follows shows. The
        // keyboard route is covered by questionAnsweredAfterAnotherGrant().
        box->setUnsignedValue(900);
        m().boxes.expect(Answer::cancel());
        row->write();
        // Checked directly after write(), with no wait: the question is modal, so it has been
        // asked and answered by the time write() returns.
        QVERIFY(m().log(period).isEmpty());
        QCOMPARE(m().boxes.seen().size(), 1);
        QVERIFY(m().boxes.seen().first().text.startsWith(QStringLiteral("When changing the integration period")));
    }

    void synchronousWait_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("second click") << "click";
        QTest::newRow("reconnected") << "reconnect";
        QTest::newRow("page destroyed") << "destroy";
    }
    // While the restart waits for the meter nothing else is sent, and a page
    // that went away or saw another connection meanwhile does nothing after.
    void synchronousWait()
    {
        QFETCH(QString, meanwhile);
        // The simulated meter keeps the link after the restart here. Otherwise the isReady() check
        // at the end could not tell a link the page closed from one the meter dropped.
        QVERIFY(start(QStringLiteral("Z41M.11-GK"), EditorMeter::maker, false));
        // Held by QPointer because one case deletes the page from within its own call. The pointer
        // then turns null, which makes the final delete harmless in that case.
        QPointer<WidgetSystemSettings> page = new WidgetSystemSettings(m().core());
        bool disabledMeanwhile = false;
        // The timer fires in the event loop that restartDevice() runs while it waits for the
        // meter. The lambda may capture locals by reference because restartDevice() does not
        // return to the test before it has run, which the check of disabledMeanwhile confirms.
        QTimer::singleShot(0, [&] {
            disabledMeanwhile = !child(page, "pushButtonRestart")->isEnabled()
                             && !child(page, "pushButtonFactoryInit")->isEnabled();
            if (meanwhile == QLatin1String("click")) {
                // The functions are called directly because the disabled buttons would swallow a
                // click. This shows that the functions themselves turn a second command away, and
                // not just the buttons.
                page->restartDevice();
                page->factoryInit();
            } else if (meanwhile == QLatin1String("reconnect")) {
                // The link goes down and comes up again within one event, so the core looks ready
                // when the wait ends. The page has to notice that this is not the connection its
                // command was sent on.
                m().setReady(false);
                m().setReady(true);
            } else {
                // After this the waiting restartDevice() returns into an object that no longer
                // exists, so the code after its wait must not touch a member before it has made
                // sure the page is still there.
                delete page;
            }
        });
        if (meanwhile == QLatin1String("click"))
            m().boxes.expect(Answer::clickOk());
        page->restartDevice();
        QVERIFY(disabledMeanwhile);
        // A page gone before the core took the write may take it along.
        const QStringList sent = m().log(SimObjects::restartName);
        // Besides the case where the page is destroyed, exactly one SET must have gone. For
        // "second click" this is what proves that the repeated restartDevice() sent nothing.
        QVERIFY(sent == QStringList{"SET 2 03 01"} || (meanwhile == QLatin1String("destroy") && sent.isEmpty()));
        QVERIFY(m().log(SimObjects::factoryInitName).isEmpty());
        if (meanwhile == QLatin1String("click")) {
            // One box for two calls: the second call must stay silent as well as unsent.
            QCOMPARE(m().boxes.seen().size(), 1);
            QVERIFY(child(page, "pushButtonRestart")->isEnabled());
        } else {
            // No box, and the link stays: the page does not close it.
            QTest::qWait(300);
            QVERIFY(m().boxes.seen().isEmpty());
            QVERIFY(m().core()->isReady());
        }
        delete page;
    }

    // The integration period's question answered Yes once another window's
    // Write of the period, under way when it opened, was granted: this
    // page's entry would replace the meter's new value, and is held back by
    // name.
    void questionAnsweredAfterAnotherGrant()
    {
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        page.show();
        QVERIFY(readAll(page));
        EditorAttribute* row = rowOf(&page, integrationPeriodName);
        QVERIFY(row);
        // The data editor the device objects window opens for the period.
        std::unique_ptr<QWidget> other(WidgetObjectSelector::buildEditor(1, m().core(), integrationPeriodName));
        QVERIFY(other);
        other->show();
        EditorAttribute* otherRow = rowOf(other.get(), integrationPeriodName);
        QVERIFY(otherRow);
        QTest::mouseClick(child(otherRow, "pushButtonRead"), Qt::LeftButton);
        // The other window needs a value of its own before it can be edited, since its row was
        // just created and has read nothing.
        QVERIFY(editorWait([&] { return otherRow->hasValue(); }));
        QVERIFY(typeInto(otherRow, QStringLiteral("1200")));
        // Both entries are typed before anything is sent. This page's 900 is therefore an edit
        // made over the old value, which is the situation the later question has to deal with.
        QVERIFY(typeInto(row, QStringLiteral("900")));

        m().server().clearLog();
        // The meter answers the other window's Write only once this page asks.
        m().meter().holdAnswers();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        QVERIFY(TypedEntry::clickTakingFocus(child(otherRow, "pushButtonWrite")));
        // The request has to have reached the meter before this page asks. Otherwise the order of
        // the two writes would be left to chance.
        QVERIFY(editorWait([&] { return m().log(integrationPeriodName).size() == 1; }));
        bool heard = false;
        // The grant is made to arrive while the question is open. Only when the row's object has
        // been marked stale for attribute 2 is Yes pressed, so the page's check after the
        // question, not one before it, is what must stop the write.
        m().boxes.expect([&](QWidget* modal) {
            m().meter().releaseAnswers();
            heard = editorWait([&] { return row->object()->isStale(2); });
            Answer::clickYes()(modal);
        });
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(TypedEntry::clickTakingFocus(child(row, "pushButtonWrite")));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !page.isBusy(); }));
        QVERIFY(heard);
        QCOMPARE(m().boxes.seen().size(), 1);
        QVERIFY(m().boxes.seen().first().text.startsWith(QStringLiteral("When changing the integration period")));
        // The meter's log holds the other window's SET only.
        QCOMPARE(m().log(integrationPeriodName), QStringList{"SET 2 06 00 00 04 B0"});
        const QString line = statusLines(lines).join(QLatin1Char('\n'));
        // The line must give the reason and must not also claim success; the two checks print the
        // whole line on failure so that the wording can be seen.
        QVERIFY2(line.contains(QStringLiteral("not read; read it from the meter first.")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("written to the meter")), qPrintable(line));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    void commandAgainAfterAnotherGrant_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<DLMS::Obis>("name");
        QTest::addColumn<bool>("composer");
        QTest::addColumn<bool>("restarts");
        // Only the two resets are also given from another page. They do not restart the meter, so
        // that page asks its question and has no notice to show; the commands that restart are
        // first given through the composer.
        QTest::newRow("energy reset, another page's") << "pushButtonEnergyReset" << SimObjects::energyResetName
                                                      << false << false;
        QTest::newRow("event counters reset, another page's")
            << "pushButtonEventCountersReset" << SimObjects::eventCountersResetName << false << false;
        QTest::newRow("energy reset, the composer's") << "pushButtonEnergyReset" << SimObjects::energyResetName
                                                      << true << false;
        QTest::newRow("event counters reset, the composer's")
            << "pushButtonEventCountersReset" << SimObjects::eventCountersResetName << true << false;
        QTest::newRow("factory parameters, the composer's")
            << "pushButtonFactoryParameters" << SimObjects::factoryParametersName << true << true;
        QTest::newRow("factory init, the composer's") << "pushButtonFactoryInit" << SimObjects::factoryInitName
                                                      << true << true;
        QTest::newRow("restart, the composer's") << "pushButtonRestart" << SimObjects::restartName << true << true;
    }
    // A command written to an attribute the program cannot read, given
    // again after another page's or the serial monitor's grant of it: it
    // goes, and its end is said.
    void commandAgainAfterAnotherGrant()
    {
        QFETCH(QString, button);
        QFETCH(DLMS::Obis, name);
        QFETCH(bool, composer);
        QFETCH(bool, restarts);
        std::unique_ptr<WidgetSystemSettings> other;
        std::unique_ptr<WidgetSerialMonitor> monitor;
        // The meter keeps the link after a restart: the composer's leaves it.
        QVERIFY(start(QStringLiteral("Z41M.11-GK"), EditorMeter::maker, false, [&] {
            if (!composer)
                return;
            // Open before the meter is ready, as the main window's is.
            monitor = std::make_unique<WidgetSerialMonitor>(m().core());
            monitor->show();
        }));
        WidgetSystemSettings page(m().core());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (composer) {
            // Writes class 1, attribute 2, with the bytes 03 01, a boolean true. This is the same
            // SET the page's button produces, so the log entries of both grants read alike.
            QVERIFY(Composer::transmitSet(monitor.get(), name, 1, 2, QStringLiteral("03 01")));
        } else {
            other = std::make_unique<WidgetSystemSettings>(m().core());
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other.get()));
            m().boxes.expect(Answer::clickYes());
            QTest::mouseClick(other->findChild<QPushButton*>(button), Qt::LeftButton);
        }
        QVERIFY(editorWait([&] { return m().log(name).size() == 1; }));
        // Lets the first command finish completely, so that its boxes are counted in asked and its
        // answer cannot be taken for the end of the second one.
        QVERIFY(m().settle());
        const int asked = m().boxes.seen().size();

        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        // The plain restart is the one command here that is given without a question.
        const bool asks = button != QLatin1String("pushButtonRestart");
        if (asks)
            m().boxes.expect(Answer::clickYes());
        if (restarts)
            m().boxes.expect(Answer::clickOk());
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTest::mouseClick(page.findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(editorWait([&] {
            // For a restart the end is told by the notice, so a used-up list of answers is enough.
            // For a reset there is no closing box, and the status line has to be waited for.
            return m().boxes.pending() == 0 && !page.isBusy() && (restarts || !lines.isEmpty());
        }));
        QCOMPARE(m().log(name), (QStringList{"SET 2 03 01", "SET 2 03 01"}));
        // Counted on top of the boxes seen before. For the energy reset given by another page that
        // is 1 + 1 + 0 = 2, for the factory init given by the composer 0 + 1 + 1 = 2, and for the
        // restart 0 + 0 + 1 = 1.
        QCOMPARE(m().boxes.seen().size(), asked + int(asks) + int(restarts));
        if (restarts) {
            QCOMPARE(m().boxes.seen().last().text,
                     QStringLiteral("The device will be restart.\r\nThe process may take some time."));
        } else {
            QCOMPARE(statusLines(lines), QStringList{QStringLiteral("Service settings: written to the meter.")});
        }
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A restart the meter refuses, with another window's firmware switch
    // granted while it waited: the state this page shows is no longer the
    // meter's, and its switch is not offered until it is read again.
    void switchAfterRefusedRestartWithGrantInItsWait()
    {
        QVERIFY(start());
        m().server().refuseWrite(SimObjects::restartName, 2, 3);
        WidgetSystemSettings page(m().core());
        WidgetSystemSettings other(m().core());
        QVERIFY(readAll(page));
        // Both pages read the state before anything is held back, so both offer the switch and
        // both believe the same state.
        QVERIFY(readAll(other));
        QAbstractButton* pageSwitch = child(&page, "pushButtonSwitchFirmware");
        QVERIFY(pageSwitch->isEnabled());
        m().server().clearLog();
        // The other window's switch goes first; the meter answers it once
        // this page waits for its restart.
        m().meter().holdAnswers();
        QTest::mouseClick(child(&other, "pushButtonSwitchFirmware"), Qt::LeftButton);
        bool inWait = false;
        // The timer is set before the click because the click does not return until the restart
        // has been answered. It fires inside that wait, and a disabled Restart button proves it;
        // fired any earlier, it would leave inWait false.
        QTimer::singleShot(0, [&] {
            inWait = !child(&page, "pushButtonRestart")->isEnabled();
            m().meter().releaseAnswers();
        });
        m().boxes.expect(Answer::clickOk());
        QTest::mouseClick(child(&page, "pushButtonRestart"), Qt::LeftButton);
        QVERIFY(inWait);
        QVERIFY(editorWait([&] { return m().boxes.seen().size() == 1 && !page.isBusy(); }));
        // One SET with 01 is the other window's switch away from false. This page's copy of the
        // state is out of date from then on, and switching from it would write the value the meter
        // already holds.
        QCOMPARE(m().log(SimObjects::firmwareSwitchName), QStringList{"SET 2 03 01"});
        QCOMPARE(m().log(SimObjects::restartName), QStringList{"SET 2 03 01"});
        QVERIFY(m().boxes.seen().first().text.contains(QStringLiteral("Writing error")));
        QVERIFY(m().core()->isReady());
        QVERIFY(child(&page, "pushButtonRestart")->isEnabled());
        // The refused restart gives the page its buttons back, but this one has to stay off.
        // Turning them all on again after the wait would bring back the outdated state.
        QVERIFY(!pageSwitch->isEnabled());
        // Read again, the state is known and the switch offered.
        QVERIFY(readAll(page));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text(), QStringLiteral("Factory"));
        QVERIFY(pageSwitch->isEnabled());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    void ratioRows_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("voltage");
        QTest::addColumn<bool>("ratiosFlag");
        // The ratios flag is shown where at least the current ratio is: Z41M.12 has no voltage
        // ratio but keeps the flag. The last row pairs a hidden-row model with another maker and
        // expects everything, so the model rule applies to the one maker only.
        QTest::newRow("Z41M.11") << EditorMeter::maker << "Z41M.11-GK" << true << true << true;
        QTest::newRow("Z41M.12") << EditorMeter::maker << "Z41M.12-GK" << true << false << true;
        QTest::newRow("Z43M.10") << EditorMeter::maker << "Z43M.10-GK" << false << false << false;
        QTest::newRow("another maker") << "ACME" << "Z43M.10-GK" << true << true << true;
    }
    void ratioRows()
    {
        QFETCH(QString, maker);
        QFETCH(QString, model);
        QFETCH(bool, current);
        QFETCH(bool, voltage);
        QFETCH(bool, ratiosFlag);
        QVERIFY(start(model, maker));
        WidgetSystemSettings page(m().core());
        QMap<QString, bool> shown;
        for (EditorAttribute* row : page.findChildren<EditorAttribute*>())
            shown[row->logicalName().toString()] = row->isVisibleTo(&page);
        // A name without a row also gives false, so the expected false is met by a hidden row as
        // well as by one that was never built.
        QCOMPARE(shown.value("1.0.0.4.2.255"), current);
        QCOMPARE(shown.value("1.0.0.4.3.255"), voltage);
        QVERIFY(shown.value("1.0.0.8.5.255"));
        QLabel* ratios = nullptr;
        QLabel* directions = nullptr;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Apply transformation ratios"))
                ratios = label;
            if (label->text() == QLatin1String("Count of energy metering directions"))
                directions = label;
        }
        QVERIFY(ratios && directions);
        QCOMPARE(ratios->isVisibleTo(&page), ratiosFlag);
        QVERIFY(directions->isVisibleTo(&page));
    }

    // Only the first execution time is the row's: the others go back as read.
    void billingPeriod()
    {
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        // The list has its 29 items before the read, so the row can be looked up on the fresh
        // page. The pointers stay usable, as the later reads refill the same widgets.
        const BillingRow billing = billingRow(page);
        QVERIFY(billing.write);
        QComboBox* day = billing.day;
        QTimeEdit* time = billing.time;
        QPushButton* write = billing.write;
        m().server().setValue(billingName, 4, executionTimes());
        QVERIFY(readAll(page));
        QCOMPARE(day->currentText(), QStringLiteral("Last day of month"));
        QCOMPARE(time->time(), QTime(0, 0));
        QVERIFY(write->isEnabled());
        // Unedited, nothing goes.
        m().server().clearLog();
        write->click();
        QVERIFY(m().log(billingName).filter(QStringLiteral("SET")).isEmpty());
        QCOMPARE(m().server().value(billingName, 4), executionTimes());

        // The list starts with day 1, so index 4 is day 5, the 05 in the expected date.
        day->setCurrentIndex(4);
        time->setTime(QTime(1, 30));
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 1));
        // The entered 01:30 becomes 01 1E FF 00: hour 1, minute 30, the second not specified,
        // hundredths zero. The date keeps its open year, month and weekday around the new day. The
        // second structure is the untouched 23:59 entry, byte for byte, including its 00 FF
        // ending.
        QCOMPARE(EditorMeter::text(m().server().value(billingName, 4)),
                 QStringLiteral("01 02 02 02 09 04 01 1E FF 00 09 05 FF FF FF 05 FF "
                                "02 02 09 04 17 3B 00 FF 09 05 FF FF FF FF FF"));
    }

    // The day chosen from the list with the mouse, then Write clicked: the
    // first execution time's day of the week follows its date as any date's
    // does. 16 December 2026 is a Wednesday, the 20th a Sunday; the last day
    // of the month is no one date, and a date the meter gave as a calendar
    // date names no weekday of it.
    void billingDayWeekday_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("date");
        // 07 EA is 2026, 0C December, then the day and the weekday with Monday as 1. Day 14 is 20,
        // a Sunday, so 07; for FE, the last day of the month, the weekday becomes FF.
        QTest::newRow("20: a Sunday") << "20" << "07 EA 0C 14 07";
        QTest::newRow("last day of the month") << "Last day of month" << "07 EA 0C FE FF";
        QTest::newRow("1: a Tuesday") << "1" << "07 EA 0C 01 02";
    }
    void billingDayWeekday()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, date);
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        const BillingRow billing = billingRow(page);
        QVERIFY(billing.write);
        const auto entry = [](const char* time, const char* day) {
            return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QByteArray::fromHex(time)),
                                                        DLMS::Variant(QByteArray::fromHex(day))},
                                 true);
        };
        // The first entry starts as 16 December 2026 with weekday 03. Keeping that byte while the
        // day changes would give a date that contradicts itself, which a meter could take as never
        // occurring.
        m().server().setValue(billingName, 4,
                              DLMS::Variant(QVector<DLMS::Variant>{entry("00000000", "07EA0C1003"),
                                                                   entry("173B00FF", "FFFFFFFFFF")}));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(readAll(page));
        QCOMPARE(billing.day->currentText(), QStringLiteral("16"));

        // The list opened with the mouse; the item reached with the arrow
        // keys and taken with Enter (a click the list takes only once the
        // double-click time after opening is over).
        QTest::mouseClick(billing.day, Qt::LeftButton);
        QAbstractItemView* list = billing.day->view();
        QTRY_VERIFY(list->isVisible());
        const int item = billing.day->findText(chosen);
        QVERIFY(item >= 0);
        // Walks from the current item one key at a time, with at following the selection. From 16,
        // at index 15, to 20, at index 19, that is four presses of Down; for day 1 it goes Up. An
        // item that is already current needs no key.
        for (int at = list->currentIndex().row(); at != item; at += at < item ? 1 : -1)
            QTest::keyClick(list, at < item ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(billing.day->currentText(), chosen);

        m().server().clearLog();
        QTest::mouseClick(billing.write, Qt::LeftButton);
        QVERIFY(editorWait([&] { return !m().log(billingName).filter(QStringLiteral("SET")).isEmpty()
                                        && !page.isBusy(); }));
        // The time was not edited, so it goes back as 00 00 00 00, just as it was read, and not in
        // the form an entered time takes, with FF for the second.
        QCOMPARE(EditorMeter::text(m().server().value(billingName, 4)),
                 QStringLiteral("01 02 02 02 09 04 00 00 00 00 09 05 ") + date
                     + QStringLiteral(" 02 02 09 04 17 3B 00 FF 09 05 FF FF FF FF FF"));
    }

    // Before a read, on a new connection, and after a re-read that brings no
    // execution time, the billing period shows no day or time and its Write
    // is off; no row shows a number the meter never sent.
    void nothingShownUntilRead()
    {
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        const BillingRow billing = billingRow(page);
        QVERIFY(billing.write);
        // Collects whatever the page shows as if it had been read, so that an empty list stands
        // for "nothing shown" and a failing comparison names the offending widget. Hidden flags
        // and rows are left out, and a time field holding only blanks counts as empty.
        const auto shown = [&] {
            QStringList values;
            if (billing.day->currentIndex() >= 0)
                values << billing.day->currentText();
            if (!billing.time->text().trimmed().isEmpty())
                values << billing.time->text();
            if (billing.write->isEnabled())
                values << QStringLiteral("Write");
            // A flag not read is neither on nor off.
            for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
                if (box->isVisibleTo(&page) && box->checkState() != Qt::PartiallyChecked)
                    values << QStringLiteral("flag ") + box->objectName();
            }
            for (const WidgetSystemSettings::Section& section : page.sections()) {
                for (EditorAttribute* row : section.rows) {
                    if (row->isVisibleTo(&page) && (row->hasValue() || !row->text().isEmpty()))
                        values << row->logicalName().toString() + QLatin1Char(' ') + row->text();
                }
            }
            return values;
        };
        QCOMPARE(shown(), QStringList());
        m().server().setValue(billingName, 4, executionTimes());
        QVERIFY(readAll(page));
        // Guards the comparisons around it: it proves that the collector does find a value once
        // there is one.
        QVERIFY(shown().contains(QStringLiteral("00:00")));
        m().setReady(false);
        m().setReady(true);
        // Read being offered again is the sign that the page has taken in the new connection.
        // Comparing earlier could look at it before it had cleared itself.
        QVERIFY(editorWait([&] { return child(&page, "pushButtonRead")->isEnabled(); }));
        QCOMPARE(shown(), QStringList());

        QVERIFY(readAll(page));
        QVERIFY(billing.write->isEnabled());
        // An array with no entries is a successful read without a first execution time. The row
        // must then clear the earlier time, which the check just before made certain was there.
        m().server().setValue(billingName, 4, DLMS::Variant(QVector<DLMS::Variant>()));
        QVERIFY(readAll(page));
        QCOMPARE(billing.day->currentIndex(), -1);
        QCOMPARE(billing.time->text().trimmed(), QString());
        QVERIFY(!billing.write->isEnabled());
    }

    // 23:59 of every day (day not specified): an item of its own, written
    // back as read, with the day chosen again or the time changed.
    void billingPeriodEveryDay_data()
    {
        QTest::addColumn<QTime>("entered");
        QTest::addColumn<QString>("first");
        // An invalid QTime stands for "leave the time alone and choose the day again". The
        // expected first entry is then the one the meter held, 17 3B 00 FF, while an entered 22:00
        // gives 16 00 FF 00.
        QTest::newRow("day chosen again") << QTime() << "02 02 09 04 17 3B 00 FF 09 05 FF FF FF FF FF";
        QTest::newRow("22:00") << QTime(22, 0) << "02 02 09 04 16 00 FF 00 09 05 FF FF FF FF FF";
    }
    void billingPeriodEveryDay()
    {
        QFETCH(QTime, entered);
        QFETCH(QString, first);
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        const BillingRow billing = billingRow(page);
        QVERIFY(billing.write);
        QComboBox* day = billing.day;
        QTimeEdit* time = billing.time;
        QPushButton* write = billing.write;
        QVERIFY(readAll(page));
        QCOMPARE(day->currentText(), QStringLiteral("Every day"));
        QCOMPARE(time->time(), QTime(23, 59));
        QVERIFY(write->isEnabled());
        if (entered.isValid()) {
            time->setTime(entered);
        } else {
            const int shown = day->currentIndex();
            // Selecting the item that is already current would signal no change, so the selection
            // moves to another item and back. The row then counts as edited although it shows the
            // same day.
            day->setCurrentIndex(shown == 0 ? 1 : 0);
            day->setCurrentIndex(shown);
        }
        // For the day chosen again the value in the meter would be the same with or without a
        // write, so waiting for the one request is what shows that a write took place.
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 1));
        QCOMPARE(EditorMeter::text(m().server().value(billingName, 4)),
                 QStringLiteral("01 02 ") + first + QStringLiteral(" 02 02 09 04 00 00 00 00 09 05 FF FF FF FE FF"));
    }

    // A time whose hour or minute the meter did not specify is not shown as
    // 00:00: not read, its tool tip naming the time held; a 00:00 the
    // engineer enters is sent.
    void billingTimeNotSpecified_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("held");
        // FF in the first byte leaves the hour open, in the second byte the minute. The tool tip
        // shows the open part as FF, so the half that is known is not lost.
        QTest::newRow("hour") << "FF000000" << "FF:00";
        QTest::newRow("minute") << "00FF0000" << "00:FF";
    }
    void billingTimeNotSpecified()
    {
        QFETCH(QString, time);
        QFETCH(QString, held);
        QVERIFY(start());
        WidgetSystemSettings page(m().core());
        const BillingRow billing = billingRow(page);
        QVERIFY(billing.write);
        const DLMS::Variant entry(QVector<DLMS::Variant>{DLMS::Variant(QByteArray::fromHex(time.toLatin1())),
                                                         DLMS::Variant(QByteArray::fromHex("FFFFFFFEFF"))},
                                  true);
        m().server().setValue(billingName, 4, DLMS::Variant(QVector<DLMS::Variant>{entry}));
        QVERIFY(readAll(page));
        QCOMPARE(billing.day->currentText(), QStringLiteral("Last day of month"));
        QVERIFY(EditedFields::showsNotRead(billing.time));
        QCOMPARE(billing.time->text().trimmed(), QString());
        // Not read and holding something unshown are two states: the field looks empty, yet a
        // value did arrive, and the tool tip tells which.
        QVERIFY(EditedFields::holdsUnshown(billing.time));
        QVERIFY2(billing.time->toolTip().contains(held), qPrintable(billing.time->toolTip()));
        // Midnight is the telling entry: a field that merely kept 00:00 behind its blank look
        // would see no change here and would send nothing.
        billing.time->setTime(QTime(0, 0));
        QVERIFY(PageTest::clickAndWait(m(), &page, billing.write, 1));
        // The entered time replaces the incomplete one as a whole, second FF and hundredths 00
        // included. The leading 01 01 is an array of one entry: none was added to the single one
        // the meter had.
        QCOMPARE(EditorMeter::text(m().server().value(billingName, 4)),
                 QStringLiteral("01 01 02 02 09 04 00 00 FF 00 09 05 FF FF FF FE FF"));
    }

    void accountingFlags_data()
    {
        QTest::addColumn<quint8>("stored");
        QTest::addColumn<bool>("ratios");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("written");
        // Bit 0 applies the ratios and bit 1 chooses the second item of the directions list.
        // Turning the ratios on makes 02 into 03; choosing the first item makes 83 into 81, with
        // the high bit kept. A direction of -1 leaves the list alone. With both, 02 becomes 03 and
        // then 01.
        QTest::newRow("ratios on") << quint8(0x02) << true << -1 << QStringList{"SET 2 11 03"};
        QTest::newRow("one direction") << quint8(0x83) << false << 0 << QStringList{"SET 2 11 81"};
        // Two writes in a row: the second keeps the first one's change.
        QTest::newRow("both") << quint8(0x02) << true << 0 << QStringList{"SET 2 11 03", "SET 2 11 01"};
    }
    void accountingFlags()
    {
        QFETCH(quint8, stored);
        QFETCH(bool, ratios);
        QFETCH(int, direction);
        QFETCH(QStringList, written);
        QVERIFY(start());
        m().server().setValue(SimObjects::accountingFlagsName, 2, DLMS::Variant(stored));
        WidgetSystemSettings page(m().core());
        QVERIFY(readAll(page));
        QCheckBox* check = nullptr;
        QComboBox* directions = nullptr;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Apply transformation ratios"))
                check = label->parentWidget()->findChild<QCheckBox*>();
            if (label->text() == QLatin1String("Count of energy metering directions"))
                directions = label->parentWidget()->findChild<QComboBox*>();
        }
        QVERIFY(check && directions);
        QCOMPARE(check->isChecked(), bool(stored & 1));
        QCOMPARE(directions->currentIndex(), (stored & 2) ? 1 : 0);
        // Both rows have a button with the same text, so the one wanted is found through the
        // parent it shares with the editor. Null means there is none.
        const auto writeOf = [&](QWidget* editor) {
            for (QPushButton* button : editor->parentWidget()->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Write"))
                    return button;
            }
            return static_cast<QPushButton*>(nullptr);
        };
        m().server().clearLog();
        if (ratios) {
            check->setChecked(true);
            // The first write is waited for before the second edit, because both rows share one
            // byte: the second has to start from 03 and not from the 02 that was read.
            QVERIFY(PageTest::clickAndWait(m(), &page, writeOf(check), 1));
        }
        if (direction >= 0) {
            directions->setCurrentIndex(direction);
            QVERIFY(PageTest::clickAndWait(m(), &page, writeOf(directions), 1));
        }
        QCOMPARE(m().log(SimObjects::accountingFlagsName), written);
    }

    // Flags that are no number have no bits to show: both rows show not
    // read, naming what the meter holds, without a box, and offer nothing
    // to write; a number read after shows again.
    void accountingFlagsNotANumber()
    {
        QVERIFY(start());
        m().server().setValue(SimObjects::accountingFlagsName, 2, DLMS::Variant(QStringLiteral("on")));
        m().server().setLenientType(SimObjects::accountingFlagsName, 2);
        WidgetSystemSettings page(m().core());
        QVERIFY(readAll(page));
        QList<QWidget*> fields;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Apply transformation ratios"))
                fields << label->parentWidget()->findChild<QCheckBox*>();
            if (label->text() == QLatin1String("Count of energy metering directions"))
                fields << label->parentWidget()->findChild<QComboBox*>();
        }
        QCOMPARE(fields.size(), 2);
        for (QWidget* field : fields) {
            QVERIFY(EditedFields::showsNotRead(field));
            QVERIFY(EditedFields::holdsUnshown(field));
            QVERIFY2(field->toolTip().contains(QStringLiteral("on")), qPrintable(field->toolTip()));
            // The field is disabled as well as its button: with no number there are no other bits
            // to keep, so an edit could not be merged into a value.
            QVERIFY(!field->isEnabled());
            for (QPushButton* button : field->parentWidget()->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Write"))
                    QVERIFY(!button->isEnabled());
            }
        }
        QCOMPARE(m().boxes.seen().size(), 0);

        m().server().setValue(SimObjects::accountingFlagsName, 2, DLMS::Variant(quint8(0x03)));
        QVERIFY(readAll(page));
        // The casts rely on the ratios label coming before the directions label in the search
        // above. The value 03 has both bits set, hence the ticked box and index 1.
        QVERIFY(static_cast<QCheckBox*>(fields.at(0))->isChecked());
        QCOMPARE(static_cast<QComboBox*>(fields.at(1))->currentIndex(), 1);
        for (QWidget* field : fields)
            QVERIFY(!EditedFields::holdsUnshown(field) && field->isEnabled());
    }

    // A value whose re-read the meter refuses shows nothing of the value
    // before, and nothing is written from it.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<DLMS::Obis>("name");
        QTest::addColumn<quint8>("attr");
        QTest::newRow("firmware switch") << SimObjects::firmwareSwitchName << quint8(2);
        QTest::newRow("billing period") << billingName << quint8(4);
        QTest::newRow("accounting flags") << SimObjects::accountingFlagsName << quint8(2);
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(DLMS::Obis, name);
        QFETCH(quint8, attr);
        QVERIFY(start());
        m().server().setValue(billingName, 4, executionTimes());
        WidgetSystemSettings page(m().core());
        QVERIFY(readAll(page));
        // Looked up after the read, which works because the value set above begins with the last
        // day of the month, one of the 29 items.
        const BillingRow billing = billingRow(page);
        QCheckBox* ratios = nullptr;
        QComboBox* directions = nullptr;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Apply transformation ratios"))
                ratios = label->parentWidget()->findChild<QCheckBox*>();
            if (label->text() == QLatin1String("Count of energy metering directions"))
                directions = label->parentWidget()->findChild<QComboBox*>();
        }
        QVERIFY(billing.write && ratios && directions);
        const auto writeOf = [](QWidget* editor) {
            for (QPushButton* button : editor->parentWidget()->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Write"))
                    return button;
            }
            return static_cast<QPushButton*>(nullptr);
        };
        // The order carries meaning: index 0 is the firmware switch, 1 the billing period, 2 and 3
        // the two rows of the accounting flags. The checks below count on it.
        QList<QAbstractButton*> writes{child(&page, "pushButtonSwitchFirmware"), billing.write, writeOf(ratios),
                                       writeOf(directions)};
        for (QAbstractButton* write : writes)
            QVERIFY(write && write->isEnabled());

        // The refusal comes only after a good read, so there is an old value on the page that has
        // to disappear.
        m().server().refuseRead(name, attr, 3);
        m().boxes.expect(Answer::clickOk());
        QVERIFY(readAll(page));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        // The group of the refused value, numbered as in writes, with the two flag rows sharing 2.
        // Each comparison below demands emptiness for that group and for no other, so a page that
        // cleared everything would fail too.
        const int refused = name == SimObjects::firmwareSwitchName ? 0 : name == billingName ? 1 : 2;
        QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text().isEmpty(), refused == 0);
        QCOMPARE(billing.day->currentIndex() < 0, refused == 1);
        QCOMPARE(billing.time->text().trimmed().isEmpty(), refused == 1);
        QCOMPARE(ratios->checkState() == Qt::PartiallyChecked, refused == 2);
        QCOMPARE(directions->currentIndex() < 0, refused == 2);
        for (int i = 0; i < writes.size(); ++i)
            QCOMPARE(writes.at(i)->isEnabled(), refused != qMin(i, 2));

        m().server().clearLog();
        // Presses only the buttons of the refused value: one from index 0 or 1, or two from index
        // 2. A disabled button ignores click(), so after a short pause the log must still be
        // empty.
        for (QAbstractButton* write : writes.mid(refused == 2 ? 2 : refused, refused == 2 ? 2 : 1))
            write->click();
        QTest::qWait(100);
        QVERIFY(m().log(name).isEmpty());
    }

    // The flags in the type, size and bits the meter sent, whatever the page shows.
    void accountingFlagsKeepForm_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<DLMS::Variant>("expected");
        // In each row bit 0 alone changes. 0102 to 0103 would lose its upper byte if the page
        // wrote a single byte, the enum would lose its tag if it were written as unsigned, and
        // 80000000 tests the top bit of the widest type.
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(0x0102)) << DLMS::Variant(quint16(0x0103));
        QTest::newRow("enum") << DLMS::Variant(quint8(0x02), true) << DLMS::Variant(quint8(0x03), true);
        QTest::newRow("double-long-unsigned") << DLMS::Variant(quint32(0x80000000)) << DLMS::Variant(quint32(0x80000001));
    }
    void accountingFlagsKeepForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(DLMS::Variant, expected);
        QVERIFY(start());
        m().server().setValue(SimObjects::accountingFlagsName, 2, stored);
        m().server().setLenientType(SimObjects::accountingFlagsName, 2);
        WidgetSystemSettings page(m().core());
        QVERIFY(readAll(page));
        QCheckBox* check = nullptr;
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Apply transformation ratios"))
                check = label->parentWidget()->findChild<QCheckBox*>();
        }
        QVERIFY(check);
        QVERIFY(!check->isChecked());
        check->setChecked(true);
        QPushButton* write = nullptr;
        for (QPushButton* button : check->parentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Write"))
                write = button;
        }
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 1));
        // The encoded texts are compared because they begin with the type tag, so a right number
        // in a wrong type fails as well.
        QCOMPARE(EditorMeter::text(m().server().value(SimObjects::accountingFlagsName, 2)), EditorMeter::text(expected));
    }

    // The page of a collection without any of its objects: shown, with
    // nothing to press but the rows' own buttons.
    void emptyCollection()
    {
        // start() is bypassed on purpose, as it would add the service objects whose absence is
        // being tested.
        m_meter = std::make_unique<EditorMeter>();
        QVERIFY(m().isValid());
        QVERIFY(m().connect());
        WidgetSystemSettings page(m().core());
        QVERIFY(!page.isTabHidden());
        QVERIFY(!child(&page, "pushButtonRestart")->isVisibleTo(&page));
        QVERIFY(!child<QGroupBox>(&page, "groupBox")->isVisibleTo(&page));
        // The serial number and the model are every meter's.
        QVERIFY(child(&page, "pushButtonRead")->isEnabled());
        int shownSections = 0;
        for (const WidgetSystemSettings::Section& section : page.sections())
            shownSections += section.box->isVisibleTo(&page);
        QCOMPARE(shownSections, 1);
    }
};

// Q_OBJECT is used in a source file here, so the generated moc code has to be included after the
// class definition. Qt Test finds the private slots, and pairs each test with its _data function
// by name, through that meta-object.
KALVIO_TEST(WidgetSystemSettingsTest)
#include "tst_WidgetSystemSettingsTest.moc"
