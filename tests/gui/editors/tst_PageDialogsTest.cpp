/*
 * Opens a dialog from a page, cuts the simulated meter's link while the dialog is up, answers it
 * with keys or the mouse, and checks the requests logged afterwards. A row pairs a function that
 * builds the meter and page with one that brings the page to the point where its button opens the
 * dialog. The answer is queued before the click, because it has to run while the dialog is open.
 * It records the length of the request log just before the loss, and the test later searches from
 * that index for writes.
 */
#include "AppSettings.h"
#include "EditorHolidays.h"
#include "EditorImageTransfer.h"
#include "FirmwareFixture.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetTariffShedule.h"
#include "forms/pages/PageMeter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const DLMS::Obis dialogsTariffCalendar(QStringLiteral("0.0.13.0.0.255"));

// A meter and one of its pages, built for a row.
struct DialogRig {
    // Holds the meter for the GSM, tariff and holiday rows and stays null for the firmware rows,
    // which use the member below. The page is declared last and so destroyed first, before the
    // meter whose core it uses.
    std::unique_ptr<EditorMeter> meter;
    Firmware::Meter firmware;
    std::unique_ptr<AwesomeTab> page;
    // Falls back to the firmware fixture's meter when no plain one was made, so the test body need
    // not know which kind the row uses.
    EditorMeter& m() { return meter ? *meter : firmware.m(); }
};

// SaveAs types a path and presses the accepting button; the other two are single key presses.
enum class DialogAnswer { Escape, SaveAs, Return };

// The row stores functions, not a finished page, because the data function runs before the test
// body and the rig lives only inside that body.
struct PageDialogCase {
    // Builds the meter and the page; the page shown and active.
    std::function<bool(DialogRig&)> make;
    // What comes before the click that opens the dialog (reads, earlier dialogs).
    std::function<bool(DialogRig&)> prepare;
    const char* button;
    DialogAnswer answer;
};

// Takes ownership of the page. The wait covers both active and enabled, since the test later takes
// the loss of the active state as the sign that the page noticed the dropped link.
bool dialogActivePage(DialogRig& rig, AwesomeTab* page)
{
    rig.page.reset(page);
    page->show();
    return editorWait([page] { return page->isActive() && page->isEnabled(); });
}

// The conditions run left to right, so the page is created only after the meter exists and has
// connected.
bool dialogGsmPage(DialogRig& rig)
{
    rig.meter = pageMeter(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"));
    return rig.meter && rig.meter->connect() && dialogActivePage(rig, new WidgetConfigurationGSM(rig.meter->core()));
}

// The calendar, its day tables and the access rights are set up before the connection, so the page
// finds them from the start.
bool dialogTariffPage(DialogRig& rig)
{
    rig.meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("1.17.0"));
    SimObjects::addActivityCalendar(rig.meter->server(), dialogsTariffCalendar);
    SimObjects::setTariffDayTables(rig.meter->server(), dialogsTariffCalendar);
    // Import is offered only for a calendar that can be written.
    for (quint8 attr = 3; attr <= 5; ++attr)
        rig.meter->server().setAccess(dialogsTariffCalendar, attr, SimDlmsServer::ReadWrite);
    return rig.meter->connect() && dialogActivePage(rig, new WidgetTariffShedule(rig.meter->core()));
}

bool dialogHolidaysPage(DialogRig& rig)
{
    rig.meter = std::make_unique<EditorMeter>();
    SimDefaultMeter::addObjects(rig.meter->server());
    return rig.meter->connect() && dialogActivePage(rig, new EditorSpecialDays(rig.meter->core(), DLMS::Obis()));
}

// Leaves the rig's plain meter null, which makes m() return the one inside the firmware fixture.
bool dialogFirmwarePage(DialogRig& rig)
{
    return rig.firmware.start(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.0.0"))
        && dialogActivePage(rig, new EditorImageTransfer(rig.firmware.m().core(), DLMS::Obis()));
}

// The cast is unchecked, so this may be called only for a rig whose page was built by
// dialogFirmwarePage.
EditorImageTransfer& dialogFirmware(DialogRig& rig)
{
    return static_cast<EditorImageTransfer&>(*rig.page);
}

bool dialogNothing(DialogRig&)
{
    return true;
}

// An export needs something read to carry.
bool dialogReadGsm(DialogRig& rig)
{
    auto* read = rig.page->findChild<QPushButton*>(QStringLiteral("pushButtonRead"));
    read->click();
    // Gives the click's read a chance to begin; without it the wait below could be met by the idle
    // state from before the click.
    QCoreApplication::processEvents();
    return editorWait([&rig, read] { return !rig.page->isBusy() && read->isEnabled(); });
}

bool dialogReadFirmware(DialogRig& rig)
{
    return Firmware::readAll(dialogFirmware(rig));
}

// Read, an image chosen, and the password given: the download runs to its
// success box.
bool dialogReadyToDownload(DialogRig& rig)
{
    const QString path = Firmware::writeFile(QStringLiteral("firmware.bin"), Firmware::newLayoutImage(1000, 3));
    if (!dialogReadFirmware(rig) || !Firmware::select(dialogFirmware(rig), rig.m(), path))
        return false;
    // Queued here, ahead of the answer the test body adds, so the password question takes this one
    // and the success box is left for the one that drops the link.
    rig.m().boxes.expect(Firmware::password(QString::fromLatin1(Firmware::key)));
    return true;
}

// Counts a SET or an ACTION as a write; a GET logged after the loss does not fail the row.
bool dialogIsWrite(const SimDlmsServer::Request& request)
{
    return request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::Action;
}

} // namespace

Q_DECLARE_METATYPE(PageDialogCase)

