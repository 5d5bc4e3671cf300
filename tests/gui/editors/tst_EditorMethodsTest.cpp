/*
 * Opens configuration pages against a simulated meter, runs a meter method through a page's own
 * button and checks which values the page still shows as read. init() gives a test row its own
 * meter, and makePage() ties a page to the object, method, field and clicks that the shared test
 * body then drives. The order in the bodies matters: the page is read first, then the refusal is
 * set and the server log cleared, so that the first entry logged for the object is the method
 * itself. Message boxes are answered from a queue on the meter fixture, and cleanup() checks that
 * this queue came out even.
 */
#include "AppSettings.h"
#include "AwesomeTab.h"
#include "EditedFields.h"
#include "EditorCalibration.h"
#include "EditorImageTransfer.h"
#include "EditorMeter.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "EditorRegisterActivation.h"
#include "ModalAnswerer.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "TestMain.h"
#include "WidgetConfigurationNbIoT.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// A method the meter ran changes what a page read: that value is no longer
// shown as read (or is read again, where the page reads after a change),
// while a method the meter refused leaves it as read. The pages against the
// default simulated meter.
class EditorMethodsTest : public QObject
{
    Q_OBJECT

    struct MethodPage {
        // Owns the page; field points into its widget tree and is dead once the page goes.
        std::unique_ptr<AwesomeTab> page;
        // The same object is used to set up the refusal and to pick this page's entries out of the
        // server log.
        DLMS::Obis object;
        quint8 method = 0;
        QWidget* field = nullptr; // shows what the method changes
        // Starts a read by clicking and may return before the answer is in, so the caller waits on
        // the field afterwards.
        std::function<void()> read;
        // Clicks the method's button and answers the page's own dialogs.
        std::function<void()> run;
    };

    // Replaced by init() for each test row, so values, method results and logs set on the server
    // do not reach the next row.
    std::unique_ptr<EditorMeter> m_meter;

