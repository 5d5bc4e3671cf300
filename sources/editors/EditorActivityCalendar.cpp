/*
 * Shows and edits a meter's activity calendar, which has an active and a passive set, both made of
 * a name and day, week and season tables, plus one activation time. The proxy `calendar` holds
 * what was read; the models show the set chosen in the combo box, and day ids flow on to the week
 * model, week names to the season model. m_setFields records by attribute what was read or edited,
 * and that record decides where rows may be added, what a write sends and when the engineer is
 * asked before the set changes. activate() has to bind the proxy to a dictionary object before
 * reads and writes have a target; it then goes through onCalendarTypeChanged() and showChosenSet()
 * to bind widgets and rights.
 */
#include "EditorActivityCalendar.h"
#include "ui_EditorActivityCalendar.h"

#include "ActivityCalendarDayProfileModel.h"
#include "ActivityCalendarSeasonProfileModel.h"
#include "ActivityCalendarWeekProfileModel.h"
#include "ApplicationInfo.h"
#include "CosemDateTime.h"
#include "DictionaryHelper.h"
#include "DlmsActivityCalendar.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "FitLayouts.h"
#include "ItemDelegates.h"
#include "JsonFileDialogs.h"
#include "QuestionBox.h"
#include "WriteSteps.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {
// The position matters: these texts fill the combo box in this order, so index 0 has to stay the
// active set for isActiveChosen() and for the places that set the index from a bool.
const char* const calendarTypeTexts[] = {QT_TRANSLATE_NOOP("EditorActivityCalendar", "Active"),
                                         QT_TRANSLATE_NOOP("EditorActivityCalendar", "Passive")};
const char* const tariffScheduleTitle = QT_TRANSLATE_NOOP("EditorActivityCalendar", "Tariff schedule");
const char* const activityCalendarTitle = QT_TRANSLATE_NOOP("EditorActivityCalendar", "Activity calendar");
const char* const incorrectDataText = QT_TRANSLATE_NOOP("EditorActivityCalendar", "Incorrect data entered in:");
const char* const dayProfileText = QT_TRANSLATE_NOOP("EditorActivityCalendar", "- Day profile");
const char* const weekProfileText = QT_TRANSLATE_NOOP("EditorActivityCalendar", "- Week profile");
const char* const seasonProfileText = QT_TRANSLATE_NOOP("EditorActivityCalendar", "- Season profile");
// What a write of the calendar names, in the order it writes them.
const char* const calendarPartTexts[] = {QT_TRANSLATE_NOOP("EditorActivityCalendar", "calendar name"),
                                         QT_TRANSLATE_NOOP("EditorActivityCalendar", "day profile table"),
                                         QT_TRANSLATE_NOOP("EditorActivityCalendar", "week profile table"),
                                         QT_TRANSLATE_NOOP("EditorActivityCalendar", "season profile")};

// Export and import share these keys. The table keys are also looked up in the objects the models'
// toJson() returns, so a key changed here has to change there too, and files saved earlier would
// no longer load.
const QString calendarNameKey = QStringLiteral("calendar_name");
const QString dayProfileKey = QStringLiteral("day_profile");
const QString weekProfileKey = QStringLiteral("week_profile");
const QString seasonProfileKey = QStringLiteral("season_profile");

// Attributes of the active set; the passive set's are four higher.
quint16 calendarAttribute(quint16 active, bool isActive)
{
    // The day table is attribute 5 in the active set and 9 in the passive one, the name 2 and 6.
    // The sum is an int by promotion, hence the cast back.
    return isActive ? active : quint16(active + 4);
}
// These four are the active numbers. Shifted by four they become 6 to 9, which ends just below
// ActivationAttribute; that one belongs to neither set and must not go through
// calendarAttribute().
constexpr quint16 NameAttribute = 2;
constexpr quint16 SeasonAttribute = 3;
constexpr quint16 WeekAttribute = 4;
constexpr quint16 DayAttribute = 5;
// A set's parts, in the order of calendarPartTexts.
constexpr quint16 setAttributes[] = {NameAttribute, DayAttribute, WeekAttribute, SeasonAttribute};
constexpr quint16 ActivationAttribute = 10;
// Compared with the method number that executeSuccess carries, so that onActivated() reacts to the
// activation alone.
constexpr quint16 ActivateMethod = 1;
// The tariff page's words for the same outcome, and their translation.
const char* const passiveActiveText =
    QT_TRANSLATE_NOOP("WidgetTariffShedule", "%0: the passive calendar is active now.");

// The constants above are only marked for translation, as no translator is loaded when they are
// initialised; the lookup happens here, at each use. The context string has to equal the one in
// the QT_TRANSLATE_NOOP marks, or the text comes back untranslated.
QString calendarTr(const char* text)
{
    return QCoreApplication::translate("EditorActivityCalendar", text);
}
} // namespace

