/*
 * Drives the limiters page's own widgets against a simulated meter and checks both what the page
 * shows and what reaches the meter. The usual path is to fill the server with objects, connect,
 * build the page, click Read, edit the boxes and switches, click Write, then compare the status
 * line, the number of SETs and the values the server holds. The order matters: the objects and the
 * scaler have to be in place before the page is built, and the server log is cleared just before a
 * Write so that its count covers that Write alone. Each test builds its own meter and page, so no
 * state passes between tests.
 */
#include "AXDRConverter.h"
#include "DefaultLocale.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "editors/EditorMeter.h"
#include "SimObjects.h"
#include "DlmsNumbers.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WideNumberRows.h"
#include "WideSpinBox.h"
#include "WidgetLimiters.h"

#include <QBitArray>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {

const DLMS::Obis limitersMonitored(QStringLiteral("1.0.1.7.0.255"));
// Attribute 2 of this object holds the on/off bits of the limiters and of the electric seal in one
// value, so changing several switches takes one SET.
const DLMS::Obis limitersStateObject(QStringLiteral("0.0.180.181.0.255"));

// The limiter's number goes into the fifth group: 3 gives 0.0.17.0.3.255. The same text ends the
// names of that limiter's widgets, which is how field() finds them.
DLMS::Obis limiterNumber(int n)
{
    return DLMS::Obis(QStringLiteral("0.0.17.0.%1.255").arg(n));
}

// Bits are counted from the left of the byte, so {7, 2} is 00100001, or 0x21 when the state is
// held as a number. In these tests bit 7 belongs to limiter 0 and bit 2 to the seal.
QBitArray limiterBits(std::initializer_list<int> set)
{
    // Eight bits, all off to begin with; the numbers given must be 0 to 7.
    QBitArray bits(8);
    for (int n : set)
        bits.setBit(n);
    return bits;
}

// A meter with limiters 0 to 6 over one register of scaler -2 and the
// limiters state; limiter 0 has the threshold 12345, limiter 1 a duration
// above 2^31 s.
void addLimiterObjects(EditorMeter& m, const QBitArray& state)
{
    // The scaler here and the default one in connectMeter() are both -2; a test that passes
    // another changes only the client's side.
    SimObjects::addRegister(m.server(), limitersMonitored, DLMS::Variant(quint32(5000)), -2, 27);
    // Seven limiters: the grid count in the first test and the wait in readPage(), which looks at
    // limiter 6, both rely on this.
    for (int n = 0; n <= 6; ++n)
        SimObjects::addLimiter(m.server(), limiterNumber(n));
    // Attribute 3 is the threshold, held raw: at scaler -2 the page shows 123.45.
    m.server().setValue(limiterNumber(0), 3, DLMS::Variant(qint32(12345)));
    // Attribute 6 is the duration. 3000000000 is above 2147483647, so a box that kept its number
    // in a signed 32-bit integer could not show it.
    m.server().setValue(limiterNumber(1), 6, DLMS::Variant(quint32(3000000000u)));
    // An unsigned 16-bit threshold beside the signed 32-bit one of limiter 0, so that the range of
    // a box can be seen to follow the type.
    SimObjects::setLimiterThresholdType(m.server(), limiterNumber(2), DLMS::LongUnsigned);
    m.server().addObject(1, limitersStateObject);
    // Writable, as the tests switch limiters and expect the new bits to be stored.
    m.server().setAttribute(limitersStateObject, 2, DLMS::Variant(state), SimDlmsServer::ReadWrite);
}

} // namespace

// The limiters page against the simulated meter.
class WidgetLimitersTest : public QObject
{
    Q_OBJECT

