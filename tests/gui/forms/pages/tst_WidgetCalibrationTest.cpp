/*
 * Drives the calibration page against a simulated meter and checks both what the page shows and
 * what reaches the meter. All tests but the last go through start(), which puts the maker's
 * object, the calibration data or both on the server and then connects; the test then builds the
 * page on the connected core, presses its buttons and compares the server's log and stored values.
 * The log is cleared between a Read and a Write wherever the requests of the Write alone are
 * counted. The meter is a member that cleanup() destroys after each test, while the page is a
 * local of the test and so is gone before the core it works on.
 */
#include "CalibrationModels.h"
#include "DlmsAppCore.h"
#include "DlmsCalibration.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "EditorCalibration.h"
#include "PageTestSupport.h"
#include "SimServiceObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WidgetCalibration.h"
#include "WideSpinBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

using PageTest::child;
using Answer = TestSupport::ModalAnswerer;

namespace {

// The tests add the maker's object under this name and pick its entries out of the server's log by
// it. The page is handed only the core, never this name.
const DLMS::Obis makerCalibration(QStringLiteral("0.0.128.0.0.255"));

} // namespace

// The calibration page in both of its forms against the simulated meter.
class WidgetCalibrationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid only once start(), or the test itself, has made the meter; before that the pointer is
    // null.
    EditorMeter& m() { return *m_meter; }

    // Returns false rather than asserting: a QVERIFY in here would leave only this helper and let
    // the test run on without a meter. Callers therefore wrap the call in QVERIFY themselves.
    bool start(bool makerObject, bool dataObject)
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m().isValid())
            return false;
        // The objects go in before connect(), so that they are already on the meter when the
        // client first talks to it.
        if (makerObject)
            SimObjects::addCalibration(m().server(), makerCalibration);
        if (dataObject)
            SimObjects::addCalibrationData(m().server());
        return m().connect();
    }

    // An edit of the table's first cell that leaves its value as it was.
    static void touchTable(WidgetCalibration& page)
    {
        // Writes the cell's own display text back through setData(). The tests rely on the model
        // taking this as an edit although the value is the same, so that the next Write sends the
        // whole table with its contents unchanged. A failure here marks the test failed but
        // returns only from this helper.
        QAbstractItemModel* table = child<QTableView>(&page, "tableViewCalibrationFactors")->model();
        QVERIFY(table->setData(table->index(0, 1), table->index(0, 1).data()));
    }

