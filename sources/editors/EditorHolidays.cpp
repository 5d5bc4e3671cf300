/*
 * Edits the special days table of a meter: m_model holds the rows, m_table reads and writes them,
 * and m_calendar supplies the day ids on offer. The table is written whole, so m_fields keeps
 * track of whether the rows were read or edited, and adding and writing depend on that. Newer
 * firmware takes the table in one request. Older firmware needs two, the empty table and then the
 * rows, and m_step tells which of them a write signal of m_table ends. If the rows fail after the
 * empty table was taken, a report is queued and held in m_rowsReport until it is delivered.
 */
#include "EditorHolidays.h"
#include "ui_EditorHolidays.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsActivityCalendar.h"
#include "DlmsAppCore.h"
#include "DlmsHolidaysTable.h"
#include "EditedFields.h"
#include "ItemDelegates.h"
#include "JsonFileDialogs.h"
#include "HolidaysModel.h"
#include "WriteSteps.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
const char* const specialDaysTitle = QT_TRANSLATE_NOOP("EditorSpecialDays", "Special days table");
} // namespace

EditorSpecialDays::EditorSpecialDays(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/holiday.png")), tr(specialDaysTitle), parent)
    , ui(new Ui_EditorSpecialDays)
    , m_logicalName(logicalName)
    , m_table(new DlmsSpecialDaysTable(DlmsObject()))
    , m_calendar(new DlmsActivityCalendar(DlmsObject()))
    , m_delegate(new SpecialDaysDeligate(this))
    , m_model(new SpecialDaysModel(m_table, this))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    // The page starts disabled; activate() opens it once its objects are found.
    setEnabled(false);
    ui->pushButtonDelete->setEnabled(false);
    ui->pushButtonAdd->setEnabled(false);

    ui->tableView->setModel(m_model);
    QHeaderView* header = ui->tableView->horizontalHeader();
    // Column 0 keeps the width resizeColumnsToContents() gives it below, and the columns after it
    // share the remaining space.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int section = 1; section < m_model->columnCount(); ++section)
        header->setSectionResizeMode(section, QHeaderView::Stretch);
    ui->tableView->resizeColumnsToContents();
    ui->tableView->setItemDelegate(m_delegate);

    connect(ui->pushButtonReadData, &QPushButton::clicked, this, &EditorSpecialDays::readData);
    connect(m_calendar, &DlmsActivityCalendar::updateDayProfileTable, this, &EditorSpecialDays::offerDayIds);
    connect(ui->pushButtonWriteData, &QPushButton::clicked, this, &EditorSpecialDays::writeTable);
    connect(ui->pushButtonAdd, &QPushButton::clicked, this, &EditorSpecialDays::addRow);
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &EditorSpecialDays::removeSelectedRows);
    // setModel() creates the selection model, so this connection has to come after it. activate()
    // assigns into m_model instead of setting another model, which keeps the connection alive.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditorSpecialDays::updateRemoveButton, Qt::DirectConnection);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &EditorSpecialDays::onImportClicked);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &EditorSpecialDays::onExportClicked);
    // This and the three connections below turn the possible ends of a write into a StepEnd. They
    // also fire for a write in one request; m_step is then None and onTableStepEnded() ignores
    // them.
    connect(m_table, &IDlmsBaseObject::writeSuccess, this, [this](ushort attr) {
        if (attr == 2)
            onTableStepEnded(StepEnd::Written);
    });
    connect(m_table, &IDlmsBaseObject::writeFail, this, [this](ushort attr, uchar) {
        if (attr == 2)
            onTableStepEnded(StepEnd::Refused);
    });
    connect(m_table, &IDlmsBaseObject::writeException, this, [this](ushort attr, DLMS::Error) {
        if (attr == 2)
            onTableStepEnded(StepEnd::Unanswered);
    });
    // Before connectObject: a step's end is known before the page's own
    // account of the request is taken.
    connect(m_table, &IDlmsBaseObject::writeCancel, this, [this](ushort attr) {
        if (attr == 2)
            onTableStepEnded(StepEnd::Cancelled);
    });
    // The rows shown are the meter's table once its entries arrived (the
    // model showed them first); a re-read that brings none takes them away.
    connect(m_table, &DlmsSpecialDaysTable::updateEntries, m_fields, [this] { m_fields->markRead(2); });
    m_fields->bindView(2, ui->tableView, [this] { m_model->setEntries({}); });
    m_fields->followObject(m_table);
    // The table goes whole: rows added to one neither read nor loaded would
    // replace the meter's own.
    connect(m_fields, &EditedFields::readChanged, this, [this](int key) {
        if (key == 2 || key < 0)
            updateAddButton();
    });
    followReadiness(m_table);
    // Export works on the rows in the model and needs no link to the meter.
    keepUsableWhileInactive(ui->pushButtonExport);

    connectObject(m_table);

    // A virtual call in a constructor reaches this class's own version, not one of a derived
    // class.
    diactivate();
    // core may be null here, and activate() uses it unchecked, so the test has to come first.
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorSpecialDays::~EditorSpecialDays()
{
    // The rows' report was queued in the turn the window went: the page's
    // base says it.
    if (m_rowsReport) {
        // The call queued in endWithRowsNotWritten() is dropped when its receiver is destroyed, so
        // its two accounts are given here, without the message box.
        EditedFields::endWriteSteps(this, 1, m_rowsReport->second);
        EditedFields::endWrite(this, true, {m_rowsReport->first}, true);
    }
    delete ui;
    // m_model was built on m_table and therefore goes before it. Deleting a child by hand also
    // takes it off its parent's list, so it is not deleted twice.
    delete m_model;
    delete m_delegate;
    delete m_calendar;
    delete m_table;
}

