#include "AwesomeTab.h"
#include "DefaultLocale.h"
#include "DlmsCalibration.h"
#include "DlmsLimiter.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorCalibration.h"
#include "EditorLimiter.h"
#include "EditorMeter.h"
#include "EditorQuarnModemSetup.h"
#include "IDlmsBaseObject.h"
#include "SimModemObjects.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "ValueEditorFixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis separatorsModem(QStringLiteral("0.0.128.10.0.255"));
const DLMS::Obis separatorsLimiter(QStringLiteral("0.0.17.0.0.255"));
const DLMS::Obis separatorsMonitored(QStringLiteral("1.0.1.7.0.255"));
const DLMS::Obis separatorsRegister(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis separatorsCalibration(QStringLiteral("0.0.128.0.0.255"));

// The calibration factors' cells of the rows: an integer one, and one of
// each float type, of which the meter holds 12.5 in the first cell.
bool isCalibrationCell(const QString& box)
{
    return box == QLatin1String("calibration cell") || box == QLatin1String("float32 cell")
        || box == QLatin1String("float64 cell");
}

bool isFloatCell(const QString& box)
{
    return box == QLatin1String("float32 cell") || box == QLatin1String("float64 cell");
}

// A page read from the simulated meter in an active window, and the number
// box of the row: the one the engineer enters the text in (a table's cell
// editor), its Write, and what the meter holds in its attribute (for a
// table, its first cell).
struct SeparatorsPage {
    std::unique_ptr<EditorMeter> meter;
    std::unique_ptr<ValueEditorFixture> fixture;
    std::unique_ptr<AwesomeTab> page;
    IDlmsBaseObject* object = nullptr;
    QWidget* box = nullptr;
    QTableView* table = nullptr;
    QPushButton* write = nullptr;
    DLMS::Obis name;
    quint8 attribute = 0;

    SimDlmsServer& server() { return meter ? meter->server() : fixture->server(); }
    DLMS::Variant held()
    {
        const DLMS::Variant value = server().value(name, attribute);
        return table ? value.at(0).at(0) : value;
    }
    bool idle() const { return object->isReady() && page->isEnabled(); }
    QAbstractSpinBox* spin() const { return qobject_cast<QAbstractSpinBox*>(box); }
    QLineEdit* line() const { return qobject_cast<QLineEdit*>(box); }
    QString shown() const { return spin() ? spin()->text() : line() ? line()->text() : QString(); }
    int gets() { return requests(SimDlmsServer::Service::Get); }
    int sets() { return requests(SimDlmsServer::Service::Set); }
    int requests(SimDlmsServer::Service service)
    {
        int count = 0;
        for (const SimDlmsServer::Request& r : server().requests()) {
            if (r.logicalName == name && r.service == service)
                ++count;
        }
        return count;
    }
};

// Opens the box's page, reads it (unless `read` is false) and, for a
// table's cell, opens the cell's editor with a double click; the box has
// the focus.
bool openSeparatorsPage(const QString& box, SeparatorsPage& p, bool read = true)
{
    int gets = 0;
    // The page, and the field (none for a table's) and attribute of the row on it.
    const auto hold = [&p](auto* editor, const DLMS::Obis& name, quint8 attribute, const char* field) {
        p.page.reset(editor);
        p.object = editor->object();
        p.box = field ? editor->template findChild<QAbstractSpinBox*>(QString::fromLatin1(field)) : nullptr;
        p.name = name;
        p.attribute = attribute;
    };
    if (box == QLatin1String("port")) {
        p.meter = std::make_unique<EditorMeter>();
        if (!p.meter->isValid())
            return false;
        SimObjects::addModemSetup(p.meter->server(), separatorsModem);
        if (!p.meter->connect())
            return false;
        hold(new EditorQuarnModemSetup(p.meter->core(), separatorsModem), separatorsModem, 4, "spinBoxPort");
        gets = 22;
    } else {
        p.fixture = std::make_unique<ValueEditorFixture>();
        if (!p.fixture->isValid())
            return false;
        SimDlmsServer& server = p.fixture->server();
        if (box == QLatin1String("float threshold")) {
            SimObjects::addLimiter(server, separatorsLimiter);
            SimObjects::setLimiterThresholdType(server, separatorsLimiter, DLMS::Float32);
            server.setValue(separatorsLimiter, 3, DLMS::Variant(12.5f));
            const QMap<quint16, Dictionary::Attribute> attributes{
                {2, attribute(2, 1, DLMS::Structure)},
                {3, attribute(3, 3)},
                {4, attribute(4, 3)},
                {5, attribute(5, 3)},
                {6, attribute(6, 3, DLMS::DoubleLongUnsigned)},
                {7, attribute(7, 3, DLMS::DoubleLongUnsigned)},
                {10, attribute(10, 3, DLMS::Boolean)},
                {11, attribute(11, 1, DLMS::Structure)}};
            if (!p.fixture->connect({object(71, separatorsLimiter, attributes),
                                     object(3, separatorsMonitored, {{2, attribute(2, 1, DLMS::DoubleLongUnsigned)}})}))
                return false;
            hold(new EditorLimiter(p.fixture->core(), separatorsLimiter), separatorsLimiter, 3, "activeThreshold");
            gets = 8;
        } else if (box == QLatin1String("scaled value")) {
            // 123.456 under the scaler -3: the box shows three places.
            server.addObject(3, separatorsRegister);
            server.setAttribute(separatorsRegister, 2, DLMS::Variant(quint32(123456)), SimDlmsServer::ReadWrite);
            if (!p.fixture->connect(
                    {object(3, separatorsRegister, {{2, attribute(2, 3, DLMS::DoubleLongUnsigned)}}, -3)}))
                return false;
            hold(new EditorAttribute(p.fixture->core(), separatorsRegister, 2), separatorsRegister, 2, "doubleSpinBox");
            gets = 1;
        } else {
            SimObjects::addCalibration(server, separatorsCalibration);
            if (isFloatCell(box)) {
                DLMS::Variant factors = server.value(separatorsCalibration, 2);
                factors.at(0).at(0) =
                    box == QLatin1String("float32 cell") ? DLMS::Variant(12.5f) : DLMS::Variant(12.5);
                server.setValue(separatorsCalibration, 2, factors);
                // A meter that stores what it is sent: the bytes sent are the witness.
                server.setLenientType(separatorsCalibration, 2);
            }
            if (!p.fixture->connect({object(8192, separatorsCalibration,
                                            {{2, attribute(2, 3, DLMS::Array)},
                                             {3, attribute(3, 3, DLMS::Array)},
                                             {4, attribute(4, 3, DLMS::Unsigned)},
                                             {5, attribute(5, 1, DLMS::Array)}},
                                            0, {{1, method(1)}})}))
                return false;
            auto* editor = new EditorCalibration(p.fixture->core(), separatorsCalibration);
            hold(editor, separatorsCalibration, 2, nullptr);
            p.table = editor->findChild<QTableView*>(QStringLiteral("tableViewCalibrationFactors"));
            gets = 4;
        }
    }
    const char* write = isCalibrationCell(box) ? "pushButtonSaveCalibrationFactors" : "pushButtonWrite";
    p.write = p.page->findChild<QPushButton*>(QString::fromLatin1(write));
    if ((!p.box && !p.table) || !p.write)
        return false;
    p.page->show();
    p.page->activateWindow();
    if (!QTest::qWaitForWindowActive(p.page.get()))
        return false;
    if (!read)
        return !p.table && TypedEntry::focus(p.spin());
    p.page->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
    if (!editorWait([&] { return p.gets() >= gets && p.idle(); }) || p.gets() != gets)
        return false;
    if (p.table) {
        const QModelIndex cell = p.table->model()->index(0, 1);
        const QPoint at = p.table->visualRect(cell).center();
        QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(p.table->viewport(), Qt::LeftButton, {}, at);
        const auto editor = [&p]() -> QWidget* {
            QWidget* focus = QApplication::focusWidget();
            return focus && p.table->viewport()->isAncestorOf(focus) ? focus : nullptr;
        };
        if (!editorWait([&] { return editor(); }))
            return false;
        // A spin box's focus is its line edit's.
        p.box = editor();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(p.box->parentWidget()))
            p.box = spin;
        return p.spin() || p.line();
    }
    return TypedEntry::focus(p.spin());
}

} // namespace