// The models and the signal connections keep the address of this one proxy, so later code assigns
// a new value into it and does not replace the object. It starts without a dictionary description,
// and the page stays hidden until activate() finds one. The views are set up before m_setFields
// binds them, because binding needs the models in place.
EditorActivityCalendar::EditorActivityCalendar(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(QStringLiteral(":icons/calendar.png")), calendarTr(tariffScheduleTitle), parent)
    , ui(new Ui_EditorActivityCalendar)
    , logicalName(logicalName)
    , calendar(new DlmsActivityCalendar(DlmsObject(core)))
    , dayModel(new ActivityCalendarDayProfileModel(core, calendar, this))
    , weekModel(new ActivityCalendarWeekProfileModel(core, calendar, this))
    , seasonModel(new ActivityCalendarSeasonProfileModel(core, calendar, this))
    , m_activationFields(new EditedFields(this))
    , m_setFields(new EditedFields(this))
{
    // Has to run first: the widgets used by the lines below do not exist before it.
    ui->setupUi(this);
    // Where the page is narrow the buttons take more lines.
    for (QBoxLayout* row : {static_cast<QBoxLayout*>(ui->layoutButtonsFiles), static_cast<QBoxLayout*>(ui->layoutButtonsMeter),
                            static_cast<QBoxLayout*>(ui->layout_widgetDayControl)})
        FlowLayout::replace(row);

    connect(calendar, &DlmsActivityCalendar::updateCalendarName, this, &EditorActivityCalendar::onUpdateCalendarName);
    connect(calendar, &DlmsActivityCalendar::updateActivationDate, this,
            &EditorActivityCalendar::onUpdateActivationDate);
    connect(ui->pushButtonRead, &QPushButton::clicked, this, &EditorActivityCalendar::readData);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &EditorActivityCalendar::writeData);
    connect(ui->pushButtonWriteActivationDate, &QPushButton::clicked, this,
            &EditorActivityCalendar::writeActivationDate);
    connect(ui->pushButtonActivatePassiveCalendar, &QPushButton::clicked, this,
            [this] { calendar->activatePassiveCalendar(); });
    connect(calendar, &IDlmsBaseObject::executeSuccess, this, &EditorActivityCalendar::onActivated);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &EditorActivityCalendar::onImportClicked);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &EditorActivityCalendar::onExportClicked);
    followReadiness(calendar);
    // A lost link keeps the tables, and their file, for the engineer.
    keepUsableWhileInactive(ui->pushButtonExport);

    setupDayProfileView();
    setupWeekProfileView();
    setupSeasonProfileView();
    // A table read of either set: the models show it when it is the chosen
    // one (they connected first); a read that brings none forgets it.
    const auto tableRead = [this](quint16 attribute) {
        // Builds one handler per table attribute. The bool from the proxy's signal picks the set,
        // so a day table read marks 5 for the active set and 9 for the passive one, whichever is
        // shown. The attribute is captured by value because the outer call has long returned when
        // the signal comes.
        return [this, attribute](bool active) { m_setFields->markRead(calendarAttribute(attribute, active)); };
    };
    connect(calendar, &DlmsActivityCalendar::updateDayProfileTable, this, tableRead(DayAttribute));
    connect(calendar, &DlmsActivityCalendar::updateWeekProfileTable, this, tableRead(WeekAttribute));
    connect(calendar, &DlmsActivityCalendar::updateSeasonProfile, this, tableRead(SeasonAttribute));
    // Widgets start out bound to the active attributes; bindSet() moves them to the passive ones
    // and back. A view is given together with the call that empties its model, since the rows live
    // in the model and not in the widget.
    m_setFields->bind(calendarAttribute(NameAttribute, true), ui->lineEditCalendarName);
    m_setFields->bindView(calendarAttribute(DayAttribute, true), ui->treeView, [this] { dayModel->clear(); });
    m_setFields->bindView(calendarAttribute(WeekAttribute, true), ui->tableViewWeekTable, [this] { weekModel->clear(); });
    m_setFields->bindView(calendarAttribute(SeasonAttribute, true), ui->tableView_3, [this] { seasonModel->clear(); });
    m_setFields->followObject(calendar);
    connect(m_setFields, &EditedFields::readChanged, this, &EditorActivityCalendar::updateAddButtons);

    EditedFields::takeMeterMoments(ui->dateTimeEdit);
    ui->dateTimeEdit->setDisplayFormat(CellEditor::dateTimeFormat(ui->dateTimeEdit->locale()));
    // This minimum is also the limit that onUpdateActivationDate() tests. The widget keeps its
    // value inside its range, so an earlier time set without that test would appear as a different
    // moment.
    ui->dateTimeEdit->setMinimumDateTime(DLMS::meterMoment(QDate(2000, 1, 1), QTime(0, 0)));
    // The activation time has its own tracker, apart from m_setFields, because it is written by
    // its own button and does not change with the chosen set.
    m_activationFields->bind(ActivationAttribute, ui->dateTimeEdit);
    m_activationFields->followObject(calendar);

    // Which set to show is the engineer's choice, no value of the meter's.
    EditedFields::markPageControl(ui->comboBoxActive);
    // Filled before the change signal is connected: the first item added becomes the current one,
    // and onCalendarTypeChanged() would otherwise run while the page is still being built.
    for (const char* text : calendarTypeTexts)
        ui->comboBoxActive->addItem(calendarTr(text));
    connect(ui->comboBoxActive, &QComboBox::currentTextChanged, this, &EditorActivityCalendar::onCalendarTypeChanged);

    connectObject(calendar);

    setTabHidden(true);
    startLife();
}

// `delete ui` frees the structure of pointers; the widgets themselves are children of the page and
// go later with the QWidget base. The models are deleted by hand before the proxy, since they were
// given its address. Qt takes a deleted object off its parent's list, so nothing goes twice.
EditorActivityCalendar::~EditorActivityCalendar()
{
    delete ui;
    delete seasonModel;
    delete weekModel;
    delete dayModel;
    delete calendar;
}

bool EditorActivityCalendar::isActiveChosen() const
{
    return ui->comboBoxActive->currentIndex() == 0;
}

// The day table is a tree: days are top-level rows and their actions are children. setModel() has
// to come before the selection connection, because it creates the selection model; setting another
// model later would leave onDaySelectionChanged() connected to the old one.
void EditorActivityCalendar::setupDayProfileView()
{
    ui->treeView->setModel(dayModel);
    // A view does not own its delegates, so they get the page as parent. A delegate set for a
    // column takes precedence over this general one.
    ui->treeView->setItemDelegate(new CellDelegate(this));
    // Day numbers are shown one higher than the id kept in the profile: dayHasRoom() subtracts
    // one, so the 1 to 255 offered here stand for ids 0 to 254.
    ui->treeView->setItemDelegateForColumn(0, new SpinBoxDelegate(1, 255, this));
    QHeaderView* header = ui->treeView->header();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int column = 1; column < dayModel->columnCount(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Stretch);
        ui->treeView->resizeColumnToContents(column);
    }
    // An invalid parent asks for a new top-level row, a day. addShedule() calls the same method
    // with a day's index to put an action below it.
    connect(ui->pushButtonDayProfileAdd, &QPushButton::clicked, this,
            [this] { dayModel->appendAction(QModelIndex()); });
    connect(ui->pushButtonAddShedule, &QPushButton::clicked, this, &EditorActivityCalendar::addShedule);
    connect(ui->pushButtonDayProfileRemove, &QPushButton::clicked, this, &EditorActivityCalendar::removeDayRows);
    connect(ui->treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditorActivityCalendar::onDaySelectionChanged);
    // Weeks refer to days by id, so a change of the days is passed on at once and the week table
    // works with the ids that exist now. The Add buttons follow too, as the row count may have
    // reached its limit or dropped below it.
    connect(dayModel, &ActivityCalendarDayProfileModel::updateDays, this, [this] {
        updateAddButtons();
        weekModel->setDayIds(dayModel->dayIds());
    });
}

