/*
 * Runs the relay page, and for the confirming question also the editor's own window, against a
 * simulated meter with a relay, a hardware lock and a relay lock. Tests put values on the meter,
 * connect, build the page and press Read; before that no command is offered. The hardware lock and
 * the control mode decide whether Disconnect and Reconnect can be pressed, the relay lock whether
 * the editor's frame is enabled. Commands and writes are judged by the requests logged and by the
 * value the meter holds afterwards.
 */
#include "AwesomeTab.h"
#include "DlmsAppCore.h"
#include "EditorDisconnectControl.h"
#include "ModalAnswerer.h"
#include "editors/EditorMeter.h"
#include "SimObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WindowLook.h"
#include "WidgetDisconnectControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

// Attribute 2 of the relay is its output state, 3 the control state and 4 the control mode; method
// 1 disconnects and 2 reconnects. A read therefore takes three requests, and a command with its
// read-back four, which are the counts waited for below.
const DLMS::Obis pageRelay(QStringLiteral("0.0.96.3.10.255"));
const DLMS::Obis pageHardLock(QStringLiteral("0.0.96.4.3.255"));
const DLMS::Obis pageRelayLock(QStringLiteral("0.0.180.185.0.255"));

// The relay starts connected; a test that needs it open has to set that itself. Both locks are
// DLMS Data objects, class 1, with their value in attribute 2. A second argument of true makes the
// Variant an enum instead of an unsigned number.
void addRelayObjects(EditorMeter& m, quint8 blocking, quint8 mode, bool locked)
{
    SimObjects::addDisconnectControl(m.server(), pageRelay);
    m.server().setValue(pageRelay, 4, DLMS::Variant(mode, true));
    m.server().addObject(1, pageHardLock);
    m.server().setAttribute(pageHardLock, 2, DLMS::Variant(blocking, true));
    m.server().addObject(1, pageRelayLock);
    // Tests write this lock through the page, hence the ReadWrite access.
    m.server().setAttribute(pageRelayLock, 2, DLMS::Variant(locked), SimDlmsServer::ReadWrite);
}

// The room of an item's text and its lines as the view's style lays them out.
struct ItemOptions : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// Repeats the layout a style does for a wrapped item and returns the width left for text, then
// each line with its natural width. The table must be laid out already, as the room is derived
// from visualRect.
std::pair<qreal, QList<std::pair<QString, qreal>>> drawnLines(QTableView* table, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.font = table->font();
    option.rect = table->visualRect(index);
    option.features |= QStyleOptionViewItem::WrapText;
    ItemOptions().initStyleOption(&option, index);
    // Qt's common style keeps this margin on both sides of an item's text. Without it the room
    // would come out too wide, and a cut word could pass.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QRect room = table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table)
                           .adjusted(margin, 0, -margin, 0);
    QTextOption wrap;
    // WordWrap breaks between words and not inside them. A word longer than the room keeps its
    // line to itself, with a natural width above the room's, which is the sign the caller looks
    // for.
    wrap.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(option.text, option.font);
    layout.setTextOption(wrap);
    QList<std::pair<QString, qreal>> lines;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up. The width has to be set before
    // the line's start and length are read, because it decides where the line breaks.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        lines << std::pair{option.text.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth()};
    }
    layout.endLayout();
    return {qreal(room.width()), lines};
}

} // namespace

// The disconnect control page against the simulated meter.
class WidgetDisconnectControlTest : public QObject
{
    Q_OBJECT

