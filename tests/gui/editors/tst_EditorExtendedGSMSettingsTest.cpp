/*
 * Reads extended GSM settings into an editor, edits its fields and checks exactly which values go
 * back to the simulated meter. A test may hand start() a callback that changes the object's values
 * or access rights, then builds the editor, calls read() and compares the fields. write() returns
 * the lines sent, so an empty list shows that Write found nothing to send. Underlying most tests
 * is one rule: a field is sent only when it was edited after a read, not because it shows
 * something other than the value read.
 */
#include "DlmsExtendedGSMSettings.h"
#include "EditedFields.h"
#include "EditorExtendedGSMSettings.h"
#include "MakerModemTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace MakerModemTest;

namespace {

const DLMS::Obis gsmName(QStringLiteral("0.0.128.10.2.255"));
// One GET for each of the attributes 2 to 8. A test that takes read access from an attribute must
// expect fewer.
constexpr int gsmGets = 7;

} // namespace

// The extended GSM settings editor end to end against the simulated meter.
class EditorExtendedGSMSettingsTest : public QObject
{
    Q_OBJECT

    ObjectMeter m_meter{gsmName, gsmGets};

    EditorMeter& m() { return m_meter.m(); }
    SimDlmsServer& server() { return m_meter.server(); }
    // The object is added with its default values, and prepare then lets a test alter them, so a
    // test names only the values it cares about.
    bool start(const ObjectMeter::Prepare& prepare = {})
    {
        return m_meter.start([](SimDlmsServer& s) { SimObjects::addExtendedGsmSettings(s, gsmName); }, prepare);
    }
    // A count is given only where fewer than gsmGets requests are due, as in partialAccess() with
    // 6.
    bool read(EditorExtendedGSMSettings& e, int gets = -1) { return m_meter.read(e, gets); }
    // expected is the number of writes due; 0 is used where Write must send nothing. The lines
    // returned give the attribute and the typed value, so a right number in a wrong type fails the
    // comparison.
    QStringList write(EditorExtendedGSMSettings& e, int expected) { return m_meter.write(e, expected); }
    QComboBox* networkType(QWidget* e) { return field<QComboBox>(e, "comboBoxPrefferedNetworkType"); }

private slots:
    // Runs after each test and each data row, so a result other than 0 fails the one that has just
    // run.
    void cleanup() { QCOMPARE(m_meter.finish(), 0); }

