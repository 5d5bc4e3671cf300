#include "AwesomeTab.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorAttribute.h"
#include "EditorCalibration.h"
#include "EditorHolidays.h"
#include "EditorMeter.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimServiceObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WidgetCalibration.h"
#include "WidgetTariffShedule.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

using DLMS::Variant;

const DLMS::Obis cellsMakerCalibration(QStringLiteral("0.0.128.0.0.255"));
const DLMS::Obis cellsTariffCalendar(QStringLiteral("0.0.13.0.0.255"));

Variant cellsStruct(const QVector<Variant>& elements)
{
    return Variant(elements, true);
}

Variant cellsSeason(const char* name, const char* startHex, const char* week)
{
    return cellsStruct({Variant(QByteArray(name)), Variant(QByteArray::fromHex(startHex)), Variant(QByteArray(week))});
}

Variant cellsSpecialDay(quint16 index, const char* dateHex, quint8 dayId)
{
    return cellsStruct({Variant(index), Variant(QByteArray::fromHex(dateHex)), Variant(dayId)});
}

// A page of the program, connected and read, in an active window: the table
// the engineer works in and the button that writes it.
struct CellsPage {
    std::unique_ptr<EditorMeter> meter;
    std::unique_ptr<AwesomeTab> page;
    QTableView* table = nullptr;
    QPushButton* write = nullptr;
    // The attribute the table shows.
    DLMS::Obis object;
    quint8 attribute = 0;
};

// The meter holds `stored` in the attribute of the page's table (a
// calibration table: as its first factor; the calendar's day profiles: null
// for the tariff schedule's own).
bool openCellsPage(const QString& kind, const Variant& stored, CellsPage& p)
{
    const bool tariff = kind == QLatin1String("tariff schedule");
    p.meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker),
                                            tariff ? QStringLiteral("1.17.0") : QStringLiteral("2.0.0"));
    SimDlmsServer& server = p.meter->server();
    QPushButton* read = nullptr;
    QComboBox* calendarSet = nullptr;
    if (kind == QLatin1String("calendar") || kind == QLatin1String("special days")) {
        SimDefaultMeter::addObjects(server);
        const bool calendar = kind == QLatin1String("calendar");
        p.object = calendar ? SimDefaultMeter::activityCalendar : SimDefaultMeter::specialDays;
        p.attribute = calendar ? 7 : 2;
    } else if (tariff) {
        SimObjects::addActivityCalendar(server, cellsTariffCalendar);
        SimObjects::setTariffDayTables(server, cellsTariffCalendar);
        // The page edits its table where the calendar can be written.
        for (quint8 attr = 3; attr <= 5; ++attr)
            server.setAccess(cellsTariffCalendar, attr, SimDlmsServer::ReadWrite);
        p.object = cellsTariffCalendar;
        p.attribute = 9;
    } else if (kind == QLatin1String("calibration object")) {
        SimObjects::addCalibration(server, cellsMakerCalibration);
        p.object = cellsMakerCalibration;
        p.attribute = 2;
    } else {
        SimObjects::addCalibrationData(server);
        p.object = SimObjects::calibrationDataName;
        p.attribute = 2;
    }
    if (p.attribute == 2 && kind.startsWith(QLatin1String("calibration"))) {
        Variant factors = server.value(p.object, p.attribute);
        if (factors.isArray())
            factors.at(0).at(0) = stored;
        else
            factors.at(0) = stored;
        server.setValue(p.object, p.attribute, factors);
    } else if (!stored.isNull()) {
        server.setValue(p.object, p.attribute, stored);
    }
    // A meter that stores what it is sent: the bytes sent are the witness.
    server.setLenientType(p.object, p.attribute);
    if (!p.meter->connect())
        return false;

    if (kind == QLatin1String("calendar")) {
        p.page = std::make_unique<EditorActivityCalendar>(p.meter->core(), p.object);
        calendarSet = p.page->findChild<QComboBox*>(QStringLiteral("comboBoxActive"));
        p.table = p.page->findChild<QTableView*>(QStringLiteral("tableView_3"));
        read = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonRead"));
        p.write = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonWrite"));
    } else if (kind == QLatin1String("special days")) {
        p.page = std::make_unique<EditorSpecialDays>(p.meter->core(), DLMS::Obis());
        p.table = p.page->findChild<QTableView*>(QStringLiteral("tableView"));
        read = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"));
        p.write = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonWriteData"));
    } else if (tariff) {
        p.page = std::make_unique<WidgetTariffShedule>(p.meter->core());
        calendarSet = p.page->findChild<QComboBox*>(QStringLiteral("comboBoxArea"));
        p.table = p.page->findChild<QTableView*>(QStringLiteral("tableView"));
        read = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"));
        p.write = p.page->findChild<QPushButton*>(QStringLiteral("pushButtonWrite"));
    } else {
        auto* calibration = new WidgetCalibration(p.meter->core());
        p.page.reset(calibration);
        // The maker's object shows in the editor the page holds, the data
        // object in the page's own table; the buttons are the page's own, not
        // those of the editor or of the temperature row it holds.
        EditorCalibration* editor = calibration->calibrationEditor();
        const bool maker = p.object == cellsMakerCalibration;
        for (QTableView* view : calibration->findChildren<QTableView*>(QStringLiteral("tableViewCalibrationFactors"))) {
            if (editor->isAncestorOf(view) == maker)
                p.table = view;
        }
        for (QPushButton* button : calibration->findChildren<QPushButton*>()) {
            if (editor->isAncestorOf(button) || calibration->temperatureRow()->isAncestorOf(button))
                continue;
            if (button->objectName() == QLatin1String("pushButtonRead"))
                read = button;
            if (button->objectName() == QLatin1String("pushButtonWrite"))
                p.write = button;
        }
    }
    if (!p.table || !read || !p.write)
        return false;
    p.page->show();
    p.page->activateWindow();
    if (!QTest::qWaitForWindowActive(p.page.get()))
        return false;
    // The passive calendar: the one the meter lets the engineer write.
    if (calendarSet)
        calendarSet->setCurrentIndex(1);
    read->click();
    const QString get = QStringLiteral("GET %1").arg(p.attribute);
    return editorWait([&] {
        return p.meter->log(p.object, true).contains(get) && !p.page->isBusy() && p.page->isEnabled()
            && !EditedFields::showsNotRead(p.table) && p.table->model()->rowCount() > 0
            && p.table->model()->columnCount() > 1;
    });
}

