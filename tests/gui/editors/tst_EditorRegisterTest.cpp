/*
 * Tests the register editor, and more briefly the data editor, by clicking through reads and
 * writes and then comparing the widgets with the requests and values held by a simulated meter. A
 * fresh fixture is made for every test and data row; the test adjusts the server, connects with
 * the dictionary objects it needs, and only then builds an editor. Raw values pass through the
 * scaler in both directions, so 2301 on the meter is 230.1 on screen. The start mode is
 * application-wide and is put back after each test.
 */
#include "AppSettings.h"
#include "DictionaryControl.h"
#include "DictionaryUnit.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorData.h"
#include "EditorRegister.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "ValueEditorFixture.h"
#include "WideSpinBox.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <limits>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis registerTestName(QStringLiteral("1.0.32.7.0.255"));
const DLMS::Obis registerTestData(QStringLiteral("0.0.96.128.41.255"));

} // namespace

// The data and register editors end to end against the simulated meter.
class EditorRegisterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    // Valid only between init and cleanup, which create and destroy the fixture. Editors are
    // locals of the test functions, so they are gone before the fixture is.
    ValueEditorFixture& f() { return *m_fixture; }

    // Describes the register for the dictionary: the value with adjustable access and the scaler
    // and unit with access 1. The default 3 allows writing; passing 1 makes the value read-only.
    Dictionary::Object voltage(quint8 valueAccess = 3)
    {
        return object(3, registerTestName,
                      {{2, attribute(2, valueAccess, DLMS::LongUnsigned)}, {3, attribute(3, 1, DLMS::Structure)}}, -1);
    }
    // Lists the attribute indexes requested from the register in order of arrival, so {3, 2} means
    // attribute 3 was asked for before attribute 2.
    QList<int> served(SimDlmsServer::Service service)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(registerTestName, service))
            indexes << r.index;
        return indexes;
    }
    QPushButton* button(QWidget& e, const char* name) { return e.findChild<QPushButton*>(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
        // Raw value 2301 with scaler -1 and unit 35; the 230.1 and 2295 expected in the tests
        // follow from this scaler.
        SimObjects::addRegister(f().server(), registerTestName, DLMS::Variant(quint16(2301)), -1, 35);
        f().server().setAccess(registerTestName, 2, SimDlmsServer::ReadWrite);
    }
    void cleanup()
    {
        // The settings object outlives the test, so a start mode of 2 would otherwise carry over
        // into tests that expect the scaler and unit frame to be hidden.
        AppSettings::instance()->setStartModeForTests(0);
        m_fixture.reset();
    }

    // One click, two GETs: the scaler and unit first, then the value.
    void readIsTwoRequestsInOneClick()
    {
        AppSettings::instance()->setStartModeForTests(2);
        QVERIFY(f().connect({voltage()}));
        EditorRegister editor(f().core(), registerTestName);
        QVERIFY(editor.isEnabled());
        // The editor is never shown, so isVisible would be false for its children whatever their
        // own state. isHidden and isVisibleTo tell whether a widget itself was hidden.
        QVERIFY(!editor.findChild<QFrame*>(QStringLiteral("frameScalarUnit"))->isHidden());
        QVERIFY(!button(*editor.attributeEditor(), "pushButtonRead")->isVisibleTo(editor.attributeEditor()));

        button(editor, "pushButtonRead")->click();
        // Checked before the event loop runs again, so the click itself must disable the editor.
        // This also gives the following wait for isEnabled a real change to wait for.
        QVERIFY(!editor.isEnabled());
        QVERIFY(waitUntil([&] { return editor.isEnabled() && served(SimDlmsServer::Service::Get).size() == 2; }));
        QCOMPARE(served(SimDlmsServer::Service::Get), (QList<int>{3, 2}));
        QCOMPARE(editor.findChild<QSpinBox*>(QStringLiteral("spinBox"))->value(), -1);
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditUnit"))->text(),
                 f().core()->dictionaryControl()->unitDictionary()->items().value(35).first);
        // The raw 2301 with the scaler -1 just read gives 2301 × 0.1 = 230.1.
        QCOMPARE(editor.attributeEditor()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->value(), 230.1);

        // The attribute editor's own buttons stay hidden after a new activation.
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        // Leaves time for late reactions to the new activation; a button that reappears shortly
        // after the editor is enabled would otherwise be missed.
        QTest::qWait(50);
        QVERIFY(!button(*editor.attributeEditor(), "pushButtonRead")->isVisibleTo(editor.attributeEditor()));
        QVERIFY(!button(*editor.attributeEditor(), "pushButtonWrite")->isVisibleTo(editor.attributeEditor()));
    }

    void scalerUnitOfAnyShape_data()
    {
        QTest::addColumn<DLMS::Variant>("reply");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("warned");
        // A unit code the dictionary does not know is still well formed, so it reads "Undefined"
        // without a warning. The rows below break the structure itself: they leave the unit empty
        // and log a warning.
        QTest::newRow("unknown unit") << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(2)),
                                                                              DLMS::Variant(quint8(251), true)}, true)
                                      << "Undefined" << false;
        QTest::newRow("not a structure") << DLMS::Variant(quint16(7)) << "" << true;
        QTest::newRow("one element") << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(2))}, true) << ""
                                     << true;
        QTest::newRow("text for a number")
            << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QStringLiteral("x")), DLMS::Variant(quint8(35), true)},
                             true)
            << "" << true;
    }
    void scalerUnitOfAnyShape()
    {
        QFETCH(DLMS::Variant, reply);
        QFETCH(QString, unit);
        QFETCH(bool, warned);
        AppSettings::instance()->setStartModeForTests(2);
        f().server().setValue(registerTestName, 3, reply);
        QVERIFY(f().connect({voltage()}));
        EditorRegister editor(f().core(), registerTestName);
        // Must be set before the click. Besides silencing the warning, it makes the test fail if
        // no message matching scaler_unit appears.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("scaler_unit")));
        button(editor, "pushButtonRead")->click();
        // Two GETs are expected in every row, so a malformed scaler and unit must not keep the
        // value from being read.
        QVERIFY(waitUntil([&] { return editor.isEnabled() && served(SimDlmsServer::Service::Get).size() == 2; }));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditUnit"))->text(), unit);
    }

    // A scaler is an integer8: one the box cannot hold as sent shows not
    // read, with the value; nothing of it goes back.
    void scalerBoxShowsOnlyWhatItHolds_data()
    {
        QTest::addColumn<DLMS::Variant>("scaler");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer -2") << DLMS::Variant(qint8(-2)) << "-2";
        QTest::newRow("integer 0") << DLMS::Variant(qint8(0)) << "0";
        QTest::newRow("integer -128") << DLMS::Variant(qint8(-128)) << "-128";
        // The number decides, not its type: -2 sent as a 16-bit integer fits the range -128 to 127
        // and is shown.
        QTest::newRow("long -2") << DLMS::Variant(qint16(-2)) << "-2";
        // Narrowing to 8 bits would turn 254 into -2, 300 into 44, -200 into 56 and the 64-bit
        // maximum into -1, all plausible scalers. An empty expected text means the box must show
        // not read instead.
        QTest::newRow("unsigned 254") << DLMS::Variant(quint8(254)) << "";
        QTest::newRow("long 300") << DLMS::Variant(qint16(300)) << "";
        QTest::newRow("long -200") << DLMS::Variant(qint16(-200)) << "";
        QTest::newRow("long64-unsigned max")
            << DLMS::Variant(std::numeric_limits<quint64>::max()) << "";
    }
    void scalerBoxShowsOnlyWhatItHolds()
    {
        QFETCH(DLMS::Variant, scaler);
        QFETCH(QString, shown);
        AppSettings::instance()->setStartModeForTests(2);
        // The unit is valid in every row, so the unit field must be filled even when the scaler
        // beside it cannot be shown.
        const DLMS::Variant scalerUnit(QVector<DLMS::Variant>{scaler, DLMS::Variant(quint8(35), true)}, true);
        f().server().setValue(registerTestName, 3, scalerUnit);
        QVERIFY(f().connect({voltage()}));
        EditorRegister editor(f().core(), registerTestName);
        auto* box = editor.findChild<QFrame*>(QStringLiteral("frameScalarUnit"))->findChild<QSpinBox*>();
        QVERIFY(box);
        button(editor, "pushButtonRead")->click();
        QVERIFY(waitUntil([&] { return editor.isEnabled() && editor.attributeEditor()->hasValue(); }));
        QCOMPARE(EditedFields::showsNotRead(box), shown.isEmpty());
        if (shown.isEmpty()) {
            // Not shown is not the same as lost: the box remembers that it holds a value it cannot
            // display, and its tooltip gives the number as sent.
            QVERIFY(EditedFields::holdsUnshown(box));
            QVERIFY2(box->toolTip().contains(scaler.toString()), qPrintable(box->toolTip()));
        } else {
            QCOMPARE(box->text(), shown);
        }
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditUnit"))->text(),
                 f().core()->dictionaryControl()->unitDictionary()->items().value(35).first);

        // Nothing was edited after the read, so no SET may follow in any row, including those
        // whose scaler is shown. The server's value is compared too, as a second witness.
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return editor.isEnabled(); }));
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());
        QCOMPARE(f().server().value(registerTestName, 3), scalerUnit);
    }

    void writeSendsOnlyAValueRead()
    {
        QVERIFY(f().connect({voltage()}));
        EditorRegister editor(f().core(), registerTestName);
        QVERIFY(editor.findChild<QFrame*>(QStringLiteral("frameScalarUnit"))->isHidden());
        // Write before any read has no value to send. The fixed wait gives a wrongly sent SET time
        // to reach the meter before the check.
        button(editor, "pushButtonWrite")->click();
        QTest::qWait(150);
        QVERIFY(served(SimDlmsServer::Service::Set).isEmpty());

        button(editor, "pushButtonRead")->click();
        QVERIFY(waitUntil([&] { return editor.isEnabled() && editor.attributeEditor()->hasValue(); }));
        // The way back divides by the scale: 229.5 / 0.1 = 2295, and the meter must receive it as
        // the same 16-bit unsigned type it served.
        editor.attributeEditor()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(229.5);
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return !served(SimDlmsServer::Service::Set).isEmpty() && editor.isEnabled(); }));
        QCOMPARE(f().server().value(registerTestName, 2), DLMS::Variant(quint16(2295)));
    }

    void readOnlyValueHasNoWrite()
    {
        QVERIFY(f().connect({voltage(1)}));
        EditorRegister editor(f().core(), registerTestName);
        // With access 1 the button is removed from view rather than just disabled, while reading
        // stays possible.
        QVERIFY(!button(editor, "pushButtonWrite")->isVisibleTo(&editor));
        QVERIFY(button(editor, "pushButtonRead")->isEnabled());
    }

    // The meter's refusals reach the engineer through both editors.
    void refusalsAreReported()
    {
        f().server().addData(registerTestData, DLMS::Variant(quint8(4)), SimDlmsServer::ReadWrite);
        QVERIFY(f().connect({voltage(), object(1, registerTestData, {{2, attribute(2, 3, DLMS::Unsigned)}})}));
        EditorRegister editor(f().core(), registerTestName);
        button(editor, "pushButtonRead")->click();
        QVERIFY(waitUntil([&] { return editor.isEnabled() && editor.attributeEditor()->hasValue(); }));
        // Set only after the successful read, because the editor needs a value before Write sends
        // anything.
        f().server().refuseWrite(registerTestName, 2, 3, 1);
        editor.attributeEditor()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(229.5);
        // One answerer serves both editors, so the boxes it has seen add up to two: the refused
        // write and the refused read.
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return answerer.pending() == 0 && editor.isEnabled(); }));

        EditorData data(f().core(), registerTestData);
        QVERIFY(data.findChild<QGroupBox*>(QStringLiteral("groupBox"))->title().contains(registerTestData.toString()));
        f().server().refuseRead(registerTestData, 2, 3, 1);
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // True here means only that the read was started; this one is refused, and the refusal
        // arrives later as a message box.
        QVERIFY(data.attributeEditor()->read());
        QVERIFY(waitUntil([&] { return answerer.pending() == 0 && data.isEnabled(); }));
        QCOMPARE(answerer.seen().size(), 2);
        // The refusal does not last: the same call now brings the value 4, so an earlier failure
        // must not block the editor from reading again.
        QVERIFY(data.attributeEditor()->read());
        QVERIFY(waitUntil([&] { return data.attributeEditor()->hasValue(); }));
        QCOMPARE(data.attributeEditor()->findChild<WideSpinBox*>(QStringLiteral("spinBox"))->unsignedValue(), 4u);
    }
};

KALVIO_TEST(EditorRegisterTest)
#include "tst_EditorRegisterTest.moc"
