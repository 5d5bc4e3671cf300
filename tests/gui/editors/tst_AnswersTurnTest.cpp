#include "AwesomeTab.h"
#include "CloseInAnswersTurn.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorHolidays.h"
#include "EditorMeter.h"
#include "LoggedLines.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WidgetSystemSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The page whose window goes in the turn its request's answer arrives.
enum class Page {
    Tariff,        // the tariff schedule's Write in steps, its calendar name at the meter
    Restart,       // the system settings page's restart
    SpecialDays,   // older firmware: the special days' rows refused after the empty table
};

QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

bool idle(AwesomeTab* page)
{
    return editorWait([page] { return page->isEnabled() && !page->isBusy(); });
}

bool activated(QWidget* page)
{
    page->activateWindow();
    return QTest::qWaitForWindowActive(page);
}

// The text typed over what the line edit shows, key by key.
bool typeIntoLine(QWidget* page, QLineEdit* line, const QString& text)
{
    if (!activated(page))
        return false;
    line->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClicks(line, text);
    return line->text() == text;
}

// The cell's editor opened with a double click, the text typed key by key,
// left with Return.
bool typeIntoCell(QWidget* page, QTableView* table, int row, int column, const QString& text)
{
    if (!activated(page))
        return false;
    const QModelIndex cell = table->model()->index(row, column);
    table->scrollTo(cell);
    const QPoint at = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    const auto editing = [table] {
        QWidget* focus = QApplication::focusWidget();
        return focus && table->viewport()->isAncestorOf(focus);
    };
    if (!editorWait([&] { return editing() && table->currentIndex() == cell; }))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar key : text)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return editorWait([&] { return !editing(); }) && table->model()->index(row, column).data().toString() == text;
}

} // namespace

Q_DECLARE_METATYPE(Page)

