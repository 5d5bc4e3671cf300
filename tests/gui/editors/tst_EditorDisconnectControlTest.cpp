/*
 * Drives a disconnect control editor through its widgets and checks both what it shows and which
 * requests reach the simulated meter. A test connects with an object list built by relay(),
 * constructs one or two editors, reads, and waits until the object is ready and the logged
 * requests match. The request log is shared state: clearing it just before a step makes the counts
 * and index lists cover that step alone. Modal boxes are answered by an answerer that must be
 * primed before the call that opens them.
 */
#include "DisconnectControlModeModel.h"
#include "DlmsAppCore.h"
#include "DlmsDisconnectControl.h"
#include "EditedFields.h"
#include "EditorDisconnectControl.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "ValueEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis relayName(QStringLiteral("0.0.96.3.10.255"));

// The labels are bare numbers in brackets, "(0)" to "(6)". Tests depend on both facts: the list
// holds 7 items, and the refusal text of reconnect() ends in "(2), (4)".
QMap<quint8, QString> relayModes()
{
    QMap<quint8, QString> modes;
    for (quint8 m = 0; m <= 6; ++m)
        modes.insert(m, QStringLiteral("(%1)").arg(m));
    return modes;
}

} // namespace

// The disconnect control editor end to end against the simulated meter.
class EditorDisconnectControlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    // Valid only between init() and cleanup(), because the fixture is replaced for every test.
    ValueEditorFixture& f() { return *m_fixture; }

    // Attributes 2 and 3 have access 1, while the mode takes its access and type from the
    // arguments. With the default of 3 the mode can be written; with 1 the editor disables its
    // list.
    Dictionary::Object relay(quint8 modeType = DLMS::Enum, quint8 modeAccess = 3)
    {
        Dictionary::Attribute mode = attribute(4, modeAccess, modeType);
        // Attached whatever modeType is, so a test can describe the mode as Unsigned and still
        // show that the editor builds no list from these names.
        mode.enumeration = relayModes();
        return object(70, relayName,
                      {{2, attribute(2, 1, DLMS::Boolean)}, {3, attribute(3, 1, DLMS::Enum)}, {4, mode}}, 0,
                      {{1, method(1)}, {2, method(2)}});
    }

    QPushButton* button(EditorDisconnectControl& e, const char* name)
    {
        return e.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QComboBox* modes(EditorDisconnectControl& e) { return e.findChild<QComboBox*>(QStringLiteral("comboBoxControlMode")); }

    // Waits for three logged GETs as well as readiness, since an editor that was ready before the
    // read would otherwise pass at once. The log is not cleared here, so entries of earlier reads
    // count towards the three; clear it first where the wait has to cover this read alone.
    bool readAll(EditorDisconnectControl& e)
    {
        e.readDisconnectControl();
        return waitUntil([&] { return e.isEnabled() && e.object()->isReady()
                                   && f().requests(relayName, SimDlmsServer::Service::Get).size() >= 3; });
    }

    // Indexes come in log order with repeats kept, so comparing with {2, 3, 4} checks the order of
    // the requests and that none was sent twice.
    QList<int> served(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(relayName, service))
            indexes << r.index;
        return indexes;
    }

