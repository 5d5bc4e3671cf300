/*
 * Builds a page of read-only meter values from a fixed table of logical names, refreshes them from
 * one button and writes them to an Excel workbook. The constructor creates the editors and relay
 * rows once. activate() then fits them to the connected meter's dictionary, and diactivate()
 * empties the relay proxies again. Readiness signals from the editors' objects and the four
 * proxies feed one counter, m_busy, which disables the boxes while a request is running.
 * exportReport() works from what is already on the page and sends nothing to the meter.
 */
#include "WidgetDeviceState.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsDisconnectControl.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "ExcelBook.h"
#include "NumberText.h"
#include "ReportExport.h"
#include "ValueText.h"
#include "ui_WidgetDeviceState.h"

#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The title is kept untranslated: the table is built during static initialisation, before a
// translator can be installed, so the constructor passes it through tr().
struct StateGroup {
    const char* title;
    QVector<DLMS::Obis> names;
};

QVector<DLMS::Obis> obisList(std::initializer_list<const char*> names)
{
    QVector<DLMS::Obis> list;
    for (const char* name : names)
        list << DLMS::Obis(QString::fromLatin1(name));
    return list;
}

// The order here is the order of the boxes and rows on the page and in the report. The context
// given to QT_TRANSLATE_NOOP must stay the class name, or tr() will not find the translations.
const QVector<StateGroup> stateGroups = {
    {QT_TRANSLATE_NOOP("WidgetDeviceState", "General data"),
     obisList({"0.0.96.1.0.255", "0.0.96.1.1.255", "0.0.1.0.0.255", "0.0.96.8.0.255", "0.0.96.9.0.255",
               "0.0.96.14.0.255", "0.0.96.6.3.255", "0.0.96.6.4.255"})},
    {QT_TRANSLATE_NOOP("WidgetDeviceState", "Configuring and updating firmware"),
     obisList({"0.0.96.2.0.255", "0.0.96.2.1.255", "0.0.96.2.5.255", "0.0.96.2.7.255", "0.0.96.2.12.255",
               "0.0.96.2.13.255"})},
    {QT_TRANSLATE_NOOP("WidgetDeviceState", "Opening the case"),
     obisList({"0.0.96.51.0.255", "0.0.96.20.0.255", "0.0.96.20.1.255", "0.0.96.20.2.255", "0.0.96.20.3.255"})},
    {QT_TRANSLATE_NOOP("WidgetDeviceState", "Opening the terminal block cover"),
     obisList({"0.0.96.51.1.255", "0.0.96.20.5.255", "0.0.96.20.6.255", "0.0.96.20.7.255", "0.0.96.20.8.255"})},
    {QT_TRANSLATE_NOOP("WidgetDeviceState", "Magnetic field sensor"),
     obisList({"0.0.96.51.3.255", "0.0.96.20.15.255", "0.0.96.20.16.255", "0.0.96.20.17.255",
               "0.0.96.20.18.255"})},
};

const char* const relayTitle = QT_TRANSLATE_NOOP("WidgetDeviceState", "Relay");
// These three names serve twice in activate(): to find the object's description and to label its
// row. The relay has no fixed name here and is looked up by its class instead.
const DLMS::Obis numberName(QStringLiteral("0.0.96.15.0.255"));
const DLMS::Obis lockName(QStringLiteral("0.0.96.4.3.255"));
const DLMS::Obis secondLockName(QStringLiteral("0.0.180.185.0.255"));
const quint16 disconnectControlClass = 70;
const QString reportExtension = QStringLiteral("xlsx");
const QString reportFilter = QStringLiteral("Excel (*.xlsx)");
// A date-time the meter keeps while the event never happened.
const QDateTime noDate(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
// Compares with a default-constructed DateTime, field by field from year to second. One field that
// differs is enough to make the moment count as set; parts outside these six are not looked at.
bool isUnset(const DLMS::DateTime& moment)
{
    const DLMS::DateTime unset;
    return moment.date.year == unset.date.year && moment.date.month == unset.date.month
        && moment.date.day == unset.date.day && moment.time.hour == unset.time.hour
        && moment.time.minute == unset.time.minute && moment.time.second == unset.time.second;
}
// The maker's meters of this family have no relay.
const QRegularExpression noRelayModelPattern(QStringLiteral("Z41M.(11|12)(.+)"));

} // namespace