// A window that goes in the very turn its request's answer arrives: the
// meter's grant reaches the other windows on the object, and the history and
// the log say how the request ended and what the window's Write left undone.
class AnswersTurnTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    EditorMeter& m() { return *m_meter; }

    // The window of the page, read from the meter; null on failure.
    AwesomeTab* openPage(Page page)
    {
        AwesomeTab* window = nullptr;
        switch (page) {
        case Page::Tariff: {
            window = new EditorActivityCalendar(m().core(), SimDefaultMeter::activityCalendar);
            window->findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
            break;
        }
        case Page::Restart:
            window = new WidgetSystemSettings(m().core());
            break;
        case Page::SpecialDays:
            window = new EditorSpecialDays(m().core(), SimDefaultMeter::specialDays);
            break;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        if (!activated(window) || !idle(window))
            return nullptr;
        switch (page) {
        case Page::Tariff: {
            button(window, "pushButtonRead")->click();
            const QList<QWidget*> parts{window->findChild<QLineEdit*>(QStringLiteral("lineEditCalendarName")),
                                        window->findChild<QTreeView*>(QStringLiteral("treeView")),
                                        window->findChild<QTableView*>(QStringLiteral("tableViewWeekTable")),
                                        window->findChild<QTableView*>(QStringLiteral("tableView_3"))};
            if (!editorWait([&] {
                    return !window->isBusy() && std::none_of(parts.cbegin(), parts.cend(), EditedFields::showsNotRead);
                }))
                return nullptr;
            break;
        }
        case Page::Restart:
            break;
        case Page::SpecialDays: {
            auto* table = window->findChild<QTableView*>(QStringLiteral("tableView"));
            button(window, "pushButtonReadData")->click();
            if (!editorWait([&] { return !window->isBusy() && table->model()->rowCount() > 1; }))
                return nullptr;
            break;
        }
        }
        return idle(window) ? window : nullptr;
    }

    // The engineer's entry in the window: the first window's, or the
    // second's, made before the first wrote.
    bool edit(Page page, AwesomeTab* window, bool first)
    {
        switch (page) {
        case Page::Tariff:
            return typeIntoLine(window, window->findChild<QLineEdit*>(QStringLiteral("lineEditCalendarName")),
                                first ? QStringLiteral("Renamed") : QStringLiteral("Second"));
        case Page::Restart:
            return true;
        case Page::SpecialDays:
            return typeIntoCell(window, window->findChild<QTableView*>(QStringLiteral("tableView")), first ? 0 : 1,
                                2, first ? QStringLiteral("3") : QStringLiteral("12"));
        }
        return false;
    }

    static QPushButton* writeButton(Page page, AwesomeTab* window)
    {
        switch (page) {
        case Page::Tariff:
            return button(window, "pushButtonWrite");
        case Page::Restart:
            return button(window, "pushButtonRestart");
        case Page::SpecialDays:
            return button(window, "pushButtonWriteData");
        }
        return nullptr;
    }

private slots:
    void cleanup() { m_meter.reset(); }

    void closedInItsAnswersTurn_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("objectName"); // logical name
        QTest::addColumn<int>("attribute");      // the attribute the first window sets
        QTest::addColumn<int>("cutSet");         // the SET (from 1) whose answer comes as the window goes
        QTest::addColumn<quint8>("refusal");     // the meter's answer to the first window's SET (0: granted)
        QTest::addColumn<QString>("said");       // in the line of the closed window
        QTest::newRow("tariff schedule, Write in steps")
            << Page::Tariff << "2.0.0" << SimDefaultMeter::activityCalendar.toString() << 6 << 1 << quint8(0)
            << QStringLiteral("The tariff schedule was not written completely.\nWritten: calendar name\n"
                              "Not written: day profile table, week profile table, season profile");
        QTest::newRow("system settings, restart")
            << Page::Restart << "2.2.0" << SimObjects::restartName.toString() << 2 << 1 << quint8(0)
            << QStringLiteral("written to the meter.");
        QTest::newRow("system settings, restart refused")
            << Page::Restart << "2.2.0" << SimObjects::restartName.toString() << 2 << 1 << quint8(3)
            << QStringLiteral("the meter did not take the write: ");
        QTest::newRow("special days, rows refused")
            << Page::SpecialDays << "1.17.0" << SimDefaultMeter::specialDays.toString() << 2 << 2 << quint8(0)
            << QStringLiteral("Written: the empty table\nNot written: the rows\nThe meter's table is now empty.");
    }
    void closedInItsAnswersTurn()
    {
        QFETCH(Page, page);
        QFETCH(QString, firmware);
        QFETCH(QString, objectName);
        QFETCH(int, attribute);
        QFETCH(int, cutSet);
        QFETCH(quint8, refusal);
        QFETCH(QString, said);
        const DLMS::Obis name(objectName);
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), firmware);
        SimDefaultMeter::addObjects(m().server());
        if (page == Page::Restart) {
            SimObjects::setModel(m().server(), QStringLiteral("Z41M.11-GK"));
            SimObjects::addServiceCommands(m().server());
            SimObjects::addServiceRows(m().server());
        }
        QVERIFY(m().connect());
        QPointer<AwesomeTab> first = openPage(page);
        QVERIFY(first);
        // The other window on the object, read before the first writes.
        const bool second = page != Page::Restart;
        std::unique_ptr<AwesomeTab> other(second ? openPage(page) : nullptr);
        QVERIFY(!second || other);
        if (other) {
            other->setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(edit(page, other.get(), false));
        }
        QVERIFY(edit(page, first, true));
        if (page == Page::SpecialDays)
            m().server().refuseWriteAfter(name, 2, 1, 3, 1);
        if (refusal != 0)
            m().server().refuseWrite(name, quint8(attribute), refusal);

        const LoggedLines logged;
        const CloseInAnswersTurn closer(m(), first, name, cutSet);
        m().server().clearLog();
        QVERIFY(activated(first));
        // The window may go inside the click, with its button.
        QTest::mouseClick(writeButton(page, first), Qt::LeftButton);
        QVERIFY2(editorWait([&] { return closer.closed() && first.isNull(); }), qPrintable(m().log(name).join('\n')));
        const QString start = QStringLiteral("After its window was closed: ");
        QVERIFY2(editorWait([&] { return !logged.find(start, said).isEmpty(); }), qPrintable(logged.all()));
        // Each end is said once: whatever else would say it was queued as the window went.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(logged.count(start) == 1, qPrintable(logged.all()));
        QCOMPARE(m().log(name).size(), cutSet);
        const DLMS::Variant granted = m().server().value(name, quint8(attribute));
        if (page == Page::SpecialDays)
            QCOMPARE(granted, DLMS::Variant(QVector<DLMS::Variant>()));
        if (!other)
            return;

        // The other window's Write, its entry made before: the meter keeps
        // what the closed window's request left there.
        QSignalSpy lines(other.get(), &AwesomeTab::statusMessage);
        m().server().clearLog();
        QVERIFY(activated(other.get()));
        QTest::mouseClick(writeButton(page, other.get()), Qt::LeftButton);
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !other->isBusy(); }));
        m().boxes.forgetExpected();
        const QString setOf = QStringLiteral("SET %1 ").arg(attribute);
        QVERIFY2(m().log(name).filter(setOf).isEmpty(), qPrintable(m().log(name).join('\n')));
        QCOMPARE(EditorMeter::text(m().server().value(name, quint8(attribute))), EditorMeter::text(granted));
        const QString line = lines.last().first().toString();
        QVERIFY2(line.contains(QStringLiteral("not read; read it from the meter first.")), qPrintable(line));
    }
};

KALVIO_TEST(AnswersTurnTest)
#include "tst_AnswersTurnTest.moc"