// A dialog a page opened, with the link lost while it is open: the engineer
// can still answer it (the program is not left blocked), and nothing reaches
// the meter after the loss.
class PageDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, even one that failed early, so a start mode left in the shared settings
    // does not reach the next row.
    void cleanup() { AppSettings::instance()->setStartModeForTests(0); }

    void dialogAnswersAfterTheLinkDrops_data()
    {
        QTest::addColumn<PageDialogCase>("dialog");
        const auto row = [](const char* name, std::function<bool(DialogRig&)> make, std::function<bool(DialogRig&)> prepare,
                            const char* button, DialogAnswer answer) {
            QTest::newRow(name) << PageDialogCase{std::move(make), std::move(prepare), button, answer};
        };
        row("GSM Export", dialogGsmPage, dialogReadGsm, "pushButtonExport", DialogAnswer::SaveAs);
        row("GSM Import", dialogGsmPage, dialogNothing, "pushButtonImport", DialogAnswer::Escape);
        row("tariff Import", dialogTariffPage, dialogNothing, "pushButtonImport", DialogAnswer::Escape);
        row("tariff Export", dialogTariffPage, dialogNothing, "pushButtonExport", DialogAnswer::Escape);
        row("holiday Import", dialogHolidaysPage, dialogNothing, "pushButtonImport", DialogAnswer::Escape);
        row("holiday Export", dialogHolidaysPage, dialogNothing, "pushButtonExport", DialogAnswer::Escape);
        row("firmware Select", dialogFirmwarePage, dialogReadFirmware, "pushButtonSelect", DialogAnswer::Escape);
        row("firmware password", dialogFirmwarePage, dialogReadFirmware, "pushButtonAuthentication", DialogAnswer::Escape);
        row("firmware success box", dialogFirmwarePage, dialogReadyToDownload, "pushButtonQuarnDownload", DialogAnswer::Return);
    }
    void dialogAnswersAfterTheLinkDrops()
    {
        QFETCH(PageDialogCase, dialog);
        DialogRig rig;
        QVERIFY(dialog.make(rig));
        QVERIFY(dialog.prepare(rig));
        EditorMeter& m = rig.m();
        const QString exportPath = QDir::current().absoluteFilePath(QStringLiteral("export.json"));

        // Stays at -1 until the dialog has appeared, then holds an index into the request log:
        // with 12 requests logged before the loss it is 12, the position of the first one made
        // after it.
        int dropAt = -1;
        bool answered = false;
        QString seen;
        // Runs from within the dialog's own event loop, possibly before the click below has
        // returned. It captures locals by reference, so these have to outlive the dialog.
        m.boxes.expect([&](QWidget* modal) {
            // The answer may delete the dialog; the guarded pointer then turns null, which counts
            // as closed below.
            QPointer<QWidget> window = modal;
            seen = QString::fromLatin1(modal->metaObject()->className());
            // Taken before the link is cut, so no request made after the loss can slip in ahead of
            // the index.
            dropAt = m.server().requests().size();
            m.setReady(false);
            editorWait([&] { return !rig.page->isActive(); }, 5000);
            QTest::qWait(50);
            // As the engineer answers: keys, which a disabled window ignores.
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Where the dialog has no such field, a SaveAs row falls through to the Escape key.
            if (dialog.answer == DialogAnswer::SaveAs && name) {
                // Typed as a whole: a field the engineer cannot reach takes nothing.
                if (name->isEnabled())
                    name->setText(exportPath);
                auto* buttons = modal->findChild<QDialogButtonBox*>();
                // The button is found by its role, which does not depend on the caption or
                // language.
                for (QAbstractButton* button : buttons->buttons()) {
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        QTest::mouseClick(button, Qt::LeftButton);
                }
            } else {
                QTest::keyClick(modal, dialog.answer == DialogAnswer::Return ? Qt::Key_Return : Qt::Key_Escape);
            }
            answered = editorWait([&] { return !window || !window->isVisible(); }, 3000);
            // Not left blocked when the answer did not arrive.
            if (window && window->isVisible()) {
                // Closes the dialog by force so the run can go on; answered is already false by
                // then, and the row still fails further down.
                if (auto* box = qobject_cast<QDialog*>(window))
                    box->reject();
                else
                    window->close();
            }
        });
        // The export asks about the passwords next.
        if (dialog.answer == DialogAnswer::SaveAs)
            m.boxes.expect(TestSupport::ModalAnswerer::cancel());

        QPushButton* open = rig.page->findChild<QPushButton*>(QString::fromLatin1(dialog.button));
        QVERIFY(open);
        QVERIFY(open->isEnabled());
        open->click();
        // Needed for a dialog that comes up some time after the click, as the success box does at
        // the end of the download.
        QVERIFY(editorWait([&] { return dropAt >= 0; }));
        QVERIFY2(answered, qPrintable(seen + QStringLiteral(" could not be answered")));
        // The file must appear although the password question was cancelled.
        if (dialog.answer == DialogAnswer::SaveAs)
            QVERIFY(editorWait([&] { return QFile::exists(exportPath); }, 3000));

        // Leaves time for a write sent late, which would otherwise be logged after the list is
        // copied.
        QTest::qWait(200);
        const QList<SimDlmsServer::Request> requests = m.server().requests();
        for (int i = dropAt; i < requests.size(); ++i)
            QVERIFY2(!dialogIsWrite(requests.at(i)), qPrintable(requests.at(i).logicalName.toString()));
        QCOMPARE(m.boxes.unexpected(), 0);
    }
};

KALVIO_TEST(PageDialogsTest)
#include "tst_PageDialogsTest.moc"
