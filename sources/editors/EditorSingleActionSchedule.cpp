/*
 * Shows one schedule object of a meter on a page and writes back the parts that were changed. The
 * page starts with an empty schedule object, and activate() assigns the described one into it.
 * read() requests attributes 2, 3 and 4, and the update signals of m_schedule lead to the show
 * methods, which fill the widgets and mark the attribute read in m_fields. write() takes the
 * opposite path: it compares the widgets with m_schedule, asks m_fields what was read or edited,
 * and sends the differences. The attribute numbers tie together the bindings, the access checks
 * and the failure reports.
 */
#include "EditorSingleActionSchedule.h"

#include "ApplicationInfo.h"
#include "DateTimeModel.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsSingleActionSchedule.h"
#include "EditedFields.h"
#include "NumberSpinBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Holds plain pointers to the widgets, while the widgets belong to their Qt parents. Deleting this
// object therefore destroys no widget.
class Ui_EditorSingleActionSchedule
{
public:
    QScrollArea* scrollArea;
    QGroupBox* groupBoxExecutedScript;
    QLineEdit* lineEditLogicalName;
    QSpinBox* spinBoxSelector;
    QLabel* label;
    QComboBox* comboBoxType;
    QLabel* labelTypeDescription;
    QGroupBox* groupBoxExecutionTime;
    QTableView* tableViewExecutionTime;
    QPushButton* pushButtonAdd;
    QPushButton* pushButtonRemove;
    QFrame* line;
    QPushButton* pushButtonWrite;
    QPushButton* pushButtonRead;

    // The pointers have no value until this has run, so it has to come before any other use of ui.
    // The texts go through EditorSingleActionSchedule::tr because this class has no Q_OBJECT and
    // so no translation context of its own.
    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("EditorSingleActionSchedule"));
        form->setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(form);
        scrollArea = new QScrollArea(form);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setFrameShape(QFrame::StyledPanel);
        // Lets the contents widget follow the size of the scroll area; otherwise it would stay at
        // its own size hint.
        scrollArea->setWidgetResizable(true);
        auto* contents = new QWidget(scrollArea);
        auto* column = new QVBoxLayout(contents);
        scrollArea->setWidget(contents);

        groupBoxExecutedScript = new QGroupBox(EditorSingleActionSchedule::tr("Executed script"), contents);
        groupBoxExecutedScript->setObjectName(QStringLiteral("groupBoxExecutedScript"));
        auto* script = new QFormLayout(groupBoxExecutedScript);
        lineEditLogicalName = new QLineEdit(groupBoxExecutedScript);
        lineEditLogicalName->setObjectName(QStringLiteral("lineEditLogicalName"));
        spinBoxSelector = new NumberSpinBox(groupBoxExecutedScript);
        spinBoxSelector->setObjectName(QStringLiteral("spinBoxSelector"));
        script->addRow(EditorSingleActionSchedule::tr("Logical name"), lineEditLogicalName);
        script->addRow(EditorSingleActionSchedule::tr("Selector"), spinBoxSelector);
        column->addWidget(groupBoxExecutedScript);

        auto* typeRow = new QHBoxLayout;
        label = new QLabel(EditorSingleActionSchedule::tr("Type"), contents);
        label->setObjectName(QStringLiteral("label"));
        comboBoxType = new QComboBox(contents);
        comboBoxType->setObjectName(QStringLiteral("comboBoxType"));
        comboBoxType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        typeRow->addWidget(label);
        typeRow->addStretch();
        typeRow->addWidget(comboBoxType);
        column->addLayout(typeRow);

        labelTypeDescription = new QLabel(contents);
        labelTypeDescription->setObjectName(QStringLiteral("labelTypeDescription"));
        // The label's font is changed in a copy and set back, since font() gives no writable
        // access.
        QFont font = labelTypeDescription->font();
        font.setPointSize(9);
        labelTypeDescription->setFont(font);
        labelTypeDescription->setFrameShape(QFrame::StyledPanel);
        labelTypeDescription->setAlignment(Qt::AlignCenter);
        // The descriptions are long sentences; without wrapping, the longest one would dictate the
        // width of the column.
        labelTypeDescription->setWordWrap(true);
        column->addWidget(labelTypeDescription);

        groupBoxExecutionTime = new QGroupBox(EditorSingleActionSchedule::tr("Execution time"), contents);
        groupBoxExecutionTime->setObjectName(QStringLiteral("groupBoxExecutionTime"));
        auto* times = new QVBoxLayout(groupBoxExecutionTime);
        tableViewExecutionTime = new QTableView(groupBoxExecutionTime);
        tableViewExecutionTime->setObjectName(QStringLiteral("tableViewExecutionTime"));
        times->addWidget(tableViewExecutionTime);
        auto* timeButtons = new QHBoxLayout;
        timeButtons->addStretch();
        pushButtonAdd = new QPushButton(EditorSingleActionSchedule::tr("Add"), groupBoxExecutionTime);
        pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
        pushButtonRemove = new QPushButton(EditorSingleActionSchedule::tr("Remove"), groupBoxExecutionTime);
        pushButtonRemove->setObjectName(QStringLiteral("pushButtonRemove"));
        timeButtons->addWidget(pushButtonAdd);
        timeButtons->addWidget(pushButtonRemove);
        times->addLayout(timeButtons);
        column->addWidget(groupBoxExecutionTime);

        layout->addWidget(scrollArea);
        // The line and the two buttons are added to the outer layout, not to the scrolled
        // contents, so they stay in view while the parts above scroll.
        line = new QFrame(form);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        pushButtonWrite = new QPushButton(EditorSingleActionSchedule::tr("Write"), form);
        pushButtonWrite->setObjectName(QStringLiteral("pushButtonWrite"));
        pushButtonRead = new QPushButton(EditorSingleActionSchedule::tr("Read"), form);
        pushButtonRead->setObjectName(QStringLiteral("pushButtonRead"));
        buttons->addWidget(pushButtonWrite);
        buttons->addWidget(pushButtonRead);
        layout->addLayout(buttons);
    }
};

