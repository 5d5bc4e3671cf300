/*
 * Compares a simulated meter's stored bytes before and after one long run of reads and writes. The
 * page editors write first, then the attribute editor takes the writable attributes they left, and
 * two snapshots taken from the server are compared. The server's log links the two stages: an
 * attribute with a logged SET is skipped in the second, so the pages must run first and the log
 * must stay uncleared in between. The steps share one meter, whose box helper is told of an
 * expected message box before the button press that may raise it.
 */
#include "AXDRConverter.h"
#include "EditorActivityCalendar.h"
#include "EditorAttribute.h"
#include "EditorCalibration.h"
#include "EditorClock.h"
#include "EditorDisconnectControl.h"
#include "EditorHolidays.h"
#include "EditorLcd.h"
#include "EditorLcdSetting.h"
#include "EditorLimiter.h"
#include "EditorMeter.h"
#include "EditorSingleActionSchedule.h"
#include "SimDefaultMeter.h"
#include "SimValueObjects.h"
#include "TestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

using Snapshot = QMap<QString, QByteArray>;

// Attribute numbers repeat from object to object, so the name goes in front. Snapshots, the clock
// exception and the list of unwritten attributes must use this same key to match.
QString attributeKey(const DLMS::Obis& name, int attribute)
{
    return QStringLiteral("%1/%2").arg(name.toString()).arg(attribute);
}

} // namespace

// Read, then Write with no edit, of every writable attribute of the default
// simulated meter, through its page where one writes it and through the
// attribute editor otherwise: the meter's stored bytes stay as they were.
class RoundTripTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    EditorMeter& m() { return *m_meter; }

    // Walks the collection's description but takes the values from the server, not from what an
    // editor read. Comparing encodings also catches a changed type: 5 is 11 05 as unsigned and 12
    // 00 05 as long-unsigned.
    Snapshot snapshot()
    {
        Snapshot values;
        const auto& objects = m().collection().objects();
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            for (const Dictionary::Attribute& attribute : object->attributes) {
                bool ok = true;
                values.insert(attributeKey(object.key(), attribute.number),
                              *DLMS::AXDRConverter::encode(m().server().value(object.key(), quint8(attribute.number)), &ok));
            }
        }
        return values;
    }

    // The page's requests have ended and nothing new came for a moment.
    bool settle(AwesomeTab& page)
    {
        // No request count equals -1, so the first poll never passes. With 12 requests at the
        // first poll, the second must find 12 again after the 150 ms wait, and the page not busy.
        // The wait also lets the event loop run, which the page needs to make progress.
        int count = -1;
        return editorWait([&] {
            const int now = m().server().requests().size();
            const bool still = now == count && !page.isBusy();
            count = now;
            QTest::qWait(150);
            return still;
        });
    }

    // A click on a disabled button does nothing in Qt, so without the check a Write that was never
    // sent would pass as unchanged bytes.
    bool press(AwesomeTab& page, const char* name)
    {
        auto* button = page.findChild<QPushButton*>(QString::fromLatin1(name));
        if (!button || !button->isEnabled()) {
            qWarning() << "no enabled button" << name << "on" << page.title();
            return false;
        }
        button->click();
        return settle(page);
    }

    // The page lives only for this call, so each press must settle before the next one and before
    // the return destroys the page. The optional preparation runs on the shown page before Read;
    // the first failed press ends the pass.
    template <typename Page>
    bool roundTrip(const DLMS::Obis& name, const QList<const char*>& writes, const char* read = "pushButtonRead",
                   const std::function<void(Page&)>& prepare = {})
    {
        Page page(m().core(), name);
        page.show();
        if (prepare)
            prepare(page);
        if (!press(page, read))
            return false;
        for (const char* write : writes) {
            if (!press(page, write))
                return false;
        }
        return true;
    }

    // Write is tried only once a value has been loaded. False means that the read did not deliver
    // one or that the requests did not settle.
    bool attributeRoundTrip(const DLMS::Obis& name, quint16 attribute)
    {
        EditorAttribute editor(m().core(), name, attribute);
        if (!editor.read() || !editorWait([&] { return editor.object()->isReady() && editor.hasValue(); }, 5000))
            return false;
        editor.write();
        return settle(editor);
    }