namespace {
// The lowest and highest selected rows as one block; nothing when none is.
void removeSelectedBlock(QAbstractItemView* view)
{
    // The rows come in the order of selection and not sorted, which is why both ends are searched
    // for. Rows 4, 2 and 3 give first 2 and last 4, hence removeRows(2, 3). A row lying between
    // two selected ones goes with them.
    const QModelIndexList rows = view->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    int first = rows.first().row();
    int last = first;
    for (const QModelIndex& index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    view->model()->removeRows(first, last - first + 1, QModelIndex());
}
} // namespace

// Second link of the chain: takes day ids from the day table and hands week names on to the season
// table. As in the day view, the model is set before the selection model is connected.
void EditorActivityCalendar::setupWeekProfileView()
{
    // Columns as wide as their names and days: on a small screen the week
    // shows whole where the words allow it.
    wrapHeaderTitles(ui->tableViewWeekTable);
    ui->tableViewWeekTable->setModel(weekModel);
    ui->tableViewWeekTable->setItemDelegate(new CellDelegate(this));
    ui->tableViewWeekTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns 1 to 7 hold the days of the week and take a choice from a list; column 0, the week's
    // name, stays with the general CellDelegate.
    for (int column = 1; column <= 7; ++column)
        ui->tableViewWeekTable->setItemDelegateForColumn(column, new ComboBoxDelegate(this));
    connect(ui->pushButtonWeekProfileAdd, &QPushButton::clicked, this, [this] { weekModel->appendWeek(); });
    connect(ui->pushButtonWeekProfileRemove, &QPushButton::clicked, this,
            [this] { removeSelectedBlock(ui->tableViewWeekTable); });
    connect(ui->tableViewWeekTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ui->pushButtonWeekProfileRemove->setEnabled(ui->tableViewWeekTable->selectionModel()->hasSelection());
    });
    // Seasons refer to weeks by name, so a week added, renamed or removed has to reach the season
    // model before its cells are edited again.
    connect(weekModel, &ActivityCalendarWeekProfileModel::updateWeek, this, [this] {
        updateAddButtons();
        seasonModel->setWeekNames(weekModel->weekNames());
    });
}

// Last link of the chain: seasons use the week names but nothing depends on them, so a change here
// updates the Add buttons and is not passed on.
void EditorActivityCalendar::setupSeasonProfileView()
{
    wrapHeaderTitles(ui->tableView_3);
    ui->tableView_3->setModel(seasonModel);
    ui->tableView_3->setItemDelegate(new CellDelegate(this));
    ui->tableView_3->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 5 takes a choice from a list and columns 1 to 3 take numbers inside the given ranges.
    // Columns not named here fall back on the general CellDelegate.
    ui->tableView_3->setItemDelegateForColumn(5, new ComboBoxDelegate(this));
    ui->tableView_3->setItemDelegateForColumn(1, new SpinBoxDelegate(0, 0xFFFE, this));
    ui->tableView_3->setItemDelegateForColumn(2, new SpinBoxDelegate(0, 12, this));
    ui->tableView_3->setItemDelegateForColumn(3, new SpinBoxDelegate(0, 31, this));
    connect(ui->pushButtonSeasonProfileAdd, &QPushButton::clicked, this, [this] { seasonModel->appendSeason(); });
    connect(ui->pushButtonSeasonProfileRemove, &QPushButton::clicked, this,
            [this] { removeSelectedBlock(ui->tableView_3); });
    connect(ui->tableView_3->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ui->pushButtonSeasonProfileRemove->setEnabled(ui->tableView_3->selectionModel()->hasSelection());
    });
    connect(seasonModel, &ActivityCalendarSeasonProfileModel::updateSeasons, this,
            &EditorActivityCalendar::updateAddButtons);
}

// Runs whenever a read or edit mark, a table or the chosen set changes, so it works the state out
// afresh and keeps none of its own.
void EditorActivityCalendar::updateAddButtons()
{
    // A table goes whole: rows added to one neither read nor loaded would
    // replace the meter's own.
    const bool active = isActiveChosen();
    // Held means read from the meter or entered by the engineer. writeData() applies the same
    // condition, so a table that takes new rows here is also one that a write may send.
    const auto held = [&](quint16 attribute) {
        const quint16 set = calendarAttribute(attribute, active);
        return m_setFields->isRead(set) || m_setFields->isEdited(set);
    };
    // Row limits apply to the maker's own devices; for others the held state alone decides. The
    // comparison is strict, so the last row that can be added is the one that brings the count up
    // to the limit.
    const bool bounded = core() && core()->isMakerDevice();
    ui->pushButtonDayProfileAdd->setEnabled(held(DayAttribute)
                                            && (!bounded || dayModel->rowCount() < dayModel->maxDays()));
    ui->pushButtonWeekProfileAdd->setEnabled(held(WeekAttribute)
                                             && (!bounded || weekModel->rowCount() < weekModel->maxWeeks()));
    ui->pushButtonSeasonProfileAdd->setEnabled(held(SeasonAttribute)
                                               && (!bounded || seasonModel->rowCount() < seasonModel->maxSeasons()));
}

