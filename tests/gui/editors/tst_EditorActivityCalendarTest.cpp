#include "CosemDateTime.h"
#include "DefaultLocale.h"
#include "DesktopTimes.h"
#include "DictionaryHelper.h"
#include "DlmsActivityCalendar.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorMeter.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "TypedEntry.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <optional>

namespace {

using DLMS::Variant;

const DLMS::Obis& calendarLn()
{
    return SimDefaultMeter::activityCalendar;
}

QString calendarSet(int attribute)
{
    return QStringLiteral("SET %0 ").arg(attribute);
}

} // namespace

// The activity calendar page against the simulated meter: the real core and
// proxy over TCP, the meter's log as the witness of what was sent.
class EditorActivityCalendarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<EditorActivityCalendar> m_editor;

    EditorMeter& m() { return *m_meter; }
    template <typename T>
    T* child(const char* name) { return m_editor->findChild<T*>(name); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QAbstractItemModel* days() { return child<QTreeView>("treeView")->model(); }
    QAbstractItemModel* weeks() { return child<QTableView>("tableViewWeekTable")->model(); }
    QAbstractItemModel* seasons() { return child<QTableView>("tableView_3")->model(); }

    bool open(const QString& maker = QString::fromLatin1(EditorMeter::maker),
              const QString& firmware = QStringLiteral("2.0.0"))
    {
        m_editor.reset();
        m_meter = std::make_unique<EditorMeter>(maker, firmware);
        SimDefaultMeter::addObjects(m_meter->server());
        if (!m_meter->connect())
            return false;
        m_editor = std::make_unique<EditorActivityCalendar>(m_meter->core(), calendarLn());
        m_editor->show();
        return true;
    }

    bool idle()
    {
        return editorWait([&] { return !m_editor->isBusy() && child<QWidget>("frameButtons")->isEnabled(); });
    }

    // The passive calendar, read.
    // The page's export, its calendar name then replaced in the file.
    bool exportNamed(const QString& path, const QJsonValue& name)
    {
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        root.insert("calendar_name", name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QJsonDocument(root).toJson());
        return true;
    }

    bool readPassive()
    {
        child<QComboBox>("comboBoxActive")->setCurrentIndex(1);
        button("pushButtonRead")->click();
        return editorWait([&] { return m().log(calendarLn(), true).size() >= 5; }) && idle()
            && editorWait([&] { return seasons()->rowCount() == 2 && weeks()->rowCount() == 2; });
    }

    // The chosen set, read: the active set holds three seasons, the passive two.
    bool readSet(bool active)
    {
        child<QComboBox>("comboBoxActive")->setCurrentIndex(active ? 0 : 1);
        m().server().clearLog();
        button("pushButtonRead")->click();
        const int seasonRows = active ? 3 : 2;
        return editorWait([&] { return m().log(calendarLn(), true).size() >= 5; }) && idle()
            && editorWait([&] { return seasons()->rowCount() == seasonRows && weeks()->rowCount() == 2; });
    }

    bool activate()
    {
        m().server().clearLog();
        QPushButton* activation = button("pushButtonActivatePassiveCalendar");
        if (!activation->isEnabled())
            return false;
        activation->click();
        return editorWait([&] {
            const QStringList log = m().log(calendarLn());
            return log.size() == 1 && log.first().startsWith(QStringLiteral("ACTION 1"));
        }) && idle();
    }

    // Whether the name and each table show not read.
    QList<bool> notReadShown()
    {
        return {EditedFields::showsNotRead(child<QLineEdit>("lineEditCalendarName")),
                EditedFields::showsNotRead(child<QTreeView>("treeView")),
                EditedFields::showsNotRead(child<QTableView>("tableViewWeekTable")),
                EditedFields::showsNotRead(child<QTableView>("tableView_3"))};
    }

private slots:
    void cleanup()
    {
        m_editor.reset();
        m_meter.reset();
    }

    // The maker's meters below 1.18.0 keep their own tariff page.
    void shownByMakerAndFirmware_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("shown");
        QTest::newRow("maker 1.17.0") << EditorMeter::maker << "1.17.0" << false;
        QTest::newRow("maker 1.18.0") << EditorMeter::maker << "1.18.0" << true;
        QTest::newRow("other 1.17.0") << "Other LLC" << "1.17.0" << true;
    }

    void shownByMakerAndFirmware()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(bool, shown);
        QVERIFY(open(maker, firmware));
        QCOMPARE(!m_editor->isTabHidden(), shown);
        QCOMPARE(child<QWidget>("frameButtons")->isEnabled(), shown);
        if (shown) {
            QCOMPARE(m_editor->windowTitle(), QStringLiteral("Activity calendar - %0")
                                                  .arg(m().core()->dictionaryHelper()->objectName(calendarLn())));
            // The active set is read-only on this meter.
            QVERIFY(!button("pushButtonWrite")->isEnabled());
            QVERIFY(!button("pushButtonImport")->isEnabled());
            child<QComboBox>("comboBoxActive")->setCurrentIndex(1);
            QVERIFY(button("pushButtonWrite")->isEnabled());
            QVERIFY(button("pushButtonImport")->isEnabled());
        }
        // A lost link leaves the page where it was, read-only but for its export.
        m().setReady(false);
        QTRY_VERIFY(!button("pushButtonWrite")->isEnabled());
        QCOMPARE(!m_editor->isTabHidden(), shown);
        QVERIFY(!button("pushButtonRead")->isEnabled());
        QCOMPARE(button("pushButtonExport")->isEnabled(), shown);
    }

    // The name and the activation time show not read before a read and
    // after a new connection with the window open.
    void readShowsTheChosenCalendar()
    {
        QVERIFY(open());
        const auto nothingShown = [&] {
            return child<QLineEdit>("lineEditCalendarName")->text().isEmpty()
                && EditedFields::showsNotRead(child<QDateTimeEdit>("dateTimeEdit"));
        };
        QVERIFY(nothingShown());
        QVERIFY(readPassive());
        QCOMPARE(m().log(calendarLn(), true), QStringList({"GET 6", "GET 10", "GET 9", "GET 8", "GET 7"}));
        QTRY_COMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(weeks()->index(1, 0).data().toString(), QStringLiteral("Weekend"));
        QCOMPARE(child<QDateTimeEdit>("dateTimeEdit")->dateTime(), DLMS::meterMoment(QDate(2019, 1, 1), QTime(0, 0)));
        QVERIFY(!nothingShown());
        m().setReady(false);
        m().setReady(true);
        QVERIFY(idle());
        QVERIFY(nothingShown());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A day profile switching at 06:00:30 and 06:00:45 shows each time to its
    // second on a Russian, German and English desktop alike; the time opened
    // shows its seconds and takes new ones typed key by key, and the Write
    // clicked sends what was typed, the other days as read.
    void switchingTimesShownToTheSecond_data() { addDesktopTimeRows(); }
    void switchingTimesShownToTheSecond()
    {
        const DesktopTimeRow desktop;
        QVERIFY(open());
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        // Each passive day switches at 00:00:00, 06:00:30 and 06:00:45.
        Variant table = m().server().value(calendarLn(), 9);
        for (Variant& day : table.elements()) {
            QVector<Variant>& actions = day.at(1).elements();
            actions[1].at(0) = Variant(QByteArray::fromHex("06001E00"));
            actions[2].at(0) = Variant(QByteArray::fromHex("06002D00"));
        }
        m().server().setValue(calendarLn(), 9, table);
        QVERIFY(readPassive());
        auto* tree = child<QTreeView>("treeView");
        const QModelIndex firstDay = days()->index(0, 0);
        tree->expand(firstDay);
        // The tree opens the day in steps: what it shows once open.
        QTRY_VERIFY2(paintsAll(tree->viewport(), desktop.shown), qPrintable(paintedTexts(tree->viewport()).join(QLatin1Char('|'))));

        QCOMPARE(typeOverTimeCell(tree, days()->index(1, 1, firstDay), desktop.typed), desktop.shown.first());
        m().server().clearLog();
        QTest::mouseClick(button("pushButtonWrite"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return m().log(calendarLn()).filter(calendarSet(9)).size() == 1; }) && idle());
        table.elements()[0].at(1).at(1).at(0) = Variant(QByteArray::fromHex("06000F00"));
        QCOMPARE(m().server().value(calendarLn(), 9), table);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The activation time shows its seconds on a German and a US desktop
    // alike, and seconds typed key by key go as typed.
    void activationTimeShownToTheSecond_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        // The seconds are the sixth section on both.
        QTest::newRow("German desktop") << "de_DE" << "01.01.2027 00:00:30" << "01.01.2027 00:00:45";
        QTest::newRow("US desktop") << "en_US" << "1/1/2027 12:00:30 AM" << "1/1/2027 12:00:45 AM";
    }
    void activationTimeShownToTheSecond()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        const TestSupport::DefaultLocale locale{QLocale(desktop)};
        QVERIFY(open());
        // Friday 1 January 2027, 00:00:30.
        m().server().setValue(calendarLn(), 10, Variant(QByteArray::fromHex("07EB01010500001E008000FF")));
        QVERIFY(readPassive());
        auto* field = child<QDateTimeEdit>("dateTimeEdit");
        QCOMPARE(field->text(), shown);
        QVERIFY(TypedEntry::typeSections(field, QStringLiteral("\t\t\t\t\t45")));
        QCOMPARE(field->text(), typed);
        m().server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button("pushButtonWriteActivationDate"), field));
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 1; }) && idle());
        QCOMPARE(m().server().value(calendarLn(), 10).toByteArray().toHex().toUpper(),
                 QByteArray("07EB01010500002D008000FF"));
        QCOMPARE(field->text(), typed);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Before a read the activation time field stands for nothing: its Write
    // sends nothing and says so; after the read an unedited write sends the
    // bytes read.
    void activationTimeNeedsAValue()
    {
        QVERIFY(open());
        child<QComboBox>("comboBoxActive")->setCurrentIndex(1);
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWriteActivationDate")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: nothing was written: activation time: not read; "
                                              "read it from the meter first."});
        QCOMPARE(m().boxes.seen().size(), 0);
        QTest::qWait(100);
        QCOMPARE(m().log(calendarLn()), QStringList());

        const Variant every = Variant(QByteArray::fromHex("FFFF0101FF000000008000FF"));
        m().server().setValue(calendarLn(), 10, every);
        QVERIFY(readPassive());
        m().server().clearLog();
        button("pushButtonWriteActivationDate")->click();
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 1; }) && idle());
        QCOMPARE(m().server().value(calendarLn(), 10), every);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Names are the bytes read: shown as text only when printable, written
    // back unedited as they came, two distinct ones kept distinct.
    void namesGoBackAsTheirBytes()
    {
        QVERIFY(open());
        SimDlmsServer& server = m().server();
        server.setValue(calendarLn(), 6, Variant(QByteArray::fromHex("C974E9")));
        Variant seasonTable = server.value(calendarLn(), 7);
        seasonTable.elements()[0].at(0) = Variant(QByteArray::fromHex("0000000001"));
        seasonTable.elements()[0].at(2) = Variant(QByteArray::fromHex("80"));
        seasonTable.elements()[1].at(2) = Variant(QByteArray::fromHex("81"));
        server.setValue(calendarLn(), 7, seasonTable);
        Variant weekTable = server.value(calendarLn(), 8);
        weekTable.elements()[0].at(0) = Variant(QByteArray::fromHex("80"));
        weekTable.elements()[1].at(0) = Variant(QByteArray::fromHex("81"));
        server.setValue(calendarLn(), 8, weekTable);
        const QList<Variant> before{server.value(calendarLn(), 6), seasonTable, weekTable};

        QVERIFY(readPassive());
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("0xC974E9"));
        QVERIFY(weeks()->index(0, 0).data().toString() != weeks()->index(1, 0).data().toString());
        m().server().clearLog();
        button("pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 4; }) && idle());
        QCOMPARE((QList<Variant>{server.value(calendarLn(), 6), server.value(calendarLn(), 7),
                                 server.value(calendarLn(), 8)}),
                 before);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Only writable attributes are written; the first failed write ends the
    // sequence and says what was and was not written.
    void writeStopsAtTheFirstFailure()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter."});
        QCOMPARE(m().boxes.seen().size(), 0);
        QStringList sets;
        for (const QString& line : m().log(calendarLn()))
            sets << line.left(6);
        QCOMPARE(sets, QStringList({calendarSet(6), calendarSet(9), calendarSet(8), calendarSet(7)}));
        QVERIFY(idle());

        // The name is read-only in the dictionary: not written; the week
        // table refused: the seasons are not sent.
        m().collection().objects()[calendarLn()].attributes[6].access = 1;
        m().setReady(false);
        m().setReady(true);
        m().server().clearLog();
        QVERIFY(readPassive());
        m().server().refuseWrite(calendarLn(), 8, 3, 1);
        m().server().clearLog();
        lines.clear();
        // The refusal's own box, naming the attribute.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWrite")->click();
        QTRY_COMPARE(lines.size(), 1);
        QTest::qWait(100);
        QCOMPARE(statusLines(lines).size(), 1);
        QVERIFY2(statusLines(lines).first().endsWith(QStringLiteral("The tariff schedule was not written completely.\n"
                                                             "Written: day profile table\n"
                                                             "Not written: week profile table, season profile")),
                 qPrintable(statusLines(lines).first()));
        QCOMPARE(m().boxes.seen().size(), 1);
        sets.clear();
        for (const QString& line : m().log(calendarLn()))
            sets << line.left(6);
        QCOMPARE(sets, QStringList({calendarSet(9), calendarSet(8)}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A passive calendar of which only the activation time may be written:
    // Write sends nothing and says so.
    void writeOfNothingWritableSaysSo()
    {
        QVERIFY(open());
        for (int attribute = 6; attribute <= 9; ++attribute)
            m().collection().objects()[calendarLn()].attributes[attribute].access = 1;
        m().setReady(false);
        m().setReady(true);
        QVERIFY(readPassive());
        QVERIFY(button("pushButtonWrite")->isEnabled());
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines),
                     QStringList{"Tariff schedule: nothing was written: the name and the tables of this calendar are "
                                 "read-only. The activation time is written with its own \"Write\" button."});
        QCOMPARE(m().boxes.seen().size(), 0);
        QTest::qWait(100);
        QCOMPARE(m().log(calendarLn()), QStringList());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A time the field cannot show shows not read, and an unedited Write
    // sends back the bytes read, never a made-up date.
    void activationTimePlaceholderWritesWhatWasRead()
    {
        QVERIFY(open());
        auto* field = child<QDateTimeEdit>("dateTimeEdit");
        auto* write = button("pushButtonWriteActivationDate");
        QVERIFY(!write->isHidden());

        const QByteArray open = QByteArray::fromHex("FFFFFFFFFF0000000000B4FF");
        m().server().setValue(calendarLn(), 10, Variant(open));
        QVERIFY(idle());
        QVERIFY(readPassive());
        QVERIFY(EditedFields::showsNotRead(field));
        QVERIFY(EditedFields::holdsUnshown(field));
        m().server().clearLog();
        write->click();
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 1; }));
        QCOMPARE(m().log(calendarLn()).last(), calendarSet(10) + EditorMeter::text(Variant(open)));

        // A date chosen goes as it stands, without a zone.
        QVERIFY(idle());
        field->setDateTime(QDateTime(QDate(2030, 5, 6), QTime(7, 8)));
        write->click();
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 2; }));
        QCOMPARE(m().log(calendarLn()).last(), calendarSet(10) + EditorMeter::text(Variant(QByteArray::fromHex(
                                                                        "07EE050601070800008000FF"))));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // An activation time the meter holds in the hour the desktop's zone
    // skips shows as held; its minutes typed over key by key (still in that
    // hour) go, every other part as held. Write is clicked with the mouse.
    void activationTimeInTheSkippedHour_data() { addSkippedHourRows(); }
    void activationTimeInTheSkippedHour()
    {
        const SkippedHourRow row;
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        QVERIFY(open());
        const QDateTime held = row.begins.addSecs(row.seconds / 2);
        m().server().setValue(calendarLn(), 10,
                              Variant(meterDateTime(held, DLMS::DateTime::DeviationNotSpecified, 0xFF)));
        QVERIFY(idle());
        QVERIFY(readPassive());
        auto* field = child<QDateTimeEdit>("dateTimeEdit");
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        QCOMPARE(field->text(), held.toString(format));
        QVERIFY(TypedEntry::typeSections(field, QStringLiteral("\t\t\t\t20")));
        const QDateTime typed = DLMS::meterMoment(held.date(), QTime(held.time().hour(), 20));
        QCOMPARE(field->text(), typed.toString(format));
        m().server().clearLog();
        QVERIFY(TypedEntry::clickTakingFocus(button("pushButtonWriteActivationDate"), field));
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 1; }));
        QCOMPARE(m().log(calendarLn()).last(),
                 calendarSet(10)
                     + EditorMeter::text(Variant(meterDateTime(typed, DLMS::DateTime::DeviationNotSpecified, 0xFF))));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A moment changed and put back goes as read: its day of the week and
    // hundredths not specified stay so.
    void activationTimePutBackWritesWhatWasRead()
    {
        QVERIFY(open());
        auto* field = child<QDateTimeEdit>("dateTimeEdit");
        const QByteArray read = QByteArray::fromHex("07E30101FF000000FF800000");
        m().server().setValue(calendarLn(), 10, Variant(read));
        QVERIFY(idle());
        QVERIFY(readPassive());
        QVERIFY(!EditedFields::showsNotRead(field));
        const QDateTime shown = field->dateTime();
        field->setDateTime(shown.addDays(1));
        field->setDateTime(shown);
        m().server().clearLog();
        button("pushButtonWriteActivationDate")->click();
        QVERIFY(editorWait([&] { return m().log(calendarLn()).size() == 1; }));
        QCOMPARE(m().log(calendarLn()).last(), calendarSet(10) + EditorMeter::text(Variant(read)));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Day rows through persistent indexes, actions before their days; weeks
    // and seasons from the lowest to the highest selected row.
    void removeTakesTheSelectedRows()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        auto* tree = child<QTreeView>("treeView");
        QItemSelectionModel* selection = tree->selectionModel();
        const QModelIndex day1 = days()->index(1, 0);
        const QModelIndex day2 = days()->index(2, 0);
        const int actionsOfDay1 = days()->rowCount(day1);
        const QString day3 = days()->index(3, 0).data().toString();
        selection->select(days()->index(0, 0, day1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(day2, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(days()->index(1, 0, day2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(button("pushButtonDayProfileRemove")->isEnabled());
        button("pushButtonDayProfileRemove")->click();
        QCOMPARE(days()->rowCount(), 6);
        QCOMPARE(days()->rowCount(days()->index(1, 0)), actionsOfDay1 - 1);
        QCOMPARE(days()->index(2, 0).data().toString(), day3);

        auto* weekView = child<QTableView>("tableViewWeekTable");
        weekView->selectionModel()->select(weeks()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        weekView->selectionModel()->select(weeks()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        button("pushButtonWeekProfileRemove")->click();
        QCOMPARE(weeks()->rowCount(), 0);
        QVERIFY(m().log(calendarLn()).isEmpty());
    }

    void exportAndImportTheCalendar()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("calendar.json"));
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("activityCalendar.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QVERIFY(!saved.contains('\n'));
        QJsonObject root = QJsonDocument::fromJson(saved).object();
        QCOMPARE(root.keys(), QStringList({"calendar_name", "day_profile", "season_profile", "week_profile"}));
        QCOMPARE(root.value("calendar_name").toString(), QStringLiteral("Tariffs 2026"));

        // A week naming a day id the file lacks: refused whole, nothing changes.
        QJsonObject bad = root;
        QJsonArray weekList = bad.value("week_profile").toArray();
        QJsonObject firstWeek = weekList.at(0).toObject();
        firstWeek.insert("monday", 77);
        weekList.replace(0, firstWeek);
        bad.insert("week_profile", weekList);
        bad.insert("calendar_name", "Bad");
        QFile badFile(QStringLiteral("bad.json"));
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write(QJsonDocument(bad).toJson());
        badFile.close();
        child<QLineEdit>("lineEditCalendarName")->setText(QStringLiteral("Edited"));
        days()->removeRows(0, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(badFile.fileName()));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonImport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Incorrect data!"));
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Edited"));
        QCOMPARE(days()->rowCount(), 6);
        QCOMPARE(weeks()->rowCount(), 2);
        QCOMPARE(seasons()->rowCount(), 2);

        // The file written restores what was read; nothing is sent.
        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(weeks()->rowCount(), 2);
        QCOMPARE(seasons()->rowCount(), 2);
        QVERIFY(m().log(calendarLn(), true).isEmpty());

        // A file that cannot be replaced stays whole (no room beside it
        // for the temporary file).
        const QString longPath = QDir::current().absoluteFilePath(QString(250, QLatin1Char('c')) + ".json");
        QFile existing(longPath);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(longPath));
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes()); // replace?
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonExport")->click();
        QCOMPARE(m().boxes.seen().last().icon, int(QMessageBox::Critical));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();

        // Another tool's file: refused.
        QFile other(QStringLiteral("other.json"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("{\"type\": \"Tariff schedule\", \"version\": \"1.0\"}");
        other.close();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(other.fileName()));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonImport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Failed to load json file"));
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Read, export, import and a Write with no edit leave every byte the meter
    // holds, season starts with fields not specified or of their own (day of
    // the week, deviation, status) and in either form included, and day
    // starts whose form differs from the table's first.
    void fileRoundTripLeavesTheMeterAsItWas_data()
    {
        QTest::addColumn<bool>("tagged");
        // The 07:00 start of every passive day; empty: 07:00:00.00 as the others.
        QTest::addColumn<QByteArray>("dayStart");
        QTest::newRow("starts as octet strings") << false << QByteArray();
        QTest::newRow("starts under the date-time tag") << true << QByteArray();
        QTest::newRow("day start 07:00:FF.FF beside 00:00:00.00") << false << QByteArray("0700FFFF");
        QTest::newRow("day start with hundredths, 07:00:00.32") << false << QByteArray("07000020");
    }
    void fileRoundTripLeavesTheMeterAsItWas()
    {
        QFETCH(bool, tagged);
        QFETCH(QByteArray, dayStart);
        QVERIFY(open());
        if (!dayStart.isEmpty()) {
            Variant days = m().server().value(calendarLn(), 9);
            for (Variant& day : days.elements()) {
                QCOMPARE(day.at(1).at(1).at(0), Variant(QByteArray::fromHex("07000000")));
                day.at(1).at(1).at(0) = Variant(QByteArray::fromHex(dayStart));
            }
            m().server().setValue(calendarLn(), 9, days);
        }
        const auto season = [tagged](const char* name, const char* startHex, const char* week) {
            const QByteArray bytes = QByteArray::fromHex(startHex);
            const char* cursor = bytes.constData();
            DLMS::DateTime start = DLMS::readDateTime(cursor, bytes);
            start.tagged = tagged;
            return Variant(QVector<Variant>{Variant(QByteArray(name)), tagged ? Variant(start) : Variant(bytes),
                                            Variant(QByteArray(week))},
                           true);
        };
        m().server().setValue(calendarLn(), 7,
                              Variant(QVector<Variant>{season("All year", "FFFF0101FF000000FF8000FF", "Flat"),
                                                       season("Spring", "07EB040104060000FFFF4C80", "Weekend")}));
        QVERIFY(readPassive());
        QList<Variant> held;
        for (quint8 attribute = 6; attribute <= 9; ++attribute)
            held << m().server().value(calendarLn(), attribute);

        const QString path = QDir::current().absoluteFilePath(QStringLiteral("roundTrip.json"));
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QVERIFY(QFile::exists(path));
        days()->removeRows(0, 1);
        seasons()->removeRows(0, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(seasons()->rowCount(), 2);
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter."});
        for (quint8 attribute = 6; attribute <= 9; ++attribute)
            QCOMPARE(EditorMeter::text(m().server().value(calendarLn(), attribute)),
                     EditorMeter::text(held.at(attribute - 6)));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // An import changes only what the meter lets be written: a name it keeps
    // read-only stays as read, in the field and on the meter, while the
    // tables of the file are taken.
    void importLeavesAReadOnlyNameAlone()
    {
        QVERIFY(open());
        m().server().setAccess(calendarLn(), 6, SimDlmsServer::ReadOnly);
        QVERIFY(m().reconnect());
        QVERIFY(idle());
        QVERIFY(readSet(false));
        QTRY_COMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("renamed.json"));
        QVERIFY(exportNamed(path, QStringLiteral("Other")));

        days()->removeRows(0, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        // Nothing of the name is an edit the other calendar's choice would drop.
        days()->removeRows(0, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        child<QComboBox>("comboBoxActive")->setCurrentIndex(0);
        QVERIFY2(!m().boxes.seen().last().text.contains(QStringLiteral("calendar name")),
                 qPrintable(m().boxes.seen().last().text));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A name that is no text is refused by its key: no empty name goes to the
    // meter, and nothing shown changes.
    void importRefusesANameOfAnotherKind_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::newRow("number") << QJsonValue(2026);
        QTest::newRow("null") << QJsonValue();
        QTest::newRow("list") << QJsonValue(QJsonArray{"Tariffs"});
    }
    void importRefusesANameOfAnotherKind()
    {
        QFETCH(QJsonValue, name);
        QVERIFY(open());
        QVERIFY(readPassive());
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("named.json"));
        QVERIFY(exportNamed(path, name));

        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonImport")->click();
        QCOMPARE(m().boxes.seen().last().text,
                 QStringLiteral("Failed to load json file: \"calendar_name\" is not a text."));
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter."});
        QCOMPARE(m().server().value(calendarLn(), 6), Variant(QByteArray("Tariffs 2026")));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A name whose re-read the meter refused is shown as not read and left
    // out of the file; such a file, imported, leaves the name field alone.
    void exportLeavesOutANameNotRead()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        QTRY_COMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        m().server().refuseRead(calendarLn(), 6, 3);
        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readPassive());
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QString());
        // Nor does the name come back when the other set was looked at.
        child<QComboBox>("comboBoxActive")->setCurrentIndex(0);
        child<QComboBox>("comboBoxActive")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QString());

        const QString path = QDir::current().absoluteFilePath(QStringLiteral("unnamed.json"));
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(root.keys(), QStringList({"day_profile", "season_profile", "week_profile"}));

        child<QLineEdit>("lineEditCalendarName")->setText(QStringLiteral("Kept"));
        days()->removeRows(0, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(days()->rowCount(), 7);
        QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Kept"));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Write leaves a name it could not read alone: the tables go, the name's
    // SET is never sent, and the status line names it.
    void writeLeavesANameNotReadAlone()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        QTRY_COMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QStringLiteral("Tariffs 2026"));
        m().server().refuseRead(calendarLn(), 6, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readPassive());
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QVERIFY(idle());
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter, except: calendar name: not "
                                              "read; read it from the meter first."});
        QCOMPARE(m().boxes.seen().size(), 1);
        QStringList sets;
        for (const QString& line : m().log(calendarLn()))
            sets << line.left(6);
        QCOMPARE(sets, QStringList({calendarSet(9), calendarSet(8), calendarSet(7)}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A table whose re-read the meter refused shows not read, its old rows
    // gone, and takes no row; Write holds it back and names it, and sends the
    // parts it holds.
    void refusedTableIsNotReadAndHeldBack()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        auto* weekView = child<QTableView>("tableViewWeekTable");
        QVERIFY(!EditedFields::showsNotRead(weekView));
        m().server().refuseRead(calendarLn(), 8, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonRead")->click();
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QVERIFY(idle());
        QVERIFY(EditedFields::showsNotRead(weekView));
        QCOMPARE(weeks()->rowCount(), 0);
        QVERIFY(!EditedFields::showsNotRead(child<QTreeView>("treeView")));
        // Nor does it come back when the other set was looked at.
        child<QComboBox>("comboBoxActive")->setCurrentIndex(0);
        child<QComboBox>("comboBoxActive")->setCurrentIndex(1);
        QVERIFY(EditedFields::showsNotRead(weekView));
        QCOMPARE(weeks()->rowCount(), 0);
        // A week added would be the whole table written; the tables read
        // still take rows.
        QVERIFY(!button("pushButtonWeekProfileAdd")->isEnabled());
        QVERIFY(button("pushButtonDayProfileAdd")->isEnabled());
        QVERIFY(button("pushButtonSeasonProfileAdd")->isEnabled());
        button("pushButtonWeekProfileAdd")->click();
        QCOMPARE(weeks()->rowCount(), 0);

        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter, except: week profile table: "
                                              "not read; read it from the meter first."});
        QCOMPARE(m().boxes.seen().size(), 1);
        QStringList sets;
        for (const QString& line : m().log(calendarLn()))
            sets << line.left(6);
        QCOMPARE(sets, QStringList({calendarSet(6), calendarSet(9), calendarSet(7)}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Edits of the tables shown are not dropped without a word when the
    // engineer turns to the other calendar: asked, "No" keeps them shown,
    // "Yes" shows the calendar read again.
    void switchingCalendarsAsksBeforeDroppingEdits()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        auto* choice = child<QComboBox>("comboBoxActive");
        days()->removeRows(0, 1);
        QCOMPARE(days()->rowCount(), 6);
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        choice->setCurrentIndex(0);
        // Asked once the choice's own signal has returned.
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(!m().boxes.seen().isEmpty());
        QVERIFY2(m().boxes.seen().last().text.contains(QStringLiteral("day profile table")),
                 qPrintable(m().boxes.seen().last().text));
        QCOMPARE(choice->currentIndex(), 1);
        QCOMPARE(days()->rowCount(), 6);

        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        choice->setCurrentIndex(0);
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QCOMPARE(choice->currentIndex(), 0);
        choice->setCurrentIndex(1);
        QCOMPARE(days()->rowCount(), 7);
        // Unedited now: a Write sends the tables as read.
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{"Tariff schedule: written to the meter."});
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The questions before a Write of an empty calendar and before the
    // other calendar is shown, which drops the edits, take Enter or Space
    // pressed without reading as No: nothing is written, the edits stay.
    // A window closed while a question is open writes nothing and leaves
    // nothing running on it.
    void questionsTakeEnterAsNo_data()
    {
        QTest::addColumn<bool>("emptyWrite"); // else the other calendar chosen
        QTest::addColumn<QString>("answer");
        QTest::newRow("empty calendar, Enter") << true << "Enter";
        QTest::newRow("empty calendar, Space") << true << "Space";
        QTest::newRow("empty calendar, window closed") << true << "closed";
        QTest::newRow("other calendar, Enter") << false << "Enter";
        QTest::newRow("other calendar, Space") << false << "Space";
        QTest::newRow("other calendar, window closed") << false << "closed";
    }
    void questionsTakeEnterAsNo()
    {
        QFETCH(bool, emptyWrite);
        QFETCH(QString, answer);
        QVERIFY(open());
        QVERIFY(readPassive());
        auto* choice = child<QComboBox>("comboBoxActive");
        QPushButton* write = button("pushButtonWrite");
        // A window of its own, as the object list opens it.
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<EditorActivityCalendar> window = m_editor.get();
        QString question;
        bool answered = false;
        m().boxes.expect([&](QWidget* modal) {
            question = qobject_cast<QMessageBox*>(modal)->text();
            if (answer == QLatin1String("closed")) {
                // The box goes with its window, once this answer returns.
                static_cast<void>(m_editor.release());
                window->close();
                answered = true;
                return;
            }
            TestSupport::ModalAnswerer::press(answer == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Space,
                                              &answered)(modal);
        });
        m().server().clearLog();
        if (emptyWrite) {
            seasons()->removeRows(0, seasons()->rowCount());
            QTest::mouseClick(write, Qt::LeftButton);
        } else {
            days()->removeRows(0, 1);
            // The active calendar, chosen from the keyboard.
            choice->setFocus(Qt::TabFocusReason);
            QTest::keyClick(choice, Qt::Key_Up);
        }
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(answered);
        QVERIFY2(question.contains(emptyWrite ? QStringLiteral("empty calendar") : QStringLiteral("Show it?")),
                 qPrintable(question));
        QVERIFY(m().settle());
        QCOMPARE(m().log(calendarLn()), QStringList());
        QCOMPARE(m().boxes.unexpected(), 0);
        if (answer == QLatin1String("closed")) {
            QVERIFY(editorWait([&] { return !window; }));
            return;
        }
        QCOMPARE(choice->currentIndex(), 1);
        QCOMPARE(seasons()->rowCount(), emptyWrite ? 0 : 2);
        QCOMPARE(days()->rowCount(), emptyWrite ? 7 : 6);
    }

    // Empty tables are asked about; invalid ones are named and nothing goes.
    void writeChecksTheTablesFirst()
    {
        QVERIFY(open());
        QVERIFY(readPassive());
        seasons()->removeRows(0, seasons()->rowCount());
        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::cancel()); // No
        button("pushButtonWrite")->click();
        QCOMPARE(m().boxes.seen().last().text,
                 QStringLiteral("You are trying to record an empty calendar\nDo you want to continue?"));
        QVERIFY(m().log(calendarLn()).isEmpty());

        // A day profile without actions fails the check.
        days()->removeRows(0, days()->rowCount(days()->index(0, 0)), days()->index(0, 0));
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWrite")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Incorrect data entered in:\n- Day profile"));
        QTest::qWait(50);
        QVERIFY(m().log(calendarLn()).isEmpty());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // An activation the meter accepted makes the active calendar as read
    // no longer the meter's: it shows not read, and no file claims it. The
    // passive calendar is unchanged by it; a refused activation changes nothing.
    void activationForgetsTheActiveCalendar_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("active shown") << true << true;
        QTest::newRow("passive shown") << false << true;
        QTest::newRow("refused") << true << false;
    }

    void activationForgetsTheActiveCalendar()
    {
        QFETCH(bool, active);
        QFETCH(bool, accepted);
        QVERIFY(open());
        const QList<bool> shownRead{false, false, false, false};
        const QList<bool> shownNotRead{true, true, true, true};
        // Both sets read, the chosen one last.
        QVERIFY(readSet(!active));
        QVERIFY(readSet(active));
        const QString name = child<QLineEdit>("lineEditCalendarName")->text();
        QCOMPARE(notReadShown(), shownRead);
        if (!accepted) {
            m().server().setMethodHandler(calendarLn(), 1,
                                          [](const Variant&, std::optional<Variant>*) -> quint8 { return 250; });
            // The refusal's own box.
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        QVERIFY(activate());
        QCOMPARE(statusLines(lines).contains("Tariff schedule: the passive calendar is active now."), accepted);

        if (!accepted || !active) {
            // What is shown stays as read.
            QTRY_COMPARE(m().boxes.seen().size(), accepted ? 0 : 1);
            QCOMPARE(notReadShown(), shownRead);
            QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), name);
            QCOMPARE(seasons()->rowCount(), active ? 3 : 2);
        } else {
            QCOMPARE(notReadShown(), shownNotRead);
            QCOMPARE(child<QLineEdit>("lineEditCalendarName")->text(), QString());
            QCOMPARE(days()->rowCount(), 0);
            QCOMPARE(seasons()->rowCount(), 0);
            // The file would claim tables the meter no longer holds: none is saved.
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            button("pushButtonExport")->click();
            QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Fill in the daily profile table"));
        }
        // The other set: the passive one stays as read, the active one was forgotten.
        child<QComboBox>("comboBoxActive")->setCurrentIndex(active ? 1 : 0);
        QCOMPARE(notReadShown(), !active && accepted ? shownNotRead : shownRead);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Where the active calendar may be written, a Write after an activation
    // never puts the former calendar back: the name entered goes, the tables
    // not read since are held back and named.
    void writeAfterActivationKeepsTheNewCalendar()
    {
        QVERIFY(open());
        for (quint8 attribute = 2; attribute <= 5; ++attribute)
            m().server().setAccess(calendarLn(), attribute, SimDlmsServer::ReadWrite);
        QVERIFY(m().reconnect());
        QVERIFY(idle());
        QVERIFY(readSet(true));
        QVERIFY(button("pushButtonWrite")->isEnabled());
        QVERIFY(activate());
        SimDlmsServer& server = m().server();
        const QList<Variant> activated{server.value(calendarLn(), 3), server.value(calendarLn(), 4),
                                       server.value(calendarLn(), 5)};
        QCOMPARE(activated, (QList<Variant>{server.value(calendarLn(), 7), server.value(calendarLn(), 8),
                                            server.value(calendarLn(), 9)}));

        child<QLineEdit>("lineEditCalendarName")->setText(QStringLiteral("Renamed"));
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines),
                     QStringList{"Tariff schedule: written to the meter, except: day profile table: not read; read it "
                                 "from the meter first. week profile table: not read; read it from the meter first. "
                                 "season profile: not read; read it from the meter first."});
        QStringList sets;
        for (const QString& line : m().log(calendarLn()))
            sets << line.left(6);
        QCOMPARE(sets, QStringList{calendarSet(2)});
        QCOMPARE(server.value(calendarLn(), 2), Variant(QByteArray("Renamed")));
        QCOMPARE((QList<Variant>{server.value(calendarLn(), 3), server.value(calendarLn(), 4),
                                 server.value(calendarLn(), 5)}),
                 activated);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The link lost while a synchronous step is on the line: the write ends
    // and the page deactivates, keeping the tables read-only. The step sent
    // and never answered may have been applied: it is not confirmed, and
    // only the steps after it are not written.
    void lostLinkEndsTheWrite_data()
    {
        QTest::addColumn<int>("cutAttribute"); // the SET the meter gets as the link goes
        QTest::addColumn<QString>("line");
        QTest::newRow("calendar name") << 6
                                       << QStringLiteral("Tariff schedule: the meter did not confirm the write: "
                                                         "The tariff schedule was not written completely.\n"
                                                         "Written: nothing\n"
                                                         "calendar name: not confirmed: read it again\n"
                                                         "Not written: day profile table, week profile table, "
                                                         "season profile");
        QTest::newRow("day profile table") << 9
                                           << QStringLiteral("Tariff schedule: written to the meter, except: "
                                                             "The tariff schedule was not written completely.\n"
                                                             "Written: calendar name\n"
                                                             "day profile table: not confirmed: read it again\n"
                                                             "Not written: week profile table, season profile");
    }
    void lostLinkEndsTheWrite()
    {
        QFETCH(int, cutAttribute);
        QFETCH(QString, line);
        QVERIFY(open());
        QVERIFY(readPassive());
        // The meter gets the request, the link goes before its answer.
        bool cut = false;
        connect(&m().meter(), &SimMeter::informationReceived, m_editor.get(), [&](const QByteArray& information) {
            // E6 E6 00, tag, type, invoke id, class (2), name (6), attribute.
            const QByteArray apdu = information.mid(3);
            if (cut || apdu.size() < 12 || quint8(apdu[0]) != 0xC1
                || apdu.mid(5, 6) != calendarLn().toByteArray() || apdu[11] != cutAttribute)
                return;
            cut = true;
            m().meter().closeConnection();
        });
        m().server().clearLog();
        // The failure's box; the status line says what the meter holds.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWrite")->click();
        QVERIFY(cut);
        QTRY_VERIFY(!m_editor->isActive());
        QVERIFY(!button("pushButtonWrite")->isEnabled());
        QVERIFY(!m_editor->isTabHidden());
        QCOMPARE(seasons()->rowCount(), 2);
        QTRY_COMPARE(lines.size(), 1);
        QCOMPARE(statusLines(lines).first(), line);
        QCOMPARE(m().boxes.seen().size(), 1);
        // The SETs answered before the cut one.
        QCOMPARE(m().log(calendarLn()).size(), cutAttribute == 6 ? 0 : 1);
    }
};

KALVIO_TEST(EditorActivityCalendarTest)
#include "tst_EditorActivityCalendarTest.moc"