// A number typed or pasted with a separator in it, on a US, a German and a
// Russian desktop, into the number boxes of the pages against the simulated
// meter: the meter gets the number the desktop reads in the text as it
// stands, or keeps what it held where the desktop reads none (or one the
// box cannot hold), and the page says which.
class NumberSeparatorsTest : public QObject
{
    Q_OBJECT

    SeparatorsPage m_page;

private slots:
    void cleanup()
    {
        // The page before the meter it talks to.
        m_page.page.reset();
        m_page = SeparatorsPage();
    }

    void separatorCountsAsTheDesktopReadsIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading"); // as the C locale writes it; null: none
        struct Desktop {
            const char* name;
            const char* locale;
            // What the desktop reads in "1,5", "40,00", "1.5", "4,000" and "4.000".
            const char* readings[5];
        };
        const char* const texts[] = {"1,5", "40,00", "1.5", "4,000", "4.000"};
        const Desktop desktops[] = {{"US", "en_US", {nullptr, nullptr, "1.5", "4000", "4"}},
                                    {"German", "de_DE", {"1.5", "40", nullptr, "4", "4000"}},
                                    {"Russian", "ru_RU", {"1.5", "40", nullptr, "4", nullptr}}};
        for (const Desktop& desktop : desktops) {
            for (const char* box :
                 {"port", "float threshold", "scaled value", "calibration cell", "float32 cell", "float64 cell"}) {
                for (const char* way : {"typed", "pasted"}) {
                    for (int i = 0; i < 5; ++i) {
                        QTest::addRow("%s desktop, %s, \"%s\" %s", desktop.name, box, texts[i], way)
                            << QString::fromLatin1(desktop.locale) << QString::fromLatin1(box)
                            << QString::fromLatin1(way) << QString::fromLatin1(texts[i])
                            << QString::fromLatin1(desktop.readings[i]);
                    }
                }
            }
        }
    }
    void separatorCountsAsTheDesktopReadsIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(QString, reading);
        const QLocale desktop(locale);
        const TestSupport::DefaultLocale desktopFormat(desktop);
        SeparatorsPage& p = m_page;
        QVERIFY(openSeparatorsPage(box, p));
        const DLMS::Variant read = p.held();
        const QString opened = p.shown();

        // Over what the box shows, as the engineer enters it.
        if (p.spin())
            p.spin()->selectAll();
        else
            p.line()->selectAll();
        if (way == QLatin1String("typed")) {
            QTest::keyClick(p.box, Qt::Key_Delete);
            QTest::keyClicks(p.box, text);
        } else {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(p.box, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(p.shown(), text);

        // The number the meter is to hold, in the type read; none: the one held.
        const bool whole = !reading.isNull() && !reading.contains(QLatin1Char('.'));
        DLMS::Variant sent = read;
        double shown = 123.456;
        if (box == QLatin1String("port"))
            shown = 4059;
        else if (box == QLatin1String("float threshold") || isFloatCell(box))
            shown = 12.5;
        if (box == QLatin1String("port") && whole) {
            sent = DLMS::Variant(quint16(reading.toUInt()));
        } else if (box == QLatin1String("float threshold") && !reading.isNull()) {
            sent = DLMS::Variant(reading.toFloat());
        } else if (box == QLatin1String("scaled value") && !reading.isNull()) {
            sent = DLMS::Variant(quint32(std::llround(reading.toDouble() * 1000)));
        } else if (box == QLatin1String("calibration cell") && whole) {
            sent = DLMS::Variant(qint32(reading.toInt()));
        } else if (box == QLatin1String("float32 cell") && !reading.isNull()) {
            sent = DLMS::Variant(reading.toFloat());
        } else if (box == QLatin1String("float64 cell") && !reading.isNull()) {
            sent = DLMS::Variant(reading.toDouble());
        }
        if (sent != read)
            shown = reading.toDouble();

        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        p.server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(p.write));
        // The attribute editor says nothing of a value the meter took.
        QVERIFY(editorWait([&] { return (!lines.isEmpty() || p.sets() > 0) && p.idle(); }));
        QTest::qWait(50);
        const QString line = lines.isEmpty() ? QString() : lines.last().first().toString();
        QCOMPARE(EditorMeter::text(p.held()), EditorMeter::text(sent));
        if (sent != read) {
            QCOMPARE(p.sets(), 1);
            QVERIFY2(line.isEmpty() ? box == QLatin1String("scaled value") : line.endsWith(QLatin1String("written to the meter.")),
                     qPrintable(line));
        } else {
            QCOMPARE(p.sets(), 0);
            // A fraction the cell cannot hold is named; anything else was no entry.
            const bool named = box == QLatin1String("calibration cell") && !reading.isNull();
            QVERIFY2(line.contains(named ? QLatin1String("not sent, as it must hold")
                                         : QLatin1String("nothing to write: no value was changed.")),
                     qPrintable(line));
        }
        // Left, the box (a float's cell) shows what the meter holds, as the
        // desktop reads it.
        if (!p.table || isFloatCell(box)) {
            // The cell's editor is gone.
            const auto* cells = p.table ? qobject_cast<const QStyledItemDelegate*>(p.table->itemDelegate()) : nullptr;
            QVERIFY(!p.table || cells);
            const QString after = cells ? cells->displayText(p.table->model()->index(0, 1).data(), desktop) : p.shown();
            bool number = false;
            QCOMPARE(desktop.toDouble(after, &number), shown);
            QVERIFY2(number, qPrintable(after));
        }
        // A float's editor opened as its cell showed the number.
        if (isFloatCell(box))
            QCOMPARE(opened, desktop.toString(12.5));
    }

    // Typed into a box not read yet, on a US desktop: the number the text
    // began with ("1" of "1,5") is no entry, and the box shows not read again.
    void separatorIntoABoxNotRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent"); // -1: nothing
        QTest::newRow("\"1,5\"") << "1,5" << -1;
        QTest::newRow("\"40,00\"") << "40,00" << -1;
        QTest::newRow("\"4,000\"") << "4,000" << 4000;
    }
    void separatorIntoABoxNotRead()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const TestSupport::DefaultLocale desktop{QLocale(QLocale::English, QLocale::UnitedStates)};
        SeparatorsPage& p = m_page;
        QVERIFY(openSeparatorsPage(QStringLiteral("port"), p, false));
        QVERIFY(EditedFields::showsNotRead(p.box));
        const DLMS::Variant read = p.held();
        QTest::keyClicks(p.box, typed);
        QCOMPARE(p.shown(), typed);

        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        p.server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(p.write));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && p.idle(); }));
        QTest::qWait(50);
        const QString line = lines.last().first().toString();
        if (sent < 0) {
            QCOMPARE(p.sets(), 0);
            QCOMPARE(EditorMeter::text(p.held()), EditorMeter::text(read));
            QVERIFY(EditedFields::showsNotRead(p.box));
            QVERIFY2(line.endsWith(QLatin1String("read the values from the meter first.")), qPrintable(line));
        } else {
            QCOMPARE(p.sets(), 1);
            QCOMPARE(EditorMeter::text(p.held()), EditorMeter::text(DLMS::Variant(quint16(sent))));
            QCOMPARE(p.shown(), QString::number(sent));
            QVERIFY2(line.endsWith(QLatin1String("written to the meter.")), qPrintable(line));
        }
    }
};

KALVIO_TEST_PER_ROW(NumberSeparatorsTest)
#include "tst_NumberSeparatorsTest.moc"