// Fits the page to the connected device: finds the calendar in the dictionary, binds the proxy to
// it, then sets rights, editors and title. Without a description the page hides and the rest is
// skipped. The proxy is assigned in place because the models and connections hold its address.
// core() has to be set when this is called.
void EditorActivityCalendar::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* description = helper->findObject(logicalName);
    // On the maker's devices with firmware older than this the description is dropped, so the page
    // hides as if the dictionary did not list the calendar.
    if (core()->isMakerDevice() && !core()->firmwareAtLeast(QStringLiteral("1.18.0")))
        description = nullptr;
    setTabHidden(!description);
    if (!description)
        return;

    *calendar = DlmsActivityCalendar(DlmsObject(*description, core()));
    ui->pushButtonRead->setEnabled(true);
    // The activation time has one right for both sets, so it is settled here once and not in
    // updateControls(), which runs on each change of set.
    const bool activationWritable = calendar->isWritable(ActivationAttribute);
    ui->pushButtonWriteActivationDate->setVisible(activationWritable);
    ui->dateTimeEdit->setReadOnly(!activationWritable);

    QStringList scripts;
    // Class 9 is the DLMS script table. The names found are kept in m_scriptList as well, because
    // onImportClicked() gives the same list to the model that reads a file.
    for (const Dictionary::Object& script : helper->objectsOfClass(9))
        scripts << script.logicalName.toString();
    m_scriptList = scripts;
    dayModel->setScriptList(scripts);
    auto* scriptDelegate = new ComboBoxDelegate(this);
    ui->treeView->setItemDelegateForColumn(2, scriptDelegate);

    // The range of column 3 depends on the device: 1 to 4 for models that begin with Z2, 1 to 8
    // for Z4, and 1 to 65535 on a device of another maker.
    if (core()->isMakerDevice()) {
        const QString model = core()->deviceModel();
        if (model.contains(QRegularExpression(QStringLiteral("^(Z2)"))))
            ui->treeView->setItemDelegateForColumn(3, new SpinBoxDelegate(1, 4, this));
        else if (model.contains(QRegularExpression(QStringLiteral("^(Z4)"))))
            ui->treeView->setItemDelegateForColumn(3, new SpinBoxDelegate(1, 8, this));
    } else {
        ui->treeView->setItemDelegateForColumn(3, new SpinBoxDelegate(1, 65535, this));
    }

    // Called directly, since the combo box need not have changed: fields, edit triggers and
    // buttons have to follow the newly assigned proxy and its rights.
    onCalendarTypeChanged();
    setWindowTitle(QStringLiteral("%0 - %1").arg(calendarTr(activityCalendarTitle), helper->objectName(logicalName)));
    setActive(true);
}

// Takes away what changes the calendar but leaves the tables as they are. What is switched off
// here comes back through activate(), which sets the activation controls itself and leaves the
// buttons to updateControls() and the selection handlers.
void EditorActivityCalendar::diactivate()
{
    AwesomeTab::diactivate();
    for (QPushButton* button : {ui->pushButtonAddShedule, ui->pushButtonDayProfileAdd, ui->pushButtonWeekProfileAdd,
                                ui->pushButtonSeasonProfileAdd, ui->pushButtonDayProfileRemove,
                                ui->pushButtonWeekProfileRemove, ui->pushButtonSeasonProfileRemove})
        button->setEnabled(false);
    ui->pushButtonWriteActivationDate->setVisible(false);
    ui->dateTimeEdit->setReadOnly(true);
}

// Replaces the proxy's value with one that has no dictionary description. The read and edit marks
// have to go with it: left standing, they would make parts of the former calendar count as held
// and let a write send them.
void EditorActivityCalendar::clearContent()
{
    *calendar = DlmsActivityCalendar(DlmsObject(core()));
    m_setFields->clear();
}

// Gives 2 for the active set and 6 for the passive one, following the combo box.
quint16 EditorActivityCalendar::nameAttribute() const
{
    return calendarAttribute(NameAttribute, isActiveChosen());
}

// Points the models and the four widgets to the chosen set. The models are switched before the
// loop, so that a part shown as not read is marked after its model has changed and not overwritten
// by it.
void EditorActivityCalendar::bindSet()
{
    const bool active = isActiveChosen();
    // Kept alive until the method returns, so that what is put into the widgets here does not
    // count as the engineer's edit.
    const EditedFields::Fill filling = m_setFields->fill();
    const std::pair<quint16, QWidget*> fields[] = {{NameAttribute, ui->lineEditCalendarName},
                                                   {DayAttribute, ui->treeView},
                                                   {WeekAttribute, ui->tableViewWeekTable},
                                                   {SeasonAttribute, ui->tableView_3}};
    dayModel->setActive(active);
    weekModel->setActive(active);
    seasonModel->setActive(active);
    for (const auto& field : fields) {
        const quint16 attribute = calendarAttribute(field.first, active);
        // The widget stays the same and only its attribute changes: the tree view goes from 5 to 9
        // when the passive set is chosen.
        m_setFields->rebind(field.second, attribute);
        // The proxy may hold a value of an earlier read that was refused since.
        if (!m_setFields->isRead(attribute))
            EditedFields::showFieldNotRead(field.second);
        else if (field.first == NameAttribute)
            EditedFields::showText(ui->lineEditCalendarName, calendar->calendarName(active));
    }
    // Records which set the widgets really hold. The combo box can already name the other one
    // while onCalendarTypeChanged() is deciding, so questions about unwritten edits go by this
    // flag.
    m_shownActive = active;
}

// Goes by m_shownActive and not by the combo box, which may already stand on the other set. The
// index runs over setAttributes and calendarPartTexts together, so a new part has to be added to
// both at the same place and to the count of 4.
QStringList EditorActivityCalendar::unwrittenSetParts() const
{
    QStringList edited;
    for (int i = 0; i < 4; ++i) {
        if (m_setFields->isEdited(calendarAttribute(setAttributes[i], m_shownActive)))
            edited << calendarTr(calendarPartTexts[i]);
    }
    return edited;
}