// The key is the type value itself. activate() stores it as item data, and both showType() and
// write() work with that data, not with the position in the list.
const QMap<int, QString> EditorSingleActionSchedule::scheduleTypeNames = {
    {1, QStringLiteral("Type 1")}, {2, QStringLiteral("Type 2")}, {3, QStringLiteral("Type 3")},
    {4, QStringLiteral("Type 4")}, {5, QStringLiteral("Type 5")},
};

// Looked up with value(), so a type without an entry, such as 7, gives an empty description and no
// error.
const QMap<int, QString> EditorSingleActionSchedule::scheduleTypeDescriptions = {
    {1, QStringLiteral("Size of execution time = 1; wildcard in date allowed")},
    {2, QStringLiteral("Size of execution time = n; all time values are the same,wildcards in date not allowed")},
    {3, QStringLiteral("Size of execution time = n; all time values are the same,wildcards in date are allowed")},
    {4, QStringLiteral("Size of execution time = n; time values may be different,wildcards in date not allowed")},
    {5, QStringLiteral("Size of execution time = n; time values may be different,wildcards in date are allowed")},
};

namespace {

// Reverses the conversion in showExecutionTime(), so that the rows of the table can be compared
// with the schedule's own list and sent in its form.
QList<DlmsSingleActionSchedule::ExecutionTime> executionTimesOf(const QList<DLMS::DateTime>& rows)
{
    QList<DlmsSingleActionSchedule::ExecutionTime> times;
    for (const DLMS::DateTime& row : rows) {
        DlmsSingleActionSchedule::ExecutionTime time;
        time.time = row.time;
        time.date = row.date;
        times << time;
    }
    return times;
}

// Entries are compared by position and by their text forms. The same two times in swapped order
// count as a change, and write() then sends the list.
bool sameExecutionTimes(const QList<DlmsSingleActionSchedule::ExecutionTime>& a,
                        const QList<DlmsSingleActionSchedule::ExecutionTime>& b)
{
    // Has to come first: the loop runs to the size of a and would index past the end of a shorter
    // b.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).time.toString() != b.at(i).time.toString() || a.at(i).date.toString() != b.at(i).date.toString())
            return false;
    }
    return true;
}

