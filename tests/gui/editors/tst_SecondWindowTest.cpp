#include "AwesomeTab.h"
#include "Composer.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorCalibration.h"
#include "EditorClock.h"
#include "EditorHolidays.h"
#include "EditorMeter.h"
#include "LoggedLines.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WidgetCalibration.h"
#include "WidgetObjectSelector.h"
#include "WidgetSerialMonitor.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using DLMS::Variant;

namespace {

// One window on the object: the page of the main window's tree, or the
// editor the device objects window opens for it.
struct Window {
    std::unique_ptr<AwesomeTab> page;
    QTableView* table = nullptr; // the table of the attribute, where it has one
    QPushButton* read = nullptr;
    QPushButton* write = nullptr;
    std::unique_ptr<QSignalSpy> lines;
};

struct Object {
    DLMS::Obis name;
    quint16 classId = 0;
    quint16 attr = 0;
};

Object objectOf(const QString& kind)
{
    if (kind == QLatin1String("calibration"))
        return {SimDefaultMeter::calibration, 8192, 2};
    if (kind == QLatin1String("daylight saving"))
        return {SimDefaultMeter::clock, 8, 7};
    return {SimDefaultMeter::specialDays, 11, 2};
}

QPushButton* ownButton(AwesomeTab* page, const QString& name, const QList<QWidget*>& inner = {})
{
    for (QPushButton* button : page->findChildren<QPushButton*>(name)) {
        if (std::none_of(inner.cbegin(), inner.cend(), [button](QWidget* w) { return w->isAncestorOf(button); }))
            return button;
    }
    return nullptr;
}

// The first window is the page of the main window's tree, the second the
// editor of the device objects window.
bool openWindow(EditorMeter& meter, const QString& kind, bool page, Window& w)
{
    const Object o = objectOf(kind);
    if (page) {
        if (kind == QLatin1String("calibration")) {
            auto* calibration = new WidgetCalibration(meter.core());
            w.page.reset(calibration);
            EditorCalibration* editor = calibration->calibrationEditor();
            w.table = editor->findChild<QTableView*>(QStringLiteral("tableViewCalibrationFactors"));
            const QList<QWidget*> inner{editor, calibration->temperatureRow()};
            w.read = ownButton(calibration, QStringLiteral("pushButtonRead"), inner);
            w.write = ownButton(calibration, QStringLiteral("pushButtonWrite"), inner);
        } else if (kind == QLatin1String("daylight saving")) {
            w.page = std::make_unique<EditorClock>(meter.core(), DLMS::Obis());
        } else {
            w.page = std::make_unique<EditorSpecialDays>(meter.core(), DLMS::Obis());
        }
    } else {
        w.page.reset(qobject_cast<AwesomeTab*>(WidgetObjectSelector::buildEditor(o.classId, meter.core(), o.name)));
        if (!w.page)
            return false;
        if (kind == QLatin1String("calibration")) {
            w.table = w.page->findChild<QTableView*>(QStringLiteral("tableViewCalibrationFactors"));
            w.read = ownButton(w.page.get(), QStringLiteral("pushButtonRead"));
            w.write = ownButton(w.page.get(), QStringLiteral("pushButtonSaveCalibrationFactors"));
        }
    }
    if (kind == QLatin1String("daylight saving")) {
        w.read = ownButton(w.page.get(), QStringLiteral("pushButtonRead"));
        w.write = ownButton(w.page.get(), QStringLiteral("pushButtonSaveDaylight"));
    } else if (kind == QLatin1String("special days")) {
        w.table = w.page->findChild<QTableView*>(QStringLiteral("tableView"));
        w.read = ownButton(w.page.get(), QStringLiteral("pushButtonReadData"));
        w.write = ownButton(w.page.get(), QStringLiteral("pushButtonWriteData"));
    }
    if (!w.read || !w.write)
        return false;
    w.lines = std::make_unique<QSignalSpy>(w.page.get(), &AwesomeTab::statusMessage);
    w.page->show();
    w.page->activateWindow();
    if (!QTest::qWaitForWindowActive(w.page.get()))
        return false;
    meter.server().clearLog();
    QTest::mouseClick(w.read, Qt::LeftButton);
    return editorWait([&] {
        return meter.log(o.name, true).contains(QStringLiteral("GET %1").arg(o.attr)) && !w.page->isBusy()
            && w.page->isEnabled() && (!w.table || w.table->model()->columnCount() > 1);
    });
}

bool editing(const Window& w)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && w.table && w.table->viewport()->isAncestorOf(focus);
}