WidgetDeviceState::WidgetDeviceState(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/sensor.png")),
                 tr("Status of the metering device"), parent)
    , m_ui(new Ui_WidgetDeviceState)
    , m_relay(new DlmsDisconnectControl(DlmsObject()))
    , m_number(new DlmsData(DlmsObject()))
    , m_lock(new DlmsData(DlmsObject()))
    , m_secondLock(new DlmsData(DlmsObject()))
{
    m_ui->setupUi(this);
    // The groups themselves are added by groupBox(), on the first request for each title.
    m_groups.reserve(stateGroups.size());
    for (const StateGroup& group : stateGroups) {
        // Each row is built in its box: moved there later, it would be styled twice.
        const QString title = tr(group.title);
        // groupBox(title) runs while the arguments are evaluated, so the group is already in
        // m_groups when addEditor() looks for it.
        for (const DLMS::Obis& name : group.names)
            addEditor(title, new EditorAttribute(core, name, 2, groupBox(title), true, true));
    }
    // Comes after the table's groups so that the relay box is laid out below them, and before the
    // connections below, which use proxies whose rows it sets up.
    createRelayGroup(tr(relayTitle));

    connect(m_ui->pushButtonExcelExport, &QPushButton::clicked, this, &WidgetDeviceState::exportReport);
    // Qt calls slots in the order they were connected. The editors were connected in addEditor(),
    // so one click asks them first, then the relay's state and mode, then the two locks and the
    // number.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_relay, &DlmsDisconnectControl::readStateRelay);
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_relay, &DlmsDisconnectControl::readControlMode);
    for (DlmsData* data : {m_lock, m_secondLock, m_number})
        connect(m_ui->pushButtonRead, &QPushButton::clicked, data, &DlmsData::readValue);
    for (IDlmsBaseObject* object : std::initializer_list<IDlmsBaseObject*>{m_relay, m_lock, m_secondLock, m_number})
        connectObject(object);
    // What a lost connection leaves on the page can still be saved.
    keepUsableWhileInactive(m_ui->pushButtonExcelExport);

    // The page starts hidden and empty. If the connection is already open when the page is
    // created, activate() is called here directly.
    setTabHidden(true);
    diactivate();
    if (core && core->isReady())
        activate();
}

WidgetDeviceState::~WidgetDeviceState()
{
    // The editors' objects are connected to the base: they go while it stands.
    for (const Group& group : qAsConst(m_groups))
        delete group.box;
    // The box takes its labels and line edits with it as children. The proxies are deleted further
    // down, after the widgets that show their values.
    delete m_relayBox;
    delete m_ui;
    delete m_relay;
    delete m_number;
    delete m_lock;
    delete m_secondLock;
}

QGroupBox* WidgetDeviceState::groupBox(const QString& title)
{
    // Groups are told apart by translated title, so two table entries whose titles translate to
    // the same text would share one box.
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [&title](const Group& g) { return g.title == title; });
    if (group != m_groups.end())
        return group->box;
    auto* box = new QGroupBox(title, m_ui->verticalLayout_3->parentWidget());
    box->setLayout(new QVBoxLayout);
    m_ui->verticalLayout_3->addWidget(box);
    m_groups.append(Group{title, box, {}});
    return box;
}

void WidgetDeviceState::addEditor(const QString& title, EditorAttribute* editor)
{
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [&title](const Group& g) { return g.title == title; });
    // groupBox() appends to m_groups, which may reallocate the vector and invalidate the iterator;
    // it is therefore taken again from the end, where the new group stands.
    if (group == m_groups.end()) {
        groupBox(title);
        group = m_groups.end() - 1;
    }
    group->editors.append(editor);
    editor->setReadButtonVisible(false);
    editor->setWriteButtonVisible(false);
    // The page's 12-byte values are the times of its events, as its report reads them.
    editor->setHoldsDateTime(true);
    group->box->layout()->addWidget(editor);
    // Makes the editor's object count in m_busy together with the relay's proxies.
    connect(editor->object(), &IDlmsBaseObject::readinessChange, this, &WidgetDeviceState::onObjectReadinessChange);
    connect(m_ui->pushButtonRead, &QPushButton::clicked, editor, &EditorAttribute::read);
    connectObject(editor->object());
}