// The steps of the engineer, ';' between them: "open R C" double-clicks the
// cell (any editor open loses the focus), "type TEXT" types key by key into
// the focus ('\b' is Backspace, '\r' Return), "tab" presses Tab, "write" clicks the
// page's Write with the mouse, which takes the focus.
bool actCells(CellsPage& p, const QString& steps)
{
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString verb = step.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString rest = step.trimmed().section(QLatin1Char(' '), 1);
        const auto editing = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && p.table->viewport()->isAncestorOf(focus);
        };
        if (verb == QLatin1String("open")) {
            const int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
            const QModelIndex cell = p.table->model()->index(row, rest.section(QLatin1Char(' '), 1).toInt());
            p.table->scrollTo(cell);
            // A click to choose the cell, then a double click to edit it.
            const QPoint at = p.table->visualRect(cell).center();
            QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(p.table->viewport(), Qt::LeftButton, {}, at);
            if (!editorWait([&] { return editing() && p.table->currentIndex() == cell; }))
                return false;
        } else if (verb == QLatin1String("type")) {
            for (const QChar key : rest) {
                if (!editing())
                    return false;
                if (key == QLatin1Char('\b')) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
                } else if (key == QLatin1Char('\r')) {
                    // Return ends the editing, the view taking the focus back.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    if (!editorWait([&] { return !editing() && p.table->hasFocus(); }))
                        return false;
                } else {
                    QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
                }
            }
        } else if (verb == QLatin1String("tab")) {
            const QModelIndex from = p.table->currentIndex();
            if (!editing())
                return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The next cell's editor is open.
            if (!editorWait([&] { return editing() && p.table->currentIndex() != from; }))
                return false;
        } else if (verb == QLatin1String("write")) {
            // The press takes the focus, which ends the editing before the click.
            bool focused = false;
            const QMetaObject::Connection pressed = QObject::connect(p.write, &QPushButton::pressed, [&] {
                focused = QApplication::focusWidget() == p.write && !editing();
            });
            QTest::mouseClick(p.write, Qt::LeftButton);
            QObject::disconnect(pressed);
            if (!focused)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Whether the meter received a SET of the attribute.
bool cellsWritten(CellsPage& p)
{
    for (const QString& line : p.meter->log(p.object)) {
        if (line.startsWith(QStringLiteral("SET %1 ").arg(p.attribute)))
            return true;
    }
    return false;
}

} // namespace