    // The name must match the button's object name exactly: findChild gives null when nothing
    // matches, and callers use the result at once.
    static QPushButton* pageButton(QWidget* page, const char* name)
    {
        return page->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Waits for both conditions together. The wait's result is returned, not checked here, so
    // callers wrap the call in QVERIFY.
    bool pageIdle(AwesomeTab& page)
    {
        return editorWait([&] { return page.isEnabled() && !page.isBusy(); });
    }

    // The lambdas keep `p`: it stays where it is while they run.
    void makePage(const QString& name, MethodPage& p)
    {
        // The run lambdas capture this reference, which refers to the fixture itself and not to a
        // local, so it stays good after makePage() returns.
        EditorMeter& m = *m_meter;
        // The names are those of the "page" data column. An unknown name matches no branch and
        // leaves p.page null, which the test checks before using it.
        if (name == QLatin1String("calibration")) {
            p.object = SimDefaultMeter::calibration;
            p.method = 1;
            p.page = std::make_unique<EditorCalibration>(m.core(), p.object);
            p.field = p.page->findChild<QTableView*>(QStringLiteral("tableView"));
            p.read = [&p] { pageButton(p.page.get(), "pushButtonReadVPPFactors")->click(); };
            p.run = [&p, &m] {
                // The answer is queued before the click, because the page's question can open
                // while click() is still running.
                m.boxes.expect(TestSupport::ModalAnswerer::clickYes());
                pageButton(p.page.get(), "pushButtonCalibrateVPP")->click();
            };
        } else if (name == QLatin1String("activation")) {
            p.object = SimDefaultMeter::registerActivation;
            p.method = 1;
            p.page = std::make_unique<EditorRegisterActivation>(m.core(), p.object);
            p.field = p.page->findChild<QTableView*>(QStringLiteral("tableViewRegister"));
            p.read = [&p] { pageButton(p.page.get(), "pushButtonRead")->click(); };
            p.run = [&p, &m] {
                m.boxes.expect([](QWidget* dialog) {
                    // Both choices are looked up by item data, so list order and translated texts
                    // do not matter. findData gives -1 for a missing entry, which would leave the
                    // box with no selection.
                    auto* classes = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxClass"));
                    classes->setCurrentIndex(classes->findData(3));
                    auto* objects = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxObject"));
                    objects->setCurrentIndex(objects->findData(QStringLiteral("1.0.1.8.0.255")));
                    dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOk"))->click();
                });
                pageButton(p.page.get(), "pushButtonAddRegister")->click();
            };
        } else if (name == QLatin1String("image")) {
            p.object = SimDefaultMeter::imageTransfer;
            p.method = 4;
            // Unlocked and verified: Activate is offered.
            m.server().setValue(p.object, 5, DLMS::Variant(true));
            m.server().setValue(p.object, 6, DLMS::Variant(quint8(3), true));
            SimDlmsServer& server = m.server();
            // A local copy that hides the page name parameter. The handler captures it by value,
            // since it runs after makePage() has returned.
            const DLMS::Obis name = p.object;
            // Granting the method also moves the status on the server from 3 to 6. The text read
            // earlier is then really out of date, which is the case the page has to notice.
            server.setMethodHandler(name, 4, [&server, name](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                server.setValue(name, 6, DLMS::Variant(quint8(6), true)); // activation successful
                return quint8(0);
            });
            p.page = std::make_unique<EditorImageTransfer>(m.core(), p.object);
            p.field = p.page->findChild<QLineEdit*>(QStringLiteral("lineEditStatus"));
            p.read = [&p] { pageButton(p.page.get(), "pushButtonRead")->click(); };
            p.run = [&p] {
                QPushButton* activate = pageButton(p.page.get(), "pushButtonActivate");
                // This QVERIFY returns from the lambda alone: if Activate never becomes enabled,
                // the failure is recorded and the click is left out, while the test body carries
                // on to its own waits.
                QVERIFY(editorWait([activate] { return activate->isEnabled(); }));
                activate->click();
            };
        } else if (name == QLatin1String("ipv4")) {
            p.object = SimDefaultMeter::ipv4Setup;
            p.method = 1;
            p.page = std::make_unique<EditorQuarnIPv4Setup>(m.core(), p.object);
            p.field = p.page->findChild<QLineEdit*>(QStringLiteral("lineEditIMEI"));
            p.read = [&p] { pageButton(p.page.get(), "pushButtonRead")->click(); };
            // No answer is queued here or for the modem page: a box opened by this click would
            // count as unexpected in cleanup().
            p.run = [&p] { pageButton(p.page.get(), "pushButtonUpdateIMEI")->click(); };
        } else if (name == QLatin1String("modem")) {
            p.object = SimDefaultMeter::modemSetup;
            p.method = 1;
            p.page = std::make_unique<EditorQuarnModemSetup>(m.core(), p.object);
            p.field = p.page->findChild<QLineEdit*>(QStringLiteral("lineEditIMEI"));
            p.read = [&p] { pageButton(p.page.get(), "pushButtonRead")->click(); };
            p.run = [&p] { pageButton(p.page.get(), "pushButtonUpdateIMEI")->click(); };
        }
    }

private slots:
    void init()
    {
        m_meter = std::make_unique<EditorMeter>();
        QVERIFY(m_meter->isValid());
        // The firmware page serves the maker's meter outside the normal mode
        // only; set in the meter's working directory.
        AppSettings::instance()->setStartModeForTests(2);
        SimDefaultMeter::addObjects(m_meter->server());
    }
    void cleanup()
    {
        // Both counts have to be zero: a box nobody announced is an error, and so is an announced
        // box that never came. The check must precede the reset, since the counters live in the
        // meter fixture.
        if (m_meter) {
            QCOMPARE(m_meter->boxes.unexpected(), 0);
            QCOMPARE(m_meter->boxes.pending(), 0);
        }
        m_meter.reset();
        // AppSettings is one shared instance that outlives the meter, so the mode is put back for
        // whatever runs next.
        AppSettings::instance()->setStartModeForTests(0);
    }

    void methodForgetsWhatItChanged_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("refused");
        // What the page reads again after the method; empty: nothing, the
        // value shows not read.
        QTest::addColumn<QString>("readAgain");
        QTest::addColumn<int>("rowsAfter"); // rows of the table read again

        QTest::newRow("calibration: VPP factors") << "calibration" << false << "" << 0;
        // The one row whose page reads back by itself. The text is matched against a whole log
        // entry, and the table must then have three rows.
        QTest::newRow("register activation: registers") << "activation" << false << "GET 2" << 3;
        QTest::newRow("image transfer: status") << "image" << false << "" << 0;
        QTest::newRow("IPv4 setup: IMEI") << "ipv4" << false << "" << 0;
        QTest::newRow("modem setup: IMEI") << "modem" << false << "" << 0;
        // The refused rows leave the last two columns blank, because the test returns before it
        // uses them.
        QTest::newRow("calibration refused") << "calibration" << true << "" << 0;
        QTest::newRow("register activation refused") << "activation" << true << "" << 0;
        QTest::newRow("image transfer refused") << "image" << true << "" << 0;
        QTest::newRow("IPv4 setup refused") << "ipv4" << true << "" << 0;
        QTest::newRow("modem setup refused") << "modem" << true << "" << 0;
    }
    void methodForgetsWhatItChanged()
    {
        QFETCH(QString, page);
        QFETCH(bool, refused);
        QFETCH(QString, readAgain);
        QFETCH(int, rowsAfter);
        QVERIFY(m_meter->connect());
        MethodPage p;
        makePage(page, p);
        QVERIFY(p.page);
        p.page->show();
        QVERIFY(p.page->isEnabled());
        p.read();
        QVERIFY(editorWait([&] { return !EditedFields::showsNotRead(p.field); }));
        QVERIFY(pageIdle(*p.page));
        // A table view has no text property, so this is an empty string for the table pages; their
        // row count is compared instead.
        const QString shown = p.field->property("text").toString();
        auto* table = qobject_cast<QTableView*>(p.field);
        const int rows = table ? table->model()->rowCount() : 0;

        // Set after the first read and after makePage(), so for the image page it follows the
        // handler installed there.
        if (refused)
            m_meter->server().setMethod(p.object, p.method, 3);
        // Drops the entries of the first read; otherwise the check for the method as first entry
        // would meet a GET.
        m_meter->server().clearLog();
        p.run();
        // The refusal, or on the maker's meter from 2.0.0 the activation's
        // word that the link closes: a box once the answer is in.
        bool notReadDuringBox = false;
        if (refused || page == QLatin1String("image")) {
            // Queued after run(), so it stands behind any answer run() queued itself. The field is
            // sampled before OK is clicked, because the page may go on and change it once the box
            // closes.
            m_meter->boxes.expect([&](QWidget* box) {
                notReadDuringBox = EditedFields::showsNotRead(p.field);
                TestSupport::ModalAnswerer::clickOk()(box);
            });
        }
        // The trailing space ends the method number: "ACTION 1 " does not match an entry for
        // method 10.
        const QString action = QStringLiteral("ACTION %1 ").arg(p.method);
        QVERIFY(editorWait([&] {
            const QStringList log = m_meter->log(p.object);
            return !log.isEmpty() && log.first().startsWith(action);
        }));
        // The refusal's box (and the activation's) comes once the page has the answer.
        QVERIFY(editorWait([&] { return m_meter->boxes.pending() == 0; }));

        if (refused) {
            // Idle comes first, so that the checks see the page's final state and not one in the
            // middle of handling the answer.
            QVERIFY(pageIdle(*p.page));
            QVERIFY(!notReadDuringBox);
            QVERIFY(!EditedFields::showsNotRead(p.field));
            QCOMPARE(p.field->property("text").toString(), shown);
            if (table)
                QCOMPARE(table->model()->rowCount(), rows);
            // The calibration page has already shown its question, so the last box seen is the one
            // to look at. Pages word a refusal in two ways, and either is accepted.
            QVERIFY(m_meter->boxes.seen().last().text.contains(QStringLiteral("Execute error"))
                    || m_meter->boxes.seen().last().text.contains(QStringLiteral("denied")));
            return;
        }
        if (page == QLatin1String("image")) // not while the page says the link closes either
            QVERIFY(notReadDuringBox);
        // With nothing read back, the page has to drop the old value on its own. A table counts as
        // emptied when its model has a single column or no rows.
        if (readAgain.isEmpty()) {
            QVERIFY(editorWait([&] { return EditedFields::showsNotRead(p.field); }));
            if (table)
                QCOMPARE(table->model()->columnCount() == 1 || table->model()->rowCount() == 0, true);
            return;
        }
        QVERIFY(editorWait([&] { return m_meter->log(p.object, true).contains(readAgain); }));
        // A row with readAgain set must name a page whose field is a table, since table is used
        // here without a null check.
        QVERIFY(editorWait([&] { return !EditedFields::showsNotRead(p.field) && table->model()->rowCount() == rowsAfter; }));
    }

