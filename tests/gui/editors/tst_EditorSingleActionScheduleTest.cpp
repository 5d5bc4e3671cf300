/*
 * Runs the editor for a single action schedule against a simulated meter, following its three
 * attributes: the executed script (2), the type (3) and the execution times (4). A test calls
 * start(), builds the editor on the meter's core, drives it through press() or direct clicks and
 * compares the widgets, the request log, the status line and the message boxes with what is
 * expected. Much of it concerns the difference between values read and values merely entered: a
 * write sends what changed since the read, and without a read only an entry that is whole by
 * itself. The log is usually cleared after the read, so that it holds just the requests of the
 * write.
 */
#include "DateTimeModel.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorMeter.h"
#include "EditorSingleActionSchedule.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WindowLook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const DLMS::Obis scheduleUnderTest(QStringLiteral("0.0.15.0.0.255"));

// Null when type or object name does not match; the callers use the result unchecked, so the names
// must stay those of the editor's widgets.
template <class T>
T* scheduleWidget(QWidget* editor, const char* name)
{
    return editor->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class EditorSingleActionScheduleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

    bool start()
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m_meter->isValid())
            return false;
        // The tests count on the values this sets up: script 0.0.10.0.100.255 with selector 1, and
        // two execution times.
        SimObjects::addSingleActionSchedule(m_meter->server(), scheduleUnderTest);
        // Type 6 is one past the five the combo box lists, which makes the editor deal with a type
        // it has no name for.
        m_meter->server().setValue(scheduleUnderTest, 3, DLMS::Variant(quint8(6), true));
        return m_meter->connect();
    }
    QPushButton* button(QWidget* editor, const char* name) { return scheduleWidget<QPushButton>(editor, name); }
    QAbstractItemModel* table(QWidget* editor)
    {
        return scheduleWidget<QTableView>(editor, "tableViewExecutionTime")->model();
    }
    // Clicks and waits for at least the given number of new requests, then for the editor to be
    // enabled again. A read takes 3, one for each of the attributes 2, 3 and 4; a write takes one
    // for each changed attribute. With too few requests the first wait fails and the second is
    // skipped.
    bool press(QWidget* editor, const char* name, int requests)
    {
        const int before = m_meter->server().requests().size();
        button(editor, name)->click();
        return editorWait([&] { return m_meter->server().requests().size() >= before + requests; })
            && editorWait([&] { return editor->isEnabled(); });
    }
    // Joins the cells of a row with spaces as they are displayed, so a whole table can be compared
    // with a few strings, such as "* * * 23:59:00".
    QStringList rowTexts(QWidget* editor)
    {
        QStringList rows;
        QAbstractItemModel* model = table(editor);
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(' ');
        }
        return rows;
    }