void WidgetDeviceState::createRelayGroup(const QString& title)
{
    m_relayBox = new QGroupBox(title);
    // The last three labels are provisional, as the proxies have no description yet; activate()
    // sets them from the fixed names. core() may be null here, hence the checks. The entries must
    // follow the order of RelayRow.
    const QString labels[RelayRowCount] = {
        tr("Current relay status"),
        tr("Current relay mode"),
        core() ? core()->dictionaryHelper()->objectName(m_lock->object()->logicalName()) : QString(),
        core() ? core()->dictionaryHelper()->objectName(m_secondLock->object()->logicalName()) : QString(),
        core() ? core()->dictionaryHelper()->objectName(m_number->object()->logicalName()) : QString(),
    };
    for (int row = 0; row < RelayRowCount; ++row) {
        m_relayLabels[row] = new QLabel(labels[row]);
        m_relayEdits[row] = new QLineEdit;
        m_relayEdits[row]->setReadOnly(true);
        m_relayEdits[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // One registry per proxy; a re-read that failed leaves its rows not read.
    auto* relayFields = new EditedFields(this);
    relayFields->followObject(m_relay);
    // Pairs each row with its proxy and attribute number, in the order of RelayRow. The first two
    // rows share relayFields because both belong to m_relay; a null registry means that the loop
    // below creates one for that row's proxy.
    const std::pair<IDlmsBaseObject*, std::pair<EditedFields*, quint16>> sources[RelayRowCount] = {
        {m_relay, {relayFields, 2}}, {m_relay, {relayFields, 4}}, {m_lock, {nullptr, 2}},
        {m_secondLock, {nullptr, 2}}, {m_number, {nullptr, 2}}};
    for (int row = 0; row < RelayRowCount; ++row) {
        EditedFields* fields = sources[row].second.first;
        if (!fields) {
            fields = new EditedFields(this);
            fields->followObject(sources[row].first);
        }
        m_relayFields[row] = fields;
        // Kept so that isRelayRowRead() can later ask the registry about the same attribute the
        // line edit was bound to.
        m_relayAttrs[row] = sources[row].second.second;
        fields->bind(m_relayAttrs[row], m_relayEdits[row]);
    }

    // The attribute number given to follow() has to match the one in the table above: 2 for the
    // state, 4 for the mode.
    m_relayFields[Status]->follow(m_relay, &DlmsDisconnectControl::updateStateRelay, 2,
            [this] { m_relayEdits[Status]->setText(m_relay->stateRelay() ? tr("Closed") : tr("Open")); });
    m_relayFields[Mode]->follow(m_relay, &DlmsDisconnectControl::updateControlMode, 4,
            [this] { m_relayEdits[Mode]->setText(QString::number(m_relay->controlMode())); });
    // Any value whose integer form is not zero locks; a boolean true counts as 1.
    m_relayFields[FirstLock]->follow(m_lock, &DlmsData::updateValue, 2, [this] {
        m_relayEdits[FirstLock]->setText(m_lock->value().toInt64() != 0 ? tr("Lock is on") : tr("Lock is off"));
    });
    // Only a boolean true locks.
    m_relayFields[SecondLock]->follow(m_secondLock, &DlmsData::updateValue, 2, [this] {
        const DLMS::Variant value = m_secondLock->value();
        const bool on = value.type() == DLMS::Boolean && value.toBool();
        m_relayEdits[SecondLock]->setText(on ? tr("Lock is on") : tr("Lock is off"));
    });
    // Full width: a double-long-unsigned or a long64 keeps every digit.
    m_relayFields[Number]->follow(m_number, &DlmsData::updateValue, 2, [this] {
        // The signed and unsigned conversions are kept apart because an unsigned 64-bit value
        // above the signed maximum would otherwise come out negative.
        const DLMS::Variant value = m_number->value();
        m_relayEdits[Number]->setText(DLMS::Variant::isUnsignedType(value.type())
                                          ? QString::number(value.toUInt64())
                                          : QString::number(value.toInt64()));
    });
    // The addresses of these proxies never change: activate() and diactivate() assign new contents
    // to the same objects, so connections made once here stay valid across meters.
    for (IDlmsBaseObject* object : std::initializer_list<IDlmsBaseObject*>{m_relay, m_lock, m_secondLock, m_number})
        connect(object, &IDlmsBaseObject::readinessChange, this, &WidgetDeviceState::onObjectReadinessChange);

    auto* form = new QFormLayout;
    for (int row = 0; row < RelayRowCount; ++row)
        form->addRow(m_relayLabels[row], m_relayEdits[row]);
    auto* layout = new QVBoxLayout(m_relayBox);
    layout->addLayout(form);
    m_ui->verticalLayout_3->addWidget(m_relayBox);
}

// Shows what the meter's dictionary describes and hides the rest, then gives the relay proxies
// their descriptions. It uses core() without a check, so a core must exist.
void WidgetDeviceState::activate()
{
    // Proxies replaced while busy never report back.
    m_busy = 0;
    // Enables the boxes again if the previous connection ended while a request had them disabled.
    setIdle(true);
    bool anyObject = false;
    // Off until the loop meets a described editor; one is enough to enable it.
    m_ui->pushButtonRead->setEnabled(false);
    for (const Group& group : qAsConst(m_groups)) {
        // Hidden first and shown again by its first described editor, so a group with nothing to
        // show takes no space.
        group.box->hide();
        for (EditorAttribute* editor : group.editors) {
            const bool described = !editor->isObjectMissing();
            editor->setVisible(described);
            if (described) {
                group.box->show();
                m_ui->pushButtonRead->setEnabled(true);
                anyObject = true;
            }
        }
    }

    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // Null when the meter describes no disconnect control; the relay box and its rows are then
    // hidden.
    const Dictionary::Object* relay = helper->firstObjectOfClass(disconnectControlClass);
    if (relay)
        *m_relay = DlmsDisconnectControl(DlmsObject(*relay, core()));
    const std::pair<DlmsData*, DLMS::Obis> data[] = {
        {m_lock, lockName}, {m_secondLock, secondLockName}, {m_number, numberName}};
    for (const auto& item : data) {
        // Without a description the proxy is left as it was, which after diactivate() is empty,
        // and its row is hidden below.
        if (const Dictionary::Object* description = helper->findObject(item.second))
            *item.first = DlmsData(DlmsObject(*description, core()));
    }
    // Either condition hides the box: the model check wins even when the dictionary describes a
    // relay.
    m_relayBox->setHidden(!relay || (core()->isMakerDevice() && core()->modelMatches(noRelayModelPattern)));
    m_relayLabels[FirstLock]->setText(helper->objectName(lockName));
    m_relayLabels[SecondLock]->setText(helper->objectName(secondLockName));
    m_relayLabels[Number]->setText(helper->objectName(numberName));

    // State and mode stand or fall with the relay, while each of the other rows depends on its own
    // object.
    const bool rowVisible[RelayRowCount] = {relay != nullptr, relay != nullptr, helper->findObject(lockName) != nullptr,
                                            helper->findObject(secondLockName) != nullptr,
                                            helper->findObject(numberName) != nullptr};
    for (int row = 0; row < RelayRowCount; ++row) {
        m_relayLabels[row]->setVisible(rowVisible[row]);
        m_relayEdits[row]->setVisible(rowVisible[row]);
    }

    // Decided by the editors alone; the relay and its locks do not count towards anyObject.
    setTabHidden(!anyObject);
    setEnabled(false);
    if (anyObject)
        setActive(true);
}

void WidgetDeviceState::diactivate()
{
    // The relay rows keep their texts, read-only, until the next activation.
    AwesomeTab::diactivate();
    *m_relay = DlmsDisconnectControl(DlmsObject());
    // Empty proxies no longer refer to the closed connection's objects.
    for (DlmsData* data : {m_lock, m_secondLock, m_number})
        *data = DlmsData(DlmsObject());
    m_busy = 0;
    setIdle(true);
}

bool WidgetDeviceState::isRelayRowRead(RelayRow row) const
{
    return m_relayFields[row]->isRead(m_relayAttrs[row]);
}

void WidgetDeviceState::onObjectReadinessChange(bool ready)
{
    // Counts objects at work. With two requests it goes 0, 1, 2, then 1 after the first answer,
    // when the page is still disabled, and 0 after the second, when it is enabled.
    m_busy += ready ? -1 : 1;
    // An answer arriving after the counter was reset would take it to -1. The next request would
    // then bring it to 0, and the page would look idle during a read.
    if (m_busy < 0)
        m_busy = 0;
    setIdle(m_busy == 0);
}

void WidgetDeviceState::setIdle(bool idle)
{
    for (const Group& group : qAsConst(m_groups))
        group.box->setEnabled(idle);
    m_relayBox->setEnabled(idle);
    m_ui->frame->setEnabled(idle);
}

// Turns an editor's value into a cell: a placeholder text, a date, a number or plain text. The
// checks run in that order and the first that fits decides.
QVariant WidgetDeviceState::reportValue(EditorAttribute* editor) const
{
    if (!editor->hasValue() || editor->holdsUnshown())
        return notReadText();
    const DLMS::Variant value = editor->value();
    DLMS::DateTime moment;
    if (Utils::cosemDateTime(value, true, &moment)) {
        // Never set: the meter's stand-in date, or not one field given.
        if (moment.toQDateTime() == noDate || isUnset(moment))
            return QStringLiteral("-");
        return Utils::dateTimeCell(moment);
    }
    if (value.isNumber()) {
        // The factor the row shows it with: a register's value only.
        const int scaler = editor->scaler();
        // Floating-point values are scaled in double: 1234.0 with scaler -1 becomes 123.4.
        // Integers take the exact path below.
        if (value.type() == DLMS::Float32 || value.type() == DLMS::Float64)
            return value.value().toDouble() * std::pow(10.0, scaler);
        // The meter's number, scaled exactly: a double only where it is that number.
        return Utils::numberCell(DlmsNumbers::shownText(value, scaler));
    }
    // Octet-strings, bit-strings, booleans, enums, texts: as the editor shows them.
    return editor->text();
}

void WidgetDeviceState::exportReport()
{
    bool anythingRead = false;
    // One value read in any described editor or relay row is enough to have something to report.
    for (const Group& group : qAsConst(m_groups)) {
        for (EditorAttribute* editor : group.editors)
            anythingRead = anythingRead || (!editor->isObjectMissing() && editor->hasValue());
    }
    for (int row = 0; row < RelayRowCount; ++row)
        anythingRead = anythingRead || isRelayRowRead(RelayRow(row));
    if (!mayExport(anythingRead))
        return;
    // Taken once, so that the file name and the first line of the report carry the same date even
    // around midnight.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString baseName = QStringLiteral("%1 %2_%3_%4")
                                 .arg(Utils::reportFileNamePart(title()),
                                      Utils::reportFileNamePart(core()->deviceModel()),
                                      Utils::reportFileNamePart(core()->serialNumber()), today);
    const QString path = QFileDialog::getSaveFileName(this, Utils::applicationTitle(),
                                                      QStringLiteral("%1.%2").arg(baseName, reportExtension),
                                                      reportFilter);
    // An empty path means the dialog was cancelled; no workbook has been started yet.
    if (path.isEmpty())
        return;

    Utils::ExcelBook book(path, baseName);
    lxw_format* header = book.format(0);
    lxw_format* cell = book.format(1);
    lxw_format* titleFormat = book.format(2);
    const QString identity[][2] = {
        {tr("Date the report was uploaded:"), today},
        {tr("Device developer:"), core()->deviceDeveloper()},
        {tr("Firmware version:"), core()->firmwareVersion()},
    };
    int row = 0;
    for (const auto& line : identity) {
        book.write(line[0], row, 0, nullptr);
        book.write(line[1], row, 1, titleFormat);
        ++row;
    }
    // The three identity lines fill rows 0 to 2 and leave row at 3; this step keeps row 3 blank
    // and puts the first group title on row 4.
    row += 1;
    for (const Group& group : qAsConst(m_groups)) {
        book.writeSpan(group.box->title(), row, 0, 1, header);
        for (EditorAttribute* editor : group.editors) {
            if (editor->isObjectMissing())
                continue;
            // Advanced before writing, so row stays on the last line written. Objects the meter
            // lacks are skipped before this and leave no gap.
            ++row;
            book.write(core()->dictionaryHelper()->objectName(editor->logicalName()), row, 0, cell);
            book.write(reportValue(editor), row, 1, cell);
        }
        // Leaves two blank rows between groups: a title on row 4 with eight values ends on row 12,
        // and the next title goes on row 15.
        row += 3;
    }
    book.writeSpan(m_relayBox->title(), row, 0, 1, header);
    for (int r = 0; r < RelayRowCount; ++r) {
        // Visibility is judged relative to this page, so rows are still exported while another tab
        // is in front, and rows of a hidden relay box are left out.
        if (!m_relayEdits[r]->isVisibleTo(this))
            continue;
        ++row;
        book.write(m_relayLabels[r]->text(), row, 0, cell);
        // The line edit may still hold a text from before, so the registry, not the text, decides
        // whether the row counts as read.
        book.write(isRelayRowRead(RelayRow(r)) ? m_relayEdits[r]->text() : notReadText(), row, 1, cell);
    }
    Utils::saveAndShowOutcome(book, this);
}