// Table cells as the engineer edits them, one row per table and its
// delegate, against the simulated meter: what was typed goes in the type
// read or is named, and an editor passed through changes nothing.
class CellEditorsTest : public QObject
{
    Q_OBJECT

    CellsPage m_page;

private slots:
    void cleanup()
    {
        m_page.page.reset();
        m_page.meter.reset();
    }

    // A calibration factor's editor takes the whole range of the type read,
    // 64-bit types too; an entry the type cannot hold, as typed, is named by
    // the Write and nothing of the table goes; an editor opened and left
    // sends nothing.
    void numberCellTakesTheTypeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Variant>("stored"); // the first factor
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Variant>("sent"); // null: nothing sent
        QTest::addColumn<QString>("held");
        const QString dlu = QStringLiteral("Voltage transfer ratio, Phase 1: not sent, as it must hold a number from 0 "
                                           "to 4294967295.");
        const Variant big(quint32(3000000000u));
        for (const char* kind : {"calibration object", "calibration data"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
            };
            row("3000000000 opened and left") << big << QString() << Variant() << QString();
            row("3000000000 emptied and left") << big << "\b" << Variant() << QString();
            row("4000000000 typed") << big << "4000000000" << Variant(quint32(4000000000u)) << QString();
            row("maximum typed") << big << "4294967295" << Variant(quint32(4294967295u)) << QString();
            row("0 typed") << big << "0" << Variant(quint32(0)) << QString();
            row("4294967296 typed") << big << "4294967296" << Variant() << dlu;
            row("4294967296 typed, Return") << big << "4294967296\r" << Variant() << dlu;
            row("-1 typed") << big << "-1" << Variant() << dlu;
            row("1.5 typed") << big << "1.5" << Variant()
                             << "Voltage transfer ratio, Phase 1: not sent, as it must hold a multiple of 1.";
            row("long64 minimum typed") << Variant(qint64(5)) << "-9223372036854775808"
                                        << Variant(std::numeric_limits<qint64>::min()) << QString();
            row("long64-unsigned maximum typed") << Variant(quint64(5)) << "18446744073709551615"
                                                 << Variant(std::numeric_limits<quint64>::max()) << QString();
        }
    }
    void numberCellTakesTheTypeRead()
    {
        QFETCH(QString, kind);
        QFETCH(Variant, stored);
        QFETCH(QString, typed);
        QFETCH(Variant, sent);
        QFETCH(QString, held);
        QVERIFY(openCellsPage(kind, stored, m_page));
        CellsPage& p = m_page;
        const Variant read = p.meter->server().value(p.object, p.attribute);
        const QString shown = p.table->model()->index(0, 1).data().toString();
        QCOMPARE(shown, DlmsNumbers::shownText(stored, 0));
        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        p.meter->server().clearLog();
        const QString type = typed.isEmpty() ? QString() : QStringLiteral("type %1;").arg(typed);
        QVERIFY(actCells(p, QStringLiteral("open 0 1;") + type + QStringLiteral("write")));
        QVERIFY(editorWait([&] { return lines.size() >= 1 && !p.page->isBusy(); }));
        QTest::qWait(50);
        const QString line = lines.first().first().toString();
        if (sent.isNull()) {
            QVERIFY2(!cellsWritten(p), qPrintable(p.meter->log(p.object).join('\n')));
            QCOMPARE(EditorMeter::text(p.meter->server().value(p.object, p.attribute)), EditorMeter::text(read));
            QVERIFY2(held.isEmpty() ? line.endsWith(QStringLiteral("no value was changed.")) : line.contains(held),
                     qPrintable(line));
            // The cell shows what it holds: the value read, or the entry.
            QCOMPARE(p.table->model()->index(0, 1).data().toString(), held.isEmpty() ? shown : typed.trimmed());
            return;
        }
        QVERIFY2(cellsWritten(p), qPrintable(line));
        Variant expected = read;
        if (expected.isArray())
            expected.at(0).at(0) = sent;
        else
            expected.at(0) = sent;
        QCOMPARE(EditorMeter::text(p.meter->server().value(p.object, p.attribute)), EditorMeter::text(expected));
        QVERIFY2(line.endsWith(QStringLiteral("written to the meter.")), qPrintable(line));
    }

    // An editor opened and passed through with Tab leaves its cell as it
    // was, a value read beyond the editor's range included: the Write sends
    // it as read, or refuses it as read, never the end of the editor's range.
    void passedThroughCellStaysAsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Variant>("stored");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QPoint>("passed");      // the cell passed through: column, row
        QTest::addColumn<QStringList>("kept");   // what of the value goes as read, if it goes
        QTest::addColumn<QString>("refusal");    // the box of a Write that sends nothing
        const Variant seasons(QVector<Variant>{cellsSeason("All year", "FFFF0101FF000000FF8000FF", "Flat"),
                                               cellsSeason("Summer", "FFFF03FE0702000000800000", "Weekend")});
        // The day of Summer's start: element 1, its start, byte 3.
        QTest::newRow("season start's day, the last Sunday")
            << "calendar" << seasons << "open 1 2; type 10; tab; write" << QPoint(3, 1) << QStringList{"1.1:3"}
            << "- Season profile";
        const auto specialDays = [](const char* second) {
            return Variant(QVector<Variant>{cellsSpecialDay(1, "FFFF0101FF", 2), cellsSpecialDay(2, second, 2),
                                            cellsSpecialDay(3, "07EA0308FF", 1)});
        };
        QTest::newRow("special day 254") << "special days" << specialDays("FFFF03FEFF")
                                         << "open 1 2; tab; open 0 4; type 2030; write" << QPoint(2, 1)
                                         << QStringList{"1", "2"} << "Row 2: incorrect data entered!";
        QTest::newRow("special day -") << "special days" << specialDays("FFFF03FFFF")
                                       << "open 1 2; tab; open 0 4; type 2030; write" << QPoint(2, 1)
                                       << QStringList{"1", "2"} << "Row 2: all fields must be completed!";
        // Day ids 1 and 2 switch to 300 at 08:00; day id 2 gets 7 typed.
        QTest::newRow("tariff above 8") << "tariff schedule" << Variant() << "open 1 2; tab; type 7; write"
                                        << QPoint(2, 1) << QStringList{"0", "2", "3"} << QString();
    }
    void passedThroughCellStaysAsRead()
    {
        QFETCH(QString, kind);
        QFETCH(Variant, stored);
        QFETCH(QString, steps);
        QFETCH(QPoint, passed);
        QFETCH(QStringList, kept);
        QFETCH(QString, refusal);
        QVERIFY(openCellsPage(kind, stored, m_page));
        CellsPage& p = m_page;
        const Variant read = p.meter->server().value(p.object, p.attribute);
        const QString shown = p.table->model()->index(passed.y(), passed.x()).data().toString();
        p.meter->server().clearLog();
        QVERIFY(actCells(p, steps));
        QVERIFY(editorWait([&] { return !p.page->isBusy() && p.page->isEnabled(); }));
        QTest::qWait(50);
        QCOMPARE(p.table->model()->index(passed.y(), passed.x()).data().toString(), shown);
        if (!cellsWritten(p)) {
            // Refused as read, by name.
            QVERIFY2(!refusal.isEmpty(), "nothing was written");
            QVERIFY(!p.meter->boxes.seen().isEmpty());
            const QString box = p.meter->boxes.seen().last().text;
            QVERIFY2(box.contains(refusal), qPrintable(box));
            return;
        }
        QVERIFY(editorWait([&] { return !p.page->isBusy(); }));
        const Variant written = p.meter->server().value(p.object, p.attribute);
        QVERIFY(EditorMeter::text(written) != EditorMeter::text(read));
        // "e.f:b": element e, its element f, byte b of that octet string.
        const auto part = [](const Variant& value, const QString& path) {
            Variant at = value;
            for (const QString& index : path.section(QLatin1Char(':'), 0, 0).split(QLatin1Char('.')))
                at = at.at(index.toInt());
            if (!path.contains(QLatin1Char(':')))
                return EditorMeter::text(at);
            return QString::number(quint8(at.toOctetString().at(path.section(QLatin1Char(':'), 1).toInt())), 16);
        };
        for (const QString& path : kept)
            QCOMPARE(part(written, path), part(read, path));
    }
};

KALVIO_TEST(CellEditorsTest)
#include "tst_CellEditorsTest.moc"