// The cell's editor opened with a double click, the text typed key by key,
// left with Return.
bool typeIntoCell(Window& w, int row, int column, const QString& text)
{
    w.page->activateWindow();
    if (!QTest::qWaitForWindowActive(w.page.get()))
        return false;
    const QModelIndex cell = w.table->model()->index(row, column);
    w.table->scrollTo(cell);
    const QPoint at = w.table->visualRect(cell).center();
    QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, at);
    if (!editorWait([&] { return editing(w) && w.table->currentIndex() == cell; }))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar key : text)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return editorWait([&] { return !editing(w); }) && w.table->model()->index(row, column).data().toString() == text;
}

// The edit the first window writes: a calibration factor of phase 1, a
// special day's day, the daylight saving shift.
bool editFirst(const QString& kind, Window& w)
{
    if (kind == QLatin1String("calibration"))
        return typeIntoCell(w, 0, 1, QStringLiteral("10042"));
    if (kind == QLatin1String("special days"))
        return typeIntoCell(w, 0, 2, QStringLiteral("3"));
    auto* shift = w.page->findChild<QSpinBox*>(QStringLiteral("spinBoxDaylightDeviation"));
    w.page->activateWindow();
    return shift && QTest::qWaitForWindowActive(w.page.get()) && TypedEntry::typeInto(shift, QStringLiteral("30"));
}

// The second window's own edit of the same attribute, or of another one the
// first window's Write set with it: phase 2, another special day, the flag.
bool editSecond(const QString& kind, Window& w)
{
    if (kind == QLatin1String("calibration"))
        return typeIntoCell(w, 0, 2, QStringLiteral("10200"));
    if (kind == QLatin1String("special days"))
        return typeIntoCell(w, 1, 2, QStringLiteral("12"));
    auto* flag = w.page->findChild<QCheckBox*>(QStringLiteral("checkBoxDaylightEnabled"));
    if (!flag)
        return false;
    w.page->activateWindow();
    if (!QTest::qWaitForWindowActive(w.page.get()))
        return false;
    const bool was = flag->isChecked();
    QTest::mouseClick(flag, Qt::LeftButton);
    return flag->isChecked() != was;
}

// Write clicked with the mouse, and the window's Write line said.
bool writeWith(EditorMeter& meter, Window& w, QString* line)
{
    w.page->activateWindow();
    if (!QTest::qWaitForWindowActive(w.page.get()))
        return false;
    w.lines->clear();
    if (!TypedEntry::clickTakingFocus(w.write))
        return false;
    const bool said = editorWait([&] { return !w.lines->isEmpty() && !w.page->isBusy(); });
    meter.boxes.forgetExpected();
    if (said)
        *line = w.lines->last().first().toString();
    return said;
}

bool anySet(EditorMeter& meter, const Object& o)
{
    for (const QString& entry : meter.log(o.name)) {
        if (entry.startsWith(QLatin1String("SET ")))
            return true;
    }
    return false;
}

// A SET of the object's attribute as it reaches the meter: E6 E6 00, tag,
// type, invoke id, class (2), name (6), index.
bool isSetOf(const QByteArray& information, const Object& o)
{
    const QByteArray apdu = information.mid(3);
    return apdu.size() >= 12 && quint8(apdu[0]) == 0xC1 && apdu.mid(5, 6) == o.name.toByteArray()
        && quint8(apdu[11]) == o.attr;
}

} // namespace

// One meter, one memory: an object open in two windows (its page and its
// editor from the device objects window), written in one, is never written
// back in the other from what that one read before.
class SecondWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    Window m_first;
    Window m_second;

    // With `before`, what the program has open before the meter connects.
    bool open(const QString& kind, const std::function<void(DlmsApp::Core*)>& before = {})
    {
        m_meter = std::make_unique<EditorMeter>();
        if (before)
            before(m_meter->core());
        SimDefaultMeter::addObjects(m_meter->server());
        const Object o = objectOf(kind);
        if (kind == QLatin1String("calibration")) {
            // Phase 1's first factor as the second window reads it.
            Variant factors = m_meter->server().value(o.name, 2);
            factors.at(0).at(0) = Variant(qint32(10100));
            m_meter->server().setValue(o.name, 2, factors);
        }
        // Daylight saving switched on: its settings take entries.
        if (kind == QLatin1String("daylight saving"))
            m_meter->server().setValue(o.name, 8, Variant(true));
        return m_meter->connect() && openWindow(*m_meter, kind, true, m_first)
            && openWindow(*m_meter, kind, false, m_second);
    }

    static void addRows()
    {
        QTest::addColumn<QString>("kind");
        // The three phases go as one array.
        QTest::newRow("calibration factors") << QStringLiteral("calibration");
        // Begin, end, shift and the flag are set together.
        QTest::newRow("daylight saving settings") << QStringLiteral("daylight saving");
        // The list goes whole.
        QTest::newRow("special days") << QStringLiteral("special days");
    }