// Six numbers 0-255 joined by dots, nothing else.
bool isLogicalNameText(const QString& text)
{
    // At most three digits per part keeps toInt() below from overflowing. The pattern alone still
    // lets 256 through: "0.0.15.0.0.256" matches here and is refused by the comparison with 255.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})(?:\\.(\\d{1,3})){5}$"));
    if (!pattern.match(text).hasMatch())
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.toInt() <= 255; });
}

} // namespace

// The schedule begins with an empty DlmsObject so that signals can be connected once, here.
// activate() later assigns into the same object, so the pointer and its connections stay valid for
// the life of the page.
EditorSingleActionSchedule::EditorSingleActionSchedule(DlmsApp::Core* core, const DLMS::Obis& logicalName,
                                                       QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Single action schedule"), parent)
    , ui(new Ui_EditorSingleActionSchedule)
    , m_logicalName(logicalName)
    , m_schedule(new DlmsSingleActionSchedule(DlmsObject()))
    , m_model(new DateTimeModel(nullptr))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    connect(ui->pushButtonRead, &QPushButton::clicked, this, &EditorSingleActionSchedule::read);
    followReadiness(m_schedule);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &EditorSingleActionSchedule::write);
    connect(m_schedule, &DlmsSingleActionSchedule::updateScript, this, &EditorSingleActionSchedule::showScript);
    connect(m_schedule, &DlmsSingleActionSchedule::updateType, this, &EditorSingleActionSchedule::showType);
    connect(m_schedule, &DlmsSingleActionSchedule::updateExecutionTime, this,
            &EditorSingleActionSchedule::showExecutionTime);
    connect(ui->comboBoxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EditorSingleActionSchedule::showTypeDescription);
    connect(ui->pushButtonAdd, &QPushButton::clicked, this, &EditorSingleActionSchedule::addExecutionTime);
    connect(ui->pushButtonRemove, &QPushButton::clicked, this, &EditorSingleActionSchedule::removeExecutionTimes);
    // The range of a quint16, which makes the cast in write() lossless.
    ui->spinBoxSelector->setRange(0, 65535);
    ui->tableViewExecutionTime->setModel(m_model);
    // Needs the model in place, because it asks the header and the model for their columns.
    fitExecutionTimes();
    // The name and the selector are both bound to attribute 2, since they are read and written as
    // one record. A single markRead(2) or isEdited(2) speaks for the pair.
    m_fields->bind(2, ui->lineEditLogicalName, QStringLiteral("name"));
    m_fields->bind(2, ui->spinBoxSelector, QStringLiteral("selector"));
    m_fields->bind(3, ui->comboBoxType);
    // The times not read show no rows: nothing of another meter, or of a
    // refused re-read, is left to be written.
    m_fields->bindView(4, ui->tableViewExecutionTime, [this] { m_model->setDateTimes(QList<DLMS::DateTime>()); });
    m_fields->followObject(m_schedule);
    connectObject(m_schedule);

    startLife();
}

// Neither the model nor the schedule was given a parent, so both are deleted here. m_fields is a
// child of the page and goes with it.
EditorSingleActionSchedule::~EditorSingleActionSchedule()
{
    delete ui;
    delete m_model;
    delete m_schedule;
}