// Returns true when nothing would be lost or the engineer agrees to lose it; a refusal leaves
// marks and widgets untouched. After agreement the edited parts have been settled, so the caller
// can go straight on to bind the other set.
bool EditorActivityCalendar::mayLeaveSet()
{
    const QStringList edited = unwrittenSetParts();
    if (edited.isEmpty())
        return true;
    const QString shown = calendarTr(calendarTypeTexts[m_shownActive ? 0 : 1]);
    if (!askYesNo(this, tr("The %1 calendar has changes not written to the meter: %2.\n"
                           "Showing the other calendar drops them. Show it?")
                            .arg(shown.toLower(), edited.join(QStringLiteral(", ")))))
        return false;
    // What was read shows again; what was not, not read.
    for (quint16 attribute : setAttributes) {
        const quint16 set = calendarAttribute(attribute, m_shownActive);
        if (!m_setFields->isEdited(set))
            continue;
        if (m_setFields->isRead(set))
            m_setFields->markRead(set);
        else
            m_setFields->forget(set);
    }
    return true;
}

// With an unwritten edit in the active set, choosing the passive one first puts the combo box back
// to index 0. The question follows from the event loop; on agreement the index moves to 1 and
// showChosenSet() runs. Without edits the set is shown at once.
void EditorActivityCalendar::onCalendarTypeChanged()
{
    const bool active = isActiveChosen();
    if (active != m_shownActive && !unwrittenSetParts().isEmpty()) {
        // The set shown stays until the engineer agrees. Asked once the combo
        // box's own signal has returned: the window may go while it is open.
        const QSignalBlocker blocker(ui->comboBoxActive);
        ui->comboBoxActive->setCurrentIndex(m_shownActive ? 0 : 1);
        // The page is the timer's context, so the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this, active] {
            // Tested again because the set shown may have changed between the signal and this
            // call; then there is nothing left to ask.
            if (active == m_shownActive || !mayLeaveSet())
                return;
            const QSignalBlocker blocker(ui->comboBoxActive);
            ui->comboBoxActive->setCurrentIndex(active ? 0 : 1);
            showChosenSet();
        });
        return;
    }
    showChosenSet();
}

// Binds first and sets the rights afterwards, because updateControls() ends in updateAddButtons(),
// which reads the marks and row counts of the set just bound.
void EditorActivityCalendar::showChosenSet()
{
    const bool active = isActiveChosen();
    bindSet();
    // Each table follows the right of its own attribute, so a calendar can have an editable day
    // table beside a week table that does not open for editing.
    const auto triggers = [this, active](quint16 attribute) {
        return calendar->isWritable(calendarAttribute(attribute, active)) ? QAbstractItemView::DoubleClicked
                                                                          : QAbstractItemView::NoEditTriggers;
    };
    ui->treeView->setEditTriggers(triggers(DayAttribute));
    ui->tableViewWeekTable->setEditTriggers(triggers(WeekAttribute));
    ui->tableView_3->setEditTriggers(triggers(SeasonAttribute));
    // Import needs more than a single writable table, as a file replaces all three together;
    // onImportClicked() tests the same right again before it opens a file.
    ui->pushButtonImport->setEnabled(calendar->isCalendarWritable(active));
    updateControls();
}

// Derives the buttons from the rights of the chosen set. Called after a change of set and after a
// read request, both of which can leave the former selection without meaning.
void EditorActivityCalendar::updateControls()
{
    const bool active = isActiveChosen();
    const bool name = calendar->isWritable(calendarAttribute(NameAttribute, active));
    const bool days = calendar->isWritable(calendarAttribute(DayAttribute, active));
    const bool weeks = calendar->isWritable(calendarAttribute(WeekAttribute, active));
    const bool seasons = calendar->isWritable(calendarAttribute(SeasonAttribute, active));
    ui->lineEditCalendarName->setReadOnly(!name);
    ui->widgetDayControl->setEnabled(days);
    // The Remove buttons and the one that adds an action wait for a selection; the selection
    // handlers turn them on again.
    ui->pushButtonDayProfileRemove->setEnabled(false);
    ui->pushButtonAddShedule->setEnabled(false);
    ui->widgetWeekControl->setEnabled(weeks);
    ui->pushButtonWeekProfileRemove->setEnabled(false);
    ui->widgetSeasonControl->setEnabled(seasons);
    ui->pushButtonSeasonProfileRemove->setEnabled(false);
    // One writable part is enough, since writeData() passes over the read-only ones. The last
    // condition can leave the button on with no part to send, and writeData() then explains that
    // to the engineer.
    ui->pushButtonWrite->setEnabled(name || days || weeks || seasons
                                    || (!active && calendar->isWritable(ActivationAttribute)));
    ui->pushButtonActivatePassiveCalendar->setEnabled(calendar->isExecutable(1));
    updateAddButtons();
}

// Requests the chosen set and the activation time, which is common to both. The values reach the
// widgets through the proxy's update signals and not through return values, so the marks are set
// in those handlers.
void EditorActivityCalendar::readData()
{
    const bool active = isActiveChosen();
    calendar->readCalendarName(active);
    calendar->readActivationDate();
    calendar->readDayProfileTable(active);
    calendar->readWeekProfileTable(active);
    calendar->readSeasonProfile(active);
    updateControls();
}

// A name read for the set not on screen is marked read without touching the field; bindSet() takes
// it from the proxy once that set is chosen.
void EditorActivityCalendar::onUpdateCalendarName(bool active)
{
    if (active == isActiveChosen()) {
        const EditedFields::Fill filling = m_setFields->fill();
        EditedFields::showText(ui->lineEditCalendarName, calendar->calendarName(active));
    }
    m_setFields->markRead(calendarAttribute(NameAttribute, active));
}

void EditorActivityCalendar::onActivated(ushort method)
{
    if (method != ActivateMethod)
        return;
    // The meter runs a copy of the passive calendar now: the active one as
    // read is no longer the meter's, and a Write must not put it back. The
    // passive calendar stays as it was.
    for (quint16 attribute : {NameAttribute, SeasonAttribute, WeekAttribute, DayAttribute})
        m_setFields->forget(calendarAttribute(attribute, true));
    emit statusMessage(QCoreApplication::translate("WidgetTariffShedule", passiveActiveText).arg(title()));
}

