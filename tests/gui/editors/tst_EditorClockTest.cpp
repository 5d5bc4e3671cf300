#include "AppSettings.h"
#include "CosemDateTime.h"
#include "DefaultLocale.h"
#include "DesktopTimes.h"
#include "DesktopZone.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorClock.h"
#include "EditorMeter.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <limits>

#include <memory>
#include <optional>
#include <utility>

namespace {

const DLMS::Obis clockUnderTest(QStringLiteral("0.0.1.0.0.255"));
const DLMS::Obis secondClock(QStringLiteral("0.0.1.0.1.255"));

template <class T>
T* clockWidget(QWidget* editor, const char* name)
{
    return editor->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class EditorClockTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::optional<TestSupport::DesktopZone> m_utc;

    // The clock of the meter runs aheadMs in front of the computer.
    bool start(qint64 aheadMs = 90500, const std::function<void(SimDlmsServer&)>& setUp = {})
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m_meter->isValid())
            return false;
        SimDlmsServer& server = m_meter->server();
        SimObjects::addClock(server, clockUnderTest);
        server.setReader(clockUnderTest, 2, [aheadMs] {
            return DLMS::Variant(QDateTime::currentDateTime().addMSecs(aheadMs), qint16(-180), 0x81);
        });
        server.setValue(clockUnderTest, 4, DLMS::Variant(quint8(0x81)));
        server.setValue(clockUnderTest, 9, DLMS::Variant(quint8(6), true));
        SimObjects::addClock(server, secondClock);
        if (setUp)
            setUp(server);
        return m_meter->connect();
    }
    QPushButton* button(QWidget* editor, const char* name) { return clockWidget<QPushButton>(editor, name); }
    // The box is wider than its text: the click goes on its indicator.
    static void clickIndicator(QCheckBox* check)
    {
        QStyleOptionButton box;
        box.initFrom(check);
        QTest::mouseClick(check, Qt::LeftButton, {},
                          check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, check).center());
    }
    bool readAll(EditorClock& editor)
    {
        button(&editor, "pushButtonRead")->click();
        return editorWait([&] { return editor.isEnabled() && m_meter->log(clockUnderTest, true).size() >= 8; })
            && editorWait([&] { return clockWidget<QLineEdit>(&editor, "lineEditClockBase")->text() != ""; });
    }
    // Waits until the page's last request has ended.
    bool settle(EditorClock& editor, int requests)
    {
        return editorWait([&] { return m_meter->server().requests().size() >= requests; })
            && editorWait([&] { return editor.isEnabled(); });
    }