void EditorSingleActionSchedule::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // Set before the lookup, so the title is brought up to date even when no description is found
    // and the method leaves without making the page active.
    setWindowTitle(QStringLiteral("%1 - %2").arg(title(), helper->objectName(m_logicalName)));
    const Dictionary::Object* description = helper->findObject(m_logicalName);
    if (!description)
        return;
    *m_schedule = DlmsSingleActionSchedule(DlmsObject(*description, core()));
    // One writable attribute is enough to enable the button. The three parts below get their own
    // state, and write() checks those states to decide which parts may be sent.
    ui->pushButtonWrite->setEnabled(m_schedule->isWritable(2) || m_schedule->isWritable(3)
                                    || m_schedule->isWritable(4));
    ui->groupBoxExecutedScript->setEnabled(m_schedule->isWritable(2));
    ui->comboBoxType->setEnabled(m_schedule->isWritable(3));
    ui->groupBoxExecutionTime->setEnabled(m_schedule->isWritable(4));
    {
        // The list of types is no choice: the type shows not read.
        const EditedFields::Fill filling = m_fields->fill();
        ui->comboBoxType->clear();
        for (auto it = scheduleTypeNames.cbegin(); it != scheduleTypeNames.cend(); ++it)
            ui->comboBoxType->addItem(it.value(), it.key());
        // Must follow the loop: adding the first item to an empty combo box can select it, which
        // would look like a type that had been read.
        EditedFields::showFieldNotRead(ui->comboBoxType);
    }
    setActive(true);
}

void EditorSingleActionSchedule::diactivate()
{
    AwesomeTab::diactivate();
    ui->pushButtonWrite->setEnabled(false);
    ui->groupBoxExecutedScript->setEnabled(false);
    ui->groupBoxExecutionTime->setEnabled(false);
}

void EditorSingleActionSchedule::clearContent()
{
    {
        const EditedFields::Fill filling = m_fields->fill();
        ui->comboBoxType->clear();
    }
    // Comes after the clear, because a change of index leads to showTypeDescription(), which makes
    // the label visible again.
    ui->labelTypeDescription->hide();
}

void EditorSingleActionSchedule::fitExecutionTimes()
{
    // Each column as wide as its title and its widest value, and the table
    // wide enough for all of them before any row is read: a shared width
    // would cut the times ("23:59...").
    QTableView* view = ui->tableViewExecutionTime;
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // One sample for each column, in column order. A column beyond these four would get an empty
    // sample and take its width from the header alone.
    const QStringList widest{QStringLiteral("254"), QStringLiteral("254"), QStringLiteral("65535"),
                             QStringLiteral("23:59:59")};
    const QFontMetrics metrics(view->font());
    // The cell's margins and grid line, whatever the style: two digits' room.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
    // The row numbers' column is as narrow as nothing until rows come.
    const int rowNumbers = std::max(view->verticalHeader()->sizeHint().width(),
                                    metrics.horizontalAdvance(QStringLiteral("00")) + 2 * padding);
    // With digits 7 pixels wide, padding is 14 and the row number column gets at least 14 + 28 =
    // 42. The scroll bar's width is counted even while it is hidden, so its appearance does not
    // squeeze the columns.
    int width = 2 * view->frameWidth() + rowNumbers + view->verticalScrollBar()->sizeHint().width();
    // The larger of title and sample wins. With 7 pixel digits "65535" needs 35 + 14 = 49, so a
    // title hint of 60 would decide and one of 40 would not.
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(widest.value(column)) + padding);
    view->setMinimumWidth(width);
}

void EditorSingleActionSchedule::read()
{
    // Pairs each attribute number with the method that requests it, so the loop can check access
    // and report failures under the right number. The values reach the page through the update
    // signals connected in the constructor.
    const QVector<std::pair<quint8, bool (DlmsSingleActionSchedule::*)(bool)>> reads = {
        {2, &DlmsSingleActionSchedule::readScript},
        {3, &DlmsSingleActionSchedule::readType},
        {4, &DlmsSingleActionSchedule::readExecutionTime},
    };
    for (const auto& read : reads) {
        // The request is tried first. A false result is reported only for a readable attribute;
        // for one that may not be read it passes silently. Either way the loop goes on to the next
        // attribute.
        if (!(m_schedule->*read.second)(false) && m_schedule->isReadable(read.first))
            reportFailure(m_schedule, Request::Read, read.first, DLMS::ConnectionNotOpen);
    }
}