private slots:
    // Qt Test calls this before each test and each data row, so values, refusals and handlers set
    // on one simulated meter do not carry over to the next.
    void init()
    {
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
        SimObjects::addDisconnectControl(f().server(), relayName);
    }
    // Editors are locals of the test functions, so they are gone before the fixture whose core
    // they use is destroyed.
    void cleanup() { m_fixture.reset(); }

    void readShowsStateAndMarksMode()
    {
        QVERIFY(f().connect({relay()}));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(editor.isEnabled());
        // The seven choices come from the object list alone, as nothing has been requested yet.
        QCOMPARE(modes(editor)->count(), 7);
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled()); // nothing read, nothing chosen
        // Not read: no output state (off would read as "disconnected"), no mode.
        QCOMPARE(editor.findChild<QCheckBox*>(QStringLiteral("checkBox"))->checkState(), Qt::PartiallyChecked);
        QCOMPARE(modes(editor)->currentIndex(), -1);
        auto* model = qobject_cast<DisconnectControlModeModel*>(
            editor.findChild<QTableView*>(QStringLiteral("tableViewDisconnectControl"))->model());
        // No mode's flags either: mode 0's would say the relay is never switched.
        QCOMPARE(model->mode(), -1);
        QVERIFY(model->index(3, 0).data().toString().isEmpty());
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Disconnect control - ")));

        QVERIFY(readAll(editor));
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{2, 3, 4}));
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditControlState"))->text(),
                 QStringLiteral("Connected"));
        // Compared by the item's data, which holds the mode number, so the check does not depend
        // on the item's position.
        QCOMPARE(modes(editor)->currentData().toInt(), 1);
        QCOMPARE(model->mode(), 1);
        QVERIFY(button(editor, "pushButtonDisconnect")->isEnabled());

        // A choice marks the table at once; Write sends it and reads it back.
        modes(editor)->setCurrentIndex(modes(editor)->findData(4));
        QCOMPARE(model->mode(), 4);
        // Drops the three GETs of the full read; the wait below needs the read-back to be the only
        // GET in the log.
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        // Only attribute 4 is read back after a write, not all three, hence the exact list instead
        // of a count.
        QVERIFY(waitUntil([&] { return editor.isEnabled() && editor.object()->isReady()
                                    && served(SimDlmsServer::Service::Get) == QList<int>{4}; }));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{4});
        QCOMPARE(f().server().value(relayName, 4), DLMS::Variant(quint8(4), true));
    }

    void unknownModesAndStatesAreNamed()
    {
        // State 3 and mode 133 have no name to show, so the editor has to make texts from the
        // numbers: "State 3" and "Mode 133".
        f().server().setValue(relayName, 3, DLMS::Variant(quint8(3), true));
        f().server().setValue(relayName, 4, DLMS::Variant(quint8(133), true));
        QVERIFY(f().connect({relay(DLMS::Unsigned)}));
        EditorDisconnectControl editor(f().core(), relayName);
        // An Unsigned mode gives an empty list even though relayModes() is attached, so the single
        // item counted later can come only from the value read.
        QCOMPARE(modes(editor)->count(), 0);
        QVERIFY(readAll(editor));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditControlState"))->text(), QStringLiteral("State 3"));
        QCOMPARE(modes(editor)->currentText(), QStringLiteral("Mode 133"));
        f().clearLog();
        QVERIFY(readAll(editor));
        // Reading 133 a second time must find the item added by the first read; adding it again
        // would give 2.
        QCOMPARE(modes(editor)->count(), 1);

        // Mode 0 leaves the relay alone: neither method is offered.
        f().server().setValue(relayName, 4, DLMS::Variant(quint8(0), true));
        f().clearLog();
        QVERIFY(readAll(editor));
        QVERIFY(!button(editor, "pushButtonDisconnect")->isEnabled());
        QVERIFY(!button(editor, "pushButtonReconnect")->isEnabled());
    }

    void disconnectAndReconnectAfterTheQuestion()
    {
        QVERIFY(f().connect({relay()}));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(readAll(editor));
        TestSupport::ModalAnswerer answerer;
        f().clearLog();
        answerer.expect(TestSupport::ModalAnswerer::cancel());
        button(editor, "pushButtonDisconnect")->click();
        // A request that must not happen cannot be waited for, so the test allows it a fixed 100
        // ms to appear.
        QTest::qWait(100);
        QVERIFY(f().requests(relayName).isEmpty());

        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        button(editor, "pushButtonDisconnect")->click();
        // The log was still empty before this click, so three GETs mean the whole object was read
        // again after the command.
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && served(SimDlmsServer::Service::Get).size() == 3; }));
        QCOMPARE(served(SimDlmsServer::Service::Action), QList<int>{1});
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditControlState"))->text(),
                 QStringLiteral("Disconnected"));
        QVERIFY(!editor.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());

        // Without this the three GETs of the disconnect would satisfy the next wait at once, and
        // the list of actions would be {1, 2}.
        f().clearLog();
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        button(editor, "pushButtonReconnect")->click();
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && served(SimDlmsServer::Service::Get).size() == 3; }));
        QCOMPARE(served(SimDlmsServer::Service::Action), QList<int>{2});
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
        QCOMPARE(answerer.unexpected(), 0);
    }

    // Ready for reconnection in a mode completed by the device's buttons:
    // the modes that allow it are named, nothing is sent.
    void reconnectRefusedInAConfirmedMode()
    {
        // Only the state is changed. The mode stays at the 1 the simulated object starts with,
        // which is not among the modes named in the refusal.
        f().server().setValue(relayName, 3, DLMS::Variant(quint8(2), true));
        QVERIFY(f().connect({relay()}));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(readAll(editor));
        f().clearLog();
        TestSupport::ModalAnswerer answerer;
        QString text;
        // The handler has to close the box itself, and it copies the text first, while the box
        // surely exists.
        answerer.expect([&text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box->text();
            box->accept();
        });
        // The text is checked straight after this call, so the test relies on the box being opened
        // and answered before reconnect() returns.
        editor.reconnect();
        QVERIFY(text.endsWith(QStringLiteral("modes:\n(2), (4)")));
        QTest::qWait(100);
        QVERIFY(f().requests(relayName).isEmpty());
    }

    // A refused write and a failed action are reported, not swallowed.
    void refusalsAreReported()
    {
        QVERIFY(f().connect({relay()}));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(readAll(editor));
        f().server().refuseWrite(relayName, 4, 3, 1);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // Another mode chosen: an unedited one is not sent at all.
        auto* mode = editor.findChild<QComboBox*>(QStringLiteral("comboBoxControlMode"));
        // Picks an index that differs from the current one whatever that is: 0 becomes 1, anything
        // else becomes 0.
        mode->setCurrentIndex(mode->currentIndex() == 0 ? 1 : 0);
        // True does not mean that the meter granted the write: here it is refused, and the refusal
        // is told through the box.
        QVERIFY(editor.writeMode());
        QVERIFY(waitUntil([&] { return answerer.pending() == 0 && editor.object()->isReady(); }));
        QCOMPARE(answerer.seen().size(), 1);

        // The handler's return value is the result of the action; 3 makes method 1 fail.
        f().server().setMethodHandler(relayName, 1,
                                      [](const DLMS::Variant&, std::optional<DLMS::Variant>*) { return quint8(3); });
        // Two boxes come in this order: the question before the command, then the report of its
        // failure.
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        editor.disconnect();
        QVERIFY(waitUntil([&] { return answerer.pending() == 0 && editor.object()->isReady(); }));
        // seen() adds up over the whole test: one box for the refused write, then two for the
        // disconnect.
        QCOMPARE(answerer.seen().size(), 3);
    }

    // A reply of the wrong type, or a refusal, leaves the field as not read
    // (not the value read before); the other replies still show.
    void failedReReadShowsNotRead()
    {
        QVERIFY(f().connect({relay()}));
        // Sets the output on explicitly, so the later change from checked to partially checked is
        // a real one.
        f().server().setValue(relayName, 2, DLMS::Variant(true));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(readAll(editor));
        QCOMPARE(modes(editor)->currentData().toInt(), 1);
        QVERIFY(button(editor, "pushButtonWrite")->isEnabled());
        auto* output = editor.findChild<QCheckBox*>(QStringLiteral("checkBox"));
        QCOMPARE(output->checkState(), Qt::Checked);
        // A Boolean where the state's enumerated type is expected. This GET is answered, unlike
        // the two refused below, so both kinds of failure are covered in one read.
        f().server().setValue(relayName, 3, DLMS::Variant(true));
        f().server().refuseRead(relayName, 4, 3);
        f().server().refuseRead(relayName, 2, 3);
        f().clearLog();
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // Refused GETs are logged too, so the count of three in readAll() is still reached.
        QVERIFY(readAll(editor));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditControlState"))->text(), QString());
        QCOMPARE(modes(editor)->currentIndex(), -1);
        // Only the selection is lost; the choices come from the object list and stay.
        QCOMPARE(modes(editor)->count(), 7);
        QCOMPARE(qobject_cast<DisconnectControlModeModel*>(
                     editor.findChild<QTableView*>(QStringLiteral("tableViewDisconnectControl"))->model())
                     ->mode(),
                 -1);
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());
        // No command is offered for a mode not known.
        QVERIFY(!button(editor, "pushButtonDisconnect")->isEnabled());
        QVERIFY(!button(editor, "pushButtonReconnect")->isEnabled());
        // The output state is not known: neither on nor off.
        QCOMPARE(output->checkState(), Qt::PartiallyChecked);
        QCOMPARE(output->toolTip(), QStringLiteral("Not read"));
    }

    // Another window's granted Write of the mode, or its command, changes
    // what this window read: as the grant is heard it offers no command and
    // no Write for a mode it no longer knows; read again, it does.
    void commandsFollowAChangeElsewhere_data()
    {
        // Holds the object name of the button clicked in the second window.
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("command"); // a method, not a SET
        QTest::newRow("mode written") << "pushButtonWrite" << false;
        QTest::newRow("disconnected") << "pushButtonDisconnect" << true;
    }
    void commandsFollowAChangeElsewhere()
    {
        QFETCH(QString, other);
        QFETCH(bool, command);
        // A command goes out as an Action and a written mode as a Set; the row decides which one
        // is counted below.
        const auto service = command ? SimDlmsServer::Service::Action : SimDlmsServer::Service::Set;
        QVERIFY(f().connect({relay()}));
        EditorDisconnectControl editor(f().core(), relayName);
        // Both editors share one core and one relay, which is how a change granted to one can
        // reach the other.
        EditorDisconnectControl second(f().core(), relayName);
        QVERIFY(readAll(editor));
        QVERIFY(readAll(second));
        const QStringList offered{"pushButtonWrite", "pushButtonDisconnect", "pushButtonReconnect"};
        for (const QString& name : offered)
            QVERIFY2(button(editor, qPrintable(name))->isEnabled(), qPrintable(name));

        f().clearLog();
        TestSupport::ModalAnswerer answerer;
        // Another mode that offers the commands (mode 0 offers none).
        if (!command)
            modes(second)->setCurrentIndex(modes(second)->currentIndex() == 2 ? 3 : 2);
        else
            answerer.expect(TestSupport::ModalAnswerer::clickYes());
        button(second, qPrintable(other))->click();
        // Waits on the first editor, which sent nothing itself: its mode turning to not read is
        // the sign that it heard of the grant.
        QVERIFY(waitUntil([&] { return EditedFields::showsNotRead(modes(editor)) && second.object()->isReady(); }));
        // Exactly one request shows that the first window did not repeat the write or the command.
        QCOMPARE(f().requests(relayName, service).size(), 1);
        for (const QString& name : offered)
            QVERIFY2(!button(editor, qPrintable(name))->isEnabled(), qPrintable(name));

        QVERIFY(readAll(editor));
        QVERIFY(!EditedFields::showsNotRead(modes(editor)));
        for (const QString& name : offered)
            QVERIFY2(button(editor, qPrintable(name))->isEnabled(), qPrintable(name));
        QCOMPARE(answerer.unexpected(), 0);
    }

    void deactivationKeepsWhatIsShown()
    {
        // Access 1 leaves the mode readable but not writable: the list is disabled, yet still
        // shows the mode read.
        QVERIFY(f().connect({relay(DLMS::Enum, 1)}));
        EditorDisconnectControl editor(f().core(), relayName);
        QVERIFY(!modes(editor)->isEnabled());
        QVERIFY(readAll(editor));
        QCOMPARE(modes(editor)->currentData().toInt(), 1);
        f().setReady(false);
        QVERIFY(waitUntil([&] { return !editor.isEnabled(); }));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditControlState"))->text(), QStringLiteral("Connected"));
        QVERIFY(editor.findChild<QTableView*>(QStringLiteral("tableViewDisconnectControl"))->isHidden());
        // With the connection no longer ready, the object turns the read down by returning false.
        QVERIFY(!editor.object()->readControlMode());
    }
};

KALVIO_TEST(EditorDisconnectControlTest)
#include "tst_EditorDisconnectControlTest.moc"