void EditorActivityCalendar::onUpdateActivationDate()
{
    // An activation time that is not fully specified may give no valid moment, hence the validity
    // test before the comparison with the minimum.
    const QDateTime time = calendar->activationDate().toMeterMoment();
    const EditedFields::Fill filling = m_activationFields->fill();
    // A value the field cannot show (not specified, or before its minimum)
    // shows not read; unedited, the bytes read go back.
    if (!time.isValid() || time < ui->dateTimeEdit->minimumDateTime())
        EditedFields::showUnshown(ui->dateTimeEdit, calendar->activationDate().toString());
    else
        ui->dateTimeEdit->setDateTime(time);
    // Marked read even when the field could not show the value: this is what lets
    // writeActivationDate() send the bytes read back instead of reporting the time as not read.
    m_activationFields->markRead(ActivationAttribute);
}

// Has three outcomes: nothing is sent, the value read goes back as it was, or the entered moment
// is sent. The cases are tested in that order, and the last two share the single writeAll() at the
// end.
void EditorActivityCalendar::writeActivationDate()
{
    // A field not read stands for nothing, and nothing is sent; an unedited
    // value goes back as the proxy read it, also one the field could not show.
    EditedFields::PendingWrite write;
    write.attr = ActivationAttribute;
    // An edit mark alone is not enough: a field that still shows not read holds no moment to send,
    // so it is treated like an unedited one.
    if (!m_activationFields->isEdited(ActivationAttribute) || EditedFields::showsNotRead(ui->dateTimeEdit)) {
        if (!m_activationFields->isRead(ActivationAttribute)) {
            EditedFields::endWrite(
                this, false,
                {EditedFields::heldBack(tr("activation time"), EditedFields::HeldBack::NotRead)}, false);
            return;
        }
        write.send = [this] { return calendar->writeActivationDate(calendar->activationDate(), false); };
    } else if (m_activationFields->isRead(ActivationAttribute)
               && calendar->activationDate().isShownAs(ui->dateTimeEdit->dateTime())) {
        // Put back to the moment read: the bytes read, fields not specified included.
        write.send = [this] { return calendar->writeActivationDate(calendar->activationDate(), false); };
    } else {
        // Copied into the closure, so that the value sent does not depend on this local variable
        // or on what the field shows when send runs.
        const DLMS::DateTime entered(ui->dateTimeEdit->dateTime());
        write.send = [this, entered] { return calendar->writeActivationDate(entered, false); };
    }
    EditedFields::writeAll(this, calendar, {write}, m_activationFields);
}

// All three models are checked before the result is tested, so the box can name each bad table at
// once. Joining the calls with && would stop at the first.
bool EditorActivityCalendar::validate()
{
    const bool days = dayModel->isValid();
    const bool weeks = weekModel->isValid();
    const bool seasons = seasonModel->isValid();
    if (days && weeks && seasons)
        return true;
    QString text = calendarTr(incorrectDataText);
    if (!days)
        text += QLatin1Char('\n') + calendarTr(dayProfileText);
    if (!weeks)
        text += QLatin1Char('\n') + calendarTr(weekProfileText);
    if (!seasons)
        text += QLatin1Char('\n') + calendarTr(seasonProfileText);
    QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok);
    return false;
}