private slots:
    void cleanup()
    {
        // A box no test announced counts as a failure, whatever the test itself checked.
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
    }

    void activationFollowsReadinessAndCollection()
    {
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        // An object that was not added to the meter: its editor gets a title but stays disabled as
        // a whole.
        EditorSingleActionSchedule missing(m_meter->core(), DLMS::Obis(QStringLiteral("0.0.15.0.9.255")));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Single action schedule - 0.0.15.0.0.255"));
        QCOMPARE(missing.windowTitle(), QStringLiteral("Single action schedule - 0.0.15.0.9.255"));
        QVERIFY(!missing.isEnabled());
        QVERIFY(editor.isEnabled());
        QVERIFY(button(&editor, "pushButtonWrite")->isEnabled());
        auto* type = scheduleWidget<QComboBox>(&editor, "comboBoxType");
        QCOMPARE(type->count(), 5);
        QCOMPARE(type->currentIndex(), -1);
        // isHidden() is used since the window is never shown here; isVisible() would be false for
        // a label that was not hidden at all.
        QVERIFY(!scheduleWidget<QLabel>(&editor, "labelTypeDescription")->isHidden());
        QCOMPARE(scheduleWidget<QLabel>(&editor, "labelTypeDescription")->text(), QString());
        // Readiness lost while a read is under way: the page stays disabled
        // when the read ends, and shows nothing of the answers.
        button(&editor, "pushButtonRead")->click();
        m_meter->setReady(false);
        QTRY_VERIFY(editorWait([&] { return m_meter->server().requests().size() >= 3; }));
        // The checks below are for things that must not happen, so late answers get time to
        // arrive; without the pause they could pass too early.
        QTest::qWait(200);
        QVERIFY(!editor.isEnabled());
        QCOMPARE(type->currentIndex(), -1);
        QVERIFY(!button(&editor, "pushButtonWrite")->isEnabled());
    }

    // "Read" asks for 2, 3 and 4; a type without a name gets an item of its
    // own, once; the execution times keep their wildcards.
    void readShowsTheSchedule()
    {
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        auto* times = scheduleWidget<QTableView>(&editor, "tableViewExecutionTime");
        // The marker has to be there before the read and gone after it, so an unread list is not
        // taken for an empty one.
        QVERIFY(EditedFields::showsNotRead(times));
        QVERIFY(press(&editor, "pushButtonRead", 3));
        QVERIFY(!EditedFields::showsNotRead(times));
        QCOMPARE(m_meter->log(scheduleUnderTest, true), QStringList({"GET 2", "GET 3", "GET 4"}));
        QCOMPARE(scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->text(), QStringLiteral("0.0.10.0.100.255"));
        QCOMPARE(scheduleWidget<QSpinBox>(&editor, "spinBoxSelector")->value(), 1);
        auto* type = scheduleWidget<QComboBox>(&editor, "comboBoxType");
        QCOMPARE(type->currentText(), QStringLiteral("Type 6"));
        // The item added for the unnamed type carries its own alignment, as item data.
        QCOMPARE(type->itemData(type->currentIndex(), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(scheduleWidget<QLabel>(&editor, "labelTypeDescription")->text(), QString());
        QCOMPARE(rowTexts(&editor), QStringList({"* * * 23:59:00", "254 * * 00:00:00"}));
        QVERIFY(press(&editor, "pushButtonRead", 3));
        // Five named types and one for type 6. A second item for the same type would make it 7.
        QCOMPARE(type->count(), 6);
        // Index 0 is type 1, which has a description, whereas type 6 above left the label empty.
        type->setCurrentIndex(0);
        QCOMPARE(scheduleWidget<QLabel>(&editor, "labelTypeDescription")->text(),
                 QStringLiteral("Size of execution time = 1; wildcard in date allowed"));
    }

    // At the size the editor opens, in either language, every column of the
    // execution times shows its values whole, without sideways scrolling.
    void executionTimesShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QString();
        QTest::newRow("Russian") << QStringLiteral(":translator/QtLanguage_ru");
    }
    void executionTimesShowWhole()
    {
        QFETCH(QString, language);
        // Set up ahead of the editor, so that its texts, and with them the column widths, are
        // those of the row's language.
        WindowLook::FirstStart first(language);
        QVERIFY(first.isValid());
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        // Polishing applies style and fonts first; a size hint taken earlier could be based on
        // other metrics.
        editor.ensurePolished();
        editor.resize(editor.sizeHint());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(press(&editor, "pushButtonRead", 3));
        // Lets pending layout and header events run before the widths are measured.
        QTest::qWait(20);
        auto* view = scheduleWidget<QTableView>(&editor, "tableViewExecutionTime");
        QHeaderView* header = view->horizontalHeader();
        // Gathers the titles of all columns that are too narrow, so one failure names each of
        // them.
        QStringList cut;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            // The cast is needed because QTableView makes sizeHintForColumn() protected, while it
            // is public in QAbstractItemView. A column has to fit both its cells and its title.
            if (header->sectionSize(column) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column)
                || header->sectionSize(column) < header->sectionSizeHint(column))
                cut << view->model()->headerData(column, Qt::Horizontal).toString();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        // Columns wide enough one by one can still exceed the view together, which would bring up
        // the sideways scrolling.
        QVERIFY2(header->length() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(view->viewport()->width())));
    }

    // Only what changed since the read goes out, each attribute in its own SET.
    void writeSendsWhatChanged()
    {
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        m_meter->server().clearLog();
        // Nothing was changed since the read, so this write must stay silent. There is no event to
        // wait for, hence the fixed pause.
        button(&editor, "pushButtonWrite")->click();
        QTest::qWait(100);
        QCOMPARE(m_meter->log(scheduleUnderTest), QStringList());

        // One change for each attribute: selector 1 to 2, type 6 to 3 (index 2 in the list), and a
        // third execution time.
        scheduleWidget<QSpinBox>(&editor, "spinBoxSelector")->setValue(2);
        scheduleWidget<QComboBox>(&editor, "comboBoxType")->setCurrentIndex(2);
        button(&editor, "pushButtonAdd")->click();
        // An added row starts with wildcards only, and is written like that below.
        QCOMPARE(rowTexts(&editor).last(), QStringLiteral("* * * *:*:*"));
        QVERIFY2(press(&editor, "pushButtonWrite", 3), qPrintable(m_meter->log(scheduleUnderTest).join('|')));
        const QStringList sets = m_meter->log(scheduleUnderTest);
        QCOMPARE(sets.size(), 3);
        // The script goes out whole though only its selector changed: a structure of two (02 02),
        // the name as six octets (00 00 0A 00 64 FF is 0.0.10.0.100.255) and the selector as
        // long-unsigned 2 (12 00 02).
        QCOMPARE(sets.at(0), QStringLiteral("SET 2 02 02 09 06 00 00 0A 00 64 FF 12 00 02"));
        // Index 2 is sent as enum 3, since the listed types start at 1.
        QCOMPARE(sets.at(1), QStringLiteral("SET 3 16 03"));
        // An array of 3: the two times read and the one added. Only the start is compared.
        QVERIFY2(sets.at(2).startsWith(QStringLiteral("SET 4 01 03 ")), qPrintable(sets.at(2)));
    }

    // A script whose selector the meter sends as a double-long goes back
    // with a double-long, the name edited beside it.
    void scriptKeepsTheTypesRead()
    {
        QVERIFY(start());
        // Replaces the script before the editor reads it; qint32 makes the selector a double-long.
        m_meter->server().setValue(
            scheduleUnderTest, 2,
            DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(DLMS::Obis(QStringLiteral("0.0.10.0.100.255"))),
                                                 DLMS::Variant(qint32(1))},
                          true));
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        m_meter->server().clearLog();
        scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->setText(QStringLiteral("0.0.10.0.1.255"));
        QVERIFY(press(&editor, "pushButtonWrite", 1));
        // Tag 05 with four bytes for the selector, where the script of the other write test has 12
        // with two. The editor keeps the type it read even though only the name was edited.
        QCOMPARE(m_meter->log(scheduleUnderTest),
                 QStringList{QStringLiteral("SET 2 02 02 09 06 00 00 0A 00 01 FF 05 00 00 00 01")});
    }

    // A re-read the meter refuses leaves nothing of the value before on
    // screen. An entry then is sent when it is whole (a type); half a script
    // or rows of a list not read are not, and the status line names them.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QString>("line");
        // The row changes the selector alone; the name belonging to it was not read, so there is
        // no whole script to send.
        QTest::newRow("script") << 2 << QStringList()
                                << "Single action schedule: nothing was written: Executed script: only part of it "
                                   "was entered and the rest was not read; enter all of it or read it from the meter "
                                   "first.";
        // The type is a single value, so choosing index 2 is a whole entry and goes out as enum 3.
        QTest::newRow("type") << 3 << QStringList{"SET 3 16 03"} << "Single action schedule: written to the meter.";
        QTest::newRow("execution times")
            << 4 << QStringList()
            << "Single action schedule: nothing was written: Execution time: not read; read it from the meter "
               "first.";
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(int, attr);
        QFETCH(QStringList, sets);
        QFETCH(QString, line);
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        // The first read succeeds and fills the page; only then is the attribute refused, so old
        // values are there to be cleared.
        QVERIFY(press(&editor, "pushButtonRead", 3));
        m_meter->server().refuseRead(scheduleUnderTest, quint8(attr), 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // Still three requests: the refusal of one attribute does not keep the other two from
        // being asked for.
        QVERIFY(press(&editor, "pushButtonRead", 3));
        QVERIFY(editorWait([&] { return m_meter->boxes.pending() == 0 && editor.isEnabled(); }));
        auto* selector = scheduleWidget<QSpinBox>(&editor, "spinBoxSelector");
        auto* type = scheduleWidget<QComboBox>(&editor, "comboBoxType");
        // Each check compares two conditions, so it works both ways: the refused attribute must be
        // blank and the other two must still show their values.
        QCOMPARE(scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->text().isEmpty(), attr == 2);
        QCOMPARE(selector->text().trimmed().isEmpty(), attr == 2);
        QCOMPARE(type->currentIndex() < 0, attr == 3);
        QCOMPARE(table(&editor)->rowCount() == 0, attr == 4);
        QCOMPARE(EditedFields::showsNotRead(scheduleWidget<QTableView>(&editor, "tableViewExecutionTime")), attr == 4);

        if (attr == 2)
            selector->setValue(2);
        else if (attr == 3)
            type->setCurrentIndex(2);
        else
            button(&editor, "pushButtonAdd")->click();
        m_meter->server().clearLog();
        // Created after both reads, so that the one message counted is that of the write.
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        button(&editor, "pushButtonWrite")->click();
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(), line);
        // Looked at once the status line has come, which reports the outcome of the write.
        QCOMPARE(m_meter->log(scheduleUnderTest), sets);
    }

    // A logical name that is not six numbers 0-255 is refused before
    // anything is sent.
    void badLogicalNameSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("five numbers") << "0.0.10.0.100";
        // 256 is the first number that no longer fits the octet a part of the name is sent in.
        QTest::newRow("above 255") << "0.0.10.0.256.255";
        QTest::newRow("letters") << "a.b.c.d.e.f";
        QTest::newRow("empty") << "";
        // Six good numbers, but the last dot opens a seventh, empty part.
        QTest::newRow("trailing dot") << "0.0.10.0.100.255.";
    }
    void badLogicalNameSendsNothing()
    {
        QFETCH(QString, text);
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        m_meter->server().clearLog();
        scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->setText(text);
        // A valid change next to the bad name. By itself it would be sent as SET 3, so an empty
        // log shows that the name holds back the whole write and not just the script.
        scheduleWidget<QComboBox>(&editor, "comboBoxType")->setCurrentIndex(1);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonWrite")->click();
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 QStringLiteral("The logical name must be six numbers from 0 to 255 separated by dots."));
        QCOMPARE(m_meter->boxes.seen().first().icon, int(QMessageBox::Warning));
        QTest::qWait(100);
        QCOMPARE(m_meter->log(scheduleUnderTest), QStringList());
    }

    // Deactivation keeps the values of the meter, read-only; reactivation
    // forgets them: only a whole entry (the type) is written before a read.
    void nothingWrittenFromAnEarlierConnection()
    {
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        m_meter->setReady(false);
        QTRY_VERIFY(!editor.isEnabled());
        // Losing readiness only disables the page; the value read stays visible until readiness
        // returns.
        QVERIFY(!scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->text().isEmpty());
        m_meter->setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        QCOMPARE(scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->text(), QString());
        QCOMPARE(table(&editor)->rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(scheduleWidget<QTableView>(&editor, "tableViewExecutionTime")));
        m_meter->server().clearLog();
        // A name without a selector is half a script, and the row added next belongs to a list
        // that was not read again. Neither may be sent.
        scheduleWidget<QLineEdit>(&editor, "lineEditLogicalName")->setText(QStringLiteral("0.0.10.0.1.255"));
        button(&editor, "pushButtonAdd")->click();
        // The type of the earlier connection is gone as well, so the choice below is a new entry.
        QCOMPARE(scheduleWidget<QComboBox>(&editor, "comboBoxType")->currentIndex(), -1);
        scheduleWidget<QComboBox>(&editor, "comboBoxType")->setCurrentIndex(0);
        button(&editor, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return m_meter->log(scheduleUnderTest).size() == 1 && editor.isEnabled(); }));
        // Only the type, index 0 as enum 1, reached the meter.
        QCOMPARE(m_meter->log(scheduleUnderTest), QStringList{"SET 3 16 01"});
    }

    // "Remove" takes every row with a selected cell, whatever the selection.
    void removeTakesTheSelectedRows()
    {
        QVERIFY(start());
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        button(&editor, "pushButtonAdd")->click();
        button(&editor, "pushButtonAdd")->click();
        QAbstractItemModel* model = table(&editor);
        // Marks row 3, which would otherwise look the same as row 2, so the comparison at the end
        // can tell which of the two was kept.
        model->setData(model->index(3, 0), 15);
        QCOMPARE(model->rowCount(), 4);
        QItemSelectionModel* selection = scheduleWidget<QTableView>(&editor, "tableViewExecutionTime")->selectionModel();
        // With nothing selected the button must leave the table as it is.
        button(&editor, "pushButtonRemove")->click();
        QCOMPARE(model->rowCount(), 4);
        // Two cells of row 0 and one of row 2. Row 0 must go only once, and removing it must not
        // shift the choice from row 2 to another: rows 1 and 3, with 254 and 15, are to remain.
        selection->select(model->index(0, 1), QItemSelectionModel::Select);
        selection->select(model->index(0, 3), QItemSelectionModel::Select);
        selection->select(model->index(2, 2), QItemSelectionModel::Select);
        button(&editor, "pushButtonRemove")->click();
        QCOMPARE(rowTexts(&editor), QStringList({"254 * * 00:00:00", "15 * * *:*:*"}));
    }

    void refusedWriteIsReported()
    {
        QVERIFY(start());
        // Refuses writes of attribute 4 only, so the read that follows still succeeds. The 3 is
        // the result the meter answers with, reported below as "read/write denied".
        m_meter->server().refuseWrite(scheduleUnderTest, 4, 3);
        EditorSingleActionSchedule editor(m_meter->core(), scheduleUnderTest);
        QVERIFY(press(&editor, "pushButtonRead", 3));
        // The only change, so the report must list a single error, for attribute 4.
        button(&editor, "pushButtonAdd")->click();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonWrite")->click();
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 QStringLiteral("Errors occurred while exchanging data with the metering device\r\r\n"
                                "Writing error:\r\n    \u2022 Object: 0.0.15.0.0.255 attribute: 4 error: "
                                "read/write denied\n"));
    }
};

// Q_OBJECT in a .cpp file needs its moc output included in the same file, below.
KALVIO_TEST(EditorSingleActionScheduleTest)
#include "tst_EditorSingleActionScheduleTest.moc"