    template <class T> T* field(WidgetLimiters& page, const char* prefix, int n)
    {
        // The type is part of the search: a widget of the right name but another class gives null.
        // The tests use the result unchecked, so the prefix and the limiter must exist.
        return page.findChild<T*>(QLatin1String(prefix) + limiterNumber(n).toString());
    }
    QPushButton* button(WidgetLimiters& page, const char* name)
    {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Call it after the server has its objects and before the page is built.
    bool connectMeter(EditorMeter& m, int scaler = -2)
    {
        if (!m.connect())
            return false;
        // Set in the client's collection once connected, so a row can try any scaler without
        // changing the register on the server. With +1 a raw 12000 is shown as 120000.
        m.collection().objects()[limitersMonitored].scalar = scaler;
        return true;
    }
    // One limiter whose duration the meter holds in the type given.
    bool connectWithDuration(EditorMeter& m, const DLMS::Variant& duration)
    {
        addLimiterObjects(m, limiterBits({7}));
        // Replaces the duration put there by addLimiterObjects(), so this has to follow it.
        m.server().setValue(limiterNumber(0), 6, duration);
        // The rows also store a duration as long-unsigned or double-long, not just as
        // double-long-unsigned.
        m.server().setLenientType(limiterNumber(0), 6);
        return connectMeter(m);
    }
    // For a first read, with all seven limiters present. A re-read that the meter refuses is
    // waited for by its message box instead.
    bool readPage(EditorMeter& m, WidgetLimiters& page)
    {
        button(page, "pushButtonRead")->click();
        // Several signs are needed together: the state object has been asked for, the page is idle
        // and usable again, and the box of the last limiter has a default value. The request in
        // the log alone would not show that the answers have reached the widgets.
        return editorWait([&] {
            return m.log(limitersStateObject, true).contains(QStringLiteral("GET 2")) && !page.isBusy()
                   && page.isEnabled() && button(page, "pushButtonRead")->isEnabled()
                   && field<WideSpinBox>(page, "spinBoxValueDuration", 6)->property("defaultValue").isValid();
        });
    }
    // The number of SETs expected is part of the wait: a Write that sends fewer, or runs past that
    // number before the page is enabled again, gives false.
    bool writePage(EditorMeter& m, WidgetLimiters& page, int sets)
    {
        // Without this the SETs of an earlier Write would be counted too.
        m.server().clearLog();
        button(page, "pushButtonWrite")->click();
        return editorWait([&] { return m.server().count(SimDlmsServer::Service::Set) == sets && page.isEnabled(); });
    }

    // A Write that sends nothing: the status line says why.
    bool writeNothing(EditorMeter& m, WidgetLimiters& page, const QString& line)
    {
        // Set up before the click, so that a message sent at once is not missed.
        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        m.server().clearLog();
        button(page, "pushButtonWrite")->click();
        // The message marks the end of the attempt; with no SET to wait for, nothing else would.
        if (!editorWait([&] { return status.size() == 1; }))
            return false;
        if (status.first().first().toString() != line) {
            // The caller sees only false, so the line that came instead is put in the test's
            // output.
            qWarning().noquote() << status.first().first().toString();
            return false;
        }
        return m.server().count(SimDlmsServer::Service::Set) == 0;
    }

private slots:
    // Covers the whole round: read, a Write with nothing changed, a Write of one change, and a
    // second Write that finds nothing left to send.
    void readShowsScaledValuesAndWriteSendsOnlyChanges()
    {
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7, 2}));
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(!page.isTabHidden());
        // One header row, seven limiter rows and the seal row.
        auto* grid = page.findChild<QGroupBox*>(QStringLiteral("groupBox"))->findChild<QGridLayout*>();
        // 4 header cells, 28 cells for the limiters and 2 for the seal: 34 items.
        QCOMPARE(grid->count(), 4 + 7 * 4 + 2);

        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        QCOMPARE(threshold->value(), 123.45);
        QCOMPARE(threshold->decimals(), 2);
        // One step is one raw unit: 1 at scaler -2 is 0.01.
        QCOMPARE(threshold->singleStep(), 0.01);
        // The type's own range: double-long holds negatives.
        QCOMPARE(threshold->minimum(), -21474836.48);
        // Limiter 2 holds an unsigned 16-bit threshold: 65535 at scaler -2 is 655.35.
        QCOMPARE(field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 2)->maximum(), 655.35);
        auto* duration = field<WideSpinBox>(page, "spinBoxValueDuration", 1);
        // Compared as an unsigned 64-bit number, since 3000000000 does not fit a signed 32-bit
        // one.
        QCOMPARE(duration->unsignedValue(), quint64(3000000000u));

        // Nothing changed: nothing goes, and the status line says so.
        QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));

        // 200.5 divided by 0.01 is 20050, the raw number expected on the server below.
        threshold->setValue(200.5);
        QVERIFY(writePage(m, page, 1));
        QCOMPARE(m.log(limiterNumber(0)).size(), 1);
        QCOMPARE(m.server().value(limiterNumber(0), 3), DLMS::Variant(qint32(20050)));
        // An empty log for limiter 1 and for the state shows that neither was read or written
        // along with the change.
        QCOMPARE(m.log(limiterNumber(1)), QStringList());
        QCOMPARE(m.log(limitersStateObject), QStringList());
        // The confirmed write is the new baseline.
        QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));
    }

    // A threshold at the edges of the type the meter holds it in: shown
    // whole (a float never cut to the scaler's decimals), nothing sent
    // unedited, and an entry typed anywhere in the type's range (far above
    // the value read too) sent as typed, in that type.
    void thresholdKeepsItsType_data()
    {
        // The columns are the scaler, the raw value on the meter, the number the box must show,
        // the text typed, and the raw value expected after the Write.
        QTest::addColumn<int>("scaler");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<DLMS::Variant>("expected");
        const float top = std::numeric_limits<float>::max();
        // The entry is far above the value read, so a range derived from that value would refuse
        // it. Both 12.5 and 1000000.5 are exact in a float.
        QTest::newRow("float32 12.5, above it") << 0 << DLMS::Variant(12.5f) << 12.5 << "1000000.5"
                                                << DLMS::Variant(1000000.5f);
        // Scaler -1 alone would allow one decimal, but 2307.5 raw is 230.75 and needs two. Typing
        // 230.7 gives 2307.0.
        QTest::newRow("float32 230.75, scaler -1") << -1 << DLMS::Variant(2307.5f) << 230.75 << "230.7"
                                                   << DLMS::Variant(2307.0f);
        QTest::newRow("float32 negative") << 0 << DLMS::Variant(-0.5f) << -0.5 << "-1.75" << DLMS::Variant(-1.75f);
        QTest::newRow("float32 0, a fraction") << 0 << DLMS::Variant(0.0f) << 0.0 << "0.125" << DLMS::Variant(0.125f);
        // In its own shortest digits, which read back as the largest float.
        QTest::newRow("float32 maximum") << 0 << DLMS::Variant(top) << 3.4028235e38 << QString() << DLMS::Variant();
        // 99999.125 divided by 0.1 is 999991.25, so the fraction survives the scaling.
        QTest::newRow("float64, scaler -1") << -1 << DLMS::Variant(1234.5678) << 123.45678 << "99999.125"
                                            << DLMS::Variant(999991.25);
        // From one end of the signed 32-bit range to the other: the box must accept the minus sign
        // and all ten digits.
        QTest::newRow("double-long maximum to minimum")
            << -2 << DLMS::Variant(std::numeric_limits<qint32>::max()) << 21474836.47 << "-21474836.48"
            << DLMS::Variant(std::numeric_limits<qint32>::min());
        // Starts at 0, which says nothing of the size of the type, and goes to the largest raw
        // value, 65535.
        QTest::newRow("long-unsigned 0 to maximum") << -2 << DLMS::Variant(quint16(0)) << 0.0 << "655.35"
                                                    << DLMS::Variant(quint16(65535));
    }
    void thresholdKeepsItsType()
    {
        QFETCH(int, scaler);
        QFETCH(DLMS::Variant, stored);
        QFETCH(double, shown);
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        // Declared before the meter and the page, so it stays in force until both are gone. The
        // numbers shown and typed here use a decimal point.
        const TestSupport::CNotation notation;
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7}));
        // The type is set first and the value after it, so that the limiter ends up holding the
        // row's value.
        SimObjects::setLimiterThresholdType(m.server(), limiterNumber(0), stored.type());
        m.server().setValue(limiterNumber(0), 3, stored);
        m.server().setLenientType(limiterNumber(0), 3);
        QVERIFY(connectMeter(m, scaler));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        QVERIFY(!EditedFields::showsNotRead(threshold));
        // value() could be right while the text is cut, so the text is also read back through the
        // box and must give the same number.
        QVERIFY2(threshold->value() == shown && threshold->valueFromText(threshold->text()) == shown,
                 qPrintable(threshold->text()));
        QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));
        // A row without an entry checks only the display and the unedited Write.
        if (entered.isEmpty())
            return;

        // The first key then replaces the old number and is not added to it.
        threshold->selectAll();
        QTest::keyClicks(threshold, entered);
        // A key the box refused would be missing here, so a wrong range or too few decimals is
        // found before the Write.
        QCOMPARE(threshold->text(), entered);
        QVERIFY(writePage(m, page, 1));
        QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(0), 3)), EditorMeter::text(expected));
    }

    // A 64-bit threshold past 2^53, which a double cannot hold, shows every
    // digit at any scaler. Unedited nothing is sent; the number typed key by
    // key, with Write clicked as the engineer does (taking the focus), goes
    // as typed, and the number read typed again changes nothing.
    void wideThresholdShownAndSentExactly_data() { addWideNumberRows(); }
    // Each row gives the value read, the scaler, the text shown, the text typed and the value
    // sent. When the typed text equals the shown one, the Write must send nothing.
    void wideThresholdShownAndSentExactly()
    {
        QFETCH(DLMS::Variant, read);
        QFETCH(int, scaler);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, sent);
        const TestSupport::CNotation notation;
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7}));
        SimObjects::setLimiterThresholdType(m.server(), limiterNumber(0), read.type());
        m.server().setValue(limiterNumber(0), 3, read);
        QVERIFY(connectMeter(m, scaler));
        WidgetLimiters page(m.core());
        // The focus has to move for real when Write is clicked, and that needs a visible, active
        // window.
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        // Text is compared, not value(): a double has 53 bits of precision, so 9007199254740993
        // would already come back as 9007199254740992.
        QCOMPARE(threshold->text(), shown);
        QVERIFY(!EditedFields::showsNotRead(threshold));
        // A value the box cannot show whole is put in the tool tip, so an empty one means the
        // digits in the box are complete.
        QCOMPARE(threshold->toolTip(), QString());
        QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));

        QVERIFY2(TypedEntry::typeInto(threshold, typed) && threshold->text() == typed, qPrintable(threshold->text()));
        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        m.server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button(page, "pushButtonWrite")));
        // Losing the focus makes a spin box interpret its text again; the digits must come through
        // that unchanged.
        QCOMPARE(threshold->text(), typed);
        // Decides the rest of the test: the same number typed again is no change, so there is no
        // SET and the other status line.
        const bool same = typed == shown;
        QTRY_COMPARE(status.size(), 1);
        QVERIFY(editorWait([&] { return !page.isBusy() && page.isEnabled(); }));
        QCOMPARE(status.first().first().toString(), same ? QStringLiteral("Limiters: nothing to write: no value was changed.")
                                                         : QStringLiteral("Limiters: written to the meter."));
        QCOMPARE(m.server().count(SimDlmsServer::Service::Set), same ? 0 : 1);
        // The encoded bytes carry the type tag and every bit of the number, so neither a changed
        // type nor a last digit lost to rounding can pass.
        QCOMPARE(DLMS::AXDRConverter::encode(m.server().value(limiterNumber(0), 3))->toHex(),
                 DLMS::AXDRConverter::encode(sent)->toHex());
    }

    // A threshold between the meter's steps (a scaler of +1: tens) is held
    // back by name with the step, never rounded to one, while the duration
    // edited beside it goes; the entry stays an edit, not what the meter
    // holds. On a step it goes in the type read.
    void thresholdBetweenStepsIsHeldBack_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        // 70005 divided by 10 is 7000.5, which no integer type can hold; 70010 gives 7001.
        QTest::newRow("between steps of ten") << "70005" << DLMS::Variant();
        QTest::newRow("on a step of ten") << "70010" << DLMS::Variant(quint16(7001));
    }
    void thresholdBetweenStepsIsHeldBack()
    {
        QFETCH(QString, entered);
        QFETCH(DLMS::Variant, expected);
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7, 5}));
        // Kept from before the Write, as a held-back threshold must leave the server with just
        // this value.
        const DLMS::Variant read = m.server().value(limiterNumber(2), 3);
        QVERIFY(connectMeter(m, 1));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 2);
        auto* duration = field<WideSpinBox>(page, "spinBoxValueDuration", 2);
        // The raw value is 12000, shown times ten.
        QCOMPARE(threshold->value(), 120000.0);
        threshold->selectAll();
        QTest::keyClicks(threshold, entered);
        QCOMPARE(threshold->text(), entered);
        // A second edit on the same limiter, to show that holding back the threshold does not stop
        // the duration.
        duration->selectAll();
        QTest::keyClicks(duration, QStringLiteral("77"));

        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        m.server().clearLog();
        // Clicked here and not through writePage(), because the status line of this very Write is
        // checked as well.
        button(page, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        const QString heldBack = m.core()->dictionaryHelper()->objectName(limiterNumber(2))
                               + QStringLiteral(", threshold: not sent, as it must hold a multiple of 10.");
        QCOMPARE(status.first().first().toString(),
                 expected.isNull() ? QStringLiteral("Limiters: written to the meter, except: ") + heldBack
                                   : QStringLiteral("Limiters: written to the meter."));
        // The duration alone when the threshold is held back, otherwise both.
        QCOMPARE(m.server().count(SimDlmsServer::Service::Set), expected.isNull() ? 1 : 2);
        QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(2), 3)),
                 EditorMeter::text(expected.isNull() ? read : expected));
        QCOMPARE(m.server().value(limiterNumber(2), 6), DLMS::Variant(quint32(77)));

        // What the meter holds is the baseline: a held-back entry is still
        // one to write, and held back again.
        if (expected.isNull())
            QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing was written: ") + heldBack));
        else
            QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));
        // Two Writes later the box still shows what was typed; the entry is not put back to the
        // value read.
        QCOMPARE(threshold->text(), entered);
    }

    // A threshold the box cannot show whole shows not read, the value in
    // its tool tip; unedited it is not sent, and a number typed goes in the
    // type read.
    void thresholdTheBoxCannotShow_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("held");
        // A NaN has no place in the range of a box, and it is not equal even to itself.
        QTest::newRow("not a number") << DLMS::Variant(std::numeric_limits<float>::quiet_NaN()) << "nan";
        // 1e-20 would need twenty decimals; shown as 0 it would pass for a real value.
        QTest::newRow("more decimals than a box has") << DLMS::Variant(1e-20) << "1e-20";
    }
    void thresholdTheBoxCannotShow()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, held);
        const TestSupport::CNotation notation;
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7}));
        SimObjects::setLimiterThresholdType(m.server(), limiterNumber(0), stored.type());
        m.server().setValue(limiterNumber(0), 3, stored);
        m.server().setLenientType(limiterNumber(0), 3);
        // Scaler 0, so the raw value and the one shown are the same and only the value itself is
        // the obstacle.
        QVERIFY(connectMeter(m, 0));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        QVERIFY(EditedFields::showsNotRead(threshold));
        // The tool tip is the one place where the value read can still be seen.
        QVERIFY2(threshold->toolTip().contains(held), qPrintable(threshold->toolTip()));
        QVERIFY(writeNothing(m, page, QStringLiteral("Limiters: nothing to write: no value was changed.")));

        // Not read is no bar to an entry here: the meter did answer, so the type to send is known.
        threshold->selectAll();
        QTest::keyClicks(threshold, QStringLiteral("2.5"));
        QCOMPARE(threshold->text(), QStringLiteral("2.5"));
        QVERIFY(writePage(m, page, 1));
        // Float32 stays Float32; the other row is held as a double and is expected back as one.
        const DLMS::Variant expected = stored.type() == DLMS::Float32 ? DLMS::Variant(2.5f) : DLMS::Variant(2.5);
        QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(0), 3)), EditorMeter::text(expected));
    }

    void stateBitsFollowTheFirmware_data()
    {
        // bitOf4 and bitOf5 are the places of limiters 4 and 5 in the state. The two trade places
        // between bits 1 and 3, depending on maker and firmware together.
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("bitOf4");
        QTest::addColumn<int>("bitOf5");
        // The swapped places apply to this maker below 1.17.0. The next row is the first firmware
        // with the usual ones, and the last shows that an old firmware of another maker does not
        // swap them.
        QTest::newRow("maker below 1.17.0") << QString::fromLatin1(EditorMeter::maker) << "1.16.4" << 3 << 1;
        QTest::newRow("maker 1.17.0") << QString::fromLatin1(EditorMeter::maker) << "1.17.0" << 1 << 3;
        QTest::newRow("another maker, old firmware") << "Other Works" << "1.16.4" << 1 << 3;
    }
    void stateBitsFollowTheFirmware()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(int, bitOf4);
        QFETCH(int, bitOf5);
        EditorMeter m(maker, firmware);
        // Only the bit of limiter 4 is set, so a page using the wrong places would show 4 off and
        // 5 on.
        addLimiterObjects(m, limiterBits({bitOf4}));
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* switch4 = field<QCheckBox>(page, "switchLimiterState", 4);
        auto* switch5 = field<QCheckBox>(page, "switchLimiterState", 5);
        QVERIFY(switch4->isChecked());
        QVERIFY(!switch5->isChecked());
        // Outside the table: shown on and never switched.
        auto* switch6 = field<QCheckBox>(page, "switchLimiterState", 6);
        QVERIFY(switch6->isChecked());
        QVERIFY(!switch6->isEnabled());

        // Three switches change but one SET is expected, as they share one value. In the first row
        // the state goes from bit 3 alone to bits 1 and 2.
        switch4->setChecked(false);
        switch5->setChecked(true);
        page.findChild<QCheckBox*>(QStringLiteral("nameSwitchLimitersElectricSeal"))->setChecked(true);
        QVERIFY(writePage(m, page, 1));
        QCOMPARE(m.server().value(limitersStateObject, 2), DLMS::Variant(limiterBits({bitOf5, 2})));
    }

    // The state in any form the meter holds it: shown, and written back in
    // its type, size and byte order, with limiter 0 (the last bit of the
    // first byte) switched off, or switched off and on again.
    void stateKeepsForm_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<DLMS::Variant>("expected");
        // Bit 2 is the seal and bit 7 limiter 0. Bit 12 lies in the second byte and belongs to
        // nothing switched here, so it must come back as it was.
        QBitArray sixteen(16);
        sixteen.setBit(2);
        sixteen.setBit(7);
        sixteen.setBit(12);
        QBitArray sixteenOff = sixteen;
        sixteenOff.clearBit(7);
        // 0x21 is 00100001: 0x20 is the seal, 0x01 is limiter 0. Switching limiter 0 off leaves
        // 0x20.
        QTest::newRow("unsigned, switched back") << DLMS::Variant(quint8(0x21)) << false << DLMS::Variant(quint8(0x21));
        QTest::newRow("unsigned, switched") << DLMS::Variant(quint8(0x21)) << true << DLMS::Variant(quint8(0x20));
        QTest::newRow("octet-string, switched")
            << DLMS::Variant(QByteArray::fromHex("21")) << true << DLMS::Variant(QByteArray::fromHex("20"));
        QTest::newRow("bit-string of 16, switched") << DLMS::Variant(sixteen) << true << DLMS::Variant(sixteenOff);
    }
    void stateKeepsForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(bool, switched);
        QFETCH(DLMS::Variant, expected);
        EditorMeter m;
        addLimiterObjects(m, limiterBits({}));
        // Replaces the empty 8-bit state, which served only to create the object.
        m.server().setValue(limitersStateObject, 2, stored);
        m.server().setLenientType(limitersStateObject, 2);
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* switch0 = field<QCheckBox>(page, "switchLimiterState", 0);
        QVERIFY(switch0->isChecked());
        QVERIFY(page.findChild<QCheckBox*>(QStringLiteral("nameSwitchLimitersElectricSeal"))->isChecked());
        switch0->setChecked(false);
        // When the row says not switched, the box goes off and on again and ends where it began.
        if (!switched)
            switch0->setChecked(true);
        // One SET even when the switch is back where it was: a switch touched counts as edited. A
        // number typed again unchanged, by contrast, sends nothing.
        QVERIFY(writePage(m, page, 1));
        QCOMPARE(EditorMeter::text(m.server().value(limitersStateObject, 2)), EditorMeter::text(expected));
    }

    // An edited duration goes in the type the meter sent it in.
    void durationKeepsType_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<DLMS::Variant>("expected");
        // 100 and 200 fit both types, so only the type read can decide which of them is sent.
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(100)) << DLMS::Variant(quint16(200));
        QTest::newRow("double-long-unsigned") << DLMS::Variant(quint32(100)) << DLMS::Variant(quint32(200));
    }
    void durationKeepsType()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(DLMS::Variant, expected);
        EditorMeter m;
        QVERIFY(connectWithDuration(m, stored));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* duration = field<WideSpinBox>(page, "spinBoxValueDuration", 0);
        QCOMPARE(duration->unsignedValue(), quint64(100));
        // Typed, as the engineer does.
        duration->selectAll();
        QTest::keyClicks(duration, QStringLiteral("200"));
        QVERIFY(writePage(m, page, 1));
        QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(0), 6)), EditorMeter::text(expected));
    }

    // A duration typed key by key and Write pressed with the mouse, which
    // takes the focus from the box: what the box shows goes in the type
    // read, or is held back by name; never the number the box held before.
    void durationGoesAsShown_data()
    {
        // The reason is the end of the status line for a held-back entry; it stays empty where the
        // entry goes.
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DLMS::Variant>("expected"); // null: held back
        QTest::addColumn<QString>("reason");
        const DLMS::Variant dlu(quint32(100));
        const DLMS::Variant none;
        // One digit too many for 32 bits: the limit is 4294967295. The box must keep the text as
        // typed and not cut it to fit.
        QTest::newRow("5000000000 into double-long-unsigned")
            << dlu << "5000000000" << none << "a number from 0 to 4294967295";
        QTest::newRow("double-long-unsigned top") << dlu << "4294967295" << DLMS::Variant(quint32(4294967295u))
                                                  << QString();
        QTest::newRow("0") << dlu << "0" << DLMS::Variant(quint32(0)) << QString();
        // The sign is accepted but not kept: after the Write the box shows 5.
        QTest::newRow("a sign") << dlu << "+5" << DLMS::Variant(quint32(5)) << QString();
        // A sign without digits and an empty box are no number at all, so the reason names no
        // range.
        QTest::newRow("a lone sign") << dlu << "+" << none << "a number";
        QTest::newRow("empty") << dlu << "" << none << "a number";
        // The range in the message follows the type read: 65535 here, although 70000 would fit a
        // double-long-unsigned.
        QTest::newRow("70000 into long-unsigned") << DLMS::Variant(quint16(100)) << "70000" << none
                                                  << "a number from 0 to 65535";
        // A signed type on the meter allows negative durations; the second row goes one below its
        // lowest value, -2147483648.
        const DLMS::Variant negative(qint32(-5));
        QTest::newRow("double-long read negative") << negative << "-6" << DLMS::Variant(qint32(-6)) << QString();
        QTest::newRow("below double-long") << negative << "-2147483649" << none
                                           << "a number from -2147483648 to 2147483647";
    }
    void durationGoesAsShown()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, expected);
        QFETCH(QString, reason);
        EditorMeter m;
        QVERIFY(connectWithDuration(m, stored));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* duration = field<WideSpinBox>(page, "spinBoxValueDuration", 0);
        QCOMPARE(duration->text(), DlmsNumbers::shownText(stored, 0));

        QVERIFY(TypedEntry::typeInto(duration, typed));
        // Taken before the click, so that the text can be compared on both sides of the loss of
        // focus.
        const QString shown = duration->text();
        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        m.server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button(page, "pushButtonWrite"), duration));
        QVERIFY(editorWait([&] { return status.size() == 1; }));
        const QString line = status.first().first().toString();
        if (expected.isNull()) {
            // The entry stands both before and after the click, so the message speaks of what the
            // box still shows.
            QCOMPARE(shown, typed);
            QCOMPARE(duration->text(), typed);
            QCOMPARE(line, QStringLiteral("Limiters: nothing was written: %1, duration: not sent, as it must hold %2.")
                               .arg(m.core()->dictionaryHelper()->objectName(limiterNumber(0)), reason));
            QCOMPARE(m.server().count(SimDlmsServer::Service::Set), 0);
            // The meter keeps its old value: the number held before is not sent in place of the
            // refused one.
            QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(0), 6)), EditorMeter::text(stored));
            return;
        }
        QCOMPARE(line, QStringLiteral("Limiters: written to the meter."));
        // The status line is checked first; this wait makes sure that the SET is counted and the
        // page is usable again.
        QVERIFY(editorWait([&] { return m.server().count(SimDlmsServer::Service::Set) == 1 && page.isEnabled(); }));
        QCOMPARE(EditorMeter::text(m.server().value(limiterNumber(0), 6)), EditorMeter::text(expected));
        // Without the sign typed in the "+5" row: the box now shows the number as it would after a
        // read.
        QCOMPARE(duration->text(), DlmsNumbers::shownText(expected, 0));
    }

    // A bit the engineer never saw is never written.
    void noStateWriteBeforeARead()
    {
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7, 6, 5}));
        QVERIFY(connectMeter(m));
        // A state too short to hold the bits is not taken.
        m.server().setValue(limitersStateObject, 2, DLMS::Variant(QBitArray(4)));
        // The limiter 0 switch needs bit 7, and the four bits the meter now returns end at bit 3.
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        m.server().clearLog();
        button(page, "pushButtonWrite")->click();
        // Nothing announces a SET that does not come, so the test gives one a fixed time to
        // appear.
        QTest::qWait(300);
        // The log was cleared after the read, so an empty one means the state was not touched at
        // all.
        QCOMPARE(m.log(limitersStateObject), QStringList());
    }

    // A re-read the meter refuses shows the field blank (the state as not
    // known), and the Write sends none of the values shown before.
    void refusedReReadShowsNotRead()
    {
        const TestSupport::CNotation notation;
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7, 2}));
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        auto* threshold = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        auto* duration = field<WideSpinBox>(page, "spinBoxValueDuration", 1);
        auto* seal = page.findChild<QCheckBox*>(QStringLiteral("nameSwitchLimitersElectricSeal"));
        QCOMPARE(threshold->text(), QStringLiteral("123.45"));
        // One value of each kind is refused: a threshold, a duration and the state.
        m.server().refuseRead(limiterNumber(0), 3, 3);
        m.server().refuseRead(limiterNumber(1), 6, 3);
        m.server().refuseRead(limitersStateObject, 2, 3);
        m.server().clearLog();
        // Arranged before the click, because the message box is modal and has to be answered for
        // the read to finish.
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(page, "pushButtonRead")->click();
        // One message box for the whole read, though three values were refused.
        QTRY_COMPARE(m.boxes.seen().size(), 1);
        QTRY_VERIFY(!page.isBusy() && page.isEnabled());
        // Trimmed, so a blank made of spaces counts as empty too.
        QCOMPARE(threshold->text().trimmed(), QString());
        QCOMPARE(duration->text().trimmed(), QString());
        // Both were on after the first read. The third state sets not known apart from off, which
        // would be a claim about the meter.
        for (QCheckBox* flag : {field<QCheckBox>(page, "switchLimiterState", 0), seal}) {
            QCOMPARE(flag->checkState(), Qt::PartiallyChecked);
            QCOMPARE(flag->toolTip(), QStringLiteral("Not read"));
        }

        // The old values were 123.45, 3000000000 and two switches that were on; none of them may
        // be sent now that the page no longer shows them.
        m.server().clearLog();
        button(page, "pushButtonWrite")->click();
        QTest::qWait(300);
        QCOMPARE(m.server().count(SimDlmsServer::Service::Set), 0);
    }

    // Nothing of a meter is shown before it is read: not on a new page, and
    // not after a new connection of a page that showed the last meter's.
    void notReadUntilRead()
    {
        EditorMeter m;
        addLimiterObjects(m, limiterBits({7, 2}));
        // 0 is a value: shown once read, not taken for one not read.
        m.server().setValue(limiterNumber(0), 6, DLMS::Variant(quint32(0)));
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        // A failed check in here returns from the lambda only, which is why it returns nothing;
        // the failure is still recorded for the test.
        const auto showsNothing = [&] {
            for (int n : {0, 1}) {
                QVERIFY(EditedFields::showsNotRead(field<QDoubleSpinBox>(page, "spinBoxValueThreshold", n)));
                QCOMPARE(field<WideSpinBox>(page, "spinBoxValueDuration", n)->text().trimmed(), QString());
                QCOMPARE(field<QCheckBox>(page, "switchLimiterState", n)->checkState(), Qt::PartiallyChecked);
            }
            QCOMPARE(page.findChild<QCheckBox*>(QStringLiteral("nameSwitchLimitersElectricSeal"))->checkState(),
                     Qt::PartiallyChecked);
        };
        showsNothing();
        QVERIFY(readPage(m, page));
        // Zero must read as "0" and not as blank, or a real duration of 0 would look like one not
        // read.
        QCOMPARE(field<WideSpinBox>(page, "spinBoxValueDuration", 0)->text(), QStringLiteral("0"));
        // Off is now known, and no longer the third state that showsNothing() looks for.
        QCOMPARE(field<QCheckBox>(page, "switchLimiterState", 1)->checkState(), Qt::Unchecked);
        QVERIFY(m.reconnect());
        // The page was showing values of the last connection, so wait until it is active on the
        // new one before checking that they are gone.
        QTRY_VERIFY(page.isActive());
        showsNothing();
    }

    // What the engineer enters after a re-read the meter refused goes in the
    // class's type; a threshold has none but the meter's, which is no longer
    // known: held back and named, as the switches are, never "written".
    void entryAfterRefusedReRead_data()
    {
        // It picks which read is refused, which widget gets the entry and which value is checked
        // at the end.
        QTest::addColumn<int>("refused"); // limiter, or -1 for the state
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("line");
        QTest::newRow("threshold") << 0 << 0
                                   << "Limiters: nothing was written: %1, threshold: not read; read it from the "
                                      "meter first.";
        // The class fixes a duration as double-long-unsigned, so 150 can be sent without knowing
        // what the meter holds.
        QTest::newRow("duration") << 1 << 1 << "Limiters: written to the meter.";
        QTest::newRow("switch") << -1 << 0
                                << "Limiters: nothing was written: Switches: not read; read it from the meter first.";
    }
    void entryAfterRefusedReRead()
    {
        QFETCH(int, refused);
        QFETCH(int, sets);
        QFETCH(QString, line);
        EditorMeter m;
        // Every row begins with a full read, so each widget has held a real value before the
        // refusal.
        addLimiterObjects(m, limiterBits({7, 6, 2}));
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(readPage(m, page));
        if (refused == 0)
            m.server().refuseRead(limiterNumber(0), 3, 3);
        else if (refused == 1)
            m.server().refuseRead(limiterNumber(1), 6, 3);
        else
            m.server().refuseRead(limitersStateObject, 2, 3);
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(page, "pushButtonRead")->click();
        QTRY_COMPARE(m.boxes.seen().size(), 1);
        QTRY_VERIFY(!page.isBusy() && page.isEnabled());

        // The two boxes differ in type, and selecting and typing need only their common base. It
        // stays null for the switch row.
        QAbstractSpinBox* box = nullptr;
        if (refused == 0)
            box = field<QDoubleSpinBox>(page, "spinBoxValueThreshold", 0);
        else if (refused == 1)
            box = field<WideSpinBox>(page, "spinBoxValueDuration", 1);
        if (box) {
            // A refused value must not lock its box, or the engineer could not enter a new one.
            QVERIFY(box->isEnabled());
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("150"));
        } else {
            QTest::mouseClick(field<QCheckBox>(page, "switchLimiterState", 0), Qt::LeftButton);
        }
        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        m.server().clearLog();
        button(page, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        // Only the threshold's line has a place for the limiter's name, which comes from the
        // dictionary and is known once the meter is connected.
        if (refused == 0)
            line = line.arg(m.core()->dictionaryHelper()->objectName(limiterNumber(0)));
        QCOMPARE(status.first().first().toString(), line);
        QCOMPARE(m.server().count(SimDlmsServer::Service::Set), sets);
        // Where nothing was sent, the server must hold what it began with; the duration must have
        // become 150 in the class's type.
        if (refused == 0)
            QCOMPARE(m.server().value(limiterNumber(0), 3), DLMS::Variant(qint32(12345)));
        else if (refused == 1)
            QCOMPARE(m.server().value(limiterNumber(1), 6), DLMS::Variant(quint32(150)));
        else
            QCOMPARE(m.server().value(limitersStateObject, 2), DLMS::Variant(limiterBits({7, 6, 2})));
    }

    // Two separate reasons to hide the page: the model of the meter, and a meter without limiter
    // objects.
    void hiddenForExcludedModelsAndWithoutLimiters()
    {
        {
            // In its own block, so that this page and meter are gone before the second pair is
            // built.
            EditorMeter m;
            addLimiterObjects(m, limiterBits({}));
            // Set before connecting. The limiters are all present, so only the model can be what
            // hides the page.
            SimObjects::setModel(m.server(), QStringLiteral("Z41M.11A"));
            QVERIFY(connectMeter(m));
            WidgetLimiters page(m.core());
            QVERIFY(page.isTabHidden());
        }
        EditorMeter m;
        // The state object alone, with no limiter: it is not enough for the page to show.
        m.server().addObject(1, limitersStateObject);
        m.server().setAttribute(limitersStateObject, 2, DLMS::Variant(limiterBits({})), SimDlmsServer::ReadWrite);
        QVERIFY(connectMeter(m));
        WidgetLimiters page(m.core());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class, for the test to link.
KALVIO_TEST(WidgetLimitersTest)
#include "tst_WidgetLimitersTest.moc"