// Writes the held parts one at a time: name, days, weeks, seasons. Days thus go ahead of the weeks
// that refer to them, and weeks ahead of the seasons. Refusals and questions come first, then the
// values are copied, then the steps run; after the first step that fails, the later parts are
// listed but not sent.
void EditorActivityCalendar::writeData()
{
    const bool active = isActiveChosen();
    // The loop uses one index for this array, for `writes` and for calendarPartTexts, so all three
    // have to keep the same order.
    const quint16 attributes[] = {NameAttribute, DayAttribute, WeekAttribute, SeasonAttribute};
    // Write stays offered for the passive activation time, which has its own
    // button: a calendar whose name and tables are all read-only sends nothing.
    if (std::none_of(std::begin(attributes), std::end(attributes),
                     [&](quint16 attribute) { return calendar->isWritable(calendarAttribute(attribute, active)); })) {
        QString why = tr("the name and the tables of this calendar are read-only.");
        if (!active && calendar->isWritable(ActivationAttribute))
            why += QLatin1Char(' ') + tr("The activation time is written with its own \"Write\" button.");
        EditedFields::endWrite(this, false, {why}, m_setFields->anyRead());
        return;
    }
    // A part neither read nor entered is not the meter's to replace: the
    // meter keeps its own, and the Write names it.
    const auto held = [&](quint16 attribute) {
        const quint16 set = calendarAttribute(attribute, active);
        return m_setFields->isRead(set) || m_setFields->isEdited(set);
    };
    // A table not held has no rows either, but it is not going to be sent, so it raises no
    // question about an empty calendar.
    const auto emptyHeld = [&](quint16 attribute, const QAbstractItemModel* model) {
        return held(attribute) && model->rowCount() == 0;
    };
    if (emptyHeld(DayAttribute, dayModel) || emptyHeld(WeekAttribute, weekModel)
        || emptyHeld(SeasonAttribute, seasonModel)) {
        // Closing the box is no consent to write an empty calendar.
        if (!askYesNo(this, tr("You are trying to record an empty calendar\nDo you want to continue?")))
            return;
    }
    if (!validate())
        return;

    // Taken before the first write: the page may be deactivated while a
    // synchronous write waits, and the models emptied.
    const QString name = ui->lineEditCalendarName->text();
    const auto days = dayModel->dayProfiles();
    const auto weeks = weekModel->weeks();
    const auto seasons = seasonModel->seasons();
    // These closures refer to the local copies above and to the page, so they may run only inside
    // this method and while the page exists. Each returns whether the meter took the part.
    const std::function<bool()> writes[] = {
        [&] { return calendar->writeCalendarName(name, active, true); },
        [&] { return calendar->writeDayProfileTable(days, active, true); },
        [&] { return calendar->writeWeekProfileTable(weeks, active, true); },
        [&] { return calendar->writeSeasonProfile(seasons, active, true); }};

    QStringList written;
    QStringList notWritten;
    QStringList notConfirmed;
    QStringList notRead;
    // A name a file gave with a control or invisible format character, which
    // the field showed as a blank or not at all, is held back; its hex form
    // carries any byte.
    const bool nameGoes = EditedFields::textGoes(DLMS::OctetString, name, calendarTr(calendarPartTexts[0]), &notRead);
    // Becomes null if the page is destroyed while a step waits, which is tested before any member
    // is used again.
    QPointer<EditorActivityCalendar> self(this);
    // A step whose exchange failed was sent and never answered: the meter
    // may have applied it.
    bool unanswered = false;
    // The handler writes to a local variable, so the connection must not outlive this method: it
    // is cut after the loop. On the early return the page, which is the connection's context, is
    // already destroyed, and the connection went with it.
    const QMetaObject::Connection cut =
        connect(calendar, &IDlmsBaseObject::writeException, this, [&unanswered] { unanswered = true; });
    // Asked about later parts, so about index 1 and up; that is why the separate condition on the
    // name is not repeated here.
    const auto goes = [&](int i) {
        return calendar->isWritable(calendarAttribute(attributes[i], active)) && held(attributes[i]);
    };
    const QString headline = tr("The tariff schedule was not written completely.");
    EditedFields::beginWriteSteps(this);
    // If the week table is refused, the report has name and days as written, weeks and seasons as
    // not written. If its exchange fails instead, weeks count as not confirmed and seasons as not
    // written. Read-only parts are passed over without a word.
    for (int i = 0; i < 4; ++i) {
        const QString part = calendarTr(calendarPartTexts[i]);
        if (!calendar->isWritable(calendarAttribute(attributes[i], active)))
            continue;
        if (!held(attributes[i])) {
            notRead << EditedFields::heldBack(part, EditedFields::HeldBack::NotRead);
            continue;
        }
        // No line is added here, because textGoes() was given notRead for that. A name held back
        // is not a failed step, so the tables still go.
        if (attributes[i] == NameAttribute && !nameGoes)
            continue;
        // Cleared for each step, so that a failed exchange is charged to the part that was on the
        // line.
        unanswered = false;
        if (!notWritten.isEmpty() || !notConfirmed.isEmpty()) {
            notWritten << part;
            continue;
        }
        // Should the page go while the step waits, this is what it knew.
        Utils::WriteSteps::Stand stand;
        stand.headline = headline;
        stand.written = written;
        stand.onLine = part;
        // Lists what would still have followed, leaving out the parts the loop would pass over or
        // hold back.
        for (int next = i + 1; next < 4; ++next) {
            if (goes(next))
                stand.notSent << calendarTr(calendarPartTexts[next]);
        }
        EditedFields::stepOnLine(this, calendar, calendarAttribute(attributes[i], active), stand);
        const bool taken = writes[i]();
        // The wait inside the step can let the page be destroyed. From here to the return no
        // member may be touched, stepEnded() included.
        if (!self)
            return;
        EditedFields::stepEnded(this);
        // A false result alone does not tell a refusal from silence; the flag set by
        // writeException does.
        if (taken)
            written << part;
        else if (unanswered)
            notConfirmed << part;
        else
            notWritten << part;
    }
    disconnect(cut);
    EditedFields::endWriteSteps(this, written.size(), !notConfirmed.isEmpty());
    // The status line names each part held back; a Write that stopped
    // midway says what the meter now holds, part by part.
    QStringList heldBack;
    // The full report appears when a step failed. If all that was sent was taken, the lines about
    // parts held back stand alone.
    if (!notWritten.isEmpty() || !notConfirmed.isEmpty())
        heldBack << Utils::WriteSteps::report(headline, written, notWritten, QString(), notConfirmed);
    EditedFields::endWrite(this, !written.isEmpty() || !notWritten.isEmpty(), heldBack + notRead,
                           m_setFields->anyRead());
}

// Limits the actions of a day on the maker's devices; on others, or for a row that does not exist,
// there is room. A day that has no profile yet gives an empty list and so has room as well.
bool EditorActivityCalendar::dayHasRoom(int dayRow) const
{
    if (!core()->isMakerDevice())
        return true;
    const QModelIndex day = dayModel->index(dayRow, 0);
    if (!day.isValid())
        return true;
    // The cell shows the number from 1 while the profiles are keyed by id from 0: a day shown as 3
    // is looked up under 2.
    const uchar dayId = uchar(day.data(Qt::EditRole).toInt() - 1);
    const auto profiles = dayModel->dayProfiles();
    return profiles.value(dayId).size() < dayModel->maxActions();
}

// Removing works on days and actions alike, adding an action on a day alone. What can be added
// depends on the current row, which is a single one even when several are selected.
void EditorActivityCalendar::onDaySelectionChanged()
{
    if (!ui->treeView->selectionModel()->hasSelection()) {
        ui->pushButtonAddShedule->setEnabled(false);
        ui->pushButtonDayProfileRemove->setEnabled(false);
        return;
    }
    const bool writable = calendar->isWritable(calendarAttribute(DayAttribute, isActiveChosen()));
    const QModelIndex current = ui->treeView->currentIndex();
    // A row without a parent is a day; an action has its day as parent.
    const bool dayRow = current.isValid() && !current.parent().isValid();
    ui->pushButtonAddShedule->setEnabled(writable && dayRow && dayHasRoom(current.row()));
    ui->pushButtonDayProfileRemove->setEnabled(writable);
}

void EditorActivityCalendar::addShedule()
{
    const QModelIndex current = ui->treeView->currentIndex();
    dayModel->appendAction(current);
    // Appending need not change the selection, so the button is worked out again here: when the
    // new action brings the day to maxActions(), it goes off. The row number of `current` still
    // holds, because the new row was added below the day and not beside it.
    ui->pushButtonAddShedule->setEnabled(dayHasRoom(current.row()));
}

