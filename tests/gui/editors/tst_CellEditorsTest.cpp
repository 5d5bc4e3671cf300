#include "AwesomeTab.h"
#include "DefaultLocale.h"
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

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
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
// cell (any editor open loses the focus; a row below 0 counts from the end),
// "type TEXT" types key by key into the focus ('\b' is Backspace, '\r'
// Return), "tab" presses Tab, "click NAME" clicks the page's button of that
// name, "write" clicks the page's Write with the mouse, which takes the focus.
bool actCells(CellsPage& p, const QString& steps)
{
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Spaces only: a Return typed last is a key, no white space.
        QString act = step;
        while (act.startsWith(QLatin1Char(' ')))
            act.remove(0, 1);
        while (act.endsWith(QLatin1Char(' ')))
            act.chop(1);
        const QString verb = act.section(QLatin1Char(' '), 0, 0);
        const QString rest = act.section(QLatin1Char(' '), 1);
        const auto editing = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && p.table->viewport()->isAncestorOf(focus);
        };
        if (verb == QLatin1String("open")) {
            int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
            if (row < 0)
                row += p.table->model()->rowCount();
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
        } else if (verb == QLatin1String("click")) {
            auto* button = p.page->findChild<QPushButton*>(rest);
            if (!button || !button->isEnabled())
                return false;
            QTest::mouseClick(button, Qt::LeftButton);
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

// The texts of the table's cells, row by row.
QStringList cellsShown(const CellsPage& p)
{
    QStringList shown;
    const QAbstractItemModel* model = p.table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        shown << cells.join(QLatin1String(" | "));
    }
    return shown;
}

// What the table shows in the cell, as its delegate draws it.
QString cellsDrawn(const CellsPage& p, int row, int column)
{
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(p.table->itemDelegate());
    const QModelIndex cell = p.table->model()->index(row, column);
    return delegate ? delegate->displayText(cell.data(), p.table->locale()) : QString();
}

// The text of the cell editor that has the focus; null for none.
QString cellsEditorText()
{
    const QWidget* focus = QApplication::focusWidget();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus))
        return spin->text();
    const auto* line = qobject_cast<const QLineEdit*>(focus);
    return line ? line->text() : QString();
}