    void readFillsEveryFieldAndWriteSendsNothing()
    {
        QVERIFY(start());
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        // The six network types are there before any read, but none is selected, so no value can
        // be mistaken for one from the meter.
        QCOMPARE(networkType(&editor)->count(), 6);
        QCOMPARE(networkType(&editor)->currentIndex(), -1);
        QVERIFY(read(editor));
        QCOMPARE(m().log(gsmName, true), QStringList({"GET 2", "GET 3", "GET 4", "GET 5", "GET 6", "GET 7", "GET 8"}));
        QWidget* e = &editor;
        QCOMPARE(field<QLineEdit>(e, "lineEditAPNLogin")->text(), QStringLiteral("internet"));
        QCOMPARE(field<QLineEdit>(e, "lineEditAPNPassword")->text(), QString::fromLatin1(SimObjects::gsmApnPassword));
        QCOMPARE(field<QLineEdit>(e, "lineEditAPNPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(networkType(e)->currentText(), QStringLiteral("3G"));
        QCOMPARE(field<QSpinBox>(e, "spinBoxPrefferedSIM")->value(), 1);
        QCOMPARE(field<QSpinBox>(e, "spinBoxSwitchTimeout")->value(), 300);
        QCOMPARE(field<QSpinBox>(e, "spinBoxCheckTimeout")->value(), 60);
        QCOMPARE(field<QSpinBox>(e, "spinBoxBreakTimeout")->value(), 600);
        // Filling the fields from a read must not count as editing them.
        QCOMPARE(write(editor, 0), QStringList());
    }

    // 3 selects "4G"; 7 gets an item of its own, right-aligned, kept over
    // later reads until the editor is deactivated; Write sends nothing for
    // it until another item is picked. "NbIoT" is sent as 5.
    void networkTypes()
    {
        QVERIFY(start([](SimDlmsServer& s) { s.setValue(gsmName, 4, DLMS::Variant(quint8(3), true)); }));
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        QCOMPARE(networkType(&editor)->currentText(), QStringLiteral("4G"));

        // No built-in item stands for 7, so the read has to add one and the count goes from 6 to
        // 7.
        server().setValue(gsmName, 4, DLMS::Variant(quint8(7), true));
        QVERIFY(read(editor));
        QComboBox* combo = networkType(&editor);
        QCOMPARE(combo->count(), 7);
        QCOMPARE(combo->currentText(), QStringLiteral("Preffered network type 7"));
        // The six built-in items take the indexes 0 to 5, so the added one is at 6.
        QCOMPARE(combo->itemData(6, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(write(editor, 0), QStringList());
        server().setValue(gsmName, 4, DLMS::Variant(quint8(2), true));
        QVERIFY(read(editor));
        QCOMPARE(combo->currentText(), QStringLiteral("3G"));
        // Still 7: the added item stays although the value now read selects "3G".
        QCOMPARE(combo->count(), 7);

        combo->setCurrentIndex(combo->findText(QStringLiteral("NbIoT")));
        QCOMPARE(write(editor, 1), QStringList{setLine(4, DLMS::Variant(quint8(5), true))});

        // Going down and up again starts a new activation, which removes the added item, 7 back to
        // 6, and clears the selection.
        m().setReady(false);
        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        QCOMPARE(combo->count(), 6);
        QCOMPARE(combo->currentIndex(), -1);
    }

    // Values the fields cannot show as read (a SIM of 3, a login of 40
    // characters) go back only when the engineer changes them; the
    // time-outs take the whole 16-bit range.
    void valuesShownAlteredNotWritten()
    {
        // Longer than the field can show: 40 characters are read, and the first 32 appear.
        const QString login(40, QLatin1Char('L'));
        QVERIFY(start([&](SimDlmsServer& s) {
            s.setValue(gsmName, 5, DLMS::Variant(quint8(3)));
            s.setValue(gsmName, 2, DLMS::Variant(login));
            s.setValue(gsmName, 6, DLMS::Variant(quint16(65535)));
        }));
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        QVERIFY(EditedFields::showsNotRead(field<QSpinBox>(&editor, "spinBoxPrefferedSIM")));
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNLogin")->text(), login.left(32));
        QCOMPARE(field<QSpinBox>(&editor, "spinBoxSwitchTimeout")->value(), 65535);
        QCOMPARE(write(editor, 0), QStringList());
        // Had the shortened text been taken for an edit, the meter would now hold 32 characters.
        QCOMPARE(server().value(gsmName, 2), DLMS::Variant(login));

        field<QLineEdit>(&editor, "lineEditAPNLogin")->setText(QStringLiteral("apn-user"));
        // One below the value read, so it is a real change and still lies at the upper end of the
        // 16-bit range.
        field<QSpinBox>(&editor, "spinBoxSwitchTimeout")->setValue(65534);
        // The lines follow the order of the attributes, 2 before 6, and the login and the time-out
        // each keep their own type.
        QCOMPARE(write(editor, 2), QStringList({setLine(2, DLMS::Variant(QStringLiteral("apn-user"))),
                                                setLine(6, DLMS::Variant(quint16(65534)))}));
    }

    // A preferred SIM its box cannot hold shows not read, never as 2, the top
    // of the box; the value read stays the baseline, so the 2 the engineer
    // types goes to the meter, in the meter's type.
    void preferredSimOutsideItsBox_data()
    {
        QTest::addColumn<int>("sim");
        // 3 is the first value above the top of the box, 2, and 255 is the largest an 8-bit value
        // can hold.
        QTest::newRow("3") << 3;
        QTest::newRow("255") << 255;
    }
    void preferredSimOutsideItsBox()
    {
        QFETCH(int, sim);
        QVERIFY(start([sim](SimDlmsServer& s) { s.setValue(gsmName, 5, DLMS::Variant(quint8(sim))); }));
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        auto* box = field<QSpinBox>(&editor, "spinBoxPrefferedSIM");
        QVERIFY(EditedFields::showsNotRead(box));
        // A 2 here would mean that the value was cut to the top of the box. The number really read
        // is given in the tool tip instead.
        QVERIFY(!box->text().contains(QLatin1Char('2')));
        QVERIFY2(box->toolTip().contains(QString::number(sim)), qPrintable(box->toolTip()));
        QCOMPARE(write(editor, 0), QStringList());
        QCOMPARE(server().value(gsmName, 5), DLMS::Variant(quint8(sim)));

        // Types the digit over the selected text, as the engineer would, so the entry passes
        // through the box's own keyboard handling.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_2);
        QCOMPARE(box->value(), 2);
        // The baseline is still 3 or 255, so the 2 counts as a change. Had the box taken 2 as the
        // value read, nothing would be sent.
        QCOMPARE(write(editor, 1), QStringList{setLine(5, DLMS::Variant(quint8(2)))});
    }

    // A time-out of 0 looks read, as 0, and so does the largest.
    void timeoutsAtTheEdgesOfTheirType()
    {
        QVERIFY(start([](SimDlmsServer& s) {
            s.setValue(gsmName, 6, DLMS::Variant(quint16(0)));
            s.setValue(gsmName, 8, DLMS::Variant(quint16(65535)));
        }));
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        auto* zero = field<QSpinBox>(&editor, "spinBoxSwitchTimeout");
        // 0 is a real time-out and must be told apart from a box that has not been read.
        QVERIFY(!EditedFields::showsNotRead(zero));
        QCOMPARE(zero->value(), 0);
        auto* top = field<QSpinBox>(&editor, "spinBoxBreakTimeout");
        QVERIFY(!EditedFields::showsNotRead(top));
        QCOMPARE(top->value(), 65535);
        QCOMPARE(write(editor, 0), QStringList());
    }

    // The password follows its own rights; a network type readable only
    // shows the value in a disabled list.
    void partialAccess()
    {
        QVERIFY(start([](SimDlmsServer& s) {
            s.setAccess(gsmName, 3, SimDlmsServer::ReadOnly);
            s.setAccess(gsmName, 4, SimDlmsServer::ReadOnly);
            s.setAccess(gsmName, 8, SimDlmsServer::NoAccess);
        }));
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        // Attribute 8 has no access and is not requested, which leaves 7 - 1 = 6 GETs.
        QVERIFY(read(editor, gsmGets - 1));
        QVERIFY(field<QLineEdit>(&editor, "lineEditAPNPassword")->isReadOnly());
        QVERIFY(!field<QLineEdit>(&editor, "lineEditAPNLogin")->isReadOnly());
        QVERIFY(!networkType(&editor)->isEnabled());
        QCOMPARE(networkType(&editor)->currentText(), QStringLiteral("3G"));
        QVERIFY(!field<QSpinBox>(&editor, "spinBoxBreakTimeout")->isEnabled());
        // QLineEdit::setText() works on a read-only field too, so the text does change here; Write
        // itself has to leave the attribute out.
        field<QLineEdit>(&editor, "lineEditAPNPassword")->setText(QStringLiteral("changed"));
        QCOMPARE(write(editor, 0), QStringList());
    }

    // Going inactive keeps the fields read-only; the next activation clears
    // them and conceals the password; nothing is written before a Read.
    void newActivationStartsEmpty()
    {
        QVERIFY(start());
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        // Reveals the password first, so that the later check for a concealed one proves that the
        // new activation reset it.
        field<QCheckBox>(&editor, "lineEditAPNPasswordShow")->click();
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNPassword")->echoMode(), QLineEdit::Normal);
        m().setReady(false);
        QTRY_VERIFY(!editor.isEnabled());
        // Checked while inactive: the values read stay in view until the next activation clears
        // them.
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNLogin")->text(), QStringLiteral("internet"));
        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNLogin")->text(), QString());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNPassword")->text(), QString());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditAPNPassword")->echoMode(), QLineEdit::Password);
        for (const char* name : {"spinBoxPrefferedSIM", "spinBoxSwitchTimeout", "spinBoxCheckTimeout",
                                 "spinBoxBreakTimeout"})
            QVERIFY2(showsNotRead(field<QSpinBox>(&editor, name)), name);
        QCOMPARE(networkType(&editor)->currentIndex(), -1);
        // Nothing has been read in this activation, so the cleared fields must not be sent as
        // empty or zero values.
        QCOMPARE(write(editor, 0), QStringList());
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and Write sends none of them; a value entered again is sent.
    void refusedReReadShowsNotRead()
    {
        // Pairs each attribute with the object name of its field. The fields are of different
        // classes, so they are looked up as plain QWidget below.
        const QList<QPair<quint8, const char*>> fields{
            {2, "lineEditAPNLogin"},    {3, "lineEditAPNPassword"},  {4, "comboBoxPrefferedNetworkType"},
            {5, "spinBoxPrefferedSIM"}, {6, "spinBoxSwitchTimeout"}, {7, "spinBoxCheckTimeout"},
            {8, "spinBoxBreakTimeout"}};
        QVERIFY(start());
        EditorExtendedGSMSettings editor(m().core(), gsmName);
        QVERIFY(read(editor));
        for (const auto& row : fields)
            server().refuseRead(gsmName, row.first, 3);
        // One answer is primed for the whole read, though all seven attributes are refused.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(read(editor));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        for (const auto& row : fields)
            QVERIFY2(showsNotRead(field<QWidget>(&editor, row.second)), row.second);
        QCOMPARE(write(editor, 0), QStringList());

        // The only field entered again after the refusals, so a single line is due; the other six,
        // still not read, stay out of the write.
        field<QSpinBox>(&editor, "spinBoxCheckTimeout")->setValue(90);
        QCOMPARE(write(editor, 1), QStringList{setLine(7, DLMS::Variant(quint16(90)))});
    }
};

KALVIO_TEST(EditorExtendedGSMSettingsTest)
#include "tst_EditorExtendedGSMSettingsTest.moc"