    // A modem reset (the NB-IoT page's reboot) the meter granted restarts the
    // module: the connection status read before shows not read, while the
    // other values read stay, and so does an entry not yet written, which the
    // next Write sends. A refused reset leaves the status as read.
    void modemResetForgetsTheConnectionStatus_data()
    {
        QTest::addColumn<bool>("nbIot");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown"); // the status read, and read again after the reset
        QTest::addColumn<QString>("after");
        // The two status texts differ in the granted rows, so a page that merely kept the old
        // status would fail the last comparison.
        QTest::newRow("modem setup editor") << false << false << "Successful network registration" << "Power up, reboot";
        QTest::newRow("NB-IoT page") << true << false << "Status 3" << "Not connected";
        QTest::newRow("modem setup editor, refused") << false << true << "Successful network registration" << "";
        QTest::newRow("NB-IoT page, refused") << true << true << "Status 3" << "";
    }
    void modemResetForgetsTheConnectionStatus()
    {
        QFETCH(bool, nbIot);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        // The NB-IoT page is not told its object, so this must be the one it works on for the log
        // and the refusal to apply.
        const DLMS::Obis object = nbIot ? SimDefaultMeter::moduleModemSetup : SimDefaultMeter::modemSetup;
        QVERIFY(m_meter->connect());
        std::unique_ptr<AwesomeTab> page;
        if (nbIot)
            page = std::make_unique<WidgetConfigurationNbIoT>(m_meter->core());
        else
            page = std::make_unique<EditorQuarnModemSetup>(m_meter->core(), object);
        page->show();
        // The tab may still be hidden or disabled right after show(), so both are waited for
        // before any button is clicked.
        QVERIFY(editorWait([&] { return !page->isTabHidden() && page->isEnabled(); }));
        auto* status = page->findChild<QComboBox*>(nbIot ? QStringLiteral("comboBoxConnectionStatus")
                                                         : QStringLiteral("comboBoxStatus"));
        auto* imei = page->findChild<QLineEdit*>(QStringLiteral("lineEditIMEI"));
        QVERIFY(status && imei);
        pageButton(page.get(), "pushButtonRead")->click();
        QVERIFY(editorWait([&] { return !EditedFields::showsNotRead(status) && !EditedFields::showsNotRead(imei); }));
        QVERIFY(pageIdle(*page));
        QCOMPARE(status->currentText(), shown);
        const QString imeiRead = imei->text();
        // The editor's port typed over, not yet written.
        auto* port = nbIot ? nullptr : page->findChild<QSpinBox*>(QStringLiteral("spinBoxPort"));
        // Typed as keys and not set with setValue(), so the page sees it as a user's entry.
        // Selecting all first makes 4000 replace the old digits instead of joining them.
        if (port) {
            port->selectAll();
            QTest::keyClicks(port, QStringLiteral("4000"));
            QCOMPARE(port->value(), 4000);
        }

        if (refused)
            m_meter->server().setMethod(object, 2, 3);
        m_meter->server().clearLog();
        // The page's own word on the reboot; the editor's refusal in the base's report.
        if (nbIot || refused)
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        pageButton(page.get(), nbIot ? "pushButtonReload" : "pushButtonResetModem")->click();
        // The whole log is compared, not just its first entry: the reset must be sent once, and
        // the page must not read anything back on its own.
        QVERIFY(editorWait([&] { return m_meter->log(object) == QStringList{QStringLiteral("ACTION 2 00")}; }));
        QVERIFY(editorWait([&] { return m_meter->boxes.pending() == 0; }));
        QVERIFY(pageIdle(*page));
        if (nbIot)
            QCOMPARE(m_meter->boxes.seen().last().text,
                     refused ? QStringLiteral("Failed to execute method") : QStringLiteral("Module reboot started"));
        // One comparison covers both cases: granted means the status shows not read, refused means
        // it still shows as read.
        QCOMPARE(EditedFields::showsNotRead(status), !refused);
        if (refused)
            QCOMPARE(status->currentText(), shown);
        // The IMEI stands for the values a reset does not touch; it must survive whether the reset
        // was granted or refused.
        QVERIFY(!EditedFields::showsNotRead(imei));
        QCOMPARE(imei->text(), imeiRead);
        if (port) {
            QVERIFY(!EditedFields::showsNotRead(port));
            QCOMPARE(port->value(), 4000);
            QPushButton* write = pageButton(page.get(), "pushButtonWrite");
            QTest::mouseClick(write, Qt::LeftButton);
            // mid(1) skips the reset's own entry, so what remains is what Write sent.
            QVERIFY(editorWait([&] { return !m_meter->log(object).mid(1).isEmpty(); }));
            QVERIFY(pageIdle(*page));
            // Exactly one SET is expected, for the port typed over; values merely read must not be
            // written back.
            QCOMPARE(m_meter->log(object).mid(1),
                     QStringList{QStringLiteral("SET 4 ") + EditorMeter::text(DLMS::Variant(quint16(4000)))});
        }
        if (refused)
            return;
        // The meter's status now, once read again.
        pageButton(page.get(), nbIot ? "pushButtonReadNetwork" : "pushButtonRead")->click();
        QVERIFY(editorWait([&] { return !EditedFields::showsNotRead(status); }));
        QCOMPARE(status->currentText(), after);
    }
};

// The .moc file included below is needed because the Q_OBJECT class is defined in a .cpp file.
KALVIO_TEST(EditorMethodsTest)
#include "tst_EditorMethodsTest.moc"