// A day table of day ids 1 to 4, each switching at 06:00 and 22:00: no row
// at midnight.
Variant cellsDayTable()
{
    const auto action = [](const char* timeHex, quint16 selector) {
        return cellsStruct({Variant(QByteArray::fromHex(timeHex)),
                            Variant(DLMS::Obis(QStringLiteral("0.0.10.0.100.255"))), Variant(selector)});
    };
    QVector<Variant> days;
    for (quint8 id = 1; id <= 4; ++id)
        days << cellsStruct({Variant(id), Variant(QVector<Variant>{action("06000000", 1), action("16000000", 2)})});
    return Variant(days);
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
        // The entries are written as the C locale writes them.
        const TestSupport::CNotation notation;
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

    // A factor the meter holds as a float, typed key by key on the
    // calibration page on a US and a German desktop, Write clicked: the
    // editor opens as the cell shows the number, and the meter gets the
    // number the desktop reads in the text, or keeps its own and the page
    // says that nothing was written.
    void floatCellTakesWhatTheDesktopReads_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Variant>("stored"); // the first factor
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("reading"); // 0: none
        struct Desktop {
            const char* name;
            const char* locale;
            double readings[3]; // "4.000", "1.5", "1,5"
        };
        const Desktop desktops[] = {{"US", "en_US", {4, 1.5, 0}}, {"German", "de_DE", {4000, 0, 1.5}}};
        const char* const texts[] = {"4.000", "1.5", "1,5"};
        for (const Desktop& desktop : desktops) {
            for (const Variant& stored : {Variant(12.5f), Variant(12.5)}) {
                for (int i = 0; i < 3; ++i) {
                    QTest::addRow("%s desktop, %s, \"%s\"", desktop.name,
                                  stored.type() == DLMS::Float32 ? "float32" : "float64", texts[i])
                        << desktop.locale << stored << texts[i] << desktop.readings[i];
                }
            }
        }
    }
    void floatCellTakesWhatTheDesktopReads()
    {
        QFETCH(QString, locale);
        QFETCH(Variant, stored);
        QFETCH(QString, typed);
        QFETCH(double, reading);
        const QLocale desktop(locale);
        const TestSupport::DefaultLocale desktopFormat(desktop);
        QVERIFY(openCellsPage(QStringLiteral("calibration object"), stored, m_page));
        CellsPage& p = m_page;
        const Variant read = p.meter->server().value(p.object, p.attribute);
        QCOMPARE(cellsDrawn(p, 0, 1), desktop.toString(12.5));
        QVERIFY(actCells(p, QStringLiteral("open 0 1")));
        const QString opened = cellsEditorText();

        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        p.meter->server().clearLog();
        QVERIFY(actCells(p, QStringLiteral("type %1; write").arg(typed)));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !p.page->isBusy(); }));
        QTest::qWait(50);
        const QString line = lines.last().first().toString();
        Variant expected = read;
        if (reading != 0)
            expected.at(0).at(0) = stored.type() == DLMS::Float32 ? Variant(float(reading)) : Variant(reading);
        QCOMPARE(EditorMeter::text(p.meter->server().value(p.object, p.attribute)), EditorMeter::text(expected));
        QCOMPARE(cellsWritten(p), reading != 0);
        QVERIFY2(line.endsWith(reading != 0 ? QLatin1String("written to the meter.")
                                            : QLatin1String("nothing to write: no value was changed.")),
                 qPrintable(line));
        // The cell shows what the meter holds, as the desktop reads it.
        const QString drawn = cellsDrawn(p, 0, 1);
        bool number = false;
        QCOMPARE(desktop.toDouble(drawn, &number), reading != 0 ? reading : 12.5);
        QVERIFY2(number, qPrintable(drawn));
        QCOMPARE(opened, desktop.toString(12.5));
    }

    // A float factor shows every digit the meter's value has, on a German
    // and a US desktop, and its editor opens so: left, the factor goes back
    // byte for byte with the table another cell's edit sends; its text
    // typed again is the same float.
    void floatCellShownWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Variant>("stored"); // the first factor
        QTest::addColumn<QString>("digits"); // in the C locale's notation
        const auto zeros = [](int count) { return QString(count, QLatin1Char('0')); };
        const struct {
            const char* name;
            Variant stored;
            QString digits;
        } values[] = {
            {"float64 0.1", Variant(0.1), QStringLiteral("0.1")},
            {"float64 1e-7", Variant(1e-7), QStringLiteral("0.0000001")},
            {"float64 -123456789.12345679", Variant(-123456789.12345679), QStringLiteral("-123456789.12345679")},
            {"float64 largest", Variant(std::numeric_limits<double>::max()), QStringLiteral("17976931348623157") + zeros(292)},
            {"float64 smallest", Variant(std::numeric_limits<double>::denorm_min()),
             QStringLiteral("0.") + zeros(323) + QLatin1Char('5')},
            {"float32 0.1", Variant(0.1f), QStringLiteral("0.1")},
            {"float32 16777216", Variant(16777216.0f), QStringLiteral("16777216")},
            {"float32 largest", Variant(std::numeric_limits<float>::max()), QStringLiteral("34028235") + zeros(31)},
            {"float32 smallest normal", Variant(std::numeric_limits<float>::min()),
             QStringLiteral("0.") + zeros(37) + QStringLiteral("11754944")},
        };
        for (const char* locale : {"de_DE", "en_US"}) {
            for (const auto& value : values)
                QTest::addRow("%s, %s", locale, value.name) << locale << value.stored << value.digits;
        }
    }
    void floatCellShownWhole()
    {
        QFETCH(QString, locale);
        QFETCH(Variant, stored);
        QFETCH(QString, digits);
        const QLocale desktop(locale);
        const TestSupport::DefaultLocale desktopFormat(desktop);
        QVERIFY(openCellsPage(QStringLiteral("calibration object"), stored, m_page));
        CellsPage& p = m_page;
        const Variant read = p.meter->server().value(p.object, p.attribute);
        const QString shown = QString(digits).replace(QLatin1Char('.'), desktop.decimalPoint());
        QCOMPARE(cellsDrawn(p, 0, 1), shown);
        QVERIFY(actCells(p, QStringLiteral("open 0 1")));
        QCOMPARE(cellsEditorText(), shown);

        // Left with Enter; the next factor, a double-long, edited.
        p.meter->server().clearLog();
        QVERIFY(actCells(p, QStringLiteral("type \r; open 1 1; type 7; write")));
        QVERIFY(editorWait([&] { return cellsWritten(p) && !p.page->isBusy() && p.page->isEnabled(); }));
        Variant expected = read;
        expected.at(0).at(1) = Variant(qint32(7));
        QCOMPARE(EditorMeter::text(p.meter->server().value(p.object, p.attribute)), EditorMeter::text(expected));
        QCOMPARE(cellsDrawn(p, 0, 1), shown);

        // Typed again as shown, back in the window that the page's box on
        // the meter's three start currents left.
        p.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        p.meter->server().clearLog();
        QVERIFY(actCells(p, QStringLiteral("open 0 1; type %1; write").arg(shown)));
        QVERIFY(editorWait([&] { return cellsWritten(p) && !p.page->isBusy() && p.page->isEnabled(); }));
        QCOMPARE(EditorMeter::text(p.meter->server().value(p.object, p.attribute)), EditorMeter::text(expected));
        QCOMPARE(cellsDrawn(p, 0, 1), shown);
    }

    // A cell's editor opened as the engineer opens it and left with Enter,
    // nothing typed: the table shows what it showed, and the Write sends
    // nothing (or refuses the row as it did before the editor was opened).
    void enterCommitsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Variant>("stored");
        QTest::addColumn<QString>("before");   // steps before the editor opens
        QTest::addColumn<QPoint>("cell");      // column, row (below 0: from the end)
        QTest::addColumn<QString>("refusal");  // the box of a Write that sends nothing
        // A row just added, its tariffs typed: its time, "-", is no midnight.
        QTest::newRow("tariff schedule: a new row's time")
            << "tariff schedule" << cellsDayTable()
            << "click pushButtonAdd; open -1 2; type 1\r; open -1 3; type 1\r; open -1 4; type 1\r; open -1 5; type 1\r"
            << QPoint(1, -1) << "Every row of the schedule needs a time!";
        QTest::newRow("tariff schedule: a tariff read") << "tariff schedule" << cellsDayTable() << QString()
                                                        << QPoint(2, 0) << QString();
        const Variant specialDays(QVector<Variant>{cellsSpecialDay(1, "FFFF0101FF", 2), cellsSpecialDay(2, "07EA0308FF", 1),
                                                   cellsSpecialDay(3, "FFFF021EFF", 2)});
        QTest::newRow("special days: a day") << "special days" << specialDays << QString() << QPoint(2, 1) << QString();
        QTest::newRow("special days: a month") << "special days" << specialDays << QString() << QPoint(3, 1) << QString();
        QTest::newRow("special days: a year") << "special days" << specialDays << QString() << QPoint(4, 1) << QString();
        QTest::newRow("special days: any year") << "special days" << specialDays << QString() << QPoint(4, 0) << QString();
        QTest::newRow("special days: the day of 30 February")
            << "special days" << specialDays << QString() << QPoint(2, 2) << QString();
    }
    void enterCommitsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(Variant, stored);
        QFETCH(QString, before);
        QFETCH(QPoint, cell);
        QFETCH(QString, refusal);
        QVERIFY(openCellsPage(kind, stored, m_page));
        CellsPage& p = m_page;
        QVERIFY(actCells(p, before));
        const QStringList shown = cellsShown(p);
        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        const int boxes = p.meter->boxes.seen().size();
        p.meter->server().clearLog();
        QVERIFY(actCells(p, QStringLiteral("open %1 %2; type \r").arg(cell.y()).arg(cell.x())));
        QCOMPARE(cellsShown(p), shown);
        QVERIFY(actCells(p, QStringLiteral("write")));
        QVERIFY(editorWait([&] {
            return (lines.size() >= 1 || p.meter->boxes.seen().size() > boxes) && !p.page->isBusy();
        }));
        QTest::qWait(50);
        QVERIFY2(!cellsWritten(p), qPrintable(p.meter->log(p.object).join('\n')));
        QCOMPARE(cellsShown(p), shown);
        if (refusal.isEmpty()) {
            QVERIFY(!lines.isEmpty());
            const QString line = lines.first().first().toString();
            QVERIFY2(line.endsWith(QStringLiteral("no value was changed.")), qPrintable(line));
        } else {
            QCOMPARE(p.meter->boxes.seen().size(), boxes + 1);
            QVERIFY2(p.meter->boxes.seen().last().text.contains(refusal), qPrintable(p.meter->boxes.seen().last().text));
        }
    }

    // A year typed key by key with a separator, on a US, a German and a
    // Russian desktop: the cell takes the number the desktop reads in it as
    // it stands, or nothing where that is none or no whole number, and the
    // meter keeps what it held.
    void yearWithASeparatorAsTheDesktopReadsIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Variant>("stored");
        QTest::addColumn<QPoint>("cell");     // column, row
        QTest::addColumn<QString>("element"); // the date the year is part of
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");      // as 2030; otherwise not at all
        const Variant seasons(QVector<Variant>{cellsSeason("All year", "FFFF0101FF000000FF8000FF", "Flat"),
                                               cellsSeason("Summer", "07EA0601FF000000FF8000FF", "Flat")});
        const Variant specialDays(QVector<Variant>{cellsSpecialDay(1, "FFFF0101FF", 2),
                                                   cellsSpecialDay(2, "07EA0308FF", 1)});
        struct Desktop {
            const char* name;
            const char* locale;
            bool taken[3]; // "1,5", "2,030", "2.030"
        };
        const Desktop desktops[] = {{"US", "en_US", {false, true, false}},
                                    {"German", "de_DE", {false, false, true}},
                                    {"Russian", "ru_RU", {false, false, false}}};
        const char* const texts[] = {"1,5", "2,030", "2.030"};
        for (const Desktop& desktop : desktops) {
            for (int i = 0; i < 3; ++i) {
                QTest::addRow("%s desktop, season start, \"%s\"", desktop.name, texts[i])
                    << desktop.locale << "calendar" << seasons << QPoint(1, 1) << "1.1" << texts[i] << desktop.taken[i];
                QTest::addRow("%s desktop, special day, \"%s\"", desktop.name, texts[i])
                    << desktop.locale << "special days" << specialDays << QPoint(4, 1) << "1.1" << texts[i]
                    << desktop.taken[i];
            }
        }
    }
    void yearWithASeparatorAsTheDesktopReadsIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kind);
        QFETCH(Variant, stored);
        QFETCH(QPoint, cell);
        QFETCH(QString, element);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const TestSupport::DefaultLocale desktop{QLocale(locale)};
        QVERIFY(openCellsPage(kind, stored, m_page));
        CellsPage& p = m_page;
        const Variant read = p.meter->server().value(p.object, p.attribute);
        const auto date = [&element](const Variant& value) {
            Variant at = value;
            for (const QString& index : element.split(QLatin1Char('.')))
                at = at.at(index.toInt());
            return at.toOctetString();
        };
        QSignalSpy lines(p.page.get(), &AwesomeTab::statusMessage);
        p.meter->server().clearLog();
        QVERIFY(actCells(p, QStringLiteral("open %1 %2; type %3; write").arg(cell.y()).arg(cell.x()).arg(typed)));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !p.page->isBusy(); }));
        QTest::qWait(50);
        const QString line = lines.last().first().toString();
        QByteArray expected = date(read);
        if (taken) {
            expected[0] = char(0x07);
            expected[1] = char(0xEE);
        }
        QCOMPARE(date(p.meter->server().value(p.object, p.attribute)).toHex(), expected.toHex());
        // The calendar's Write sends the passive calendar whole.
        if (kind == QLatin1String("calendar"))
            return;
        QCOMPARE(cellsWritten(p), taken);
        QVERIFY2(line.endsWith(taken ? QLatin1String("written to the meter.") : QLatin1String("no value was changed.")),
                 qPrintable(line));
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