private slots:
    void cleanup()
    {
        m_first = Window();
        m_second = Window();
        m_meter.reset();
    }

    // The second window's edit, made before the first window wrote, is held
    // back by name: the meter keeps what the first window wrote, and the
    // second says nothing was written.
    void editInTheSecondIsHeldBack_data() { addRows(); }
    void editInTheSecondIsHeldBack()
    {
        QFETCH(QString, kind);
        QVERIFY(open(kind));
        const Object o = objectOf(kind);
        QVERIFY(editSecond(kind, m_second));
        QVERIFY(editFirst(kind, m_first));
        QString line;
        QVERIFY(writeWith(*m_meter, m_first, &line));
        QVERIFY2(line.endsWith(QStringLiteral("written to the meter.")), qPrintable(line));
        const Variant granted = m_meter->server().value(o.name, o.attr);
        const QMap<quint16, QString> before{{5, EditorMeter::text(m_meter->server().value(o.name, 5))},
                                            {8, EditorMeter::text(m_meter->server().value(o.name, 8))}};
        m_meter->server().clearLog();
        QVERIFY(writeWith(*m_meter, m_second, &line));
        QVERIFY2(!anySet(*m_meter, o), qPrintable(m_meter->log(o.name).join('\n')));
        QCOMPARE(EditorMeter::text(m_meter->server().value(o.name, o.attr)), EditorMeter::text(granted));
        if (kind == QLatin1String("daylight saving")) {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QCOMPARE(EditorMeter::text(m_meter->server().value(o.name, it.key())), it.value());
        }
        QVERIFY2(line.contains(QStringLiteral("not read; read it from the meter first.")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("written to the meter")), qPrintable(line));
        // The entry stays in sight.
        if (m_second.table) {
            const bool calibration = kind == QLatin1String("calibration");
            QCOMPARE(m_second.table->model()->index(calibration ? 0 : 1, 2).data().toString(),
                     calibration ? QStringLiteral("10200") : QStringLiteral("12"));
        }
        // Read again, the second window shows what the first wrote.
        QTest::mouseClick(m_second.read, Qt::LeftButton);
        QVERIFY(editorWait([&] { return !m_second.page->isBusy() && m_second.page->isEnabled(); }));
        if (m_second.table) {
            QVERIFY(editorWait([&] { return m_second.table->model()->columnCount() > 1; }));
            QCOMPARE(m_second.table->model()->index(0, kind == QLatin1String("calibration") ? 1 : 2).data().toString(),
                     kind == QLatin1String("calibration") ? QStringLiteral("10042") : QStringLiteral("3"));
        } else {
            auto* shift = m_second.page->findChild<QSpinBox*>(QStringLiteral("spinBoxDaylightDeviation"));
            QVERIFY(editorWait([&] { return shift->value() == 30; }));
        }
    }

    // Not edited in the second window, what the first wrote shows not read
    // there, and the second window's Write sends nothing of it.
    void notEditedIsForgotten_data() { addRows(); }
    void notEditedIsForgotten()
    {
        QFETCH(QString, kind);
        QVERIFY(open(kind));
        const Object o = objectOf(kind);
        QVERIFY(editFirst(kind, m_first));
        QString line;
        QVERIFY(writeWith(*m_meter, m_first, &line));
        QVERIFY2(line.endsWith(QStringLiteral("written to the meter.")), qPrintable(line));
        const Variant granted = m_meter->server().value(o.name, o.attr);
        QWidget* shown = m_second.table;
        if (!shown)
            shown = m_second.page->findChild<QSpinBox*>(QStringLiteral("spinBoxDaylightDeviation"));
        QVERIFY(shown);
        QVERIFY(EditedFields::showsNotRead(shown));
        m_meter->server().clearLog();
        QVERIFY(writeWith(*m_meter, m_second, &line));
        QVERIFY2(!line.contains(QStringLiteral("written to the meter")), qPrintable(line));
        QVERIFY2(!anySet(*m_meter, o), qPrintable(m_meter->log(o.name).join('\n')));
        QCOMPARE(EditorMeter::text(m_meter->server().value(o.name, o.attr)), EditorMeter::text(granted));
    }

    // The first window closed while its Write is at the meter: the meter
    // takes it all the same, the second window hears of it, and its edit
    // made before is held back by name instead of writing back what it read.
    void grantOfAClosedWindowReachesTheSecond_data() { addRows(); }
    void grantOfAClosedWindowReachesTheSecond()
    {
        QFETCH(QString, kind);
        QVERIFY(open(kind));
        const Object o = objectOf(kind);
        QVERIFY(editSecond(kind, m_second));
        QVERIFY(editFirst(kind, m_first));
        const LoggedLines logged;
        QPointer<AwesomeTab> first = m_first.page.release();
        first->setAttribute(Qt::WA_DeleteOnClose);
        bool closed = false;
        bool gone = false;
        const QMetaObject::Connection cut = connect(&m_meter->meter(), &SimMeter::informationReceived, this,
                                                    [&](const QByteArray& information) {
                                                        if (closed || !isSetOf(information, o))
                                                            return;
                                                        closed = true;
                                                        first->close();
                                                        // Gone before the meter answers.
                                                        gone = editorWait([&first] { return first.isNull(); });
                                                    });
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first.data()));
        m_meter->server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(m_first.write));
        QVERIFY(editorWait([&] { return closed; }));
        disconnect(cut);
        QVERIFY(gone);
        // The grant reaches the other windows before this line is logged.
        QVERIFY(editorWait([&logged] {
            return logged.contains(QStringLiteral("After its window was closed: "),
                                   QStringLiteral("written to the meter."));
        }));
        QVERIFY(m_meter->log(o.name).filter(QStringLiteral("SET %1 ").arg(o.attr)).size() == 1);
        const Variant granted = m_meter->server().value(o.name, o.attr);

        m_meter->server().clearLog();
        QString line;
        QVERIFY(writeWith(*m_meter, m_second, &line));
        QVERIFY2(m_meter->log(o.name).filter(QStringLiteral("SET %1 ").arg(o.attr)).isEmpty(),
                 qPrintable(m_meter->log(o.name).join('\n')));
        QCOMPARE(EditorMeter::text(m_meter->server().value(o.name, o.attr)), EditorMeter::text(granted));
        QVERIFY2(line.contains(QStringLiteral("not read; read it from the meter first.")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("written to the meter")), qPrintable(line));
    }

    // A SET sent from the serial monitor's composer and granted: the window
    // on the object forgets what it read of the attribute, and its Write of
    // the daylight saving settings (its flag edited) leaves it as the
    // composer set it.
    void composersGrantReachesTheWindow()
    {
        std::unique_ptr<WidgetSerialMonitor> monitor;
        QVERIFY(open(QStringLiteral("daylight saving"), [&monitor](DlmsApp::Core* core) {
            monitor = std::make_unique<WidgetSerialMonitor>(core);
            monitor->show();
        }));
        const Object o = objectOf(QStringLiteral("daylight saving"));
        QVERIFY(editSecond(QStringLiteral("daylight saving"), m_second));
        auto* shift = m_second.page->findChild<QSpinBox*>(QStringLiteral("spinBoxDaylightDeviation"));
        QVERIFY(shift && !EditedFields::showsNotRead(shift));
        m_meter->server().clearLog();
        // A deviation of 45 minutes, in the meter's type.
        QVERIFY(Composer::transmitSet(monitor.get(), o.name, o.classId, quint8(o.attr), QStringLiteral("0F 2D")));
        QVERIFY2(editorWait([&] { return m_meter->server().value(o.name, o.attr).toInt() == 45; }),
                 qPrintable(m_meter->log(o.name).join('\n')));
        QVERIFY2(editorWait([&] { return EditedFields::showsNotRead(shift); }), "the window never heard of the grant");

        m_meter->server().clearLog();
        QString line;
        QVERIFY(writeWith(*m_meter, m_second, &line));
        QVERIFY2(m_meter->log(o.name).filter(QStringLiteral("SET %1 ").arg(o.attr)).isEmpty(),
                 qPrintable(m_meter->log(o.name).join('\n')));
        QCOMPARE(m_meter->server().value(o.name, o.attr).toInt(), 45);
    }
};

KALVIO_TEST(SecondWindowTest)
#include "tst_SecondWindowTest.moc"