private slots:
    // Qt Test calls this after a failed check too, so the meter goes even when the test function
    // returns early.
    void cleanup() { m_meter.reset(); }

    void unchangedAfterReadAndWrite()
    {
        m_meter = std::make_unique<EditorMeter>();
        SimDefaultMeter::addObjects(m().server());
        // Display list 1 is the object the first EditorLcd pass below opens.
        SimObjects::addDisplayList(m().server(), 1, {{3, SimDefaultMeter::energy, 2}, {8, SimDefaultMeter::clock, 2}});
        QVERIFY(m().connect());
        const Snapshot before = snapshot();

        // What the pages write.
        QVERIFY(roundTrip<EditorClock>(DLMS::Obis(), {"pushButtonSaveDaylight"}));
        QVERIFY(roundTrip<EditorActivityCalendar>(
            SimDefaultMeter::activityCalendar, {"pushButtonWrite", "pushButtonWriteActivationDate"}, "pushButtonRead",
            [this](EditorActivityCalendar& page) {
                page.findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
                m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            }));
        QVERIFY(roundTrip<EditorSpecialDays>(DLMS::Obis(), {"pushButtonWriteData"}, "pushButtonReadData"));
        QVERIFY(roundTrip<EditorLimiter>(SimDefaultMeter::limiter, {"pushButtonWrite"}));
        QVERIFY(roundTrip<EditorLcdSetting>(DLMS::Obis(), {"pushButtonWrite"}));
        // The meter holds three start currents, which the page does not write.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(roundTrip<EditorCalibration>(DLMS::Obis(), {"pushButtonSaveCalibrationFactors",
                                                            "pushButtonSaveStartCurrent",
                                                            "pushButtonSaveClockAccurancyFactor"}));
        QVERIFY(roundTrip<EditorSingleActionSchedule>(SimDefaultMeter::endOfBillingPeriod, {"pushButtonWrite"}));
        QVERIFY(roundTrip<EditorDisconnectControl>(SimDefaultMeter::relay, {"pushButtonWrite"}));
        QVERIFY(roundTrip<EditorLcd>(SimObjects::displayListName(1), {"pushButtonWriteAll"}, "pushButtonReadAll"));
        QVERIFY(roundTrip<EditorLcd>(SimDefaultMeter::loadProfile, {"pushButtonWriteAll"}, "pushButtonReadAll"));

        // Every other writable attribute of a type the attribute editor
        // carries goes through it.
        // The clock's time moves on: the time read is not the meter's a
        // moment later, and no one writes it back.
        const QString clockTime = attributeKey(SimDefaultMeter::clock, 2);
        const auto& objects = m().collection().objects();
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            for (const Dictionary::Attribute& attribute : object->attributes) {
                // Bit 2 of the access marks it writable: 3 passes, 1 does not. The space after the
                // number keeps attribute 1 from matching a logged "SET 12 ".
                if (!(attribute.access & 2) || attributeKey(object.key(), attribute.number) == clockTime
                    || m().log(object.key()).join(' ').contains(QStringLiteral("SET %1 ").arg(attribute.number)))
                    continue;
                // The result is ignored on purpose: an attribute that cannot be carried shows up
                // in the unwritten list instead of failing the test.
                attributeRoundTrip(object.key(), quint16(attribute.number));
            }
        }

        // Each writable attribute was written once at least, but those whose
        // value no page or editor of this program edits yet.
        QStringList notWritten;
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            const QString sets = m().log(object.key()).join(QLatin1Char('|')) + QLatin1Char('|');
            for (const Dictionary::Attribute& attribute : object->attributes) {
                if ((attribute.access & 2) && !sets.contains(QStringLiteral("SET %1 ").arg(attribute.number)))
                    notWritten << attributeKey(object.key(), attribute.number);
            }
        }
        // This list is only printed and has no effect on the result.
        qInfo().noquote() << "not written:" << notWritten.join(QStringLiteral(", "));

        const Snapshot after = snapshot();
        QStringList changed;
        // An attribute missing from the second snapshot yields empty bytes there, so it counts as
        // changed if it had any before.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != clockTime && after.value(it.key()) != it.value())
                changed << QStringLiteral("%1: %2 -> %3")
                               .arg(it.key(), QString::fromLatin1(it.value().toHex()),
                                    QString::fromLatin1(after.value(it.key()).toHex()));
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
        QStringList boxes;
        for (const TestSupport::ModalSeen& box : m().boxes.seen())
            boxes << box.text;
        // Checked after the bytes, since a failed check returns at once and a changed value is
        // then reported first.
        QVERIFY2(m().boxes.unexpected() == 0, qPrintable(boxes.join(QLatin1Char('\n'))));
    }
};

KALVIO_TEST(RoundTripTest)
#include "tst_RoundTripTest.moc"
