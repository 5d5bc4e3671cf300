#include "WidgetTariffShedule.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsObject.h"
#include "EditedFields.h"
#include "FitLayouts.h"
#include "JsonFileDialogs.h"
#include "ui_WidgetTariffShedule.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QMap>
#include <QMessageBox>

#include <algorithm>

namespace {

const char* const tariffPageTitle = QT_TRANSLATE_NOOP("WidgetTariffShedule", "Tariff schedule");
const QMap<int, const char*> tariffAreaNames{
    {0, QT_TRANSLATE_NOOP("WidgetTariffShedule", "Active")},
    {1, QT_TRANSLATE_NOOP("WidgetTariffShedule", "Passive")},
};
const quint16 tariffCalendarClass = 20;
// Each row is one action of each day profile: the maker's meters hold 16.
constexpr int tariffMaximumRows = 16;
const quint16 tariffActivateMethod = 1;

QString tariffTr(const char* text)
{
    return QCoreApplication::translate("WidgetTariffShedule", text);
}

} // namespace

WidgetTariffShedule::WidgetTariffShedule(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/calendar.png")), tariffTr(tariffPageTitle), parent)
    , ui(new Ui_WidgetTariffShedule)
    , m_calendar(DlmsObject())
    , m_model(m_calendar)
    , m_delegate(this)
{
    ui->setupUi(this);
    // Where the page is narrow the buttons take more lines.
    FlowLayout::replace(ui->horizontalLayout_2);
    FlowLayout::replace(ui->horizontalLayout);
    ui->pushButtonRemove->setEnabled(false);
    ui->pushButtonSatandart3P->hide();
    for (const char* name : tariffAreaNames)
        ui->comboBoxArea->addItem(tariffTr(name));
    // Which calendar to show: the page's choice, no value of the meter.
    EditedFields::markPageControl(ui->comboBoxArea);

    // The day types' titles wrap where the table is narrow: a wider time
    // (one with AM/PM) leaves them less room.
    wrapHeaderTitles(ui->tableView);
    ui->tableView->setModel(&m_model);
    QHeaderView* header = ui->tableView->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int column = 1; column < m_model.columnCount(); ++column)
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    // The times show whole; the day types share the rest.
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui->tableView->resizeColumnsToContents();
    ui->tableView->setItemDelegate(&m_delegate);
    m_editTriggers = ui->tableView->editTriggers();

    connect(ui->pushButtonAdd, &QPushButton::clicked, this, [this] {
            if (m_model.rowCount() >= tariffMaximumRows) {
                QMessageBox::information(this, Utils::applicationTitle(),
                                         tr("The table holds at most %0 rows.").arg(tariffMaximumRows), QMessageBox::Ok);
                return;
            }
            m_model.insertRows(-1, 1);
        }, Qt::DirectConnection);
    // Follows the whole selection: a reset of the rows empties it without
    // a change being reported.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WidgetTariffShedule::updateButtons, Qt::DirectConnection);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &WidgetTariffShedule::updateButtons);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &WidgetTariffShedule::updateButtons);
    connect(ui->pushButtonRemove, &QPushButton::clicked, this, &WidgetTariffShedule::removeSelectedRows,
            Qt::DirectConnection);
    connect(ui->pushButtonStadart1P, &QPushButton::clicked, this,
            [this] { m_model.setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES); }, Qt::DirectConnection);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &WidgetTariffShedule::writeData);
    connect(ui->pushButtonReadData, &QPushButton::clicked, this, &WidgetTariffShedule::readData);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &WidgetTariffShedule::onImportClicked);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &WidgetTariffShedule::onExportClicked);
    connect(ui->pushButtonActivate, &QPushButton::clicked, this, [this] { m_calendar.activatePassiveCalendar(); });
    connect(ui->comboBoxArea, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetTariffShedule::updateButtons);
    // Rows read from one calendar never stand for the other.
    connect(ui->comboBoxArea, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetTariffShedule::forgetRows);
    // The table shows the day table of the calendar chosen: not read on
    // every activation, on a switch of calendar and after a re-read that
    // brought none; any change of its rows is an edit. Rows replaced whole
    // (the standard timetable, a file) are the engineer's too; a read's
    // reset is marked read just after.
    m_rows.bindView(dayTableAttribute(), ui->tableView);
    m_rows.followObject(&m_model.calendar());
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_rows.isFilling())
            m_rows.markEdited(dayTableAttribute());
    });
    // After the model took the reply: the rows are the calendar's as read.
    connect(&m_model.calendar(), &DlmsActivityCalendar::updateDayProfileTable, this, [this](bool active) {
        if (active == isActiveChosen())
            m_rows.markRead(dayTableAttribute());
    });
    connect(&m_calendar, &IDlmsBaseObject::executeSuccess, this, [this](ushort method) {
        if (method != tariffActivateMethod)
            return;
        // The active calendar is a copy of the passive one now: rows read of
        // the former are no longer the meter's, nor to be written back.
        for (quint16 attr = 2; attr <= 5; ++attr)
            m_rows.forget(attr);
        emit statusMessage(tr("%0: the passive calendar is active now.").arg(title()));
    });

    // The table's own calendar is reported too: a refused or failed read or
    // write of the schedule is shown naming its attribute.
    connectObject(&m_calendar);
    connectObject(&m_model.calendar());
    followReadiness(&m_calendar);
    followReadiness(&m_model.calendar());
    // A lost link keeps the rows, and their file, for the engineer.
    keepUsableWhileInactive(ui->pushButtonExport);

    setTabHidden(true);
    startLife();
}