void EditorSingleActionSchedule::showScript()
{
    const EditedFields::Fill filling = m_fields->fill();
    ui->lineEditLogicalName->setText(m_schedule->script().scriptLogicalName);
    ui->spinBoxSelector->setValue(m_schedule->script().scriptSelector);
    m_fields->markRead(2);
}

void EditorSingleActionSchedule::showType()
{
    const EditedFields::Fill filling = m_fields->fill();
    // Marked before the search, because the loop returns as soon as it finds the type.
    m_fields->markRead(3);
    const int type = m_schedule->type();
    for (int i = 0; i < ui->comboBoxType->count(); ++i) {
        if (ui->comboBoxType->itemData(i).toInt() == type) {
            ui->comboBoxType->setCurrentIndex(i);
            return;
        }
    }
    // A type outside the known list still has to be shown and kept. Type 7 becomes an extra item
    // "Type 7" with 7 as its data, so write() sees no difference from the schedule. The item lasts
    // until the list is next cleared.
    ui->comboBoxType->addItem(tr("Type %1").arg(type), type);
    const int added = ui->comboBoxType->count() - 1;
    ui->comboBoxType->setItemData(added, int(Qt::AlignRight), Qt::TextAlignmentRole);
    ui->comboBoxType->setCurrentIndex(added);
}

void EditorSingleActionSchedule::showExecutionTime()
{
    const EditedFields::Fill filling = m_fields->fill();
    QList<DLMS::DateTime> rows;
    for (const DlmsSingleActionSchedule::ExecutionTime& time : m_schedule->executionTime())
        rows << DLMS::DateTime(time.date, time.time);
    // Replaces all rows, so entries added or changed by hand since the last read are dropped.
    m_model->setDateTimes(rows);
    m_fields->markRead(4);
}

void EditorSingleActionSchedule::showTypeDescription(int index)
{
    // The index is -1 when nothing is selected. Type 0 has no entry in the map, so the label is
    // then shown empty.
    const int type = index < 0 ? 0 : ui->comboBoxType->itemData(index).toInt();
    ui->labelTypeDescription->setText(scheduleTypeDescriptions.value(type));
    ui->labelTypeDescription->setVisible(true);
}

void EditorSingleActionSchedule::addExecutionTime()
{
    // The row count is the position after the last row, so the new row is appended; in an empty
    // table it becomes row 0.
    m_model->insertRows(m_model->rowCount(), 1);
}

void EditorSingleActionSchedule::removeExecutionTimes()
{
    // The selection lists cells, not rows: a row with four selected cells appears four times.
    // Selected cells in rows 2, 0 and 2 are sorted to 0, 2, 2, reduced to 0 and 2, and removed as
    // 2, then 0.
    QModelIndexList selected = ui->tableViewExecutionTime->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> rows;
    for (const QModelIndex& index : qAsConst(selected)) {
        // Comparing with the last entry is enough to drop duplicates because the sort has put
        // equal rows side by side.
        if (rows.isEmpty() || rows.last() != index.row())
            rows << index.row();
    }
    // From the bottom, so the rows still to go keep their numbers.
    for (int i = rows.size() - 1; i >= 0; --i)
        m_model->removeRows(rows.at(i), 1);
}