void EditorSpecialDays::clearContent()
{
    m_fields->clear();
    // A write in steps must be closed as well. With m_step left set, the end of a later write
    // would be taken for the end of this one.
    if (m_step != Step::None)
        endSteps(0);
}

void EditorSpecialDays::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* description =
        m_logicalName.isNull() ? helper->firstObjectOfClass(11) : helper->findObject(m_logicalName);
    // The day ids come from an activity calendar (class 20), so the tab is hidden when the
    // dictionary lacks either object.
    const Dictionary::Object* calendar = helper->firstObjectOfClass(20);
    setTabHidden(!description || !calendar);
    // From here on new values are assigned into the existing objects, never new pointers: m_model
    // keeps its table, and the connections made in the constructor hold.
    if (!description || !calendar)
        return;

    *m_calendar = DlmsActivityCalendar(DlmsObject(*calendar, core()));
    *m_table = DlmsSpecialDaysTable(DlmsObject(*description, core()));
    *m_model = SpecialDaysModel(m_table, nullptr);

    // On the maker's devices with firmware below 1.18.0, column 1 is hidden and the day id cannot
    // be selected. diactivate() shows the column again for the next meter.
    if (core()->isMakerDevice() && !core()->firmwareAtLeast(QStringLiteral("1.18.0"))) {
        ui->tableView->horizontalHeader()->hideSection(1);
        m_model->setDayIdSelectable(false);
    }

    const bool writable = m_table->isWritable(2);
    // Add is missing here because the right to write is not enough for it: updateAddButton() also
    // asks for a table that was read or edited.
    ui->pushButtonDelete->setEnabled(writable && ui->tableView->selectionModel()->hasSelection());
    ui->pushButtonImport->setEnabled(writable);
    ui->pushButtonWriteData->setEnabled(writable);
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), helper->objectName(m_logicalName)));
    setActive(true);
}

void EditorSpecialDays::diactivate()
{
    AwesomeTab::diactivate();
    *m_table = DlmsSpecialDaysTable(DlmsObject());
    // The link went with the rows taken from the meter, or still waiting:
    // their end is not heard any more.
    if (m_step == Step::Rows)
        endWithRowsNotWritten(StepEnd::Unanswered);
    else if (m_step != Step::None)
        endSteps(0);
    ui->tableView->horizontalHeader()->showSection(1);
    ui->pushButtonAdd->setEnabled(false);
}

void EditorSpecialDays::readData()
{
    // The answer to this request arrives later and reaches the model through offerDayIds().
    m_calendar->readDayProfileTable(true);
    m_model->readTable();
}

void EditorSpecialDays::offerDayIds()
{
    const QList<uchar> ids = m_calendar->dayProfileTable(true).keys();
    // The choices offered are no edit of the table.
    const EditedFields::Fill filling = m_fields->fill();
    m_model->setDayIds(QVector<uchar>(ids.cbegin(), ids.cend()));
}