private slots:
    void initTestCase()
    {
        // Local time is UTC here: the zone list and the shown times are fixed.
        m_utc.emplace("UTC");
    }
    void cleanupTestCase() { m_utc.reset(); }
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
        AppSettings::instance()->setStartModeForTests(0);
    }

    // The page serves the first clock; an editor for a name the collection
    // lacks stays disabled; readiness switches the page on and off; a lost
    // link keeps the values shown and the next activation forgets them.
    void activationFollowsReadinessAndCollection()
    {
        QVERIFY(start());
        EditorClock page(m_meter->core(), DLMS::Obis());
        EditorClock missing(m_meter->core(), DLMS::Obis(QStringLiteral("0.0.1.0.9.255")));
        QVERIFY(page.isEnabled());
        QVERIFY(!missing.isEnabled());
        QCOMPARE(page.windowTitle(), QStringLiteral("Clock - 0.0.0.0.0.0"));
        QVERIFY(button(&page, "pushButtonRead")->isEnabled());
        for (const char* name : {"pushButtonAdjustToQuarter", "pushButtonAdjustToMeasuringPeriod",
                                 "pushButtonAdjusMinute", "pushButtonAdjustToPresetTime"})
            QVERIFY2(!button(&page, name)->isHidden(), name);
        QVERIFY(!button(&page, "pushButtonUpdateTime")->isEnabled());
        QVERIFY(m_meter->log(clockUnderTest, true).isEmpty());

        QVERIFY(readAll(page));
        QVERIFY(clockWidget<QDateTimeEdit>(&page, "dateDeviceTime")->dateTime().toSecsSinceEpoch() != 0);
        const QString base = clockWidget<QLineEdit>(&page, "lineEditClockBase")->text();
        QVERIFY(!base.isEmpty());
        m_meter->setReady(false);
        QTRY_VERIFY(!page.isEnabled());
        QCOMPARE(clockWidget<QLineEdit>(&page, "lineEditClockBase")->text(), base);
        m_meter->setReady(true);
        QTRY_VERIFY(page.isEnabled());
        QVERIFY(EditedFields::showsNotRead(clockWidget<QDateTimeEdit>(&page, "dateDeviceTime")));
        QCOMPARE(clockWidget<QDateTimeEdit>(&page, "dateDeviceTime")->text(), QString());
        QCOMPARE(clockWidget<QLineEdit>(&page, "lineEditClockBase")->text(), QString());
        QCOMPARE(clockWidget<QSpinBox>(&page, "spinBoxStatus")->toolTip(), QString());
        QCOMPARE(clockWidget<QLineEdit>(&page, "lineEditTimeDeviation")->text(), QString());
        QVERIFY(!missing.isEnabled());

        // Answers that arrive after the page went inactive show nothing and
        // leave it disabled.
        m_meter->server().clearLog();
        button(&page, "pushButtonRead")->click();
        m_meter->setReady(false);
        QVERIFY(editorWait([&] { return m_meter->log(clockUnderTest, true).size() >= 8; }));
        QTest::qWait(200);
        QVERIFY(!page.isEnabled());
        QCOMPARE(clockWidget<QDateTimeEdit>(&page, "dateDeviceTime")->text(), QString());
        QCOMPARE(clockWidget<QLineEdit>(&page, "lineEditClockBase")->text(), QString());
    }

    void discrepancy_data()
    {
        QTest::addColumn<qint64>("aheadMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("90 s ahead") << qint64(90500) << "0 days 0 hours 1 minutes 30 seconds";
        QTest::newRow("90 s behind") << qint64(-90200) << "-0 days 0 hours 1 minutes 30 seconds";
        QTest::newRow("26 h behind") << qint64(-93600200) << "-1 days 2 hours 0 minutes 0 seconds";
        QTest::newRow("in step") << qint64(300) << "0 days 0 hours 0 minutes 0 seconds";
    }
    void discrepancy()
    {
        QFETCH(qint64, aheadMs);
        QFETCH(QString, text);
        QVERIFY(start(aheadMs));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        QCOMPARE(clockWidget<QLineEdit>(&editor, "lineEditTimeDeviation")->text(), text);
    }

    // "Read" asks for attributes 2 to 9 and shows what the meter gave.
    void readShowsTheClock()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(readAll(editor));
        QCOMPARE(m_meter->log(clockUnderTest, true),
                 QStringList({"GET 2", "GET 3", "GET 4", "GET 5", "GET 6", "GET 7", "GET 8", "GET 9"}));
        const QDateTime shown = clockWidget<QDateTimeEdit>(&editor, "dateDeviceTime")->dateTime();
        QVERIFY2(qAbs(before.secsTo(shown) - 90) <= 2, qPrintable(shown.toString()));
        QCOMPARE(clockWidget<QComboBox>(&editor, "comboBoxTimeZone")->currentData().toInt(), 180);
        QCOMPARE(clockWidget<QSpinBox>(&editor, "spinBoxStatus")->value(), 0x81);
        QCOMPARE(clockWidget<QSpinBox>(&editor, "spinBoxStatus")->toolTip(),
                 QStringLiteral("Invalid value\nDaylight saving activate"));
        QCOMPARE(clockWidget<QLineEdit>(&editor, "lineEditClockBase")->text(), QStringLiteral("6"));
        // The begin and end with wildcards show the placeholder, the value
        // held named in the tool tip.
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        QVERIFY(!EditedFields::showsNotRead(begin));
        QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
        QVERIFY2(begin->toolTip().startsWith(QStringLiteral("The meter holds")), qPrintable(begin->toolTip()));
        QVERIFY(clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled")->isChecked());
        QCOMPARE(clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->value(), 60);
        QVERIFY(button(&editor, "pushButtonUpdateTime")->isEnabled());
        QVERIFY(clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->isEnabled());

        // The shown time runs on between reads: two ticks of its second,
        // however late a busy machine delivers them.
        QTRY_VERIFY_WITH_TIMEOUT(clockWidget<QDateTimeEdit>(&editor, "dateDeviceTime")->dateTime().toSecsSinceEpoch()
                                     >= shown.toSecsSinceEpoch() + 2,
                                 20000);

        // A zone no item has selects "Undefined".
        m_meter->server().setValue(clockUnderTest, 3, DLMS::Variant(qint16(-32768)));
        QVERIFY(readAll(editor));
        QCOMPARE(clockWidget<QComboBox>(&editor, "comboBoxTimeZone")->currentIndex(), 0);
    }

    // The zone box is filled when first shown or on activation, whichever
    // comes first: "Undefined", then every zone's offset name by text with
    // its minutes east of UTC; none selected until the meter's zone is read.
    void timeZoneItems()
    {
        const QMap<QString, int> zones = EditorClock::timeZoneItems(QDateTime::currentDateTime());
        QStringList expected{QStringLiteral("Undefined|")};
        for (auto it = zones.cbegin(); it != zones.cend(); ++it)
            expected << it.key() + QLatin1Char('|') + QString::number(it.value());
        QVERIFY(expected.size() > 10);
        const auto items = [](EditorClock& editor) {
            auto* box = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
            QStringList list;
            for (int i = 0; i < box->count(); ++i)
                list << box->itemText(i) + QLatin1Char('|') + box->itemData(i).toString();
            return list;
        };

        EditorClock shown(nullptr, DLMS::Obis());
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QCOMPARE(items(shown), expected);
        QCOMPARE(clockWidget<QComboBox>(&shown, "comboBoxTimeZone")->currentIndex(), -1);

        QVERIFY(start());
        EditorClock activated(m_meter->core(), clockUnderTest);
        QVERIFY(editorWait([&] { return activated.isEnabled(); }));
        QCOMPARE(items(activated), expected);
        QCOMPARE(clockWidget<QComboBox>(&activated, "comboBoxTimeZone")->currentIndex(), -1);
    }

    // An item carries the offset its name gives, the zone's standard one,
    // also while zones of that name keep daylight saving time (Lord Howe and
    // Chatham in the southern summer, Europe in the northern one).
    void timeZoneItemsCarryTheOffsetNamed_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("southern summer") << QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        QTest::newRow("northern summer") << QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    }
    void timeZoneItemsCarryTheOffsetNamed()
    {
        QFETCH(QDateTime, moment);
        const QMap<QString, int> items = EditorClock::timeZoneItems(moment);
        QVERIFY(items.size() > 10);
        static const QRegularExpression named(QStringLiteral("^UTC([+-])(\\d\\d):(\\d\\d)$"));
        QStringList noOffset;
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            const QRegularExpressionMatch match = named.match(it.key());
            if (!match.hasMatch()) {
                noOffset << it.key();
                continue;
            }
            const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
            QVERIFY2(it.value() == (match.captured(1) == QLatin1String("-") ? -minutes : minutes),
                     qPrintable(QStringLiteral("%1 carries %2").arg(it.key()).arg(it.value())));
        }
        QVERIFY2(noOffset.isEmpty(), qPrintable(noOffset.join(QLatin1Char(' '))));
        for (const auto& zone : {std::make_pair("Australia/Lord_Howe", "UTC+10:30"),
                                 std::make_pair("Pacific/Chatham", "UTC+12:45"),
                                 std::make_pair("Europe/Berlin", "UTC+01:00")}) {
            if (QTimeZone(zone.first).isValid())
                QVERIFY2(items.contains(QString::fromLatin1(zone.second)), zone.second);
        }
    }

    // A meter at UTC+11:00 shows that zone, not one whose daylight saving
    // time it is; "UTC+10:30" chosen sends the deviation of +10:30.
    void zoneShownAndSentByTheOffsetNamed()
    {
        QVERIFY(start(90500, [](SimDlmsServer& s) { s.setValue(clockUnderTest, 3, DLMS::Variant(qint16(-660))); }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        auto* box = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
        QCOMPARE(box->currentText(), QStringLiteral("UTC+11:00"));
        QVERIFY(!EditedFields::showsNotRead(box));

        box->setCurrentIndex(box->findText(QStringLiteral("UTC+10:30")));
        QVERIFY(box->currentIndex() > 0);
        clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->setChecked(false);
        m_meter->server().clearLog();
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->server().value(clockUnderTest, 3), DLMS::Variant(qint16(-630)));
        QCOMPARE(box->currentText(), QStringLiteral("UTC+10:30"));
    }

    // "Set" writes the time the field holds and the zone, then reads both
    // back; with "Undefined" the meter's zone is left alone.
    void setWritesTimeAndZone()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        m_meter->server().clearLog();
        auto* field = clockWidget<QDateTimeEdit>(&editor, "dateTimeEdit");
        clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->setChecked(false);
        const QDateTime typed(QDate(2027, 3, 1), QTime(8, 15, 30));
        field->setDateTime(typed);
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest, true),
                 QStringList({"SET 2 09 0C 07 EB 03 01 01 08 0F 1E 00 80 00 FF", "SET 3 10 FF 4C", "GET 2",
                              "GET 3"}));

        m_meter->server().setValue(clockUnderTest, 3, DLMS::Variant(qint16(-32768)));
        QVERIFY(readAll(editor));
        QCOMPARE(clockWidget<QComboBox>(&editor, "comboBoxTimeZone")->currentIndex(), 0);
        m_meter->server().clearLog();
        field->setDateTime(typed);
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, 3));
        QCOMPARE(m_meter->log(clockUnderTest, true),
                 QStringList({"SET 2 09 0C 07 EB 03 01 01 08 0F 1E 00 80 00 FF", "GET 2", "GET 3"}));
    }

    // Set writes the time with the zone, and its status line names a zone
    // it did not send: one not read, or "Undefined" chosen.
    void setNamesTheZoneNotSent_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("zoneSent");
        QTest::addColumn<QString>("line");
        const QString written = QStringLiteral("Clock: written to the meter.");
        QTest::newRow("as read") << "as read" << true << written;
        QTest::newRow("chosen") << "chosen" << true << written;
        QTest::newRow("Undefined chosen")
            << "Undefined" << false
            << "Clock: written to the meter, except: Time zone: not sent, as it must hold a zone other than "
               "\"Undefined\".";
        QTest::newRow("re-read refused")
            << "refused" << false
            << "Clock: written to the meter, except: Time zone: not read; read it from the meter first.";
        // The time the meter took before it refused the zone is named.
        QTest::newRow("zone refused")
            << "refused when written" << true
            << "Clock: the meter did not take the write: read/write denied Written: 2 (0.0.1.0.0.255).";
    }
    void setNamesTheZoneNotSent()
    {
        QFETCH(QString, zone);
        QFETCH(bool, zoneSent);
        QFETCH(QString, line);
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        auto* box = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
        qint16 sentZone = -180;
        if (zone == QLatin1String("chosen")) {
            box->setCurrentIndex(box->currentIndex() == 1 ? 2 : 1);
            sentZone = qint16(-box->currentData().toInt());
        } else if (zone == QLatin1String("Undefined")) {
            box->setCurrentIndex(0);
        } else if (zone == QLatin1String("refused")) {
            m_meter->server().refuseRead(clockUnderTest, 3, 3, 1);
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            m_meter->server().clearLog();
            QVERIFY(readAll(editor));
            QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
            QTRY_VERIFY(editor.isEnabled());
            QVERIFY(EditedFields::showsNotRead(box));
        } else if (zone == QLatin1String("refused when written")) {
            m_meter->server().refuseWrite(clockUnderTest, 3, 3, 1);
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        m_meter->server().clearLog();
        clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->setChecked(false);
        clockWidget<QDateTimeEdit>(&editor, "dateTimeEdit")->setDateTime(QDateTime(QDate(2027, 3, 1), QTime(8, 15, 30)));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, zoneSent ? 4 : 3));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().at(0).toString(), line);
        QStringList expected{QStringLiteral("SET 2 09 0C 07 EB 03 01 01 08 0F 1E 00 80 00 FF")};
        if (zoneSent) {
            QByteArray bytes(2, '\0');
            bytes[0] = char(quint16(sentZone) >> 8);
            bytes[1] = char(quint16(sentZone) & 0xFF);
            expected << QStringLiteral("SET 3 10 ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
        }
        QCOMPARE(m_meter->log(clockUnderTest, true).filter(QStringLiteral("SET")), expected);
    }

    // A zone no item has shows not read, never as "Undefined", the item of
    // the meter's zone not specified: Set sends the time and leaves the
    // meter's zone alone; a zone the engineer then chooses goes with it.
    void zoneNoItemHasShowsNotRead_data()
    {
        QTest::addColumn<int>("zone");
        QTest::newRow("7") << 7;
        QTest::newRow("-1000") << -1000;
    }
    void zoneNoItemHasShowsNotRead()
    {
        QFETCH(int, zone);
        QVERIFY(start(90500, [zone](SimDlmsServer& s) { s.setValue(clockUnderTest, 3, DLMS::Variant(qint16(zone))); }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        auto* box = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(EditedFields::showsNotRead(box));
        QVERIFY2(box->toolTip().contains(QString::number(zone)), qPrintable(box->toolTip()));

        m_meter->server().clearLog();
        clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->setChecked(false);
        clockWidget<QDateTimeEdit>(&editor, "dateTimeEdit")->setDateTime(QDateTime(QDate(2027, 3, 1), QTime(8, 15, 30)));
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, 3));
        QCOMPARE(m_meter->log(clockUnderTest, true),
                 QStringList({"SET 2 09 0C 07 EB 03 01 01 08 0F 1E 00 80 00 FF", "GET 2", "GET 3"}));
        QCOMPARE(m_meter->server().value(clockUnderTest, 3), DLMS::Variant(qint16(zone)));
        QVERIFY(EditedFields::showsNotRead(box));

        box->setCurrentIndex(box->findData(180));
        QVERIFY(box->toolTip().isEmpty());
        m_meter->server().clearLog();
        button(&editor, "pushButtonSaveDateTime")->click();
        QVERIFY(settle(editor, 4));
        QVERIFY(m_meter->log(clockUnderTest, true).contains(QStringLiteral("SET 3 10 FF 4C")));
    }

    // Methods: the four adjusts with null-data, the shift with its seconds
    // (also 0), and the spin box back at 0; each followed by a read of the time.
    void methodsAndShift()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        int sent = 0;
        for (const char* name : {"pushButtonAdjustToQuarter", "pushButtonAdjustToMeasuringPeriod",
                                 "pushButtonAdjusMinute", "pushButtonAdjustToPresetTime"}) {
            button(&editor, name)->click();
            QVERIFY(settle(editor, sent += 2));
        }
        auto* correction = clockWidget<QSpinBox>(&editor, "spinBoxSoftCorrection");
        button(&editor, "pushButtonShiftTime")->click();
        QVERIFY(settle(editor, sent += 2));
        correction->setValue(-900);
        button(&editor, "pushButtonShiftTime")->click();
        QCOMPARE(correction->value(), 0);
        QVERIFY(settle(editor, sent += 2));
        QCOMPARE(m_meter->log(clockUnderTest),
                 QStringList({"ACTION 1 00", "ACTION 2 00", "ACTION 3 00", "ACTION 4 00", "ACTION 6 10 00 00",
                              "ACTION 6 10 FC 7C"}));
    }

    // A method the meter ran moved its time: the reading before is not shown
    // as its time (nor the discrepancy from it); the time is read again, as
    // after a Set. A refused method leaves the reading as it was.
    void methodsReadTheTimeAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("refused");
        QTest::newRow("shift back 900 s") << "pushButtonShiftTime" << 6 << -900 << false;
        QTest::newRow("adjust to minute") << "pushButtonAdjusMinute" << 3 << 0 << false;
        QTest::newRow("adjust to quarter") << "pushButtonAdjustToQuarter" << 1 << 0 << false;
        QTest::newRow("shift refused") << "pushButtonShiftTime" << 6 << -900 << true;
    }
    void methodsReadTheTimeAgain()
    {
        QFETCH(QString, name);
        QFETCH(int, method);
        QFETCH(int, shift);
        QFETCH(bool, refused);
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        auto* device = clockWidget<QDateTimeEdit>(&editor, "dateDeviceTime");
        auto* discrepancy = clockWidget<QLineEdit>(&editor, "lineEditTimeDeviation");
        const QString before = discrepancy->text();
        QVERIFY(before.startsWith(QStringLiteral("0 days 0 hours 1 minutes")));
        if (refused) {
            m_meter->server().setMethod(clockUnderTest, quint8(method), 3);
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        m_meter->server().clearLog();
        clockWidget<QSpinBox>(&editor, "spinBoxSoftCorrection")->setValue(shift);
        button(&editor, qPrintable(name))->click();
        QVERIFY(settle(editor, refused ? 1 : 2));
        const QString action = QStringLiteral("ACTION %1").arg(method);
        if (refused) {
            QVERIFY(editorWait([&] { return m_meter->boxes.pending() == 0; }));
            QCOMPARE(m_meter->log(clockUnderTest, true).size(), 1);
            QVERIFY(m_meter->log(clockUnderTest, true).first().startsWith(action));
            QVERIFY(!EditedFields::showsNotRead(device));
            QCOMPARE(discrepancy->text(), before);
            return;
        }
        QCOMPARE(m_meter->log(clockUnderTest, true).size(), 2);
        QVERIFY(m_meter->log(clockUnderTest, true).first().startsWith(action));
        QCOMPARE(m_meter->log(clockUnderTest, true).last(), QStringLiteral("GET 2"));
        QVERIFY(editorWait([&] { return !EditedFields::showsNotRead(device); }));
        // What the meter holds now: 90 s ahead, moved by the shift.
        const qint64 ahead = QDateTime::currentDateTime().secsTo(device->dateTime());
        QVERIFY2(qAbs(ahead - (90 + shift)) <= 30, qPrintable(device->dateTime().toString()));
        QVERIFY(!EditedFields::showsNotRead(discrepancy));
        if (shift != 0)
            QVERIFY2(discrepancy->text().startsWith(QStringLiteral("-0 days 0 hours 13 minutes")),
                     qPrintable(discrepancy->text()));
    }

    // Daylight saving: nothing changed, Set sends nothing and says so. Once
    // one field changed, a field at its placeholder writes what the meter
    // gave for it, nothing when its read was refused, never 1 January 2000;
    // a typed date goes as typed. The refusal is reported.
    void daylightSavingPlaceholders()
    {
        QVERIFY(start());
        m_meter->server().refuseRead(clockUnderTest, 6, 3);
        EditorClock editor(m_meter->core(), clockUnderTest);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonRead")->click();
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 QStringLiteral("Errors occurred while exchanging data with the metering device\r\r\n"
                                "Reading error:\r\n    \u2022 Object: 0.0.1.0.0.255 attribute: 6 error: "
                                "read/write denied\n"));
        QTRY_VERIFY(editor.isEnabled());
        m_meter->server().clearLog();
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        button(&editor, "pushButtonSaveDaylight")->click();
        QTRY_VERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().at(0).toString().contains(QStringLiteral("nothing to write")),
                 qPrintable(lines.last().at(0).toString()));
        QCOMPARE(m_meter->server().count(SimDlmsServer::Service::Set), 0);

        clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightEnd")
            ->setDateTime(QDateTime(QDate(2027, 10, 31), QTime(3, 0)));
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(-30);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest),
                 QStringList({"SET 8 03 01", "SET 5 09 0C FF FF 03 FE 07 03 00 00 00 80 00 00",
                              "SET 6 09 0C 07 EB 0A 1F 07 03 00 00 00 80 00 FF", "SET 7 0F E2"}));
    }

    // Daylight saving against a meter that sends its own date-time tag and
    // 0xFF for true: with one of them changed, the unedited ones go back as
    // read; an edited date keeps the tag, an edited box sends its own byte.
    void daylightSavingKeepsTheFormRead()
    {
        QVERIFY(start());
        SimDlmsServer& server = m_meter->server();
        for (quint8 attr : {5, 6})
            server.setValue(clockUnderTest, attr,
                            DLMS::Variant::raw(DLMS::DateTimeType, server.value(clockUnderTest, attr).toOctetString()));
        server.setValue(clockUnderTest, 8, DLMS::Variant::raw(DLMS::Boolean, 0xFF));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        m_meter->server().clearLog();
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(45);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest),
                 QStringList({"SET 8 03 FF", "SET 5 19 FF FF 03 FE 07 03 00 00 00 80 00 00",
                              "SET 6 19 FF FF 0A FE 07 03 00 00 00 80 00 00", "SET 7 0F 2D"}));

        m_meter->server().clearLog();
        clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightEnd")
            ->setDateTime(QDateTime(QDate(2027, 10, 31), QTime(3, 0)));
        clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled")->setChecked(false);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        const QStringList sent = m_meter->log(clockUnderTest);
        QCOMPARE(sent.value(0), QStringLiteral("SET 8 03 00"));
        QCOMPARE(sent.value(2), QStringLiteral("SET 6 19 07 EB 0A 1F 07 03 00 00 00 80 00 FF"));
    }

    // A daylight saving begin with parts not specified shows the
    // placeholder, the value read in its tool tip; it goes back byte for
    // byte when another field is changed, and a moment entered goes as
    // entered, in the type read.
    void daylightSavingWildcards_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("tagged");
        // Invalid: the placeholder.
        QTest::addColumn<QDateTime>("shown");
        QTest::newRow("fully specified") << QByteArray::fromHex("07EB031C0702000000800000") << false
                                         << QDateTime(QDate(2027, 3, 28), QTime(2, 0));
        QTest::newRow("any year") << QByteArray::fromHex("FFFF031CFF02000000800000") << false << QDateTime();
        QTest::newRow("last day") << QByteArray::fromHex("07EB03FE0702000000800000") << false << QDateTime();
        QTest::newRow("any hour") << QByteArray::fromHex("07EB031C07FF000000800000") << false << QDateTime();
        QTest::newRow("nothing specified") << QByteArray::fromHex("FFFFFFFFFFFFFFFFFF8000FF") << false
                                           << QDateTime();
        QTest::newRow("date-time tag, any year") << QByteArray::fromHex("FFFF0AFE0703000000800000") << true
                                                 << QDateTime();
    }
    void daylightSavingWildcards()
    {
        QFETCH(QByteArray, read);
        QFETCH(bool, tagged);
        QFETCH(QDateTime, shown);
        QVERIFY(start(90500, [&](SimDlmsServer& server) {
            server.setValue(clockUnderTest, 5,
                            tagged ? DLMS::Variant::raw(DLMS::DateTimeType, read) : DLMS::Variant(read));
        }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        QVERIFY(!EditedFields::showsNotRead(begin));
        const QString bytes = QString::fromLatin1(read.toHex(' ').toUpper());
        if (shown.isValid()) {
            QCOMPARE(begin->dateTime(), shown);
            QCOMPARE(begin->toolTip(), QString());
        } else {
            QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
            QVERIFY2(begin->toolTip().contains(bytes), qPrintable(begin->toolTip()));
        }

        const QString prefix = tagged ? QStringLiteral("SET 5 19 ") : QStringLiteral("SET 5 09 0C ");
        m_meter->server().clearLog();
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(45);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest).filter(QStringLiteral("SET 5")), QStringList{prefix + bytes});

        m_meter->server().clearLog();
        begin->setDateTime(QDateTime(QDate(2028, 3, 26), QTime(2, 0)));
        QCOMPARE(begin->toolTip(), QString());
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest).filter(QStringLiteral("SET 5")),
                 QStringList{prefix + QStringLiteral("07 EC 03 1A 07 02 00 00 00 80 00 FF")});
    }

    // A begin with parts not specified shows the placeholder: the engineer
    // who tabs through it goes on to the next field, and back to the one
    // before, and leaves it unedited.
    void daylightSavingPlaceholderTabbedThrough_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("Tab") << true;
        QTest::newRow("Shift+Tab") << false;
    }
    void daylightSavingPlaceholderTabbedThrough()
    {
        QFETCH(bool, forward);
        QVERIFY(start(90500, [&](SimDlmsServer& server) {
            server.setValue(clockUnderTest, 5, DLMS::Variant(QByteArray::fromHex("07EB03FE0702000000800000")));
        }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        QApplication::setActiveWindow(&editor);
        QCOMPARE(QApplication::activeWindow(), &editor);
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
        begin->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        QCOMPARE(QApplication::focusWidget(), begin);
        QTest::keyClick(begin, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget());
        QVERIFY2(QApplication::focusWidget() != begin, "the focus stays in the placeholder");
        QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
        m_meter->server().clearLog();
        button(&editor, "pushButtonSaveDaylight")->click();
        QTRY_VERIFY(editor.isEnabled());
        QCOMPARE(m_meter->server().count(SimDlmsServer::Service::Set), 0);
    }

    // A key typed at the placeholder types over the moment the meter holds,
    // not over the field's minimum: what was typed goes as typed, the parts
    // not specified that were not typed over stay so, and the day of the
    // week follows the date. Set is clicked with the mouse.
    void daylightSavingPlaceholderTypedOver_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("day typed, any year kept")
            << QByteArray("FFFF031DFF02000000800000") << "30" << QByteArray("FFFF031EFF02000000800000");
        // The weekday of a pattern is part of its rule: "the Sunday from the
        // 29th" becomes "the Sunday from the 30th".
        QTest::newRow("a weekday of any year kept")
            << QByteArray("FFFF031D0702000000800000") << "30" << QByteArray("FFFF031E0702000000800000");
        QTest::newRow("last day of the month typed over")
            << QByteArray("FFFF03FE0702000000800000") << "29" << QByteArray("FFFF031D0702000000800000");
        // The Sunday from the 25th of March (the start of summer time) made
        // the Sunday from the 25th of October.
        QTest::newRow("a pattern's day and month typed over")
            << QByteArray("FFFF03190702000000800000") << "25Oct" << QByteArray("FFFF0A190702000000800000");
        // 30 March 2027 is a Tuesday.
        QTest::newRow("year typed: a calendar date")
            << QByteArray("FFFF031D0702000000800000") << "30\t2027" << QByteArray("07EB031E0202000000800000");
        QTest::newRow("hour typed, the date as read")
            << QByteArray("FFFF031D0702000000800000") << "29\t\t3" << QByteArray("FFFF031D0703000000800000");
        // The last days stand in as the days they are; a shorter month typed
        // clamps the day shown, which the engineer did not type: the last
        // Sunday stays the last Sunday.
        QTest::newRow("the last Sunday of March moved to April")
            << QByteArray("FFFF03FE0702000000800000") << " Apr" << QByteArray("FFFF04FE0702000000800000");
        QTest::newRow("the last Sunday of October moved to September")
            << QByteArray("FFFF0AFE0703000000800000") << " Sep" << QByteArray("FFFF09FE0703000000800000");
        QTest::newRow("the second last Sunday of October moved to February")
            << QByteArray("FFFF0AFD0703000000800000") << " Feb" << QByteArray("FFFF02FD0703000000800000");
    }
    void daylightSavingPlaceholderTypedOver()
    {
        QFETCH(QByteArray, read);
        QFETCH(QString, keys);
        QFETCH(QByteArray, sent);
        const TestSupport::CNotation notation;
        QVERIFY(start(90500, [&](SimDlmsServer& server) {
            server.setValue(clockUnderTest, 5, DLMS::Variant(QByteArray::fromHex(read)));
        }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        QApplication::setActiveWindow(&editor);
        QCOMPARE(QApplication::activeWindow(), &editor);
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
        begin->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), begin);
        // A full day moves on to the month; a Tab to the next section.
        for (const QChar key : keys) {
            if (key == QLatin1Char('\t'))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(key));
        }
        QCOMPARE(QApplication::focusWidget(), begin);
        QVERIFY2(keys.at(0).isDigit() ? begin->text().startsWith(keys.left(2)) : begin->text().contains(keys),
                 qPrintable(begin->text()));
        m_meter->server().clearLog();
        QTest::mouseClick(button(&editor, "pushButtonSaveDaylight"), Qt::LeftButton);
        QVERIFY(settle(editor, 4));
        const QString bytes = QString::fromLatin1(QByteArray::fromHex(sent).toHex(' ').toUpper());
        QCOMPARE(m_meter->log(clockUnderTest).filter(QStringLiteral("SET 5")),
                 QStringList{QStringLiteral("SET 5 09 0C ") + bytes});
    }

    // A daylight saving date shows its year in four digits and its time to
    // the second on a German and a US desktop, whose own formats show two
    // digits and no seconds: a year typed key by key goes as the field shows
    // it, not in the century the field held, and the other date as read.
    void daylightSavingYearTypedWhole_data() { addDesktopYearRows(); }
    void daylightSavingYearTypedWhole()
    {
        const DesktopYearRow row;
        for (const quint8 attr : {quint8(5), quint8(6)}) {
            // One meter at a time.
            m_meter.reset();
            QVERIFY(start(90500, [&](SimDlmsServer& server) {
                server.setValue(clockUnderTest, 5, DLMS::Variant(row.held));
                server.setValue(clockUnderTest, 6, DLMS::Variant(row.held));
            }));
            EditorClock editor(m_meter->core(), clockUnderTest);
            editor.show();
            QVERIFY(readAll(editor));
            auto* field = clockWidget<QDateTimeEdit>(
                &editor, attr == 5 ? "dateTimeEditDaylightBegin" : "dateTimeEditDaylightEnd");
            QCOMPARE(field->text(), row.shown);
            QVERIFY(TypedEntry::typeSections(field, row.keys));
            m_meter->server().clearLog();
            QVERIFY(TypedEntry::clickTakingFocus(button(&editor, "pushButtonSaveDaylight"), field));
            QVERIFY(settle(editor, 4));
            QCOMPARE(field->text(), row.after);
            QCOMPARE(m_meter->server().value(clockUnderTest, attr).toByteArray().toHex().toUpper(), row.stored);
            QCOMPARE(m_meter->server().value(clockUnderTest, attr == 5 ? 6 : 5).toByteArray(), row.held);
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        }
    }

    // A summer time begin names the first moment its zone skips: on a
    // desktop of that zone, the right day typed over a begin held a day off
    // (a day early where it can be) goes to the meter, the hour kept, and
    // the field shows it. Set is clicked with the mouse.
    void summerTimeBeginTypedOnItsDay_data() { addSkippedHourRows(); }
    void summerTimeBeginTypedOnItsDay()
    {
        const SkippedHourRow row;
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        const QDate day = row.begins.date();
        const QDateTime dayOff = DLMS::meterMoment(day.addDays(day.day() > 1 ? -1 : 1), row.begins.time());
        // Deviation and status not specified, as the page writes a moment typed.
        const QByteArray held = meterDateTime(dayOff, DLMS::DateTime::DeviationNotSpecified, 0xFF);
        QVERIFY(start(90500, [&](SimDlmsServer& server) { server.setValue(clockUnderTest, 5, DLMS::Variant(held)); }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        QCOMPARE(begin->text(), dayOff.toString(format));
        QVERIFY(TypedEntry::typeSections(begin, day.toString(QStringLiteral("dd"))));
        QCOMPARE(begin->text(), row.begins.toString(format));
        m_meter->server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button(&editor, "pushButtonSaveDaylight"), begin));
        QVERIFY(settle(editor, 4));
        QCOMPARE(begin->text(), row.begins.toString(format));
        QCOMPARE(m_meter->server().value(clockUnderTest, 5).toByteArray().toHex().toUpper(),
                 meterDateTime(row.begins, DLMS::DateTime::DeviationNotSpecified, 0xFF).toHex().toUpper());
    }

    // A begin of any year whose placeholder stands in this year's skipped
    // moment: a key typed at it types over that moment, and the day typed
    // as the meter holds it leaves every part the meter holds, the weekday
    // of the rule and the year not specified included.
    void summerTimeRuleTypedAtItsPlaceholder_data() { addSkippedHourRows(); }
    void summerTimeRuleTypedAtItsPlaceholder()
    {
        const SkippedHourRow row;
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        QByteArray held = meterDateTime(row.begins, DLMS::DateTime::DeviationNotSpecified, 0x00);
        held[0] = char(0xFF);
        held[1] = char(0xFF);
        QVERIFY(start(90500, [&](SimDlmsServer& server) { server.setValue(clockUnderTest, 5, DLMS::Variant(held)); }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        auto* begin = clockWidget<QDateTimeEdit>(&editor, "dateTimeEditDaylightBegin");
        QCOMPARE(begin->text(), QStringLiteral("_._._  _:_:_"));
        QVERIFY(TypedEntry::typeSections(begin, row.begins.toString(QStringLiteral("dd"))));
        QCOMPARE(begin->text(), row.begins.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        m_meter->server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button(&editor, "pushButtonSaveDaylight"), begin));
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->server().value(clockUnderTest, 5).toByteArray().toHex().toUpper(), held.toHex().toUpper());
    }

    // The time to set, typed key by key in the hour the desktop's zone
    // skips, goes as typed.
    void setTimeTypedInTheSkippedHour_data() { addSkippedHourRows(); }
    void setTimeTypedInTheSkippedHour()
    {
        const SkippedHourRow row;
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        auto* system = clockWidget<QCheckBox>(&editor, "checkBoxSystemTime");
        clickIndicator(system);
        QVERIFY(!system->isChecked());
        auto* field = clockWidget<QDateTimeEdit>(&editor, "dateTimeEdit");
        const QDateTime typed = row.begins.addSecs(row.seconds / 2);
        QVERIFY(TypedEntry::typeSections(field, typed.toString(QStringLiteral("ddMMyyyyHHmmss"))));
        // Nothing of the system time's hundredths stays once "System" is unchecked.
        QCOMPARE(field->dateTime(), typed);
        m_meter->server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button(&editor, "pushButtonSaveDateTime"), field));
        QVERIFY(settle(editor, 4));
        const QStringList sets = m_meter->log(clockUnderTest).filter(QStringLiteral("SET 2 09 0C "));
        QCOMPARE(sets.size(), 1);
        const QByteArray sent = QByteArray::fromHex(sets.first().mid(12).toLatin1());
        QCOMPARE(sent.size(), 12);
        QCOMPARE(sent.toHex().toUpper(),
                 meterDateTime(typed, DLMS::DateTime::DeviationNotSpecified, 0xFF).toHex().toUpper());
    }

    // With "System" checked, Set sends the desktop's time as the request
    // goes: not a time typed and withdrawn, not the field's of a tick the
    // busy window missed, not the click's while the Set waited behind
    // another window's read.
    void systemTimeGoesAsSent_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("typed, then System again") << "typed";
        QTest::newRow("window busy past a tick") << "busy";
        QTest::newRow("queued behind a read") << "queued";
    }
    void systemTimeGoesAsSent()
    {
        QFETCH(QString, before);
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        editor.show();
        QVERIFY(readAll(editor));
        auto* system = clockWidget<QCheckBox>(&editor, "checkBoxSystemTime");
        auto* field = clockWidget<QDateTimeEdit>(&editor, "dateTimeEdit");
        QVERIFY(system->isChecked());
        const QDateTime typed(QDate(2031, 5, 5), QTime(10, 0));
        if (before == QLatin1String("typed")) {
            clickIndicator(system);
            QVERIFY(!system->isChecked());
            QVERIFY(TypedEntry::typeSections(field, typed.toString(QStringLiteral("ddMMyyyyHHmmss"))));
            QCOMPARE(field->dateTime(), typed);
            const QDateTime checked = DLMS::meterNow();
            clickIndicator(system);
            QVERIFY(system->isChecked());
            // The field shows the desktop's time at once, not at the next tick.
            QVERIFY2(field->dateTime() >= checked && field->dateTime() <= DLMS::meterNow(),
                     qPrintable(field->dateTime().toString(Qt::ISODateWithMs)));
        } else if (before == QLatin1String("busy")) {
            // A tick has shown the time; then no event is handled for longer
            // than one.
            const QDateTime shown = field->dateTime();
            QVERIFY(editorWait([&] { return field->dateTime() != shown; }));
            QThread::msleep(1500);
        }
        std::unique_ptr<EditorClock> other;
        if (before == QLatin1String("queued")) {
            other = std::make_unique<EditorClock>(m_meter->core(), secondClock);
            other->show();
            m_meter->server().clearLog();
            m_meter->meter().holdAnswers();
            button(other.get(), "pushButtonRead")->click();
            QVERIFY(editorWait([&] { return !m_meter->log(secondClock, true).isEmpty(); }));
        }
        m_meter->server().clearLog();
        const QDateTime clicked = DLMS::meterNow();
        QTest::mouseClick(button(&editor, "pushButtonSaveDateTime"), Qt::LeftButton);
        QDateTime sentFrom = clicked;
        if (other) {
            // The Set waits behind the other page's read as long as the
            // meter keeps its answer.
            QThread::msleep(300);
            sentFrom = DLMS::meterNow();
            m_meter->meter().releaseAnswers();
        }
        QVERIFY(editorWait([&] { return !m_meter->log(clockUnderTest).isEmpty(); }));
        const QDateTime after = DLMS::meterNow();
        QVERIFY(settle(editor, 3));
        const QStringList sets = m_meter->log(clockUnderTest).filter(QStringLiteral("SET 2 09 0C "));
        QCOMPARE(sets.size(), 1);
        const QByteArray sent = QByteArray::fromHex(sets.first().mid(12).toLatin1());
        QCOMPARE(sent.size(), 12);
        const QDateTime moment(QDate((quint8(sent[0]) << 8) | quint8(sent[1]), quint8(sent[2]), quint8(sent[3])),
                               QTime(quint8(sent[5]), quint8(sent[6]), quint8(sent[7]), quint8(sent[8]) * 10),
                               DLMS::MeterTimeSpec);
        // The hundredths cut what the clock had of a millisecond.
        const QDateTime from = sentFrom.addMSecs(-(sentFrom.time().msec() % 10));
        QVERIFY2(moment >= from && moment <= after,
                 qPrintable(QStringLiteral("sent %1, from %2 to %3")
                                .arg(moment.toString(Qt::ISODateWithMs), from.toString(Qt::ISODateWithMs),
                                     after.toString(Qt::ISODateWithMs))));
    }

    // A deviation the meter sends as a long goes back as a long, after the
    // other Sets of the same Write, edited or not.
    void daylightDeviationKeepsTheTypeRead()
    {
        QVERIFY(start());
        m_meter->server().setValue(clockUnderTest, 7, DLMS::Variant(qint16(60)));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        m_meter->server().clearLog();
        clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled")->click();
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest).value(3), QStringLiteral("SET 7 10 00 3C"));
        m_meter->server().clearLog();
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(-30);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QCOMPARE(m_meter->log(clockUnderTest).value(3), QStringLiteral("SET 7 10 FF E2"));
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and Set sends only what was typed since.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        for (quint8 attr = 2; attr <= 9; ++attr)
            m_meter->server().refuseRead(clockUnderTest, attr, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonRead")->click();
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QTRY_VERIFY(editor.isEnabled());
        // Blank, unlike the placeholder of a date read with unspecified fields.
        for (const char* name : {"dateDeviceTime", "dateTimeEditDaylightBegin", "dateTimeEditDaylightEnd"}) {
            auto* edit = clockWidget<QDateTimeEdit>(&editor, name);
            QVERIFY2(EditedFields::showsNotRead(edit) && edit->text().isEmpty(), name);
        }
        for (const char* name : {"spinBoxStatus", "spinBoxDaylightDeviation"})
            QVERIFY2(clockWidget<QSpinBox>(&editor, name)->text().trimmed().isEmpty(), name);
        for (const char* name : {"lineEditTimeDeviation", "lineEditClockBase"})
            QVERIFY2(clockWidget<QLineEdit>(&editor, name)->text().isEmpty(), name);
        QCOMPARE(clockWidget<QComboBox>(&editor, "comboBoxTimeZone")->currentIndex(), -1);
        auto* enabled = clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled");
        QCOMPARE(enabled->checkState(), Qt::PartiallyChecked);
        QCOMPARE(enabled->toolTip(), QStringLiteral("Not read"));

        m_meter->server().clearLog();
        button(&editor, "pushButtonSaveDaylight")->click();
        QTest::qWait(200);
        QCOMPARE(m_meter->log(clockUnderTest), QStringList());
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(-30);
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 1));
        QCOMPARE(m_meter->log(clockUnderTest), QStringList({"SET 7 0F E2"}));
    }

    // A shift beyond the box's range shows not read and is not written back
    // cut to the range; a flag the meter lets only be read shows its value.
    void daylightSavingBeyondTheFields_data()
    {
        QTest::addColumn<int>("attr");
        QTest::newRow("shift beyond the box") << 7;
        QTest::newRow("flag only readable") << 8;
    }
    void daylightSavingBeyondTheFields()
    {
        QFETCH(int, attr);
        QVERIFY(start(90500, [attr](SimDlmsServer& server) {
            if (attr == 7)
                server.setValue(clockUnderTest, 7, DLMS::Variant(qint8(-128)));
            else
                server.setAccess(clockUnderTest, 8, SimDlmsServer::ReadOnly);
        }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        if (attr == 8) {
            QCOMPARE(clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled")->checkState(), Qt::Checked);
            return;
        }
        QVERIFY(EditedFields::showsNotRead(clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")));
        m_meter->server().clearLog();
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        button(&editor, "pushButtonSaveDaylight")->click();
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(m_meter->log(clockUnderTest).filter(QStringLiteral("SET 7")), QStringList());
    }

    // The zone and the shift go in the type the meter sent them in, an
    // unedited one as read; an entry that type cannot hold is held back and
    // named, while the rest of the Set goes.
    void zoneAndShiftInTheTypeRead_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("sent");
        QTest::addColumn<int>("entry"); // a zone item's offset, a shift; none: another field edited
        QTest::addColumn<QString>("set"); // empty: none of the attribute
        QTest::addColumn<QString>("line");
        const int none = std::numeric_limits<int>::min();
        const QString written = QStringLiteral("Clock: written to the meter.");
        const QString except = QStringLiteral("Clock: written to the meter, except: ");
        QTest::newRow("zone long-unsigned") << 3 << DLMS::Variant(quint16(65356)) << 60 << "SET 3 12 FF C4"
                                            << written;
        QTest::newRow("zone integer") << 3 << DLMS::Variant(qint8(-60)) << 120 << "SET 3 0F 88" << written;
        QTest::newRow("zone integer, beyond")
            << 3 << DLMS::Variant(qint8(-60)) << 180 << QString()
            << except + "Time zone: not sent, as it must hold a number from -128 to 127, the range of the meter's type.";
        QTest::newRow("shift unsigned") << 7 << DLMS::Variant(quint8(60)) << -30 << "SET 7 11 E2" << written;
        QTest::newRow("shift unsigned, unedited") << 7 << DLMS::Variant(quint8(200)) << none << "SET 7 11 C8"
                                                  << written;
        QTest::newRow("shift long-unsigned, negative")
            << 7 << DLMS::Variant(quint16(60)) << -30 << QString()
            << except
                   + "Daylight saving time shift, min: not sent, as it must hold a number from 0 to 127, the range "
                     "of the meter's type.";
    }
    void zoneAndShiftInTheTypeRead()
    {
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, sent);
        QFETCH(int, entry);
        QFETCH(QString, set);
        QFETCH(QString, line);
        QVERIFY(start(90500, [&](SimDlmsServer& server) { server.setValue(clockUnderTest, quint8(attr), sent); }));
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        m_meter->server().clearLog();
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        int requests = 3;
        if (attr == 3) {
            auto* zone = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
            zone->setCurrentIndex(zone->findData(entry));
            QVERIFY(zone->currentIndex() > 0);
            clockWidget<QCheckBox>(&editor, "checkBoxSystemTime")->setChecked(false);
            button(&editor, "pushButtonSaveDateTime")->click();
        } else {
            if (entry == std::numeric_limits<int>::min())
                clockWidget<QCheckBox>(&editor, "checkBoxDaylightEnabled")->click();
            else
                clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(entry);
            button(&editor, "pushButtonSaveDaylight")->click();
        }
        QVERIFY(settle(editor, set.isEmpty() ? requests : requests + 1));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().at(0).toString(), line);
        const QString prefix = QStringLiteral("SET %1 ").arg(attr);
        QCOMPARE(m_meter->log(clockUnderTest, true).filter(prefix), set.isEmpty() ? QStringList() : QStringList{set});
    }

    // A zone chosen goes with the time: the daylight saving Set leaves it
    // and its status line says so.
    void zoneChosenIsNamedByTheDaylightSet()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        QVERIFY(readAll(editor));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        auto* zone = clockWidget<QComboBox>(&editor, "comboBoxTimeZone");
        zone->setCurrentIndex(zone->currentIndex() == 1 ? 2 : 1);
        clockWidget<QSpinBox>(&editor, "spinBoxDaylightDeviation")->setValue(45);
        m_meter->server().clearLog();
        button(&editor, "pushButtonSaveDaylight")->click();
        QVERIFY(settle(editor, 4));
        QTRY_VERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().at(0).toString().endsWith(QStringLiteral(
                     "except: Time zone: not sent by this Write; it goes to the meter with the time.")),
                 qPrintable(lines.last().at(0).toString()));
        QVERIFY(!m_meter->log(clockUnderTest).join(QLatin1Char(',')).contains(QStringLiteral("SET 3")));
    }

    // The link goes down in the middle of a read: the command ends, the page
    // deactivates and stays disabled, and the failure is reported.
    void lostLinkDeactivates()
    {
        QVERIFY(start());
        EditorClock editor(m_meter->core(), clockUnderTest);
        m_meter->meter().addFault(SimMeter::Fault::Close);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonRead")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_meter->core()->isReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_meter->boxes.seen().size(), 1, 30000);
        QVERIFY2(m_meter->boxes.seen().first().text.contains(QStringLiteral("attribute: 2 error: ")),
                 qPrintable(m_meter->boxes.seen().first().text));
        QTest::qWait(100);
        QVERIFY(!editor.isEnabled());
        QVERIFY(!button(&editor, "pushButtonRead")->isEnabled());
    }
};

KALVIO_TEST(EditorClockTest)
#include "tst_EditorClockTest.moc"
