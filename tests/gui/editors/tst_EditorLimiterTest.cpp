/*
 * Runs a limiter editor widget against a simulated DLMS meter and checks both ends: what the
 * widgets show and which GET and SET requests reach the server. A test usually prepares the
 * server's values, connects with a description of the limiter and of the object it monitors,
 * builds the editor, reads, edits, clicks Write and then inspects the request log. The fixture
 * holds the server, the core and the loaded collection, and is rebuilt for each test and data row.
 * Requests run asynchronously, so the tests wait on the log, on the status message or on the
 * editor coming to rest before they compare. The log accumulates until it is cleared, so a test
 * clears it right before the action whose requests it counts.
 */
#include "AXDRConverter.h"
#include "DefaultLocale.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLimiter.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "EditorLimiter.h"
#include "ModalAnswerer.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "ValueEditorFixture.h"
#include "WideNumberRows.h"
#include "WideSpinBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace ValueEditorTest;

namespace {

// The server object, the dictionary description and the log filter in served() all go by this
// name, so the three must keep using the same constant.
const DLMS::Obis limiterTestName(QStringLiteral("0.0.17.0.0.255"));
// The simulated limiter's attribute 2 names this object by default, which
// monitoredValueKeptInTheCollection() relies on. The description made by monitored() must carry
// the same name, or its scaler would not reach the thresholds.
const DLMS::Obis limiterTestMonitored(QStringLiteral("1.0.1.7.0.255"));

} // namespace

// The limiter editor end to end against the simulated meter.
class EditorLimiterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    // Valid between init() and cleanup() alone, as the pointer is null outside them.
    ValueEditorFixture& f() { return *m_fixture; }

    // The limiter's description; access of the attributes 3-7 and 10 as given.
    Dictionary::Object limiter(quint8 thresholdAccess = 3, quint8 emergencyAccess = 3, bool namesMonitored = false)
    {
        // Attributes 2 and 11 stay at access 1 whatever is passed, the level accessRules() uses
        // for a read-only editor. The thresholds 3 to 5 get no type here, while the durations 6
        // and 7 get theirs. That difference decides whether an entry can be sent when the
        // attribute has not been read.
        QMap<quint16, Dictionary::Attribute> attributes{
            {2, attribute(2, 1, DLMS::Structure)},        {3, attribute(3, thresholdAccess)},
            {4, attribute(4, thresholdAccess)},           {5, attribute(5, emergencyAccess)},
            {6, attribute(6, thresholdAccess, DLMS::DoubleLongUnsigned)},
            {7, attribute(7, thresholdAccess, DLMS::DoubleLongUnsigned)},
            {10, attribute(10, thresholdAccess, DLMS::Boolean)}, {11, attribute(11, 1, DLMS::Structure)}};
        Dictionary::Object o = object(71, limiterTestName, attributes);
        // With the link in the description the editor knows the scaler as soon as it is built.
        // Without it the boxes start at 0 decimals and take the scaler once attribute 2 has been
        // read, so a test picks the flag by which of the two paths it checks.
        if (namesMonitored) {
            o.monitoredClassId = 3;
            o.monitoredLogicalName = limiterTestMonitored;
            o.monitoredAttribute = 2;
        }
        return o;
    }
    // The scaler is the power of ten between the meter's number and the one shown: with -2, a raw
    // 12000 shows as 120.00.
    Dictionary::Object monitored(int scaler)
    {
        return object(3, limiterTestMonitored, {{2, attribute(2, 1, DLMS::DoubleLongUnsigned)}}, scaler);
    }

    // This and the two lookups below return null unless a child has both this object name and this
    // widget type. The callers use the result directly, so the names must match those set in the
    // editor.
    QDoubleSpinBox* box(EditorLimiter& e, const char* name) { return e.findChild<QDoubleSpinBox*>(QString::fromLatin1(name)); }
    WideSpinBox* duration(EditorLimiter& e, const char* name) { return e.findChild<WideSpinBox*>(QString::fromLatin1(name)); }
    QPushButton* button(EditorLimiter& e, const char* name) { return e.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Gives the attribute indexes in the order the requests were logged since the last clearLog(),
    // so comparing the list checks the order and the number of requests at once. Refused requests
    // count too: readAll() waits for eight even when the server refuses some of them.
    QList<int> served(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(limiterTestName, service))
            indexes << r.index;
        return indexes;
    }
    // The engineer changed the fields of these attributes and put them back
    // as shown: an edit undone, which sends the value read as it came.
    void markEdited(EditorLimiter& e, std::initializer_list<quint16> attrs)
    {
        // The registries cover more than one editor, hence the ancestor test, which keeps the
        // marking to fields inside this one. The text of the fields is not touched, so what Write
        // sends afterwards has to come from the value read.
        for (EditedFields* fields : EditedFields::registries())
            for (const EditedFields::Binding& b : fields->bindings())
                if (e.isAncestorOf(b.field) && std::find(attrs.begin(), attrs.end(), b.attr) != attrs.end())
                    fields->markEdited(b.attr);
    }
    // A request in the log shows that it reached the server, not that its reply has been shown.
    // Waiting for the object to be ready and the editor to be enabled closes that gap before a
    // test looks at the widgets.
    bool idle(EditorLimiter& e)
    {
        return waitUntil([&] { return e.object()->isReady() && e.isEnabled(); });
    }
    // "Read" pressed: its eight GETs served, the boxes of its refusals
    // answered, the editor at rest.
    bool readAll(EditorLimiter& e, const TestSupport::ModalAnswerer* boxes = nullptr)
    {
        // The eight are counted over the whole log, so reads of the limiter logged before the
        // click would end this wait too early. Call clearLog() first if there were some. When
        // refusals are expected, pass the answerer, so that the wait also covers the boxes still
        // to be answered.
        button(e, "pushButtonRead")->click();
        return waitUntil([&] {
                   return served(SimDlmsServer::Service::Get).size() == 8 && (!boxes || boxes->pending() == 0);
               })
            && idle(e);
    }