    template <class T = QPushButton> T* child(QWidget& page, const char* name)
    {
        // Null when no child has this name and type. Callers use the result directly, so the names
        // given must follow the page's own.
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    // The hardware lock's answer is not among the three relay requests, so its text is waited for
    // as well. If the meter refuses that lock the text stays empty and this wait cannot succeed; a
    // test of that refusal needs a wait of its own.
    bool readPage(EditorMeter& m, WidgetDisconnectControl& page)
    {
        m.server().clearLog();
        child(page, "pushButtonRead")->click();
        return editorWait([&] {
            return m.log(pageRelay, true).size() == 3 && !page.isBusy() && page.isEnabled()
                   && !child<QLineEdit>(page, "lineEditHardRelayLock")->text().isEmpty();
        });
    }

private slots:
    void relayButtonsFollowBlockingAndMode_data()
    {
        QTest::addColumn<quint8>("blocking");
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        // Mode 1 offers the commands, but not while the hardware lock blocks them. Mode 0 offers
        // none even when unblocked.
        QTest::newRow("blocked") << quint8(1) << quint8(1) << "Blocking enabled" << false;
        QTest::newRow("mode 0") << quint8(0) << quint8(0) << "Blocking disabled" << false;
        QTest::newRow("mode 1") << quint8(0) << quint8(1) << "Blocking disabled" << true;
    }
    void relayButtonsFollowBlockingAndMode()
    {
        QFETCH(quint8, blocking);
        QFETCH(quint8, mode);
        QFETCH(QString, text);
        QFETCH(bool, offered);
        EditorMeter m;
        addRelayObjects(m, blocking, mode, false);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        QVERIFY(!page.isTabHidden());
        // Neither the mode nor the hardware lock is known before the first Read, so no command may
        // be offered yet.
        QVERIFY(!child(page, "pushButtonDisconnect")->isEnabled());
        QVERIFY(readPage(m, page));
        auto* status = child<QLineEdit>(page, "lineEditHardRelayLock");
        QCOMPARE(status->text(), text);
        QCOMPARE(status->styleSheet(), blocking ? QStringLiteral("color: red") : QString());
        QCOMPARE(child(page, "pushButtonDisconnect")->isEnabled(), offered);
        QCOMPARE(child(page, "pushButtonReconnect")->isEnabled(), offered);
    }

    void textsWholeOnASmallScreen_data() { WindowLook::addLanguageRows(); }

    // In the room the page has on a 1280 x 720 screen, the states show whole
    // and the headings and flags of the mode table show every word whole:
    // where the columns cannot hold their longest word, the table scrolls
    // them instead of cutting it.
    void textsWholeOnASmallScreen()
    {
        QFETCH(QString, language);
        // The style holds for the whole application. The guard puts the former one back for later
        // tests, also when a check below returns early.
        const QString style = QApplication::style()->objectName();
        QApplication::setStyle(QStringLiteral("fusion"));
        const auto restore = qScopeGuard([style] { QApplication::setStyle(style); });
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        EditorMeter m;
        addRelayObjects(m, 0, 1, false);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        const int room = 457;
        page.resize(room, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(readPage(m, page));
        auto* table = page.findChild<QTableView*>(QStringLiteral("tableViewDisconnectControl"));
        QTRY_VERIFY(table->isVisible());
        QTest::qWait(20);
        // A page whose contents need more than 457 px would be wider than asked, and the texts
        // would then fit in room the user does not have.
        QCOMPARE(page.width(), room);
        // Cuts are collected with their place, text and widths, so one failing run lists them
        // together.
        QStringList cut;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                const QModelIndex index = table->model()->index(row, column);
                if (index.data().toString().isEmpty())
                    continue;
                // As the style draws the text: a line wider than its room is elided.
                const auto [textRoom, lines] = drawnLines(table, index);
                for (const auto& [line, width] : lines) {
                    if (width > textRoom)
                        cut << QStringLiteral("%1,%2 \"%3\" (%4 > %5)").arg(row).arg(column).arg(line).arg(width).arg(textRoom);
                }
            }
        }
        // Both fields show a state read from the meter, so an empty one counts as a failure too.
        for (const char* name : {"lineEditHardRelayLock", "lineEditControlState"}) {
            auto* field = child<QLineEdit>(page, name);
            // The frame and the text margins of a line edit.
            if (field->text().isEmpty() || field->fontMetrics().horizontalAdvance(field->text()) + 8 > field->contentsRect().width())
                cut << QStringLiteral("%1 \"%2\" (%3 px)").arg(QLatin1String(name), field->text()).arg(field->width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void disconnectAsksAndTheRelayReadsOpen()
    {
        EditorMeter m;
        addRelayObjects(m, 0, 1, false);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        QVERIFY(readPage(m, page));
        // The answer is queued before the click, because the question comes up as a result of it.
        m.boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m.server().clearLog();
        child(page, "pushButtonDisconnect")->click();
        // One ACTION and three GETs: the page reads the relay again after the command, and its
        // check box must then show the open state.
        QVERIFY(editorWait([&] { return m.log(pageRelay, true).size() == 4 && !page.isBusy() && page.isEnabled(); }));
        QCOMPARE(m.boxes.seen().size(), 1);
        QCOMPARE(m.boxes.seen().first().text, QStringLiteral("Are you sure you want to disconnect relay?"));
        QCOMPARE(m.server().value(pageRelay, 2), DLMS::Variant(false));
        QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
    }

    // The relay's question guards the customer's supply: Enter or Space
    // pressed without reading, Escape and No clicked send nothing, and the
    // window says so; Yes clicked switches the relay. On the page and in
    // the editor's own window (as the object list opens it), each button
    // pressed with the mouse. The question stays answerable when the link
    // drops under it; a window closed while it is open sends nothing.
    void relayQuestionTakesEnterAsNo_data()
    {
        QTest::addColumn<bool>("onPage");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<QString>("answer");
        // Two windows, two commands and five answers make 20 rows; the two special cases below use
        // disconnect alone. Among all 22, Yes clicked is the one answer that may reach the meter.
        for (const bool onPage : {true, false}) {
            for (const bool reconnect : {false, true}) {
                for (const char* answer : {"Enter", "Space", "Escape", "No clicked", "Yes clicked"}) {
                    QTest::addRow("%s, %s, %s", onPage ? "page" : "editor window",
                                  reconnect ? "reconnect" : "disconnect", answer)
                        << onPage << reconnect << QString::fromLatin1(answer);
                }
            }
        }
        QTest::newRow("page, disconnect, link drops, Enter") << true << false << "link drops";
        QTest::newRow("editor window, disconnect, closed") << false << false << "closed";
    }
    void relayQuestionTakesEnterAsNo()
    {
        QFETCH(bool, onPage);
        QFETCH(bool, reconnect);
        QFETCH(QString, answer);
        using Answerer = TestSupport::ModalAnswerer;
        EditorMeter m;
        addRelayObjects(m, 0, 1, false);
        // A reconnect starts from an open relay: output false, control state 0. On a connected one
        // the output would already have the value due after Yes, and the check would prove
        // nothing.
        if (reconnect) {
            m.server().setValue(pageRelay, 2, DLMS::Variant(false));
            m.server().setValue(pageRelay, 3, DLMS::Variant(quint8(0), true));
        }
        QVERIFY(m.connect());
        // The names come back in the status line compared at the end, as in "remote_disconnect
        // (Relay)".
        m.setObjectName(pageRelay, QStringLiteral("Relay"));
        m.setMethodText(pageRelay, 1, QStringLiteral("remote_disconnect"));
        m.setMethodText(pageRelay, 2, QStringLiteral("remote_reconnect"));
        std::unique_ptr<WidgetDisconnectControl> page;
        QPointer<EditorDisconnectControl> editor;
        // Points to whichever of the two is under test without owning it. The page belongs to the
        // unique_ptr, while the editor deletes itself on closing and both QPointers then turn
        // null.
        QPointer<AwesomeTab> window;
        if (onPage) {
            page = std::make_unique<WidgetDisconnectControl>(m.core());
            window = page.get();
        } else {
            editor = new EditorDisconnectControl(m.core(), pageRelay);
            editor->setAttribute(Qt::WA_DeleteOnClose);
            window = editor.data();
        }
        // Removes the editor when a check returns early. If closing has already deleted it, the
        // pointer is null and the delete does nothing. Being made after the meter, the guard also
        // runs before the meter goes.
        const auto cleanup = qScopeGuard([&] { delete editor; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        m.server().clearLog();
        QTest::mouseClick(child(*window, "pushButtonRead"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return m.log(pageRelay, true).size() == 3 && !window->isBusy() && window->isEnabled(); }));
        QPushButton* command = child(*window, reconnect ? "pushButtonReconnect" : "pushButtonDisconnect");
        QVERIFY(command->isEnabled());

        QString question;
        bool answered = false;
        // Runs while the question is open. It keeps the text for the check below, and `answered`
        // tells whether the chosen key or button really closed the matter.
        m.boxes.expect([&](QWidget* modal) {
            question = qobject_cast<QMessageBox*>(modal)->text();
            if (answer == QLatin1String("link drops")) {
                // The window has to notice the lost link before Return is pressed, so that the key
                // meets a question whose window is already inactive.
                m.disconnect();
                editorWait([&] { return !window->isActive(); });
                Answerer::press(Qt::Key_Return, &answered)(modal);
            } else if (answer == QLatin1String("closed")) {
                // The box goes with its window, once this answer returns.
                window->close();
                // No key or button goes through the Answerer in this case, so the flag is set by
                // hand.
                answered = true;
            } else if (answer.endsWith(QLatin1String("clicked"))) {
                // Both click answers end in the same word; the first letter tells Yes from No.
                Answerer::mouseClick(answer.startsWith(QLatin1Char('Y')) ? QMessageBox::Yes : QMessageBox::No,
                                     &answered)(modal);
            } else {
                const Qt::Key key = answer == QLatin1String("Enter") ? Qt::Key_Return
                    : answer == QLatin1String("Space")               ? Qt::Key_Space
                                                                     : Qt::Key_Escape;
                Answerer::press(key, &answered)(modal);
            }
        });
        // Made after the read, so that it holds the status lines from the question onwards and
        // none from before.
        QSignalSpy lines(window.data(), &AwesomeTab::statusMessage);
        m.server().clearLog();
        QTest::mouseClick(command, Qt::LeftButton);
        // No answer pending means that the question came up and the handler above was used.
        QVERIFY(editorWait([&] { return m.boxes.pending() == 0; }));
        QVERIFY2(answered, qPrintable(answer + QStringLiteral(" did not answer the question")));
        QCOMPARE(question, reconnect ? QStringLiteral("Are you sure you want to reconnect relay?")
                                     : QStringLiteral("Are you sure you want to disconnect relay?"));

        const QString method = reconnect ? QStringLiteral("remote_reconnect") : QStringLiteral("remote_disconnect");
        if (answer == QLatin1String("Yes clicked")) {
            QVERIFY(editorWait([&] { return m.log(pageRelay, true).size() == 4 && !window->isBusy() && window->isEnabled(); }));
            // Called without its second argument the log leaves the reads out, so the single entry
            // must be the command.
            QCOMPARE(m.log(pageRelay).size(), 1);
            QVERIFY2(m.log(pageRelay).first().startsWith(QStringLiteral("ACTION %1 ").arg(reconnect ? 2 : 1)),
                     qPrintable(m.log(pageRelay).first()));
            QCOMPARE(m.server().value(pageRelay, 2), DLMS::Variant(reconnect));
            QCOMPARE(child<QCheckBox>(*window, "checkBox")->isChecked(), reconnect);
            QVERIFY(!statusLines(lines).join(QLatin1Char('\n')).contains(QStringLiteral("not confirmed")));
        } else {
            // Behind anything the answer queued.
            if (m.core()->isReady())
                QVERIFY(m.settle());
            // No command went out, and the relay keeps the state it started in: connected for a
            // disconnect, open for a reconnect.
            QCOMPARE(m.log(pageRelay), QStringList());
            QCOMPARE(m.server().value(pageRelay, 2), DLMS::Variant(!reconnect));
            if (answer == QLatin1String("closed")) {
                // The QPointer turns null once the closed window is deleted, which takes a turn of
                // the event loop.
                QVERIFY(editorWait([&] { return !window; }));
            } else {
                // The window says nothing went.
                const QString line = QStringLiteral("Disconnect control: %1 (Relay): not sent, as the change was not "
                                                    "confirmed.")
                                         .arg(method);
                QVERIFY(editorWait([&] { return statusLines(lines).contains(line); }));
            }
        }
        // A second box, for instance an error after the dropped link, would be counted here.
        QCOMPARE(m.boxes.unexpected(), 0);
    }

    void relayLockOnOlderFirmware_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("shown");
        // The meter has the lock object in both rows; the firmware version alone decides whether
        // the page shows it.
        QTest::newRow("1.18.0") << "1.18.0" << true;
        QTest::newRow("2.0.0") << "2.0.0" << false;
    }
    void relayLockOnOlderFirmware()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, shown);
        EditorMeter m(QString::fromLatin1(EditorMeter::maker), firmware);
        addRelayObjects(m, 0, 1, true);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        auto* lock = child<QCheckBox>(page, "checkBoxRelayLock");
        // The page itself is not shown in this test, so isVisible would be false in both rows.
        // isVisibleTo tells whether the lock would appear along with the page.
        QCOMPARE(lock->isVisibleTo(&page), shown);
        // Not read: neither on nor off, and nothing to switch.
        const auto notRead = [&] {
            // A failing check returns from the lambda alone: the failure is recorded, but the test
            // continues after the call.
            QCOMPARE(lock->checkState(), Qt::PartiallyChecked);
            QVERIFY(!lock->isEnabled());
        };
        notRead();

        // A Write before any Read never unlocks the relay.
        m.server().clearLog();
        child(page, "pushButtonWrite")->click();
        // No request is due, so there is none to wait for; the pause gives a stray one time to
        // reach the log. The meter's lock is on here, and a box not yet read must not be sent as
        // off.
        QTest::qWait(300);
        QCOMPARE(m.log(pageRelayLock), QStringList());

        QVERIFY(readPage(m, page));
        auto* editorFrame = child<QFrame>(page, "editorFrameDisconnectControl");
        // The meter's lock is on in both rows. Where the page shows it, it becomes checked and
        // disables the editor's frame; on 2.0.0 it stays not read and the frame remains usable.
        QCOMPARE(lock->checkState(), shown ? Qt::Checked : Qt::PartiallyChecked);
        QCOMPARE(editorFrame->isEnabled(), !shown);
        if (!shown)
            return;
        QVERIFY(lock->isEnabled());
        lock->click();
        QVERIFY(!lock->isChecked());
        m.server().clearLog();
        child(page, "pushButtonWrite")->click();
        // Two requests are due, the write and its read-back. With the lock off at the meter, the
        // frame becomes usable.
        QVERIFY(editorWait([&] { return m.log(pageRelayLock, true).size() == 2 && !page.isBusy() && page.isEnabled(); }));
        QCOMPARE(m.server().value(pageRelayLock, 2), DLMS::Variant(false));
        QVERIFY(editorFrame->isEnabled());
        // A new connection shows the lock not read again, the relay's state too.
        QVERIFY(m.reconnect());
        // The page may turn active some time after the link is back, so this check waits for it.
        QTRY_VERIFY(page.isActive());
        notRead();
        QCOMPARE(child<QCheckBox>(page, "checkBox")->checkState(), Qt::PartiallyChecked);
    }

    // A value whose re-read the meter refuses is shown as not known and rules
    // nothing: the lock greys out no field and is not written, a hardware
    // lock not known blocks no command, a mode not known offers none.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<DLMS::Obis>("name");
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<quint8>("blocking");
        QTest::addColumn<bool>("offeredBefore");
        QTest::addColumn<bool>("offeredAfter");
        // The relay lock has no say in the commands, so they stay offered. The hardware row starts
        // blocked and is released once its value is unknown. The mode row goes the other way, as
        // commands need a mode known to allow them.
        QTest::newRow("relay lock") << pageRelayLock << quint8(2) << quint8(0) << true << true;
        QTest::newRow("hardware lock") << pageHardLock << quint8(2) << quint8(1) << false << true;
        QTest::newRow("control mode") << pageRelay << quint8(4) << quint8(0) << true << false;
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(DLMS::Obis, name);
        QFETCH(quint8, attr);
        QFETCH(quint8, blocking);
        QFETCH(bool, offeredBefore);
        QFETCH(bool, offeredAfter);
        EditorMeter m(QString::fromLatin1(EditorMeter::maker), QStringLiteral("1.18.0"));
        addRelayObjects(m, blocking, 1, true);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        QVERIFY(readPage(m, page));
        auto* lock = child<QCheckBox>(page, "checkBoxRelayLock");
        auto* hardLock = child<QLineEdit>(page, "lineEditHardRelayLock");
        auto* frame = child<QFrame>(page, "editorFrameDisconnectControl");
        // These checks make sure that a good first read left values behind, so that there is
        // something for the refused one to clear.
        QVERIFY(lock->isChecked());
        QVERIFY(!frame->isEnabled());
        QVERIFY(!hardLock->text().isEmpty());
        QCOMPARE(child(page, "pushButtonDisconnect")->isEnabled(), offeredBefore);
        // Result 3 refuses this one attribute; the other values are still read.
        m.server().refuseRead(name, attr, 3);
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        m.server().clearLog();
        child(page, "pushButtonRead")->click();
        // readPage does not fit here, as it waits for a hardware lock text that one row leaves
        // empty. The relay still gets three requests when its mode is refused, since the refused
        // GET is logged as well.
        QVERIFY(editorWait([&] {
            return m.log(pageRelay, true).size() == 3 && m.boxes.pending() == 0 && !page.isBusy() && page.isEnabled();
        }));
        const bool lockRefused = name == pageRelayLock;
        QCOMPARE(lock->checkState(), lockRefused ? Qt::PartiallyChecked : Qt::Checked);
        QCOMPARE(lock->toolTip(), lockRefused ? QStringLiteral("Not read") : QString());
        // The lock is on at the meter, so the frame stays disabled unless that very value could
        // not be read.
        QCOMPARE(frame->isEnabled(), lockRefused);
        QCOMPARE(hardLock->text().isEmpty(), name == pageHardLock);
        QCOMPARE(child(page, "pushButtonDisconnect")->isEnabled(), offeredAfter);
        QCOMPARE(child(page, "pushButtonReconnect")->isEnabled(), offeredAfter);

        m.server().clearLog();
        child(page, "pushButtonWrite")->click();
        QTest::qWait(300);
        // Refused or read and unedited, the lock is not sent.
        QVERIFY(m.log(pageRelayLock).isEmpty());
    }