void EditorSpecialDays::addRow()
{
    // The model refuses a row only when the table is full.
    if (!m_model->insertRows(-1, 1, QModelIndex()))
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Maximum allowed number of special days: %0").arg(SpecialDaysModel::MAXIMUM_ENTRIES),
                             QMessageBox::Ok);
}

void EditorSpecialDays::updateAddButton()
{
    ui->pushButtonAdd->setEnabled(m_table->isWritable(2) && (m_fields->isRead(2) || m_fields->isEdited(2)));
}

void EditorSpecialDays::updateRemoveButton()
{
    ui->pushButtonDelete->setEnabled(ui->tableView->selectionModel()->hasSelection() && m_table->isWritable(2));
}

void EditorSpecialDays::removeSelectedRows()
{
    // There is one index per selected cell, so a row with three selected cells comes up three
    // times.
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    QVector<int> rows;
    for (const QModelIndex& index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // unique() drops only neighbouring duplicates, which is why the rows are sorted first.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Each removal moves the later rows up by one, so the k-th row is found k places higher: for
    // rows 2, 5 and 6 the calls remove 2, 4 and 4.
    for (int k = 0; k < rows.size(); ++k)
        m_model->removeRows(rows.at(k) - k, 1, QModelIndex());
}

// Ends in one of four ways: a table neither read nor edited is held back, one read but unchanged
// sends nothing, an empty one is sent only after a Yes, and the others go to writeAll().
void EditorSpecialDays::writeTable()
{
    // The meter's table is replaced whole: only a table read from it, or
    // one the engineer entered or loaded, stands for one.
    if (!m_fields->isRead(2) && !m_fields->isEdited(2)) {
        EditedFields::writeAll(this, m_table, {}, m_fields,
                               {EditedFields::heldBack(tr("special days table"), EditedFields::HeldBack::NotRead)});
        return;
    }
    if (!m_fields->isEdited(2)) {
        EditedFields::writeAll(this, m_table, {}, m_fields);
        return;
    }
    // An empty one goes only on purpose.
    if (m_model->rowCount() == 0) {
        QMessageBox question(QMessageBox::Question, Utils::applicationTitle(),
                             tr("Write an empty table? Every special day of the meter will be removed."),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.button(QMessageBox::Yes)->setText(tr("Yes"));
        question.button(QMessageBox::No)->setText(tr("No"));
        // No is both the default and the escape button, so pressing Enter or Esc at once does not
        // empty the meter's table.
        question.setDefaultButton(QMessageBox::No);
        question.setEscapeButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return;
    }
    EditedFields::PendingWrite write;
    write.attr = 2;
    write.check = [this] { return m_model->validate(); };
    if (core()->firmwareAtLeast(QStringLiteral("1.18.0"))) {
        // The rows are copied into the lambda, so an edit made before send runs does not change
        // what goes out.
        const QVector<SpecialDaysModel::SpecialDay> rows = m_model->entries();
        write.send = [this, rows] { return m_table->writeEntries(rows); };
    } else {
        // Older firmware appends to what it holds: the table is emptied
        // first, and the rows follow only once the meter has taken the
        // empty one.
        write.send = [this] {
            // The step begins only if the request was accepted. After a false return m_step stays
            // None and no sequence is opened.
            if (!m_table->writeEntries({}))
                return false;
            m_step = Step::EmptyTable;
            EditedFields::beginWriteSteps(this);
            EditedFields::stepOnLine(this, m_table, 2, stand(Step::EmptyTable));
            return true;
        };
    }
    EditedFields::writeAll(this, m_table, {write}, m_fields);
}

// Moves a write in two requests forward: EmptyTable leads to Rows, and Rows to None. An end that
// breaks the sequence also leads to None.
void EditorSpecialDays::onTableStepEnded(StepEnd end)
{
    switch (m_step) {
    case Step::None:
        return;
    case Step::EmptyTable:
        // Refused, cancelled or cut, the empty table left the meter's as it
        // was, or may have: the page's line names the request as any other.
        if (end != StepEnd::Written || m_model->rowCount() == 0) {
            // An empty table with no rows to follow is a complete write and counts one step as
            // taken; if it was not written, the count is 0.
            endSteps(end == StepEnd::Written ? 1 : 0);
            return;
        }
        // The rows are taken from the model at this moment, not when Write was pressed, so they
        // are checked again before they go.
        if (m_model->validate() && m_table->writeEntries(m_model->entries())) {
            m_step = Step::Rows;
            EditedFields::stepOnLine(this, m_table, 2, stand(Step::Rows));
        } else {
            // The empty table is already in the meter at this point. Rows that fail the check or
            // cannot be sent are reported in the same way as rows the meter refused.
            endWithRowsNotWritten(StepEnd::Refused);
        }
        return;
    case Step::Rows:
        if (end == StepEnd::Written)
            endSteps(1);
        else
            endWithRowsNotWritten(end);
        return;
    }
}

Utils::WriteSteps::Stand EditorSpecialDays::stand(Step step) const
{
    // The meter took the empty table: it holds no special day until the
    // rows are in, or, with the rows sent and never answered, perhaps none.
    const QString empty = tr("The meter's table is now empty.");
    Utils::WriteSteps::Stand stand;
    stand.headline = tr("The special days table was not written completely.");
    // The same sentence about the empty table lands in different fields. While the empty table is
    // on its way it holds if that request is taken; while the rows are on their way it holds if
    // they are not.
    if (step == Step::EmptyTable) {
        stand.onLine = tr("the empty table");
        if (m_model->rowCount() > 0)
            stand.notSent << tr("the rows");
        stand.holdsIfTaken = empty;
    } else {
        stand.written << tr("the empty table");
        stand.onLine = tr("the rows");
        stand.holdsIfNotTaken = empty;
        stand.holdsIfUnconfirmed = tr("The meter did not answer for the rows: its table may now be empty.");
    }
    return stand;
}

void EditorSpecialDays::endSteps(int taken)
{
    // The step is cleared before the calls below, so whatever they set off finds no sequence open.
    m_step = Step::None;
    EditedFields::stepEnded(this);
    EditedFields::endWriteSteps(this, taken);
}

void EditorSpecialDays::endWithRowsNotWritten(StepEnd end)
{
    m_step = Step::None;
    EditedFields::stepEnded(this);
    // Refused and cancelled rows both count as not taken, which leaves the table empty. Without an
    // answer the rows may have arrived, so the report says just that the table may be empty.
    const bool unanswered = end == StepEnd::Unanswered;
    // The step is named outright because m_step is already None here.
    const QString report =
        stand(Step::Rows).report(unanswered ? Utils::WriteSteps::End::Unconfirmed : Utils::WriteSteps::End::NotTaken);
    // Once the page's own account of the request is in (a refusal's reason),
    // not inside the proxy's signal.
    m_rowsReport = qMakePair(report, unanswered);
    QMetaObject::invokeMethod(
        this,
        [this, report, unanswered] {
            // Cleared first, so that the destructor does not give the same report a second time.
            m_rowsReport.reset();
            EditedFields::endWriteSteps(this, 1, unanswered);
            EditedFields::endWrite(this, true, {report}, true);
            // The box blocks until it is closed, so both accounts are given before it opens. A
            // disabled page is not used as its parent.
            QMessageBox::warning(isEnabled() ? this : nullptr, Utils::applicationTitle(), report, QMessageBox::Ok);
        },
        Qt::QueuedConnection);
}

void EditorSpecialDays::onExportClicked()
{
    if (m_model->rowCount() == 0) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill in the table!"), QMessageBox::Ok);
        return;
    }
    const QJsonObject object = m_model->saveJson();
    // An empty object from the model ends the export without a message or a file.
    if (object.isEmpty())
        return;
    JsonFileDialogs::save(this, QJsonDocument(object), QJsonDocument::Indented, QStringLiteral("specialDaysTable.json"),
                          tr("Failed to open file to write!"), tr("Failed to write file!"));
}

void EditorSpecialDays::onImportClicked()
{
    const std::optional<QJsonDocument> document =
        JsonFileDialogs::open(this, tr("Failed to open file!"), tr("Failed to load json file"));
    if (!document)
        return;
    // Valid JSON whose top level is an array gets this far and is turned away here.
    if (!document->isObject()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to load json file"), QMessageBox::Ok);
        return;
    }
    // A table loaded is entered whole.
    if (m_model->loadJson(document->object())) {
        // This mark lets loaded rows be written and added to even if the meter's table was never
        // read. A load that fails leaves the marks as they were.
        m_fields->markEdited(2);
        updateAddButton();
    }
}