private slots:
    // QtTest calls this after every test and every data row, failed ones included, so no row sees
    // values, refusals or handlers that an earlier one set on its server.
    void cleanup() { m_meter.reset(); }

    // The maker's object wins; its VPP calibration is offered whichever of
    // page and editor activated first.
    void makerObjectForm()
    {
        // Both objects are on the meter, so the checks below show which one the page prefers and
        // not merely which one it found.
        QVERIFY(start(true, true));
        WidgetCalibration page(m().core());
        QVERIFY(!page.isTabHidden());
        QVERIFY(child<QGroupBox>(&page, "groupBoxFactorsEditor")->isVisibleTo(&page));
        QVERIFY(!child<QGroupBox>(&page, "groupBoxFactors")->isVisibleTo(&page));
        QVERIFY(child<QGroupBox>(&page, "groupBoxTemperature")->isVisibleTo(&page));
        QVERIFY(child(&page, "pushButtonCalibrateVPP")->isVisibleTo(&page));
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 5));
        // The end of the exchange and the page taking input again are waited for separately, as
        // the log is to be complete before it is compared.
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        // The data object is there to be read, so an empty log proves that the page left it alone
        // and did not just hide its table.
        QVERIFY(m().log(SimObjects::calibrationDataName, true).isEmpty());
        // The whole list is compared: attributes 2 to 5, once each and in this order. A repeated
        // or an additional read of the object fails the test.
        QCOMPARE(m().log(makerCalibration, true), (QStringList{"GET 2", "GET 3", "GET 4", "GET 5"}));
    }

    // A Write of the page says once how it ended, for every part it holds:
    // the editor's factor sent, nothing else said about the parts unedited.
    void oneLinePerWrite()
    {
        QVERIFY(start(true, true));
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 5));
        QVERIFY(editorWait([&] { return page.isEnabled() && !page.isBusy(); }));
        auto* factor = child<QSpinBox>(&page, "spinBoxClockAccurancyFactor");
        QVERIFY(factor);
        // Picks a number other than the one read, since setting a spin box to the value it holds
        // changes nothing and signals no edit: a 3 read becomes 4, anything else becomes 3.
        factor->setValue(factor->value() == 3 ? 4 : 3);
        // Made after the Read has ended, so that the lines the Read reports are not counted with
        // those of the Write.
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonWrite"), 1));
        QVERIFY(editorWait([&] { return lines.size() >= 1 && !page.isBusy(); }));
        // The wait above ends at the first line. These 100 ms give a second, unwanted line the
        // time to arrive and fail the comparison.
        QTest::qWait(100);
        QCOMPARE(statusLines(lines), QStringList{QStringLiteral("Calibration: written to the meter.")});
        QCOMPARE(m().log(makerCalibration).filter(QStringLiteral("SET")).size(), 1);
    }

    // "Calibrate VPP" asks first, No by default, and says how it ended: done
    // when granted, failed only when refused; cut by the link after the
    // meter ran it, not failed but unanswered.
    void calibrateVppAsks_data()
    {
        // The columns are the answer given to the question, the result the method returns, whether
        // the link is closed while it runs, how many calls the meter must see, and how the status
        // line must begin. An empty line means that nothing may be reported.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<quint8>("result");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<int>("actions");
        QTest::addColumn<QString>("line");
        // Declined: no call may reach the meter and the status line stays silent.
        QTest::newRow("no") << false << quint8(0) << false << 0 << QString();
        QTest::newRow("yes") << true << quint8(0) << false << 1 << "Calibration: VPP calibration done.";
        QTest::newRow("yes, refused") << true << quint8(3) << false << 1 << "Calibration: VPP calibration failed: ";
        // The method itself returns 0 here and the meter counts one run, yet the client never
        // hears of it. The line therefore has to name method 1 and its object and leave the
        // outcome open, rather than say done or failed.
        QTest::newRow("yes, cut by the link")
            << true << quint8(0) << true << 1
            << QStringLiteral("Calibration: 1 (%1): no answer came (HDLC connection is not open); the meter may or "
                              "may not have run it.")
                   .arg(makerCalibration.toString());
    }
    void calibrateVppAsks()
    {
        QFETCH(bool, yes);
        QFETCH(quint8, result);
        QFETCH(bool, cut);
        QFETCH(int, actions);
        QFETCH(QString, line);
        QVERIFY(start(true, false));
        int ran = 0;
        // The handler stands for method 1 of the maker's object. It counts its runs apart from the
        // log, so the test can tell a call that was heard from one that was carried out.
        m().server().setMethodHandler(makerCalibration, 1,
                                      [&](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                                          ++ran;
                                          // The link is closed from inside the handler, after the
                                          // run is counted and before the result goes back. This
                                          // is the one moment at which the meter has acted and the
                                          // client cannot know it.
                                          if (cut)
                                              m().meter().closeConnection();
                                          return result;
                                      });
        WidgetCalibration page(m().core());
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        QString question;
        // Starts false, as the question's text starts empty, so a question that is never asked
        // fails the two checks made after the wait.
        bool defaultNo = false;
        // The answer is queued before the click that brings the question up. It captures the
        // locals by reference, and the test reads them once no box is pending.
        m().boxes.expect([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = box->text();
            // Compares with the No button itself, so that a bare Enter in the box cancels the
            // calibration.
            defaultNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The refusal's or the lost link's error report.
        if (result != 0 || cut)
            m().boxes.expect(Answer::clickOk());
        m().server().clearLog();
        child(&page, "pushButtonCalibrateVPP")->click();
        // The end looks different in each case. After a cut the sign is the core losing its
        // readiness, otherwise the page being enabled again; both also need the page idle, the
        // queued boxes answered and, where one is expected, a status line.
        QVERIFY(editorWait([&] {
            return (cut ? !m().core()->isReady() : page.isEnabled()) && !page.isBusy() && m().boxes.pending() == 0
                && lines.size() >= (line.isEmpty() ? 0 : 1);
        }));
        QTest::qWait(100);
        QVERIFY(question.contains(QStringLiteral("VPP")));
        QVERIFY(defaultNo);
        // The meter's log: it heard the calibration, and ran it.
        QCOMPARE(m().log(makerCalibration).size(), actions);
        QCOMPARE(ran, actions);
        if (line.isEmpty()) {
            QCOMPARE(lines.size(), 0);
        } else {
            QCOMPARE(statusLines(lines).size(), 1);
            // Only the beginning is compared, because the refused row gives its text up to the
            // colon and leaves the reason after it open.
            QVERIFY2(statusLines(lines).first().startsWith(line), qPrintable(statusLines(lines).join('\n')));
        }
    }

    // The start current factor in the whole range of its type, and the
    // table's own form: Read, then Write unedited or with the factor
    // entered, on a meter that stores whatever type it is sent.
    void startFactorKeepsForm_data()
    {
        // An empty "entered" means that the factor is left alone and the table is touched instead.
        // "expected" is the complete value the meter must hold after the Write, container and
        // element types included.
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<DLMS::Variant>("expected");
        // Builds a whole table from the simulator's default one: the last element, which is the
        // start current factor, is replaced, and the elements are wrapped as a structure or, with
        // false, as an array.
        const auto table = [](const DLMS::Variant& factor, bool structure = true) {
            QVector<DLMS::Variant> elements = SimObjects::calibrationData().elements();
            elements.last() = factor;
            return DLMS::Variant(elements, structure);
        };
        // 0x80000001 is 2147483649, two more than the largest signed 32-bit number. Held in a
        // qint32 on the way it would show as -2147483647.
        QTest::newRow("double-long-unsigned above 2^31")
            << table(DLMS::Variant(quint32(0x80000001))) << "2147483649" << QString()
            << table(DLMS::Variant(quint32(0x80000001)));
        // 4000000000 fits the unsigned 32-bit type, whose top is 4294967295, but not the signed
        // one, so the path from the typed text to the sent value is tested above 2^31 as well.
        QTest::newRow("double-long-unsigned, entered") << table(DLMS::Variant(quint32(5))) << "5" << "4000000000"
                                                       << table(DLMS::Variant(quint32(4000000000u)));
        // 7 would fit several integer types; the expected value insists on the 16-bit unsigned one
        // that was read.
        QTest::newRow("long-unsigned, entered") << table(DLMS::Variant(quint16(35))) << "35" << "7"
                                                << table(DLMS::Variant(quint16(7)));
        QTest::newRow("double-long, entered") << table(DLMS::Variant(qint32(35))) << "35" << "-7"
                                              << table(DLMS::Variant(qint32(-7)));
        // The same elements in an array: the Write has to send an array back and not turn it into
        // the structure of the other rows.
        QTest::newRow("array") << table(DLMS::Variant(qint32(35)), false) << "35" << QString()
                               << table(DLMS::Variant(qint32(35)), false);
    }
    void startFactorKeepsForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        QVERIFY(start(false, true));
        m().server().setValue(SimObjects::calibrationDataName, 2, stored);
        // With any type accepted, a value sent in the wrong type is stored as it came and shows up
        // in the comparison below, instead of being turned down by the server.
        m().server().setLenientType(SimObjects::calibrationDataName, 2);
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        QCOMPARE(factor->valueText(), shown);
        if (!entered.isEmpty()) {
            // QLineEdit::setText() does not count as typing, so the Return key that follows is
            // what makes the box take the text.
            factor->editor()->setText(entered);
            QTest::keyClick(factor->editor(), Qt::Key_Return);
            QCOMPARE(factor->valueText(), entered);
        } else {
            // The factor unedited goes with an edited table as read.
            touchTable(page);
        }
        // The table alone: the temperature row, unedited, is not written.
        m().server().clearLog();
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonWrite"), 1));
        // Both sides are turned into text, so a mismatch prints the two values in the test's
        // output.
        QCOMPARE(EditorMeter::text(m().server().value(SimObjects::calibrationDataName, 2)), EditorMeter::text(expected));
        QVERIFY(m().log(SimObjects::temperatureFactorName).isEmpty());
    }

    // The factor typed key by key and Write pressed with the mouse: the
    // table goes with the number the box shows, in the type read, or is held
    // back with the factor named; never with the number the box held before.
    void startFactorGoesAsShown_data()
    {
        // "typed" is what the box holds when Write is pressed. "reason" is used only by the rows
        // that are held back, where it completes the message.
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        QTest::addColumn<QString>("reason");
        const DLMS::Variant lu(quint16(35));
        const DLMS::Variant none;
        // The limit comes from the type read, not from the box: 65535 is the top of a quint16. A
        // plain cast of 70000 would send 4464.
        QTest::newRow("70000 into long-unsigned") << lu << "70000" << none << "a number from 0 to 65535";
        QTest::newRow("empty") << lu << "" << none << "a number";
        // The sign is accepted as input but is not part of the number, so after the Write the box
        // must show 7 and no longer +7.
        QTest::newRow("a sign") << lu << "+7" << DLMS::Variant(quint16(7)) << QString();
        // The factor is signed here, so a minus is a fair beginning of a number, but alone it is
        // none and must not be sent as 0 or as the old 35.
        QTest::newRow("a lone minus") << DLMS::Variant(qint32(35)) << "-" << none << "a number";
        // The lowest qint32. Its digits without the sign, 2147483648, do not fit the type, so the
        // number has to be read together with its minus.
        QTest::newRow("double-long bottom") << DLMS::Variant(qint32(35)) << "-2147483648"
                                            << DLMS::Variant(std::numeric_limits<qint32>::min()) << QString();
    }
    void startFactorGoesAsShown()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        QFETCH(QString, reason);
        const auto table = [](const DLMS::Variant& factor) {
            QVector<DLMS::Variant> elements = SimObjects::calibrationData().elements();
            elements.last() = factor;
            return DLMS::Variant(elements, true);
        };
        QVERIFY(start(false, true));
        m().server().setValue(SimObjects::calibrationDataName, 2, table(stored));
        m().server().setLenientType(SimObjects::calibrationDataName, 2);
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        QCOMPARE(factor->text(), QStringLiteral("35"));

        // No Return follows the keys, so the text is still being edited when Write is pressed.
        QVERIFY(TypedEntry::typeInto(factor, typed));
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        // A real mouse press moves the focus from the box to the button, whereas
        // QAbstractButton::click() leaves the focus where it is. Only the former tests the order
        // in which the box gives up its text and the page collects its values.
        QVERIFY(TypedEntry::clickTakingFocus(child(&page, "pushButtonWrite"), factor));
        QVERIFY(editorWait([&] { return lines.size() == 1 && !page.isBusy(); }));
        const QString line = lines.first().first().toString();
        if (expected.isNull()) {
            QCOMPARE(line, QStringLiteral("Calibration: nothing was written: Start current factor: not sent, as it must "
                                          "hold %1.")
                               .arg(reason));
            // The text stays as typed, so the engineer can correct it; falling back to 35 would
            // hide what was refused.
            QCOMPARE(factor->text(), typed);
            // A request could still be on its way after the status line, so the log is looked at a
            // little later.
            QTest::qWait(50);
            QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
            QCOMPARE(EditorMeter::text(m().server().value(SimObjects::calibrationDataName, 2)),
                     EditorMeter::text(table(stored)));
            return;
        }
        QCOMPARE(line, QStringLiteral("Calibration: written to the meter."));
        // Exactly one request to the data object: the Write of the table, with no read added to
        // it.
        QVERIFY(editorWait([&] { return m().log(SimObjects::calibrationDataName).size() == 1 && page.isEnabled(); }));
        // After the Write the box shows the number in its normal form, so +7 has become 7 while
        // -2147483648 is unchanged.
        QCOMPARE(factor->text(), DlmsNumbers::shownText(expected, 0));
        QCOMPARE(EditorMeter::text(m().server().value(SimObjects::calibrationDataName, 2)),
                 EditorMeter::text(table(expected)));
    }

    // The table form: nothing written before a whole read, then all 34
    // elements, the start current factor last.
    void tableForm()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        QVERIFY(child<QGroupBox>(&page, "groupBoxFactors")->isVisibleTo(&page));
        QVERIFY(!child<QGroupBox>(&page, "groupBoxFactorsEditor")->isVisibleTo(&page));
        QVERIFY(!child(&page, "pushButtonCalibrateVPP")->isVisibleTo(&page));
        auto* write = child(&page, "pushButtonWrite");
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        // Write can be pressed before a read in this form; the page answers the press with a
        // status line instead of disabling the button.
        QVERIFY(write->isEnabled());
        QVERIFY(factor->isNotRead());

        // Nothing read: the status line says so, with no box.
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        write->click();
        // Checked directly after the click without waiting: the page must have answered before
        // click() returns.
        QCOMPARE(m().boxes.seen().size(), 0);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().first().toString().contains(QStringLiteral("read the values from the meter first")),
                 qPrintable(lines.first().first().toString()));
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());

        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QCOMPARE(factor->signedValue(), 35);
        // Unedited, nothing goes; a cell edited to its own value, all of it.
        write->click();
        QVERIFY(editorWait([&] { return page.isEnabled() && !page.isBusy(); }));
        QVERIFY(m().log(SimObjects::calibrationDataName).filter(QStringLiteral("SET")).isEmpty());
        touchTable(page);
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 1));
        // The touched cell makes the whole table go, and it arrives equal to the one read, factor
        // 35 included.
        QCOMPARE(m().server().value(SimObjects::calibrationDataName, 2), SimObjects::calibrationData(35));
        factor->setSignedValue(-7);
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 1));
        const DLMS::Variant written = m().server().value(SimObjects::calibrationDataName, 2);
        // The count is compared first, so a lost element is reported as such and not only as two
        // unequal tables.
        QCOMPARE(written.elements().size(), 34);
        QCOMPARE(written, SimObjects::calibrationData(-7));

        // A new connection with the page open shows no factor until read.
        m().setReady(false);
        m().setReady(true);
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        // The -7 the meter has just accepted is dropped as well: after readiness is lost, a value
        // counts as known only when it is read anew.
        QVERIFY(factor->isNotRead());
        QCOMPARE(factor->text(), QString());
    }

    // A table whose re-read the meter refuses leaves neither its factors nor
    // the start current factor on screen, and a Write sends none of them.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        QCOMPARE(factor->valueText(), QStringLiteral("35"));
        // Attribute 2 holds the table. The refusal is set after a successful Read, so there are
        // values on screen that have to go.
        m().server().refuseRead(SimObjects::calibrationDataName, 2, 3);
        m().boxes.expect(Answer::clickOk());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled() && m().boxes.pending() == 0; }));
        QCOMPARE(factor->text(), QString());
        const auto* table = child<QTableView>(&page, "tableViewCalibrationFactors")->model();
        QCOMPARE(table->index(0, 1).data().toString(), QString());

        m().server().clearLog();
        child(&page, "pushButtonWrite")->click();
        // The one box is the Read's error report; the Write must not open another.
        QCOMPARE(m().boxes.seen().size(), 1);
        QTest::qWait(50);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
    }

    // A cell set is an edit the page's binding knows of, as the factor
    // beside it is; a factor typed after a re-read the meter refused is held
    // back and named, the table's value no longer known.
    void editsAreKnownToTheBinding()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        auto* view = child<QTableView>(&page, "tableViewCalibrationFactors");
        EditedFields* fields = nullptr;
        // The test has no accessor for the page's binding, so it goes through all the registries
        // and takes the one in which the table view is bound.
        for (EditedFields* registry : EditedFields::registries())
            for (const EditedFields::Binding& bound : registry->bindings())
                if (bound.field == view)
                    fields = registry;
        QVERIFY(fields);
        // The table view and the start current factor count under the same key 2: the cell edit
        // turns it on here, and further down the factor alone does.
        QVERIFY(!fields->isEdited(2));
        touchTable(page);
        QVERIFY(fields->isFieldEdited(view));
        QVERIFY(fields->isEdited(2));

        m().server().refuseRead(SimObjects::calibrationDataName, 2, 3);
        m().boxes.expect(Answer::clickOk());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled() && m().boxes.pending() == 0; }));
        // The refused Read has also dropped the earlier cell edit. Without this check the edit
        // seen after typing 9 could be the old one.
        QVERIFY(!fields->isEdited(2));
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        factor->editor()->setText(QStringLiteral("9"));
        QTest::keyClick(factor->editor(), Qt::Key_Return);
        QVERIFY(fields->isEdited(2));

        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        child(&page, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return lines.size() >= 1; }));
        // The name in the message is taken from the group box, so the test holds the two together
        // without fixing the title's wording.
        QCOMPARE(lines.first().first().toString(),
                 QStringLiteral("Calibration: nothing was written: %1: not read; read it from the meter first.")
                     .arg(child<QGroupBox>(&page, "groupBoxFactors")->title()));
        QTest::qWait(50);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
    }

    // A table edited that does not hold every factor's values is held back
    // and named for what it is, never reported as a lost connection.
    void tableNotWholeIsNamed()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        touchTable(page);
        // The table's factors gone from the model, the read and the edit kept.
        auto* table = qobject_cast<CalibrationZ28Model*>(child<QTableView>(&page, "tableViewCalibrationFactors")->model());
        QVERIFY(table);
        // Leaves the page with an edit to send and a completed Read, but with a table that has no
        // rows to build the value from.
        table->clear();
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        child(&page, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !page.isBusy(); }));
        QCOMPARE(statusLines(lines),
                 QStringList{QStringLiteral("Calibration: nothing was written: %1: not read whole; read it from the "
                                            "meter again.")
                                 .arg(child<QGroupBox>(&page, "groupBoxFactors")->title())});
        QCOMPARE(m().boxes.seen().size(), 0);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
    }

    // A value of another shape says no number is the factor: the one shown
    // before goes, and the meter is not written.
    void valueOfAnotherShape()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        auto* factor = child<WideSpinBox>(&page, "spinBoxStartupPower");
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QCOMPARE(factor->valueText(), QStringLiteral("35"));
        // The last element is a plausible number on purpose: code that took the last element for
        // the factor without checking the shape would show 99.
        m().server().setValue(SimObjects::calibrationDataName, 2,
                              DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint32(1)), DLMS::Variant(qint32(99))},
                                            true));
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QVERIFY(factor->isNotRead());
        QCOMPARE(factor->text(), QString());
        m().server().clearLog();
        child(&page, "pushButtonWrite")->click();
        QCOMPARE(m().boxes.seen().size(), 0);
        QTest::qWait(50);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
    }

    // "Not read" over a factor table leaves its parameter names readable,
    // in both forms of the page and both languages.
    void notReadCoversNoName_data()
    {
        QTest::addColumn<bool>("makerObject");
        QTest::addColumn<bool>("russian");
        QTest::newRow("maker's object") << true << false;
        QTest::newRow("data object") << false << false;
        QTest::newRow("maker's object, Russian") << true << true;
        QTest::newRow("data object, Russian") << false << true;
    }
    void notReadCoversNoName()
    {
        QFETCH(bool, makerObject);
        QFETCH(bool, russian);
        QTranslator translator;
        if (russian) {
            QVERIFY(translator.load(QStringLiteral(":translator/QtLanguage_ru")));
            // The translator is in place before the page is built, so the texts the page sets up
            // in its constructor are Russian too.
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        // Runs on every way out, including the early return of a failed QVERIFY, because the other
        // tests compare English status lines.
        const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        // Exactly one of the two objects is on the meter, so each row opens one definite form.
        QVERIFY(start(makerObject, !makerObject));
        WidgetCalibration page(m().core());
        // The geometry checked below exists only for a page that is laid out and shown; a fixed
        // size keeps the outcome from depending on the page's size hint.
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int checked = 0;
        for (QTableView* view : page.findChildren<QTableView*>()) {
            if (!view->isVisible())
                continue;
            QVERIFY(EditedFields::showsNotRead(view));
            // The note is a child of the viewport, so its geometry and the visualRect() of a cell
            // share one coordinate system and can be compared directly.
            auto* note = view->viewport()->findChild<QLabel*>(QStringLiteral("meterValueNotReadOverlay"));
            QVERIFY(note);
            QVERIFY(note->isVisible());
            const QAbstractItemModel* model = view->model();
            // With no rows covered() would find nothing to cover and the check would pass without
            // testing anything.
            QVERIFY(model->rowCount() > 0);
            // The first text of a cell (drawn from its left) the note covers.
            const QFontMetrics metrics(view->font());
            // Each cell is narrowed to the width of its text before the test for overlap: for an
            // 80 pixel text in a 200 pixel cell only the left 80 count, so the note may lie over
            // the empty rest. The covered text is returned for the failure message; an empty
            // string means none.
            const auto covered = [&]() -> QString {
                for (int row = 0; row < model->rowCount(); ++row) {
                    for (int column = 0; column < model->columnCount(); ++column) {
                        const QString text = model->index(row, column).data().toString();
                        QRect drawn = view->visualRect(model->index(row, column));
                        drawn.setWidth(std::min(drawn.width(), metrics.horizontalAdvance(text)));
                        if (!text.isEmpty() && note->geometry().intersects(drawn))
                            return text;
                    }
                }
                return QString();
            };
            // The columns take their widths when the page is first laid out.
            editorWait([&] { return covered().isEmpty(); });
            // The result of the wait is not used: this check repeats it and, on failure, prints
            // the text that is still covered.
            QVERIFY2(covered().isEmpty(), qPrintable(covered()));
            // A note pushed out of view would cover nothing either, so it must also lie wholly
            // inside the viewport.
            QVERIFY(view->viewport()->rect().contains(note->geometry()));
            ++checked;
        }
        // The maker's form shows two tables and the data form one. The count keeps the loop from
        // passing when tables are skipped as hidden.
        QCOMPARE(checked, makerObject ? 2 : 1);
    }

    void hiddenWithoutCalibration()
    {
        m_meter = std::make_unique<EditorMeter>();
        QVERIFY(m().isValid());
        // A temperature factor alone is not enough to offer the page, although the page handles it
        // beside either form.
        m().server().addData(SimObjects::temperatureFactorName, DLMS::Variant(qint16(3)));
        QVERIFY(m().connect());
        WidgetCalibration page(m().core());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
KALVIO_TEST(WidgetCalibrationTest)
#include "tst_WidgetCalibrationTest.moc"