// The selection can mix days and actions, and each removal shifts the rows after it, so the
// selection is split and ordered before anything is removed.
void EditorActivityCalendar::removeDayRows()
{
    // Persistent indexes follow the rows as others go; actions go before
    // their days, each list from the bottom.
    QList<QPersistentModelIndex> actions;
    QList<QPersistentModelIndex> days;
    for (const QModelIndex& index : ui->treeView->selectionModel()->selectedRows(0))
        (index.parent().isValid() ? actions : days) << QPersistentModelIndex(index);
    // Orders by the parent's row and then by the row itself, both descending. Actions 1 of day 0
    // and 0 and 3 of day 2 are removed as day 2 row 3, day 2 row 0, day 0 row 1.
    const auto fromBottom = [](const QPersistentModelIndex& a, const QPersistentModelIndex& b) {
        if (a.parent() != b.parent())
            return a.parent().row() > b.parent().row();
        return a.row() > b.row();
    };
    std::sort(actions.begin(), actions.end(), fromBottom);
    std::sort(days.begin(), days.end(), fromBottom);
    for (const QList<QPersistentModelIndex>& list : {actions, days}) {
        for (const QPersistentModelIndex& index : list) {
            // An index turns invalid when its row has already gone along with another one; it is
            // then passed over.
            if (index.isValid())
                dayModel->removeRows(index.row(), 1, index.parent());
        }
    }
}

// Saves what the tables show, read or entered, and needs no writable attribute. The three tables
// have to be filled, as import refuses a file that lacks one of them; the first empty one ends the
// export with a message.
void EditorActivityCalendar::onExportClicked()
{
    const QJsonObject days = dayModel->toJson();
    if (days.isEmpty()) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill in the daily profile table"), QMessageBox::Ok);
        return;
    }
    const QJsonObject weeks = weekModel->toJson();
    if (weeks.isEmpty()) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill in the weekly profile table"),
                                 QMessageBox::Ok);
        return;
    }
    const QJsonObject seasons = seasonModel->toJson();
    if (seasons.isEmpty()) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill in the seasonal profile table"),
                                 QMessageBox::Ok);
        return;
    }
    QJsonObject root;
    // A name not read (nor entered) is left out: the file claims no name.
    if (m_setFields->isRead(nameAttribute()) || m_setFields->isEdited(nameAttribute()))
        root.insert(calendarNameKey, ui->lineEditCalendarName->text());
    // Each model wraps its table in an object of its own. The inner values are put side by side in
    // one root, which lets import hand the same root to each model's fromJson().
    root.insert(dayProfileKey, days.value(dayProfileKey));
    root.insert(weekProfileKey, weeks.value(weekProfileKey));
    root.insert(seasonProfileKey, seasons.value(seasonProfileKey));
    JsonFileDialogs::save(this, QJsonDocument(root), QJsonDocument::Compact, QStringLiteral("activityCalendar.json"),
                          tr("Failed to open file for writing"), tr("Failed to write file"));
}

// Works in three stages: rights and file are checked, the tables are loaded into separate models,
// and only then are the shown ones replaced. A return before the last stage leaves page and marks
// as they were.
void EditorActivityCalendar::onImportClicked()
{
    const bool active = isActiveChosen();
    // A file replaces the three tables together: with one of them read-only
    // it would change part of the calendar, and nothing is taken.
    if (!calendar->isCalendarWritable(active)) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("A table of this calendar is read-only: a file cannot replace the tables."),
                             QMessageBox::Ok);
        return;
    }
    const std::optional<QJsonDocument> document =
        JsonFileDialogs::open(this, tr("Failed to open file"), tr("Failed to load json file"));
    if (!document)
        return;
    // A document whose top level is an array gives an empty object here, so it fails the test for
    // the three keys below.
    const QJsonObject root = document->object();
    bool complete = true;
    // A file without a name leaves the name field as it is.
    for (const QString& key : {dayProfileKey, weekProfileKey, seasonProfileKey})
        complete = complete && root.contains(key);
    if (!complete) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to load json file"), QMessageBox::Ok);
        return;
    }
    // A name of another kind is no empty name, which a Write would send.
    const QJsonValue name = root.value(calendarNameKey);
    // Undefined means the key is absent, which is accepted. A number or a JSON null is present but
    // not a string, and the file is refused.
    if (!name.isUndefined() && !name.isString()) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Failed to load json file: \"%1\" is not a text.").arg(calendarNameKey),
                             QMessageBox::Ok);
        return;
    }

    // The whole file is read into models of its own first, each table
    // against the ids and names of the file's own tables: a refused file
    // leaves the calendar shown as it was, and one taken cannot fail halfway.
    DlmsActivityCalendar scratch{DlmsObject(core())};
    // The file's models work on a proxy of their own, so loading them does not touch the one on
    // screen. It is declared before them and therefore destroyed after them.
    ActivityCalendarDayProfileModel fileDays(core(), &scratch);
    ActivityCalendarWeekProfileModel fileWeeks(core(), &scratch);
    ActivityCalendarSeasonProfileModel fileSeasons(core(), &scratch);
    fileDays.setScriptList(m_scriptList);
    if (!fileDays.fromJson(root))
        return;
    // Has to precede the load of the weeks, which would otherwise be matched against no ids at
    // all; the week names precede the seasons for the same reason.
    fileWeeks.setDayIds(fileDays.dayIds());
    if (!fileWeeks.fromJson(root))
        return;
    fileSeasons.setWeekNames(fileWeeks.weekNames());
    if (!fileSeasons.fromJson(root))
        return;

    // What the file holds is the engineer's entry; a name the meter does not
    // let be written stays as read.
    if (name.isString() && calendar->isWritable(nameAttribute())) {
        ui->lineEditCalendarName->setText(name.toString());
        // Marked by hand because setText() does not emit textEdited as typing does.
        m_setFields->markEdited(nameAttribute());
    }
    // Same order as the ids and names flow: days, then the weeks that use them, then the seasons
    // that use the weeks.
    dayModel->takeRows(fileDays);
    weekModel->takeRows(fileWeeks);
    seasonModel->takeRows(fileSeasons);
    // The edit mark makes the tables held, so a calendar from a file can be written even if the
    // meter's own was not read before.
    for (quint16 attribute : {DayAttribute, WeekAttribute, SeasonAttribute})
        m_setFields->markEdited(calendarAttribute(attribute, active));
}