    // The lock as the meter holds it, in any type: shown as it is; a Write
    // sends nothing unedited, and the switched lock in that type.
    void relayLockKeepsForm_data()
    {
        // In order: the value on the meter, whether it shows as locked, whether the box is
        // clicked, and the value due after Write. An enum 0 that is clicked must become enum 1,
        // not a boolean.
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<DLMS::Variant>("expected");
        QTest::newRow("unsigned 1") << DLMS::Variant(quint8(1)) << true << false << DLMS::Variant(quint8(1));
        QTest::newRow("enum 1") << DLMS::Variant(quint8(1), true) << true << false << DLMS::Variant(quint8(1), true);
        QTest::newRow("boolean true") << DLMS::Variant(true) << true << false << DLMS::Variant(true);
        QTest::newRow("unsigned 1, unlocked") << DLMS::Variant(quint8(1)) << true << true << DLMS::Variant(quint8(0));
        QTest::newRow("enum 0, locked") << DLMS::Variant(quint8(0), true) << false << true
                                        << DLMS::Variant(quint8(1), true);
    }
    void relayLockKeepsForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(bool, locked);
        QFETCH(bool, switched);
        QFETCH(DLMS::Variant, expected);
        // This firmware is one for which the page shows the relay lock.
        EditorMeter m(QString::fromLatin1(EditorMeter::maker), QStringLiteral("1.18.0"));
        addRelayObjects(m, 0, 1, false);
        // Replaces the boolean set by addRelayObjects, so that the meter answers in the row's own
        // type.
        m.server().setValue(pageRelayLock, 2, stored);
        m.server().setLenientType(pageRelayLock, 2);
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        QVERIFY(readPage(m, page));
        auto* lock = child<QCheckBox>(page, "checkBoxRelayLock");
        QCOMPARE(lock->isChecked(), locked);
        QCOMPARE(child<QFrame>(page, "editorFrameDisconnectControl")->isEnabled(), !locked);
        if (switched)
            lock->click();
        m.server().clearLog();
        child(page, "pushButtonWrite")->click();
        // A switched lock gives two requests to wait for. Unedited, none is due, and an idle page
        // is the sign that Write is over.
        if (switched)
            QVERIFY(editorWait([&] { return m.log(pageRelayLock, true).size() == 2 && !page.isBusy() && page.isEnabled(); }));
        else
            QVERIFY(editorWait([&] { return !page.isBusy() && page.isEnabled(); }));
        QCOMPARE(m.log(pageRelayLock).size(), switched ? 1 : 0);
        QCOMPARE(EditorMeter::text(m.server().value(pageRelayLock, 2)), EditorMeter::text(expected));
    }

    void hiddenWithoutTheRelayOrForExcludedModels()
    {
        {
            // The relay is present here, so it is the model that hides and disables the page. The
            // braces end this meter and its page before the next ones are made.
            EditorMeter m;
            addRelayObjects(m, 0, 1, false);
            SimObjects::setModel(m.server(), QStringLiteral("Z41M.11A"));
            QVERIFY(m.connect());
            WidgetDisconnectControl page(m.core());
            QVERIFY(page.isTabHidden());
            QVERIFY(!page.isEnabled());
        }
        EditorMeter m;
        // The relay is left out and the model is not changed: a hardware lock alone does not bring
        // the page up.
        m.server().addObject(1, pageHardLock);
        m.server().setAttribute(pageHardLock, 2, DLMS::Variant(quint8(0), true));
        QVERIFY(m.connect());
        WidgetDisconnectControl page(m.core());
        QVERIFY(page.isTabHidden());
    }
};

KALVIO_TEST(WidgetDisconnectControlTest)
#include "tst_WidgetDisconnectControlTest.moc"