private slots:
    void init()
    {
        // QtTest calls this before each test function and each data row, so no stored value,
        // refusal or log entry passes from one row to the next.
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
        // Many tests rely on the defaults this gives the meter: 12000 as a qint32 in attributes 3
        // and 4, 6000 in attribute 5, false in attribute 10, and the monitored object's name in
        // attribute 2.
        SimObjects::addLimiter(f().server(), limiterTestName);
    }
    // Destroys the fixture before the next init() builds its own. A reset() with a new fixture
    // alone would construct the second while the first still existed.
    void cleanup() { m_fixture.reset(); }

    void readAsksInOrderAndWriteWaitsForAThreshold()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(editor.isEnabled());
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());
        // A duration alone does not enable Write, as the check after this read shows. One
        // threshold is enough: writesOnlyWhatWasEdited() reads just attribute 3 and can then
        // write.
        editor.object()->readThresholdDurationMinOver();
        QVERIFY(idle(editor));
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());

        f().clearLog();
        QVERIFY(readAll(editor));
        // Attribute 2 comes first because it names the monitored object, whose scaler decides how
        // the thresholds that follow are shown.
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{2, 11, 3, 4, 5, 6, 7, 10}));
        QVERIFY(button(editor, "pushButtonWrite")->isEnabled());
        QCOMPARE(box(editor, "activeThreshold")->value(), 12000.0);
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("overThresholdObis"))->text(), QStringLiteral("0.0.10.0.106.255"));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("underThresholdSelector"))->text(), QStringLiteral("2"));

        // Each of the six, changed and put back, goes back as read, then is
        // read again; a duration is a whole number of seconds in its box too.
        f().clearLog();
        // Attribute 6 is left out on purpose. It is the one that really gets a new number, so this
        // Write mixes values sent back as read with one that was typed.
        markEdited(editor, {3, 4, 5, 7, 10});
        // The box ignores the point and keeps the digits around it, so 90.75 becomes 9075 and is
        // not rounded to 91. The second entry replaces it with 91, the number the server must hold
        // in the end.
        QVERIFY(TypedEntry::typeInto(duration(editor, "minOver"), QStringLiteral("90.75")));
        QCOMPARE(duration(editor, "minOver")->text(), QStringLiteral("9075"));
        QVERIFY(TypedEntry::typeInto(duration(editor, "minOver"), QStringLiteral("91")));
        button(editor, "pushButtonWrite")->click();
        // Each attribute is read again after it was written, so six GETs in the cleared log mean
        // that the six SETs came before them. Waiting for the SETs alone could end before the
        // read-back.
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 6; }));
        QCOMPARE(served(SimDlmsServer::Service::Set), (QList<int>{3, 4, 5, 6, 7, 10}));
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{3, 4, 5, 6, 7, 10}));
        QCOMPARE(f().server().value(limiterTestName, 6), DLMS::Variant(quint32(91)));
        QCOMPARE(f().server().value(limiterTestName, 3), DLMS::Variant(qint32(12000)));
    }

    // A duration goes back as read when its edit was undone, or edited in
    // the type read, on a meter that stores whatever type it is sent.
    void durationKeepsType_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<double>("entered");
        QTest::addColumn<DLMS::Variant>("expected");
        // An entry of -1 means that nothing is typed: the test then marks the attribute as edited,
        // and the value must go back as it was read.
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(100)) << -1.0 << DLMS::Variant(quint16(100));
        QTest::newRow("long-unsigned, edited") << DLMS::Variant(quint16(100)) << 200.0 << DLMS::Variant(quint16(200));
        QTest::newRow("double-long-unsigned, edited") << DLMS::Variant(quint32(100)) << 200.0
                                                      << DLMS::Variant(quint32(200));
    }
    void durationKeepsType()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(double, entered);
        QFETCH(DLMS::Variant, expected);
        f().server().setValue(limiterTestName, 6, stored);
        // The description gives this attribute as double-long-unsigned, while two rows store a
        // quint16. A server that insisted on one type could refuse the write. A lenient one stores
        // what it gets, so a changed type shows up in the comparison of bytes below.
        f().server().setLenientType(limiterTestName, 6);
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        f().clearLog();
        QVERIFY(readAll(editor));
        if (entered >= 0)
            duration(editor, "minOver")->setUnsignedValue(quint64(entered));
        else
            markEdited(editor, {6});
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{6}; }));
        QVERIFY(idle(editor));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{6});
        // The encoded bytes are compared, not just the numbers: 200 as a quint16 and 200 as a
        // quint32 are equal in value but encode differently, so a lost type makes the test fail.
        const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(f().server().value(limiterTestName, 6));
        QCOMPARE(bytes->toHex(), DLMS::AXDRConverter::encode(expected)->toHex());
    }

    // A duration the meter sends as double-long shows as the signed number
    // it is, and a number typed key by key, Write clicked with the mouse,
    // goes in that type, or is held back by name: never its bits unsigned.
    void signedDurationShownAndTakenInItsType_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        // Read as unsigned, the bits of -5 would be 4294967291. A box that ignored the sign would
        // show that number and fail the first text comparison.
        const DLMS::Variant minus5(qint32(-5));
        const DLMS::Variant lowest(std::numeric_limits<qint32>::min());
        const DLMS::Variant none;
        QTest::newRow("-5, -6 typed") << 6 << minus5 << "-6" << DLMS::Variant(qint32(-6));
        QTest::newRow("-5, lowest typed") << 6 << minus5 << "-2147483648" << lowest;
        QTest::newRow("-5, highest typed") << 6 << minus5 << "2147483647"
                                           << DLMS::Variant(std::numeric_limits<qint32>::max());
        QTest::newRow("lowest, 7 typed") << 6 << lowest << "7" << DLMS::Variant(qint32(7));
        // Typing the very number already shown still counts as an edit: this row expects a SET
        // carrying the stored value, not the message that nothing was changed.
        QTest::newRow("lowest, retyped as shown") << 6 << lowest << "-2147483648" << lowest;
        QTest::newRow("under, -5, -1 typed") << 7 << minus5 << "-1" << DLMS::Variant(qint32(-1));
        // This row and the next lie exactly one step outside the qint32 range, on either side, and
        // each uses a different duration box.
        QTest::newRow("below double-long") << 6 << minus5 << "-2147483649" << none;
        QTest::newRow("above double-long") << 7 << minus5 << "2147483648" << none;
    }
    void signedDurationShownAndTakenInItsType()
    {
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        f().server().setValue(limiterTestName, quint16(attr), stored);
        f().server().setLenientType(limiterTestName, quint16(attr));
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        const QString name = attr == 6 ? QStringLiteral("minOver") : QStringLiteral("minUnder");
        auto* box = editor.findChild<QAbstractSpinBox*>(name);
        QVERIFY(box);
        QCOMPARE(box->text(), DlmsNumbers::shownText(stored, 0));

        QVERIFY(TypedEntry::typeInto(box, typed));
        // The box has to keep a number beyond the range as typed. If it clamped -2147483649 to the
        // minimum, Write would send a number that was never entered and nothing would be held
        // back.
        QCOMPARE(box->text(), typed);
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        // The mouse click moves the focus out of the box, and a Qt spin box may interpret and
        // correct its text when it loses the focus. Calling click() on the button would skip that
        // step, and the typed text might survive for the wrong reason.
        QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonWrite"), box));
        QTRY_COMPARE(status.size(), 1);
        // Serves the held-back branch, where no SET arrives and the stored bytes can be compared
        // at once. The other branch encodes the value again after the read-back.
        const QString bytesStored = DLMS::AXDRConverter::encode(f().server().value(limiterTestName, quint16(attr)))->toHex();
        if (expected.isNull()) {
            const QString label = attr == 6 ? QStringLiteral("Minimum over") : QStringLiteral("Minimum under");
            QCOMPARE(status.first().first().toString(),
                     editor.title()
                         + QStringLiteral(": nothing was written: %1: not sent, as it must hold a number from "
                                          "-2147483648 to 2147483647.")
                               .arg(label));
            QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
            QCOMPARE(bytesStored, DLMS::AXDRConverter::encode(stored)->toHex());
            // The refused text stays in the box, so the entry can be corrected instead of typed
            // anew.
            QCOMPARE(box->text(), typed);
            return;
        }
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{attr}; }));
        QVERIFY(idle(editor));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{attr});
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(limiterTestName, quint16(attr)))->toHex(),
                 DLMS::AXDRConverter::encode(expected)->toHex());
        QCOMPARE(box->text(), DlmsNumbers::shownText(expected, 0));
    }

    // A duration entered beyond the type the meter sent it in is held back
    // by name with the type's range, alone or beside an edited threshold,
    // which still goes; within the range, it is sent.
    void durationBeyondItsTypeIsHeldBack_data()
    {
        QTest::addColumn<bool>("withThreshold");
        QTest::newRow("alone") << false;
        QTest::newRow("beside a threshold") << true;
    }
    void durationBeyondItsTypeIsHeldBack()
    {
        QFETCH(bool, withThreshold);
        f().server().setValue(limiterTestName, 6, DLMS::Variant(quint16(100)));
        f().server().setLenientType(limiterTestName, 6);
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        // Typed: the box keeps a number beyond its type's range as typed.
        QVERIFY(TypedEntry::typeInto(duration(editor, "minOver"), QStringLiteral("70000")));
        // Setting the value from code counts as an edit just as typing does. Attribute 3 was read
        // as a qint32, so it goes to the meter as qint32 13000.
        if (withThreshold)
            box(editor, "activeThreshold")->setValue(13000);
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        // No box is expected here. The answerer is present so that the last line of the test can
        // check that the held-back entry was reported in the status message alone.
        TestSupport::ModalAnswerer answerer;
        QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonWrite"), duration(editor, "minOver")));
        QTRY_COMPARE(status.size(), 1);
        const QString heldBack = QStringLiteral("Minimum over: not sent, as it must hold a number from 0 to 65535.");
        // The opening words depend on whether anything else in the same Write was sent. The part
        // that names the field and its range is the same in both rows.
        QCOMPARE(status.first().first().toString(),
                 editor.title()
                     + (withThreshold ? QStringLiteral(": written to the meter, except: ")
                                      : QStringLiteral(": nothing was written: "))
                     + heldBack);
        QCOMPARE(served(SimDlmsServer::Service::Set), withThreshold ? QList<int>{3} : QList<int>{});
        QCOMPARE(f().server().value(limiterTestName, 6), DLMS::Variant(quint16(100)));
        if (withThreshold)
            QCOMPARE(f().server().value(limiterTestName, 3), DLMS::Variant(qint32(13000)));

        // 65535 is the top of the quint16 read before and must go through where 70000 did not,
        // which also shows that a held-back entry does not block the next Write.
        duration(editor, "minOver")->setUnsignedValue(65535);
        button(editor, "pushButtonWrite")->click();
        // The log was not cleared after the first Write. In the row with the threshold it already
        // holds a GET of attribute 3, so the wait looks for attribute 6 in the list and does not
        // compare the whole of it.
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).contains(6); }));
        QVERIFY(idle(editor));
        QCOMPARE(f().server().value(limiterTestName, 6), DLMS::Variant(quint16(65535)));
        QCOMPARE(answerer.seen().size(), 0);
    }

    // Only what the engineer edited goes to the meter: a value read and left
    // alone does not, nor one never read.
    void writesOnlyWhatWasEdited()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        // Reading one threshold is what enables Write. It leaves attribute 3 read but not edited,
        // attributes 4 and 10 never read, and attribute 7 entered without a read. Of these, just
        // attribute 7 may be sent, in the type the description gives.
        editor.object()->readActiveThreshold();
        QVERIFY(idle(editor));
        f().clearLog();
        duration(editor, "minUnder")->setUnsignedValue(15);
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{7}; }));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{7});
        QCOMPARE(f().server().value(limiterTestName, 4), DLMS::Variant(qint32(12000)));
        QCOMPARE(f().server().value(limiterTestName, 10), DLMS::Variant(false));
    }

    // A Write with no edit sends nothing and says so.
    void uneditedWriteSendsNothing()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        // No request follows a Write that sends nothing, so there is none in the log to wait for.
        // The status message is the sign that the click was handled.
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(), editor.title() + QStringLiteral(": nothing to write: no value was changed."));
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
    }

    // A re-read the meter refuses leaves each field showing not read, and
    // Write sends none of the values shown before.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        // Attributes 2 and 11 still answer, so the second reading makes its eight GETs with six of
        // them refused. A single answer is queued below for all six refusals.
        for (quint8 attr : {3, 4, 5, 6, 7, 10})
            f().server().refuseRead(limiterTestName, attr, 3);
        f().clearLog();
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, &boxes));
        for (const char* name : {"activeThreshold", "normalThreshold", "emergencyThreshold", "minOver", "minUnder"})
            QVERIFY2(EditedFields::showsNotRead(editor.findChild<QWidget*>(QString::fromLatin1(name))), name);
        // A check box has no text to blank, so its third state stands for a value that was not
        // read.
        QCOMPARE(editor.findChild<QCheckBox*>(QStringLiteral("emergancyProfileActive"))->checkState(),
                 Qt::PartiallyChecked);

        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        button(editor, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        // This differs from the message of a Write without edits: here there are no values to go
        // back to, so the engineer is told to read first.
        QCOMPARE(status.first().first().toString(),
                 editor.title() + QStringLiteral(": nothing was written: read the values from the meter first."));
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
        // A duration can be entered without a value read, as its type comes from the description.
        // The five other attributes stay unread and must not go along with it.
        duration(editor, "minUnder")->setUnsignedValue(15);
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set).size() == 1; }));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{7});
    }

    // A threshold entered after a re-read the meter refused has no type of
    // the meter's to go in: held back and named, while a duration beside it,
    // of the class's own type, is sent. So is the lowest number of a 64-bit
    // type, which a double cannot tell from the blank below the box's range.
    void thresholdEnteredAfterARefusedReReadIsHeldBack_data()
    {
        QTest::addColumn<DLMS::Variant>("read");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("double-long") << DLMS::Variant(qint32(12000)) << 0 << "13000" << false;
        // The number is the lowest qint64, -9223372036854775808, at scaler -2, which puts the
        // point before the last two digits.
        QTest::newRow("long64, its minimum, scaler -2")
            << DLMS::Variant(qint64(12000)) << -2 << "-92233720368547758.08" << false;
        // Pasting brings in the whole number as one change, while typing passes through every
        // shorter text on the way. The row checks that both paths leave the same entry in the box.
        QTest::newRow("long64, its minimum pasted, scaler -2")
            << DLMS::Variant(qint64(12000)) << -2 << "-92233720368547758.08" << true;
    }
    void thresholdEnteredAfterARefusedReReadIsHeldBack()
    {
        QFETCH(DLMS::Variant, read);
        QFETCH(int, scaler);
        QFETCH(QString, entered);
        QFETCH(bool, pasted);
        // The entries are written as the C locale writes them.
        const TestSupport::CNotation notation;
        SimObjects::setLimiterThresholdType(f().server(), limiterTestName, read.type());
        f().server().setValue(limiterTestName, 3, read);
        // Scaler 0 shows the raw number, with or without the link, so the description names the
        // monitored object just for the rows where the scaler changes something.
        QVERIFY(f().connect({limiter(3, 3, scaler != 0), monitored(scaler)}));
        EditorLimiter editor(f().core(), limiterTestName);
        editor.show();
        // Keyboard focus belongs to the active window, and both the typing and the Ctrl+V below
        // depend on the box having it.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QVERIFY(readAll(editor));
        // The first reading succeeded, so the editor has seen the type of attribute 3. The
        // refusals that follow must make it forget that type: the entry may not go out in a type
        // remembered from the earlier reply.
        f().server().refuseRead(limiterTestName, 3, 3, 1);
        f().server().refuseRead(limiterTestName, 7, 3, 1);
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        f().clearLog();
        QVERIFY(readAll(editor, &boxes));
        QVERIFY(EditedFields::showsNotRead(box(editor, "activeThreshold")));
        QDoubleSpinBox* active = box(editor, "activeThreshold");
        if (pasted) {
            QApplication::clipboard()->setText(entered);
            // Typing an empty text clears the box first, so that afterwards it holds the pasted
            // number and nothing else.
            QVERIFY2(TypedEntry::typeInto(active, QString()) && active->text() == QString(), qPrintable(active->text()));
            QTest::keyClick(active, Qt::Key_V, Qt::ControlModifier);
        } else {
            QVERIFY2(TypedEntry::typeInto(active, entered) && active->text() == entered, qPrintable(active->text()));
        }
        QCOMPARE(active->text(), entered);
        QVERIFY(!EditedFields::showsNotRead(active));
        duration(editor, "minUnder")->setUnsignedValue(15);

        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        button(editor, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(),
                 editor.title()
                     + QStringLiteral(": written to the meter, except: Threshold \"Active\": not read; read it from "
                                      "the meter first."));
        // Attribute 7 was refused in the same reading and is still sent. The difference lies in
        // where the type comes from: the description gives one for a duration and none for a
        // threshold.
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{7});
        QCOMPARE(f().server().value(limiterTestName, 3), read);
        QCOMPARE(boxes.unexpected(), 0);
    }

    // No value of the meter's shows before it is read: on a new editor, and
    // again after a new connection of one left open.
    void notReadUntilRead()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        auto* flag = editor.findChild<QCheckBox*>(QStringLiteral("emergancyProfileActive"));
        // A failed check inside the lambda returns from the lambda and not from the test. The
        // failure is recorded, but the lines after the call still run.
        const auto showsNothing = [&] {
            QCOMPARE(flag->checkState(), Qt::PartiallyChecked);
            for (const char* name : {"activeThreshold", "minOver"})
                QVERIFY2(EditedFields::showsNotRead(editor.findChild<QWidget*>(QString::fromLatin1(name))), name);
            QVERIFY(EditedFields::showsNotRead(editor.findChild<QSpinBox*>(QStringLiteral("monitoredAttribute"))));
        };
        showsNothing();
        QVERIFY(readAll(editor));
        QCOMPARE(flag->checkState(), Qt::Unchecked);
        // Dropping and restoring readiness plays the part of a new connection. No read is made
        // afterwards, so the fields have to become blank through the reconnection itself.
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isActive(); }));
        showsNothing();
    }

    // The first click on a flag not read is the engineer's entry: sent.
    void clickOnAFlagNotReadIsSent()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        f().server().refuseRead(limiterTestName, 10, 3);
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, &boxes));
        auto* flag = editor.findChild<QCheckBox*>(QStringLiteral("emergancyProfileActive"));
        QCOMPARE(flag->checkState(), Qt::PartiallyChecked);
        // From the partial state the click has to land on checked. The server holds false, so
        // finding true there at the end proves that the click was sent and not the old value.
        QTest::mouseClick(flag, Qt::LeftButton);
        QCOMPARE(flag->checkState(), Qt::Checked);
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set).contains(10); }));
        QCOMPARE(f().server().value(limiterTestName, 10), DLMS::Variant(true));
    }

    void thresholdsInTheMonitoredUnits_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<DLMS::Variant>("raw");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");

        // What is shown is the raw value times ten to the scaler: 12345 becomes 123.45, and the
        // type's top, 65535, becomes 655.35. The decimals are the negated scaler but not below 0,
        // so scaler 1 gives 0 decimals with a top of 655350.
        QTest::newRow("long-unsigned, scaler -2") << int(DLMS::LongUnsigned) << -2 << DLMS::Variant(quint16(12345))
                                                  << 123.45 << 655.35 << 2;
        QTest::newRow("double-long-unsigned at its top") << int(DLMS::DoubleLongUnsigned) << 0
                                                         << DLMS::Variant(quint32(4294967295u)) << 4294967295.0
                                                         << 4294967295.0 << 0;
        QTest::newRow("long-unsigned, scaler 1") << int(DLMS::LongUnsigned) << 1 << DLMS::Variant(quint16(7000))
                                                 << 70000.0 << 655350.0 << 0;
        // Beyond 32 bits: neither the range nor the value is cut.
        // A box ends on the nearest double the type holds: 2^63 is beyond it.
        QTest::newRow("long64 past 32 bits") << int(DLMS::Long64) << 0 << DLMS::Variant(qint64(5000000000LL))
                                             << 5000000000.0 << 9223372036854774784.0 << 0;
        QTest::newRow("long64-unsigned past 32 bits") << int(DLMS::Long64Unsigned) << -1
                                                      << DLMS::Variant(quint64(6000000000ULL)) << 600000000.0
                                                      << 1844674407370955008.0 << 1;
        // Floats keep their fraction in the box and on the wire, in the
        // whole range of their type (the largest float32 in its own digits).
        QTest::newRow("float32 12.5") << int(DLMS::Float32) << 0 << DLMS::Variant(float(12.5)) << 12.5
                                      << 3.4028235e38 << 0;
        // The expected decimals follow the scaler and give 1, yet the value must keep all five
        // places of 123.45678.
        QTest::newRow("float64, scaler -1") << int(DLMS::Float64) << -1 << DLMS::Variant(1234.5678) << 123.45678
                                            << std::numeric_limits<double>::max() / 10 << 1;
    }
    void thresholdsInTheMonitoredUnits()
    {
        QFETCH(int, type);
        QFETCH(int, scaler);
        QFETCH(DLMS::Variant, raw);
        QFETCH(double, shown);
        QFETCH(double, maximum);
        QFETCH(int, decimals);

        f().server().setValue(limiterTestName, 3, raw);
        SimObjects::setLimiterThresholdType(f().server(), limiterTestName, quint8(type));
        f().server().setValue(limiterTestName, 3, raw);
        QVERIFY(f().connect({limiter(3, 3, true), monitored(scaler)}));
        EditorLimiter editor(f().core(), limiterTestName);
        // The decimals are right before anything was read, as the description already names the
        // monitored object and so gives its scaler.
        QCOMPARE(box(editor, "activeThreshold")->decimals(), decimals);
        QVERIFY(editor.object()->readActiveThreshold());
        QVERIFY(idle(editor));
        QDoubleSpinBox* active = box(editor, "activeThreshold");
        QCOMPARE(active->value(), shown);
        QCOMPARE(active->maximum(), maximum);
        // One step of the box is one unit of the meter's number: 0.01 at scaler -2, and 10 at
        // scaler 1.
        QCOMPARE(active->singleStep(), std::pow(10.0, scaler));

        f().clearLog();
        markEdited(editor, {3});
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{3}; }));
        // If no SET was logged, value(0) yields a default request and the comparison with the raw
        // value fails. Indexing an empty list would go out of bounds.
        const SimDlmsServer::Request set = f().requests(limiterTestName, SimDlmsServer::Service::Set).value(0);
        QCOMPARE(set.parameter, raw);
        QCOMPARE(int(set.result), 0);
    }

    // A threshold typed above the value read, up to what the type holds,
    // goes as typed in the type read.
    void entryAboveTheValueRead_data()
    {
        QTest::addColumn<int>("scaler");
        QTest::addColumn<DLMS::Variant>("raw");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<DLMS::Variant>("expected");
        // The entries have exact binary forms, so equality can be demanded: 1000000.5 fits a
        // float32, and 99999.125 at scaler -1 is 999991.25. In the last row, 21474836.47 at scaler
        // -2 is 2147483647, the top of a qint32.
        QTest::newRow("float32") << 0 << DLMS::Variant(12.5f) << "1000000.5" << DLMS::Variant(1000000.5f);
        QTest::newRow("float64, scaler -1") << -1 << DLMS::Variant(1234.5678) << "99999.125"
                                            << DLMS::Variant(999991.25);
        QTest::newRow("double-long to its maximum") << -2 << DLMS::Variant(qint32(12000)) << "21474836.47"
                                                    << DLMS::Variant(std::numeric_limits<qint32>::max());
    }
    void entryAboveTheValueRead()
    {
        QFETCH(int, scaler);
        QFETCH(DLMS::Variant, raw);
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        const TestSupport::CNotation notation;
        SimObjects::setLimiterThresholdType(f().server(), limiterTestName, raw.type());
        f().server().setValue(limiterTestName, 3, raw);
        QVERIFY(f().connect({limiter(3, 3, true), monitored(scaler)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(editor.object()->readActiveThreshold());
        QVERIFY(idle(editor));
        QDoubleSpinBox* active = box(editor, "activeThreshold");
        // Selecting everything first makes the keys replace the value read instead of adding to
        // it. The text is compared afterwards because a box that refused a key would send another
        // number.
        active->selectAll();
        QTest::keyClicks(active, entered);
        QCOMPARE(active->text(), entered);

        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Set) == QList<int>{3}; }));
        const SimDlmsServer::Request set = f().requests(limiterTestName, SimDlmsServer::Service::Set).value(0);
        QCOMPARE(set.parameter, expected);
        QCOMPARE(int(set.result), 0);
    }

    // An entry goes in the type read exactly: one between the meter's steps
    // is held back by name with the step, never rounded to one, while
    // another threshold edited beside it goes; the box's ends are numbers
    // the type holds, sent as they stand.
    void thresholdEntryExactOrHeldBack_data()
    {
        QTest::addColumn<int>("scaler");
        QTest::addColumn<DLMS::Variant>("raw");
        QTest::addColumn<QString>("entered"); // empty: the box's top
        QTest::addColumn<DLMS::Variant>("expected");
        QTest::addColumn<QString>("reason");
        // At scaler 1 the meter counts in tens: 70005 would be 7000.5 steps, which no quint16
        // holds, while 70010 in the next row is exactly 7001.
        QTest::newRow("between steps of ten") << 1 << DLMS::Variant(quint16(7000)) << "70005" << DLMS::Variant()
                                              << "a multiple of 10";
        QTest::newRow("on a step of ten") << 1 << DLMS::Variant(quint16(7000)) << "70010"
                                          << DLMS::Variant(quint16(7001)) << QString();
        QTest::newRow("long64 at the box's top") << 0 << DLMS::Variant(qint64(5000000000LL)) << QString()
                                                 << DLMS::Variant(qint64(9223372036854774784LL)) << QString();
        // The box ends at 1844674407370955008, which times ten is 18446744073709550080 and still
        // fits a quint64. The next double, 256 higher, would give 18446744073709552640, above the
        // type's top of 18446744073709551615.
        QTest::newRow("long64-unsigned at the box's top, scaler -1")
            << -1 << DLMS::Variant(quint64(6000000000ULL)) << QString()
            << DLMS::Variant(quint64(18446744073709550080ULL)) << QString();
    }
    void thresholdEntryExactOrHeldBack()
    {
        QFETCH(int, scaler);
        QFETCH(DLMS::Variant, raw);
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        QFETCH(QString, reason);
        SimObjects::setLimiterThresholdType(f().server(), limiterTestName, raw.type());
        f().server().setValue(limiterTestName, 3, raw);
        QVERIFY(f().connect({limiter(3, 3, true), monitored(scaler)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        const DLMS::Variant normal = f().server().value(limiterTestName, 4);
        QDoubleSpinBox* active = box(editor, "activeThreshold");
        if (entered.isEmpty()) {
            // Takes the top from the box itself, so this checks that its own limit can be sent,
            // whatever the text looks like.
            active->setValue(active->maximum());
        } else {
            active->selectAll();
            QTest::keyClicks(active, entered);
            QCOMPARE(active->text(), entered);
        }
        // One step up edits a second threshold beside the first. It has to be sent in both
        // outcomes, which shows that an entry held back does not stop its neighbours.
        box(editor, "normalThreshold")->stepBy(1);

        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        TestSupport::ModalAnswerer answerer;
        button(editor, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        QVERIFY(idle(editor));
        // With the active threshold held back just attribute 4 goes, otherwise both go in the
        // order of their numbers.
        const QList<int> sets = expected.isNull() ? QList<int>{4} : QList<int>{3, 4};
        QCOMPARE(served(SimDlmsServer::Service::Set), sets);
        const QString line = status.first().first().toString();
        if (expected.isNull()) {
            QCOMPARE(line, editor.title()
                               + QStringLiteral(": written to the meter, except: Threshold \"Active\": not sent, as "
                                                "it must hold ")
                               + reason + QLatin1Char('.'));
            QCOMPARE(f().server().value(limiterTestName, 3), raw);
        } else {
            QCOMPARE(line, editor.title() + QStringLiteral(": written to the meter."));
            QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(limiterTestName, 3))->toHex(),
                     DLMS::AXDRConverter::encode(expected)->toHex());
        }
        QVERIFY(f().server().value(limiterTestName, 4) != normal);
        QCOMPARE(f().server().value(limiterTestName, 4).type(), normal.type());
        QCOMPARE(answerer.seen().size(), 0);
    }

    // A 64-bit threshold past 2^53, which a double cannot hold, shows every
    // digit at any scaler. Unedited nothing is sent; the number typed key by
    // key goes as typed (the bytes read when it is the one read), with Write
    // clicked as the engineer does, taking the focus.
    void wideThresholdShownAndSentExactly_data() { addWideNumberRows(); }
    void wideThresholdShownAndSentExactly()
    {
        QFETCH(DLMS::Variant, read);
        QFETCH(int, scaler);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, sent);
        const TestSupport::CNotation notation;
        SimObjects::setLimiterThresholdType(f().server(), limiterTestName, read.type());
        f().server().setValue(limiterTestName, 3, read);
        QVERIFY(f().connect({limiter(3, 3, true), monitored(scaler)}));
        EditorLimiter editor(f().core(), limiterTestName);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QVERIFY(readAll(editor));
        QDoubleSpinBox* active = box(editor, "activeThreshold");
        // The text is compared because value() returns a double and would itself lose digits: 2^53
        // + 1, which is 9007199254740993, becomes 9007199254740992 there.
        QCOMPARE(active->text(), shown);
        QVERIFY(!EditedFields::showsNotRead(active));
        QCOMPARE(active->toolTip(), QString());

        // Unedited: nothing goes.
        QPushButton* write = button(editor, "pushButtonWrite");
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        // This first Write comes before any typing. Showing a number too wide for a double must
        // not count as an edit, or a mere click would send something.
        QVERIFY(TypedEntry::clickTakingFocus(write));
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(), editor.title() + QStringLiteral(": nothing to write: no value was changed."));
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        QVERIFY2(TypedEntry::typeInto(active, typed) && active->text() == typed, qPrintable(active->text()));
        // Drops the message of the first Write, so that the wait for one message below belongs to
        // the second. The log is not cleared, so the single SET expected there covers both clicks.
        status.clear();
        QVERIFY(TypedEntry::clickTakingFocus(write));
        QCOMPARE(active->text(), typed);
        QTRY_COMPARE(status.size(), 1);
        QVERIFY(idle(editor));
        QCOMPARE(status.first().first().toString(), editor.title() + QStringLiteral(": written to the meter."));
        QCOMPARE(served(SimDlmsServer::Service::Set), QList<int>{3});
        QCOMPARE(DLMS::AXDRConverter::encode(f().server().value(limiterTestName, 3))->toHex(),
                 DLMS::AXDRConverter::encode(sent)->toHex());
        // Read back after the Write: the meter's number, every digit.
        QCOMPARE(active->text(), typed);
    }

    // The monitored value the meter reports is shown and kept in the
    // collection: in the installed copy and in the loaded collection's file,
    // whose other edits survive.
    void monitoredValueKeptInTheCollection()
    {
        QVERIFY(f().connect({limiter(), monitored(-2)}));
        // The copy makes the installed collection a separate object from the loaded one, and the
        // link to the monitored object has to reach both.
        Dictionary::DictionaryCollection installed = *f().collection;
        f().core()->dictionaryHelper()->setCollection(&installed);
        // Made after the copy, this edit exists in the loaded collection alone. Finding it in the
        // saved file shows that the file was written from that collection and not from the
        // installed copy.
        f().collection->object(limiterTestMonitored)->description = QStringLiteral("edited meanwhile");
        EditorLimiter editor(f().core(), limiterTestName);
        // The description does not name the monitored object yet, so its scaler of -2 cannot apply
        // and the box starts without decimals.
        QCOMPARE(box(editor, "activeThreshold")->decimals(), 0);

        editor.object()->readMonitoredValue();
        editor.object()->readActiveThreshold();
        QVERIFY(idle(editor));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("monitoredObis"))->text(), limiterTestMonitored.toString());
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("monitoredClassId"))->text(),
                 f().core()->dictionaryHelper()->className(3));
        QCOMPARE(editor.findChild<QSpinBox*>(QStringLiteral("monitoredAttribute"))->value(), 2);
        QCOMPARE(installed.object(limiterTestName)->monitoredLogicalName, limiterTestMonitored);
        QCOMPARE(f().collection->object(limiterTestName)->monitoredLogicalName, limiterTestMonitored);
        QFile file(QStringLiteral("dictionaries/editors.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(saved.contains("monitoredObis=\"1.0.1.7.0.255\""));
        QVERIFY(saved.contains("edited meanwhile"));
        // The scaler that came with it applies at the threshold update.
        QCOMPARE(box(editor, "activeThreshold")->decimals(), 2);
        // The raw 12000 at scaler -2. The reading of attribute 2 comes first, so the scaler is
        // known when the threshold arrives.
        QCOMPARE(box(editor, "activeThreshold")->value(), 120.0);

        // The meter now monitors another value: that is what is shown and kept.
        const DLMS::Obis other(QStringLiteral("1.0.21.7.0.255"));
        f().server().setValue(limiterTestName, 2,
                              DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(3)), DLMS::Variant(other),
                                                                   DLMS::Variant(qint8(2))},
                                            true));
        editor.object()->readMonitoredValue();
        QVERIFY(idle(editor));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("monitoredObis"))->text(), other.toString());
        QCOMPARE(f().collection->object(limiterTestName)->monitoredLogicalName, other);
    }

    // A scaler that comes with the monitored value after the thresholds
    // were shown shows them again in its units: a box never shows a number
    // the meter's threshold is not, and an entry goes back scaled by it.
    void thresholdsFollowAScalerThatCameLater()
    {
        QVERIFY(f().connect({limiter(), monitored(-2)}));
        EditorLimiter editor(f().core(), limiterTestName);
        editor.object()->readActiveThreshold();
        QVERIFY(idle(editor));
        QCOMPARE(box(editor, "activeThreshold")->value(), 12000.0);
        editor.object()->readMonitoredValue();
        QVERIFY(idle(editor));
        QCOMPARE(box(editor, "activeThreshold")->decimals(), 2);
        // The threshold was not read a second time: the raw 12000 kept from the first reply is
        // shown again at scaler -2.
        QCOMPARE(box(editor, "activeThreshold")->value(), 120.0);
        // 130.5 at scaler -2 is the raw 13050 expected below. An entry scaled with the old 0 would
        // have left another number in the meter.
        box(editor, "activeThreshold")->setValue(130.5);
        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{3}; }));
        QCOMPARE(f().server().value(limiterTestName, 3), DLMS::Variant(qint32(13050)));
    }

    // An entry stays what the engineer typed while other values arrive: a
    // threshold or duration read beside it, and a scaler that comes later
    // (shown in the new units, the same number of the meter's). A read of
    // its own attribute is a new value and ends the edit.
    void entryKeptWhileOtherValuesArrive()
    {
        const TestSupport::CNotation notation;
        QVERIFY(f().connect({limiter(), monitored(-2)}));
        EditorLimiter editor(f().core(), limiterTestName);
        // Leaves out attributes 4 and 7, so that their replies can arrive later, beside the
        // entries typed in the meantime.
        for (auto read : {&DlmsLimiter::readActiveThreshold, &DlmsLimiter::readEmergencyThreshold,
                          &DlmsLimiter::readThresholdDurationMinOver})
            QVERIFY((editor.object()->*read)());
        QVERIFY(idle(editor));
        QDoubleSpinBox* emergency = box(editor, "emergencyThreshold");
        WideSpinBox* minOver = duration(editor, "minOver");
        QCOMPARE(emergency->value(), 6000.0);
        for (QAbstractSpinBox* typed : {static_cast<QAbstractSpinBox*>(emergency), static_cast<QAbstractSpinBox*>(minOver)}) {
            typed->selectAll();
            QTest::keyClicks(typed, typed == emergency ? QStringLiteral("6543") : QStringLiteral("90"));
        }

        editor.object()->readNormalThreshold();
        editor.object()->readThresholdDurationMinUnder();
        QVERIFY(idle(editor));
        QCOMPARE(emergency->value(), 6543.0);
        QCOMPARE(minOver->unsignedValue(), quint64(90));
        // The scaler goes from 0 to -2 while an entry is pending. The normal threshold, read as
        // 12000, becomes 120, and the typed 6543 becomes 65.43, which is still the raw 6543
        // checked in the SET below.
        editor.object()->readMonitoredValue();
        QVERIFY(idle(editor));
        QCOMPARE(box(editor, "normalThreshold")->value(), 120.0);
        QCOMPARE(emergency->value(), 65.43);
        QCOMPARE(emergency->text(), QStringLiteral("65.43"));

        f().clearLog();
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get) == QList<int>{5, 6}; }));
        QCOMPARE(served(SimDlmsServer::Service::Set), (QList<int>{5, 6}));
        const QList<SimDlmsServer::Request> sets = f().requests(limiterTestName, SimDlmsServer::Service::Set);
        QCOMPARE(sets.at(0).parameter, DLMS::Variant(qint32(6543)));
        QCOMPARE(sets.at(1).parameter, DLMS::Variant(quint32(90)));
        QVERIFY(idle(editor));
        QCOMPARE(emergency->value(), 65.43);

        // This entry is never written. Reading attribute 5 again replaces 70 with the meter's
        // 65.43 and drops the edit, so the Write that follows has nothing to send.
        emergency->selectAll();
        QTest::keyClicks(emergency, QStringLiteral("70"));
        QVERIFY(editor.object()->readEmergencyThreshold());
        QVERIFY(idle(editor));
        QCOMPARE(emergency->value(), 65.43);
        f().clearLog();
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        button(editor, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
    }

    void aFailedSaveIsShown()
    {
        QVERIFY(f().connect({limiter(), monitored(0)}));
        // Connecting has already put the file there, or the removal would fail the test. A
        // directory of the same name then takes its place, so the save cannot open it for writing
        // and no file permissions need to be changed.
        QVERIFY(QFile::remove(QStringLiteral("dictionaries/editors.xml")));
        QVERIFY(QDir().mkpath(QStringLiteral("dictionaries/editors.xml")));
        EditorLimiter editor(f().core(), limiterTestName);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        editor.object()->readMonitoredValue();
        // The save follows the reply to the read, so the box appears some time after the call. Its
        // text can be looked at once the expected answer has been used up.
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        // The box names the file and why it was not written.
        const QString text = answerer.seen().first().text;
        QVERIFY2(text.contains(QStringLiteral("could not be saved in the dictionary file \"dictionaries/editors.xml\"")),
                 qPrintable(text));
        QVERIFY2(text.contains(f().core()->dictionaryControl()->lastError()), qPrintable(text));
        // An empty text is contained in any other, so the check above would pass without a reason
        // in the box. This one makes sure that there is a reason to look for.
        QVERIFY(!f().core()->dictionaryControl()->lastError().isEmpty());
    }

    void accessRules()
    {
        QVERIFY(f().connect({limiter(1, 1), monitored(0)}));
        EditorLimiter readOnly(f().core(), limiterTestName);
        // The editor itself is never shown, so isVisible() would be false for any button. Asking
        // relative to the editor tells whether the button was hidden on purpose.
        QVERIFY(!button(readOnly, "pushButtonWrite")->isVisibleTo(&readOnly));
        QVERIFY(box(readOnly, "emergencyThreshold")->isReadOnly());
        QVERIFY(box(readOnly, "activeThreshold")->isReadOnly());
        // A check box has no read-only mode as the spin boxes have. Letting mouse events pass
        // through it keeps its state from being clicked over.
        QVERIFY(readOnly.findChild<QCheckBox*>(QStringLiteral("emergancyProfileActive"))
                    ->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // A reply of another form is not shown; the others of the click still are.
    void brokenThresholdReplyShowsNothing()
    {
        // A string where a number belongs: the read succeeds as a request, but its reply cannot be
        // shown as a threshold.
        f().server().setValue(limiterTestName, 4, DLMS::Variant(QStringLiteral("twelve")));
        QVERIFY(f().connect({limiter(), monitored(0)}));
        EditorLimiter editor(f().core(), limiterTestName);
        QVERIFY(readAll(editor));
        QCOMPARE(box(editor, "activeThreshold")->value(), 12000.0);
        QVERIFY(EditedFields::showsNotRead(box(editor, "normalThreshold")));
        f().clearLog();
        // Attribute 4 is marked as edited too, although it shows nothing. With no usable value
        // behind it the mark alone must not cause a SET, so five of the six are written and read
        // again.
        markEdited(editor, {3, 4, 5, 6, 7, 10});
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return served(SimDlmsServer::Service::Get).size() == 5; }));
        QVERIFY(!served(SimDlmsServer::Service::Set).contains(4));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output is included after it.
// Without that include its meta-object would be undefined at link time.
KALVIO_TEST(EditorLimiterTest)
#include "tst_EditorLimiterTest.moc"