WidgetTariffShedule::~WidgetTariffShedule()
{
    delete ui;
}

bool WidgetTariffShedule::isActiveChosen() const
{
    return ui->comboBoxArea->currentIndex() == 0;
}

quint16 WidgetTariffShedule::dayTableAttribute() const
{
    return isActiveChosen() ? 5 : 9;
}

void WidgetTariffShedule::forgetRows()
{
    m_model.setCalendar(isActiveChosen());
    m_rows.rebind(ui->tableView, dayTableAttribute());
    m_rows.clear();
}

void WidgetTariffShedule::clearContent()
{
    forgetRows();
}

void WidgetTariffShedule::activate()
{
    // Later firmware keeps its tariffs in the full calendar editor.
    if (!core() || !core()->isMakerDevice() || core()->firmwareAtLeast(QStringLiteral("1.18.0"))) {
        diactivate();
        return;
    }
    const Dictionary::Object* description = core()->dictionaryHelper()->firstObjectOfClass(tariffCalendarClass);
    if (!description) {
        diactivate();
        return;
    }
    m_calendar = DlmsActivityCalendar(DlmsObject(*description, core()));
    m_model = ActivityCalendarModel(m_calendar);
    setTabHidden(false);
    setActive(true);
    updateButtons();
}

void WidgetTariffShedule::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
}

void WidgetTariffShedule::updateButtons()
{
    ui->pushButtonActivate->setEnabled(m_calendar.isExecutable(tariffActivateMethod));
    // A calendar that cannot be written cannot be edited either: its rows
    // are shown and exported as read.
    const bool writable = m_calendar.isCalendarWritable(isActiveChosen());
    ui->pushButtonWrite->setEnabled(writable);
    for (QPushButton* edit : {ui->pushButtonAdd, ui->pushButtonStadart1P, ui->pushButtonImport})
        edit->setEnabled(writable);
    ui->tableView->setEditTriggers(writable ? m_editTriggers : QAbstractItemView::NoEditTriggers);
    const QItemSelectionModel* selection = ui->tableView->selectionModel();
    ui->pushButtonRemove->setEnabled(writable && selection && selection->hasSelection());
}

void WidgetTariffShedule::readData()
{
    m_model.readCalendar(isActiveChosen());
}

void WidgetTariffShedule::writeData()
{
    const quint16 attr = dayTableAttribute();
    DlmsActivityCalendar* calendar = &m_model.calendar();
    // The meter's day table is replaced whole, and the rows stand for some
    // of its day profiles only: the rest goes as read, so rows entered or
    // loaded before any read know nothing of it.
    if (!m_rows.isRead(attr)) {
        EditedFields::writeAll(this, calendar, {}, &m_rows,
                               {EditedFields::heldBack(tr("day profile table"), EditedFields::HeldBack::NotRead)});
        return;
    }
    if (!m_rows.isEdited(attr)) {
        EditedFields::writeAll(this, calendar, {}, &m_rows);
        return;
    }
    // An empty table would wipe the meter's day profiles.
    if (m_model.rowCount() == 0) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill the table"), QMessageBox::Ok);
        return;
    }
    EditedFields::PendingWrite write;
    write.attr = attr;
    write.check = [this] { return m_model.checkRows(); };
    write.send = [this, active = isActiveChosen()] { return m_model.toCalendar(active); };
    EditedFields::writeAll(this, calendar, {write}, &m_rows);
}

void WidgetTariffShedule::removeSelectedRows()
{
    QVector<int> rows;
    for (const QModelIndex& index : ui->tableView->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    // From the bottom, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows))
        m_model.removeRows(row, 1);
}

void WidgetTariffShedule::onExportClicked()
{
    if (m_model.rowCount() == 0) {
        QMessageBox::information(this, Utils::applicationTitle(), tr("Fill the table"), QMessageBox::Ok);
        return;
    }
    const QJsonObject object = m_model.saveJson();
    if (object.isEmpty())
        return;
    JsonFileDialogs::save(this, QJsonDocument(object), QJsonDocument::Indented, QStringLiteral("activityCalendar.json"),
                          tr("Failed to open file for writing"), tr("Failed to write file"));
}

void WidgetTariffShedule::onImportClicked()
{
    const std::optional<QJsonDocument> document =
        JsonFileDialogs::open(this, tr("Failed to open file"), tr("Failed to load json file"));
    if (!document)
        return;
    // More rows than the table holds could never be written: refused whole.
    const QJsonValue rows = document->object().value(QStringLiteral("shedule"));
    if (rows.isArray() && rows.toArray().size() > tariffMaximumRows) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("The file holds %0 rows; the table holds at most %1.")
                                 .arg(rows.toArray().size())
                                 .arg(tariffMaximumRows),
                             QMessageBox::Ok);
        return;
    }
    // The model checks type, version and data, and keeps its rows on any fault.
    m_model.loadJson(document->object());
}