// Handles the script, the type and the times in turn. Each part is sent if it differs, passed over
// if it does not, or noted in heldBack when it cannot be sent as a whole. The name is checked
// before the first request, so a refused name stops the entire write.
void EditorSingleActionSchedule::write()
{
    QStringList heldBack;
    bool sent = false;
    // The page itself goes disabled with the first request sent: each part
    // looks at its own state.
    const QString name = ui->lineEditLogicalName->text();
    const DlmsSingleActionSchedule::Script current = m_schedule->script();
    bool scriptChanged = false;
    // isEnabledTo(this) ignores the disabled state of the page itself, which isEnabled() would
    // include; after the first request the later parts would otherwise seem locked.
    if (ui->groupBoxExecutedScript->isEnabledTo(this) && m_fields->isEdited(2)) {
        // A script that was read counts as whole even if its name has since been emptied; the name
        // check below then refuses it. A script not read needs both a name and a selector entered.
        const bool whole = m_fields->isRead(2)
                           || (!name.isEmpty() && !EditedFields::showsNotRead(ui->spinBoxSelector));
        // Without a read there is nothing to compare with, so a whole entry is always a change.
        // After a read, name or selector must differ: editing selector 1 to 2 and back to 1 sends
        // nothing.
        scriptChanged = whole
                        && (!m_fields->isRead(2) || name != current.scriptLogicalName
                            || ui->spinBoxSelector->value() != current.scriptSelector);
        // Name and selector go together: half a script is not sent.
        if (!whole)
            heldBack << EditedFields::heldBack(ui->groupBoxExecutedScript->title(),
                                               EditedFields::HeldBack::Incomplete);
    }
    // A text that is no logical name would reach the meter as 0.0.0.0.0.0.
    if (scriptChanged && !isLogicalNameText(name)) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("The logical name must be six numbers from 0 to 255 separated by dots."),
                             QMessageBox::Ok);
        // Nothing has been sent yet, and heldBack is empty because a changed script is a whole
        // one, so leaving here loses no message.
        return;
    }
    if (scriptChanged) {
        DlmsSingleActionSchedule::Script record;
        record.scriptLogicalName = name;
        record.scriptSelector = quint16(ui->spinBoxSelector->value());
        // As in read(), a false result is reported only when the attribute is writable.
        if (!m_schedule->writeScript(record, false) && m_schedule->isWritable(2))
            reportFailure(m_schedule, Request::Write, 2, DLMS::ConnectionNotOpen);
        sent = true;
    }
    if (ui->comboBoxType->isEnabledTo(this) && !EditedFields::showsNotRead(ui->comboBoxType)) {
        const uint type = ui->comboBoxType->currentData().toUInt();
        // The comparison is passed on as a hint, and m_fields makes the decision together with
        // what it knows of attribute 3.
        if (m_fields->shouldWrite(3, type != m_schedule->type())) {
            if (!m_schedule->writeType(uchar(type), false) && m_schedule->isWritable(3))
                reportFailure(m_schedule, Request::Write, 3, DLMS::ConnectionNotOpen);
            sent = true;
        }
    }
    // The times are compared only after a read, since m_schedule then holds the meter's list as
    // the reference. An emptied table differs from a filled list and is sent as an empty one.
    if (ui->tableViewExecutionTime->isEnabledTo(this) && m_fields->isRead(4)) {
        const QList<DlmsSingleActionSchedule::ExecutionTime> times = executionTimesOf(m_model->dateTimes());
        if (!sameExecutionTimes(times, m_schedule->executionTime())) {
            if (!m_schedule->writeExecutionTime(times, false) && m_schedule->isWritable(4))
                reportFailure(m_schedule, Request::Write, 4, DLMS::ConnectionNotOpen);
            sent = true;
        }
    } else if (ui->tableViewExecutionTime->isEnabledTo(this) && m_fields->isEdited(4)) {
        // The list goes whole: rows added to one not read would replace the
        // meter's own.
        heldBack << EditedFields::heldBack(ui->groupBoxExecutionTime->title(), EditedFields::HeldBack::NotRead);
    }
    // Called even when nothing was sent, so the outcome and the parts held back are still handed
    // over.
    EditedFields::endWrite(this, sent, heldBack, m_fields->anyRead());
}
