/*
 * Builds a settings page from a fixed table of attribute rows grouped in section boxes, adds
 * hand-built rows for the billing period and two accounting flags, and offers buttons that write
 * to command objects. The constructor makes widgets and connections once; activate points the
 * proxies at the dictionary's descriptions and shows what is present. Reads come back as signals
 * that fill the editors and unlock Write, and writes start from the value read. Sections are
 * locked while a proxy is busy, and a generation number tells waiting code that the connection has
 * changed.
 */
#include "WidgetSystemSettings.h"

#include "ApplicationInfo.h"
#include "AppSettings.h"
#include "CosemDateTime.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "FitLayouts.h"
#include "HdlcCore.h"
#include "QuestionBox.h"
#include "ValueForm.h"
#include "ui_WidgetSystemSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const DLMS::Obis restartName(QStringLiteral("0.0.180.180.0.255"));
const DLMS::Obis firmwareSwitchName(QStringLiteral("0.0.180.179.0.255"));
const DLMS::Obis factoryParametersName(QStringLiteral("0.0.166.164.0.255"));
const DLMS::Obis factoryInitName(QStringLiteral("0.0.166.165.0.255"));
const DLMS::Obis energyResetName(QStringLiteral("0.0.166.166.0.255"));
const DLMS::Obis eventCountersResetName(QStringLiteral("0.0.166.167.0.255"));
const DLMS::Obis billingPeriodName(QStringLiteral("0.0.15.0.0.255"));
const DLMS::Obis accountingFlagsName(QStringLiteral("0.0.135.220.0.255"));
// The constructor also uses this name as a place marker: the billing period row is built right
// after this row. It has to stay in rowSpecs, because activate and clearContent use the billing
// row without checking that it was built.
const DLMS::Obis integrationPeriodName(QStringLiteral("1.0.0.8.4.255"));
const DLMS::Obis currentRatioName(QStringLiteral("1.0.0.4.2.255"));
const DLMS::Obis voltageRatioName(QStringLiteral("1.0.0.4.3.255"));
// Marks the row after which the two accounting flag rows are built. Taking it out of rowSpecs
// would leave those rows unbuilt while clearContent still uses their widgets.
const DLMS::Obis flagRowsAfter(QStringLiteral("0.0.166.164.2.255"));

// The values index sectionTitles, so both lists must keep the same order and length.
enum SectionId { DeviceData, Epq, Accounting, InitiativeExit, Thresholds, PulseOutput, Retransmission };

const char* const sectionTitles[] = {
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Data of the metering device"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "EPQ options"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Accounting settings"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Initiative exit"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Thresholds"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Setting up the pulse output"),
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Retransmission options"),
};

// One attribute row of the page: the box it goes into and the object whose attribute 2 it edits. A
// box is created when its first row is met, so the table's order also sets the order of the boxes.
struct RowSpec {
    SectionId section;
    const char* logicalName;
};

// In the order the rows are built.
const RowSpec rowSpecs[] = {
    {DeviceData, "0.0.96.1.10.255"},     {DeviceData, "0.0.96.1.0.255"},      {DeviceData, "0.0.180.184.0.255"},
    {DeviceData, "0.0.96.1.4.255"},      {DeviceData, "0.0.96.1.1.255"},      {Epq, "1.0.0.6.4.255"},
    {Epq, "1.0.12.35.0.255"},            {Epq, "1.0.12.39.0.255"},            {Epq, "1.0.12.31.0.255"},
    {Epq, "1.0.145.35.0.255"},           {Epq, "1.0.133.35.0.255"},           {Accounting, "1.0.0.8.4.255"},
    {Accounting, "1.0.0.8.5.255"},       {Accounting, "0.0.166.164.2.255"},   {Accounting, "1.0.0.4.2.255"},
    {Accounting, "1.0.0.4.3.255"},       {InitiativeExit, "0.0.97.98.0.255"}, {InitiativeExit, "0.0.97.98.10.255"},
    {InitiativeExit, "0.0.97.98.20.255"}, {Thresholds, "1.0.182.31.0.255"},   {Thresholds, "1.0.182.35.0.255"},
    {Thresholds, "1.0.181.35.0.255"},    {Thresholds, "1.0.131.35.0.255"},    {Thresholds, "1.0.133.35.0.255"},
    {Thresholds, "1.0.133.36.0.255"},    {PulseOutput, "1.0.181.180.0.255"},  {PulseOutput, "1.0.181.181.0.255"},
    {PulseOutput, "1.0.181.182.0.255"},  {PulseOutput, "1.0.181.183.0.255"},  {PulseOutput, "1.0.182.180.0.255"},
    {Retransmission, "0.0.165.164.0.255"}, {Retransmission, "0.0.165.165.0.255"},
};

// Shown as they stand, in every language.
const QString factoryFirmware = QStringLiteral("Factory");
const QString quarnFirmware = QStringLiteral("Quarn DLMS");

const char* const restartMessage =
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "The device will be restart.\r\nThe process may take some time.");
const char* const integrationPeriodWarning = QT_TRANSLATE_NOOP(
    "WidgetSystemSettings",
    "When changing the integration period, all accumulated data in the profile are cleared!\nIt is recommended "
    "to save the data before recording a new integration period.\nAre you sure you want to change the "
    "integration period?");

const char* const billingPeriodCaption = QT_TRANSLATE_NOOP("WidgetSystemSettings", "End of billing period");
const char* const ratiosCaption = QT_TRANSLATE_NOOP("WidgetSystemSettings", "Apply transformation ratios");
const char* const directionsCaption =
    QT_TRANSLATE_NOOP("WidgetSystemSettings", "Count of energy metering directions");

// These texts are used as regular expressions, not compared as plain strings, so the dot stands
// for any one character.
const QString currentRatioModel = QStringLiteral("Z41M.12");
const QString voltageRatioModel = QStringLiteral("Z41M.11");
// The digit after Z4 is free and the end is not anchored: Z41M.12 and Z42M.11 both match, with or
// without further characters, while Z41M.13 does not.
const QString ratiosFlagModel = QStringLiteral("^(Z4\\dM).(11|12)");

// The COSEM day of month that means the last day of the month.
constexpr int lastDayOfMonth = 254;
// Day of month not specified: the schedule runs every day.
constexpr int everyDay = 0xFF;

// The context must equal the one given to QT_TRANSLATE_NOOP above, or the lookup finds no
// translation and returns the source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("WidgetSystemSettings", text);
}

// With displayObis set, the billing caption reads "End of billing period (0.0.15.0.0.255)" in the
// source language; otherwise the code is left off.
QString caption(const char* text, const DLMS::Obis& name, bool displayObis)
{
    const QString shown = translated(text);
    return displayObis ? QStringLiteral("%1 (%2)").arg(shown, name.toString()) : shown;
}

// A boolean, or a number some firmware holds the switch as.
bool isBooleanTrue(const DLMS::Variant& value)
{
    // Zero is off and any other integer is on. A value that is neither an integer nor a boolean
    // counts as off.
    if (ValueForm::isInteger(value.type()))
        return value.toUInt64() != 0;
    return value.isBoolean() && value.toBool();
}

// The other state in the type read.
DLMS::Variant switched(const DLMS::Variant& value)
{
    // The type is kept because the result is written back to the object it was read from: an
    // integer 1 becomes 0 of the same integer type, and a boolean false becomes true.
    const bool on = !isBooleanTrue(value);
    DLMS::Variant result(on);
    if (ValueForm::isInteger(value.type()))
        ValueForm::integerOfType(value.type(), DLMS::Variant(quint8(on ? 1 : 0)), &result);
    return result;
}

} // namespace

// Applies the access rights of a new connection to a built row. Write may become visible here but
// stays disabled, because no value has been read yet; the show methods enable it after a read.
void WidgetSystemSettings::ValueRow::setAccess(bool visibleFlag, bool writableFlag)
{
    visible = visibleFlag;
    writable = writableFlag;
    row->setVisible(visible);
    writeButton->setVisible(writable);
    writeButton->setEnabled(false);
}

WidgetSystemSettings::WidgetSystemSettings(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/setting.png")), tr("Service settings"), parent)
    , m_ui(new Ui_WidgetSystemSettings)
    , m_restart(DlmsObject())
    , m_firmwareSwitch(DlmsObject())
    , m_factoryParameters(DlmsObject())
    , m_factoryInit(DlmsObject())
    , m_energyReset(DlmsObject())
    , m_eventCountersReset(DlmsObject())
    , m_billingSchedule(QSharedPointer<DlmsSingleActionSchedule>::create(DlmsObject()))
    , m_accountingFlags(QSharedPointer<DlmsData>::create(DlmsObject()))
{
    m_ui->setupUi(this);
    // Where the page is narrow the buttons take more lines.
    FlowLayout::replace(m_ui->horizontalLayout_2);
    setEnabled(false);
    // The page starts hidden and disabled, and activate reveals it once a dictionary is at hand.
    setTabHidden(true);

    // Each pass builds one row and connects it, so the table's order is also the order in which
    // the page's Read button reaches the rows.
    for (const RowSpec& spec : rowSpecs) {
        const DLMS::Obis name(QString::fromLatin1(spec.logicalName));
        const QString title = tr(sectionTitles[spec.section]);
        // Built in its box: moved there later, the row would be styled twice.
        auto* row = new EditorAttribute(core, name, 2, sectionBox(title), true, true);
        // A long name wraps rather than widening the page.
        if (auto* label = row->findChild<QLabel*>(QStringLiteral("labelAttributeName")))
            label->setWordWrap(true);
        // Attaches the question to this row alone, since a new integration period clears the
        // accumulated profile data.
        if (name == integrationPeriodName)
            row->setWriteConfirmation(QMessageBox::Question, tr(integrationPeriodWarning));
        addRow(title, row);
        if (name == integrationPeriodName)
            addBillingPeriodRow(title);
        else if (name == flagRowsAfter)
            addAccountingFlagRows(title);
    }
    // The expanding spacer takes the spare height, so the boxes stay together at the top when few
    // of them are visible.
    m_ui->verticalLayoutContent->addItem(new QSpacerItem(20, 222, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Last, so that the firmware state is read after every row.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, &m_firmwareSwitch, &DlmsData::readValue);
    connect(m_ui->pushButtonSwitchFirmware, &QPushButton::clicked, this, &WidgetSystemSettings::switchFirmware);
    connect(m_ui->pushButtonRestart, &QPushButton::clicked, this, &WidgetSystemSettings::restartDevice);
    connect(m_ui->pushButtonFactoryParameters, &QPushButton::clicked, this,
            &WidgetSystemSettings::resetFactoryParameters);
    connect(m_ui->pushButtonFactoryInit, &QPushButton::clicked, this, &WidgetSystemSettings::factoryInit);
    connect(m_ui->pushButtonEnergyReset, &QPushButton::clicked, this, &WidgetSystemSettings::resetEnergy);
    connect(m_ui->pushButtonEventCountersReset, &QPushButton::clicked, this, &WidgetSystemSettings::resetEventCounters);
    connect(&m_firmwareSwitch, &DlmsData::updateValue, this, &WidgetSystemSettings::showFirmwareState);
    m_firmwareFields = new EditedFields(this);
    m_firmwareFields->bind(2, m_ui->lineEdit);
    m_firmwareFields->followObject(&m_firmwareSwitch);
    // The six command proxies are members that live as long as the page. Later assignments change
    // what they refer to, not their addresses, so these connections are made only once.
    for (DlmsData* object : {&m_firmwareSwitch, &m_restart, &m_factoryParameters, &m_factoryInit, &m_energyReset,
                             &m_eventCountersReset}) {
        connect(object, &IDlmsBaseObject::readinessChange, this, &WidgetSystemSettings::onObjectReadiness);
        connectObject(object);
    }
    // The readinessChange signals of these two were connected when their rows were built, so they
    // are not in the loop above.
    connectObject(m_billingSchedule.data());
    connectObject(m_accountingFlags.data());
    onValueUnknown(&m_firmwareSwitch, this, [this](ushort attr) {
        if (attr == 2)
            forgetFirmwareState();
    });
    onReadWithoutValue(m_billingSchedule.data(), this, [this](ushort attr) {
        if (attr == 4)
            forgetBillingPeriod();
    });
    onReadWithoutValue(m_accountingFlags.data(), this, [this](ushort attr) {
        if (attr == 2)
            forgetFlags();
    });

    startLife();
}

WidgetSystemSettings::~WidgetSystemSettings()
{
    delete m_ui;
}

// The buttons runCommand locks while a synchronous command waits. A new command button belongs
// here too, otherwise it stays clickable during that wait.
QList<QPushButton*> WidgetSystemSettings::commandButtons() const
{
    return {m_ui->pushButtonSwitchFirmware, m_ui->pushButtonEventCountersReset, m_ui->pushButtonEnergyReset,
            m_ui->pushButtonFactoryParameters, m_ui->pushButtonFactoryInit, m_ui->pushButtonRestart};
}

// Collects the objects whose readiness goes to onObjectReadiness. An object connected there but
// absent here would not be cleared from m_busy on activation, and could keep the sections
// disabled.
QList<IDlmsBaseObject*> WidgetSystemSettings::proxies()
{
    QList<IDlmsBaseObject*> list{&m_firmwareSwitch,     &m_restart,
                                 &m_factoryParameters,  &m_factoryInit,
                                 &m_energyReset,        &m_eventCountersReset,
                                 m_billingSchedule.data(), m_accountingFlags.data()};
    for (const Section& section : qAsConst(m_sections)) {
        for (EditorAttribute* row : section.rows)
            list << row->object();
    }
    return list;
}

void WidgetSystemSettings::activate()
{
    // Activation and deactivation both raise the number. A command begun at 3 sees 4 after the
    // link is lost and 5 after a new connection, so it can tell in both cases that its own
    // connection is gone.
    ++m_generation;
    resetControls();
    Dictionary::DictionaryHelper* helper = core() ? core()->dictionaryHelper() : nullptr;
    if (!helper)
        return;
    // The firmware box is shown only when the switch can be written; resetControls has hidden it,
    // so a missing description leaves it hidden.
    if (const Dictionary::Object* description = helper->findObject(firmwareSwitchName))
        m_ui->groupBox->setVisible(description->hasAttributeAccess(2, Dictionary::WriteAccess));
    // resetControls has to run before these calls: they only reveal buttons, and a command that is
    // not described or not writable stays as that method left it.
    bindCommandObject(firmwareSwitchName, &m_firmwareSwitch, m_ui->pushButtonSwitchFirmware);
    bindCommandObject(restartName, &m_restart, m_ui->pushButtonRestart);
    bindCommandObject(factoryParametersName, &m_factoryParameters, m_ui->pushButtonFactoryParameters);
    bindCommandObject(factoryInitName, &m_factoryInit, m_ui->pushButtonFactoryInit);
    bindCommandObject(energyResetName, &m_energyReset, m_ui->pushButtonEnergyReset);
    bindCommandObject(eventCountersResetName, &m_eventCountersReset, m_ui->pushButtonEventCountersReset);
    // The switch is greyed until its state has been read.
    m_ui->pushButtonSwitchFirmware->setEnabled(false);

    // A box is hidden first and shown again by its first present row, so a section whose attribute
    // rows are all missing leaves no empty frame.
    for (Section& section : m_sections) {
        section.box->hide();
        for (EditorAttribute* row : qAsConst(section.rows)) {
            const bool present = !row->isObjectMissing();
            row->setVisible(present);
            if (!present)
                continue;
            section.box->show();
            // This comes after setVisible(present), because the model rule may hide a row that the
            // dictionary does describe.
            applyRatioRowVisibility(row);
            m_ui->pushButtonRead->setEnabled(true);
        }
    }
    setTabHidden(false);

    const bool displayObis = AppSettings::instance()->interfaceSettings()->displayObis;
    if (Dictionary::Object* description = helper->findObject(billingPeriodName)) {
        *m_billingSchedule = DlmsSingleActionSchedule(DlmsObject(*description, core()));
        // Attribute 4 of a single action schedule is its execution time. Read access decides
        // whether the row is shown, write access whether it has a Write button.
        m_billingRow.setAccess(m_billingSchedule->isReadable(4), m_billingSchedule->isWritable(4));
        m_billingRow.label->setText(caption(billingPeriodCaption, billingPeriodName, displayObis));
    }
    if (Dictionary::Object* description = helper->findObject(accountingFlagsName)) {
        *m_accountingFlags = DlmsData(DlmsObject(*description, core()));
        const bool readable = m_accountingFlags->isReadable(2);
        const bool writable = m_accountingFlags->isWritable(2);
        // On the maker's devices the ratios flag is shown only for matching models; on other
        // devices read access is enough. The directions row below has no such model rule, although
        // both rows show the same object.
        const bool ratiosShown =
            readable && (!core()->isMakerDevice() || core()->modelMatches(QRegularExpression(ratiosFlagModel)));
        m_ratiosRow.setAccess(ratiosShown, writable);
        m_directionsRow.setAccess(readable, writable);
        m_ratiosRow.label->setText(caption(ratiosCaption, accountingFlagsName, displayObis));
        m_directionsRow.label->setText(caption(directionsCaption, accountingFlagsName, displayObis));
    }
    // A proxy replaced while busy may never say it is idle again.
    for (IDlmsBaseObject* object : proxies()) {
        if (object->isReady())
            m_busy.remove(object);
    }
    // Taking objects out of m_busy by hand does not pass through onObjectReadiness, so the boxes
    // are brought up to date here.
    for (const Section& section : qAsConst(m_sections))
        section.box->setEnabled(m_busy.isIdle());
    setActive(true);
}

// Only the command proxies are emptied here. The billing schedule and the flags keep their values
// for the rows still on view, until clearContent replaces them.
void WidgetSystemSettings::diactivate()
{
    ++m_generation;
    // What was read stays, read-only, until the next connection clears it;
    // the commands go at once.
    AwesomeTab::diactivate();
    releaseCommandObject(&m_firmwareSwitch, m_ui->pushButtonSwitchFirmware);
    releaseCommandObject(&m_restart, m_ui->pushButtonRestart);
    releaseCommandObject(&m_factoryParameters, m_ui->pushButtonFactoryParameters);
    releaseCommandObject(&m_factoryInit, m_ui->pushButtonFactoryInit);
    releaseCommandObject(&m_energyReset, m_ui->pushButtonEnergyReset);
    releaseCommandObject(&m_eventCountersReset, m_ui->pushButtonEventCountersReset);
}

// Assigning through the shared pointers keeps the same proxy objects, so the connections made when
// the rows were built still hold for the next connection.
void WidgetSystemSettings::clearContent()
{
    for (ValueRow* row : {&m_billingRow, &m_ratiosRow, &m_directionsRow})
        clearValueRow(*row);
    *m_billingSchedule = DlmsSingleActionSchedule(DlmsObject());
    *m_accountingFlags = DlmsData(DlmsObject());
}

// Puts the command area into the state bindCommandObject starts from: commands hidden and Read
// disabled. Read is enabled again by the first command or attribute row found to be present.
void WidgetSystemSettings::resetControls()
{
    m_firmwareSwitch = DlmsData(DlmsObject());
    m_restart = DlmsData(DlmsObject());
    m_ui->pushButtonRead->setEnabled(false);
    m_ui->pushButtonSwitchFirmware->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->pushButtonRestart, m_ui->pushButtonFactoryParameters, m_ui->pushButtonFactoryInit,
             m_ui->pushButtonEnergyReset, m_ui->pushButtonEventCountersReset, m_ui->groupBox})
        widget->hide();
}

// Needs a core with a dictionary, which activate has checked. The commands work by writing
// attribute 2, so an object without write access to it is not bound and its button stays hidden.
void WidgetSystemSettings::bindCommandObject(const DLMS::Obis& logicalName, DlmsData* object, QWidget* button)
{
    Dictionary::Object* description = core()->dictionaryHelper()->findObject(logicalName);
    if (!description || !description->hasAttributeAccess(2, Dictionary::WriteAccess))
        return;
    *object = DlmsData(DlmsObject(*description, core()));
    button->show();
    m_ui->pushButtonRead->setEnabled(true);
}

// The counterpart of bindCommandObject. Emptying the proxy as well as hiding the button leaves no
// command object tied to the closed connection.
void WidgetSystemSettings::releaseCommandObject(DlmsData* object, QWidget* button)
{
    *object = DlmsData(DlmsObject());
    button->hide();
    m_ui->pushButtonRead->setEnabled(false);
}

// Registers a row in all the places it has to be known: its box's layout, the section's list that
// activate and proxies walk, the busy tracking and the page's Read button.
void WidgetSystemSettings::addRow(const QString& sectionTitle, EditorAttribute* row)
{
    QGroupBox* box = sectionBox(sectionTitle);
    box->layout()->addWidget(row);
    m_sections[sectionTitle].rows.append(row);
    connect(row->object(), &IDlmsBaseObject::readinessChange, this, &WidgetSystemSettings::onObjectReadiness);
    // Qt calls slots in the order they were connected, so one press goes through the rows from top
    // to bottom as they were built.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, row, &EditorAttribute::read);
    connectObject(row->object());
}

// Looks a section up by its translated title and creates its box on first use. Two sections whose
// titles translate to the same text would therefore share one box.
QGroupBox* WidgetSystemSettings::sectionBox(const QString& title)
{
    Section& section = m_sections[title];
    if (!section.box) {
        section.box = new QGroupBox(title, m_ui->verticalLayoutContent->parentWidget());
        // A layout constructed with a widget installs itself on it, which is why the callers can
        // reach it through box->layout().
        new QVBoxLayout(section.box);
        m_ui->verticalLayoutContent->addWidget(section.box);
    }
    return section.box;
}

// Unlike addRow, this does not enter the widget in the section's row list, so the visibility loop
// in activate leaves it alone and the caller manages its access.
void WidgetSystemSettings::placeInSection(const QString& title, QWidget* widget)
{
    sectionBox(title)->layout()->addWidget(widget);
}

// On the maker's devices the model decides: Z41M.11 shows both ratio rows, Z41M.12 only the
// current ratio, other models neither. It can also turn a row visible, so it must not be called
// for a row whose object is missing.
void WidgetSystemSettings::applyRatioRowVisibility(EditorAttribute* row)
{
    if (!core()->isMakerDevice())
        return;
    if (row->logicalName() == voltageRatioName)
        row->setVisible(core()->modelMatches(QRegularExpression(voltageRatioModel)));
    else if (row->logicalName() == currentRatioName)
        row->setVisible(core()->modelMatches(QRegularExpression(currentRatioModel))
                        || core()->modelMatches(QRegularExpression(voltageRatioModel)));
}

// Relies on sender(), so it works only as a slot called by a proxy's signal. The boxes are enabled
// when no tracked object is busy, not merely when this one becomes ready.
void WidgetSystemSettings::onObjectReadiness(bool ready)
{
    const bool idle = m_busy.report(sender(), ready);
    for (const Section& section : qAsConst(m_sections))
        section.box->setEnabled(idle);
}

// Firmware switch and commands ---------------------------------------------

void WidgetSystemSettings::showFirmwareState()
{
    {
        // The inner block ends the fill guard before the field is marked as read. A true or
        // non-zero state is shown as the factory firmware, any other as the second name.
        const EditedFields::Fill filling = m_firmwareFields->fill();
        m_ui->lineEdit->setText(isBooleanTrue(m_firmwareSwitch.value()) ? factoryFirmware : quarnFirmware);
    }
    m_firmwareFields->markRead(2);
    offerSwitch();
}

// Depends on m_commandRunning and on the read mark, so callers have to update both before calling
// it.
void WidgetSystemSettings::offerSwitch()
{
    // The switch toggles the state shown: offered only while that is known.
    m_ui->pushButtonSwitchFirmware->setEnabled(!m_commandRunning && m_firmwareSwitch.isWritable(2)
                                               && m_firmwareFields->isRead(2));
}

// Disables the button outright instead of going through offerSwitch, so the result does not depend
// on whether m_firmwareFields has already dropped its read mark.
void WidgetSystemSettings::forgetFirmwareState()
{
    // The switch toggles the state shown: with none, there is nothing to toggle.
    m_ui->pushButtonSwitchFirmware->setEnabled(false);
}

// Writes the opposite of the last state read. Without a read there is no such state, and the
// toggle could ask for the firmware that is already running.
void WidgetSystemSettings::switchFirmware()
{
    if (m_commandRunning || !m_firmwareFields->isRead(2))
        return;
    // The line is not changed from the value sent: a new read brings the state from the device,
    // and showFirmwareState displays that. A write that was not taken starts no read.
    if (submit(&m_firmwareSwitch, switched(m_firmwareSwitch.value()), false))
        m_firmwareSwitch.readValue();
}

// The empty question makes runCommand skip the confirmation, so the restart is sent on the first
// click.
void WidgetSystemSettings::restartDevice()
{
    runCommand(&m_restart, QString(), true);
}

void WidgetSystemSettings::resetFactoryParameters()
{
    runCommand(&m_factoryParameters, tr("Are you sure you want to reset to factory settings?"), true);
}

void WidgetSystemSettings::factoryInit()
{
    runCommand(&m_factoryInit,
               tr("Factory initialization Reset all parameters to factory settings.\r\nAre you sure you want to "
                  "continue?"),
               true);
}

// Passing false for sync means the buttons are not locked, the link is not closed and no restart
// is announced; the event counters reset works the same way.
void WidgetSystemSettings::resetEnergy()
{
    runCommand(&m_energyReset, tr("Are you sure you want to reset the accumulated energy values?"), false);
}

void WidgetSystemSettings::resetEventCounters()
{
    runCommand(&m_eventCountersReset, tr("Are you sure you want to reset event counters?"), false);
}

// Asks for confirmation if there is a question, then writes true to the command object. The
// synchronous path locks the command buttons, waits for the write, restores them and, if the write
// was taken on the same connection, announces the restart.
void WidgetSystemSettings::runCommand(DlmsData* object, const QString& question, bool sync)
{
    if (m_commandRunning)
        return;
    // The page can be destroyed while the synchronous write waits, and this pointer then becomes
    // null. No member may be touched after the wait before it has been checked.
    QPointer<WidgetSystemSettings> self(this);
    if (!question.isEmpty() && !askYesNo(this, question))
        return;
    if (!sync) {
        submit(object, DLMS::Variant(true), false);
        return;
    }
    // No second command while this one waits for the meter.
    const quint64 generation = m_generation;
    // The enabled states are remembered one by one, so that a button that was already disabled
    // does not come back enabled after the wait.
    const QList<QPushButton*> buttons = commandButtons();
    QList<bool> enabled;
    for (QPushButton* button : buttons) {
        enabled << button->isEnabled();
        button->setEnabled(false);
    }
    m_commandRunning = true;
    const bool taken = submit(object, DLMS::Variant(true), true);
    if (!self)
        return;
    // Cleared before the loop, because offerSwitch refuses to enable the switch while a command is
    // running.
    m_commandRunning = false;
    const bool sameConnection = generation == m_generation;
    for (int i = 0; i < buttons.size(); ++i) {
        // The switch follows what the page still knows of its state: a grant
        // in the wait, or a new activation, may have taken it.
        if (buttons.at(i) == m_ui->pushButtonSwitchFirmware)
            offerSwitch();
        else
            buttons.at(i)->setEnabled(enabled.at(i));
    }
    // A write that was not taken, or a connection replaced in the wait, must not lead to closing
    // the link: it would cut off a device that is not restarting.
    if (taken && sameConnection && core()->isReady())
        announceRestart();
}

// Sends a value and returns whether the core took it. With sync false, true means only that the
// write was accepted, not that the meter has carried it out.
bool WidgetSystemSettings::submit(DlmsData* object, const DLMS::Variant& value, bool sync)
{
    const quint64 generation = m_generation;
    // The meter's refusal and a failed exchange are reported by the proxy,
    // a cancelled write by the page's line; a write the core never took is
    // reported here.
    bool reported = false;
    // These lambdas hold a reference to a local variable, so all three connections must be cut
    // before the method returns. A signal arriving later would otherwise write into a stack frame
    // that no longer exists.
    const QMetaObject::Connection refused =
        connect(object, &IDlmsBaseObject::writeFail, this, [&reported] { reported = true; });
    const QMetaObject::Connection failed =
        connect(object, &IDlmsBaseObject::writeException, this, [&reported] { reported = true; });
    const QMetaObject::Connection cancelled =
        connect(object, &IDlmsBaseObject::writeCancel, this, [&reported] { reported = true; });
    QPointer<WidgetSystemSettings> self(this);
    const bool taken = object->writeValue(value, sync);
    // If the page is gone, its connections went with it, since it is their context object. There
    // is nothing left to disconnect or report.
    if (!self)
        return false;
    disconnect(refused);
    disconnect(failed);
    disconnect(cancelled);
    // A page that saw the link go meanwhile reports nothing of it.
    if (!taken && !reported && generation == m_generation)
        reportFailure(object, Request::Write, 2, DLMS::ConnectionNotOpen);
    return taken;
}

void WidgetSystemSettings::announceRestart()
{
    // The link is closed before the message appears, because the box blocks until it is dismissed
    // and the device is restarting meanwhile.
    core()->dlms()->hdlc()->close();
    QMessageBox::information(nullptr, Utils::applicationTitle(), tr(restartMessage), QMessageBox::Ok);
}

// Rows built by the page -------------------------------------------------------

QWidget* WidgetSystemSettings::buildValueRow(ValueRow& row, QLayout* values)
{
    // Expects row.editors to be filled by the caller. With values null, the editors go on the line
    // of the name; otherwise the caller has already placed them in that layout, and it goes on a
    // line below. Connecting the two buttons is also left to the caller.
    row.row = new QWidget(this);
    auto* lines = new QVBoxLayout(row.row);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    lines->addLayout(layout);
    row.label = new QLabel(row.row);
    row.label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A long name wraps rather than widening the page.
    row.label->setWordWrap(true);
    layout->addWidget(row.label, 1);
    auto* inner = new QHBoxLayout;
    layout->addLayout(inner, 2);
    // Several values take a line of their own, below the name.
    if (values) {
        // With no editor on this line, the stretch pushes the buttons to the right edge.
        inner->addStretch();
        auto* below = new QHBoxLayout;
        below->addStretch();
        below->addLayout(values);
        // Joining the layouts of row.row also makes it the parent of the widgets inside, so hiding
        // the row hides its editors and their labels too.
        lines->addLayout(below);
    }
    for (QWidget* editor : qAsConst(row.editors)) {
        // A check box would otherwise sit at the left of its wide cell; other editors get no
        // alignment and fill the cell.
        if (!values)
            inner->addWidget(editor, 1, editor->inherits("QCheckBox") ? Qt::AlignRight : Qt::Alignment());
    }
    row.writeButton = new QPushButton(tr("Write"), row.row);
    row.readButton = new QPushButton(tr("Read"), row.row);
    for (QPushButton* button : {row.writeButton, row.readButton}) {
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        inner->addWidget(button, 0);
    }
    return row.row;
}

// Called for all three hand-built rows, so they must exist by then. The row is hidden until
// setAccess decides again for the next connection.
void WidgetSystemSettings::clearValueRow(ValueRow& row)
{
    row.row->hide();
    row.writeButton->hide();
    row.writeButton->setEnabled(false);
    // The binding shows them not read.
    for (QWidget* editor : qAsConst(row.editors))
        editor->setEnabled(false);
}

// Builds the row for attribute 4 of the billing schedule and connects it once. The schedule proxy
// already exists from the constructor's initializer list, before any row is built.
void WidgetSystemSettings::addBillingPeriodRow(const QString& sectionTitle)
{
    auto* day = new QComboBox(this);
    // Days 1 to 28 exist in every month. The item data holds the COSEM day number, so the entry
    // for the last day carries 254 and not its position in the list.
    for (int i = 1; i <= 28; ++i)
        day->addItem(QString::number(i), i);
    day->addItem(tr("Last day of month"), lastDayOfMonth);
    // Nothing is selected until a read, so the box does not suggest that the meter's day is 1.
    day->setCurrentIndex(-1);
    auto* time = new QTimeEdit(this);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    // The order matters: the other billing methods cast entry 0 to the day box and entry 1 to the
    // time field without checking.
    m_billingRow.editors = {day, time};
    auto* values = new QGridLayout;
    values->addWidget(new QLabel(tr("Day:"), this), 0, 0);
    values->addWidget(day, 0, 1);
    values->addWidget(new QLabel(tr("Time:"), this), 1, 0);
    values->addWidget(time, 1, 1);
    placeInSection(sectionTitle, buildValueRow(m_billingRow, values));
    m_billingFields = new EditedFields(this);
    // Both editors are bound to attribute 4, so isRead(4) and isEdited(4) answer for the day and
    // the time together.
    m_billingFields->bind(4, day, QStringLiteral("day"));
    m_billingFields->bind(4, time, QStringLiteral("time"));
    m_billingFields->followObject(m_billingSchedule.data());

    connect(m_billingSchedule.data(), &IDlmsBaseObject::readinessChange, this,
            &WidgetSystemSettings::onObjectReadiness);
    for (QPushButton* button : {m_ui->pushButtonRead, m_billingRow.readButton})
        connect(button, &QPushButton::clicked, m_billingSchedule.data(), &DlmsSingleActionSchedule::readExecutionTime);
    connect(m_billingSchedule.data(), &DlmsSingleActionSchedule::updateExecutionTime, this,
            &WidgetSystemSettings::showBillingPeriod);
    connect(m_billingRow.writeButton, &QPushButton::clicked, this, &WidgetSystemSettings::writeBillingPeriod);
}

// Combines the access right with the read mark, so it has to run after every markRead or forget of
// attribute 4.
void WidgetSystemSettings::updateBillingWrite()
{
    // Nothing to write before a read.
    m_billingRow.writeButton->setEnabled(m_billingRow.writable && m_billingFields->isRead(4));
}

// Fills the row after a read of the schedule. Only the first entry is shown; writeBillingPeriod
// sends the further ones back unchanged.
void WidgetSystemSettings::showBillingPeriod()
{
    auto* day = static_cast<QComboBox*>(m_billingRow.editors.at(0));
    auto* time = static_cast<QTimeEdit*>(m_billingRow.editors.at(1));
    const QList<DlmsSingleActionSchedule::ExecutionTime>& times = m_billingSchedule->executionTime();
    // No entry: nothing of the period to show, nor to write back.
    if (times.isEmpty()) {
        forgetBillingPeriod();
        return;
    }
    day->setEnabled(m_billingRow.writable);
    time->setEnabled(m_billingRow.writable);
    const DlmsSingleActionSchedule::ExecutionTime& first = times.first();
    {
        const EditedFields::Fill filling = m_billingFields->fill();
        // A day the list lacks (every day, 29 to 31, the second last) gets an
        // item of its own: it goes back as read.
        const int dayOfMonth = first.date.day;
        if (day->findData(dayOfMonth) < 0) {
            // A day of 31 gets the text "31", 255 gets "Every day" and 253 gets "Day 253". The
            // item data keeps the number, so a later read of the same day finds this item and adds
            // no second one.
            const QString text = dayOfMonth == everyDay ? tr("Every day")
                               : dayOfMonth <= 31       ? QString::number(dayOfMonth)
                                                        : tr("Day %0").arg(dayOfMonth);
            day->addItem(text, dayOfMonth);
        }
        day->setCurrentIndex(day->findData(dayOfMonth));
        // An hour or minute not specified is no time of the field's.
        EditedFields::showTime(time, first.time.hour, first.time.minute);
    }
    // The mark comes before updateBillingWrite, which would otherwise still find the field unread
    // and leave Write disabled.
    m_billingFields->markRead(4);
    updateBillingWrite();
}

// Drops the read mark first, so that updateBillingWrite then disables Write. It is used both for a
// read that brings no value and for a schedule without entries.
void WidgetSystemSettings::forgetBillingPeriod()
{
    auto* day = static_cast<QComboBox*>(m_billingRow.editors.at(0));
    auto* time = static_cast<QTimeEdit*>(m_billingRow.editors.at(1));
    // Nothing to write until the next read.
    m_billingFields->forget(4);
    for (QWidget* widget : {static_cast<QWidget*>(day), static_cast<QWidget*>(time)})
        widget->setEnabled(false);
    updateBillingWrite();
}

void WidgetSystemSettings::writeBillingPeriod()
{
    auto* day = static_cast<QComboBox*>(m_billingRow.editors.at(0));
    auto* time = static_cast<QTimeEdit*>(m_billingRow.editors.at(1));
    // This is a copy, so the changes below do not touch the value held by the proxy, which remains
    // what was last read.
    QList<DlmsSingleActionSchedule::ExecutionTime> times = m_billingSchedule->executionTime();
    // The other entries and fields go back as read: without a read there is nothing to send.
    if (!m_billingFields->isRead(4) || times.isEmpty()) {
        QStringList heldBack;
        // Only an edit made without a read is named as held back; an untouched row has lost
        // nothing.
        if (m_billingFields->isEdited(4))
            heldBack << EditedFields::heldBack(translated(billingPeriodCaption), EditedFields::HeldBack::NotRead);
        EditedFields::endWrite(this, false, heldBack, m_billingFields->isRead(4));
        return;
    }
    // An unchanged period is not sent at all, and the write ends with nothing to report as held
    // back.
    if (!m_billingFields->isEdited(4)) {
        EditedFields::endWrite(this, false, {}, true);
        return;
    }
    // Only the first entry is shown, so only it changes; of it only what
    // the engineer edited: the others, and its other fields, go back as read.
    DlmsSingleActionSchedule::ExecutionTime& first = times.first();
    // The date as read is kept before the day changes, because followEdit needs the old value to
    // compare with.
    const DLMS::Date read = first.date;
    first.date.day = quint8(day->currentData().toInt());
    // The weekday follows the day chosen as any date's does.
    first.date.followEdit(read);
    // The time read is the baseline: any time entered over one not
    // specified is a change.
    if (!EditedFields::showsNotRead(time) && time->time() != QTime(first.time.hour, first.time.minute)) {
        // An hour of 0xFF makes the QTime in the test above invalid, and no valid time equals it,
        // so the first time entered replaces it. If the field still shows the time read, seconds
        // and hundredths stay as the meter gave them.
        first.time.hour = quint8(time->time().hour());
        first.time.minute = quint8(time->time().minute());
        // The field offers only hours and minutes, so the second is written as 0xFF, which COSEM
        // reads as not specified.
        first.time.second = 0xFF;
        first.time.hundredths = quint8(time->time().msec() / 10);
    }
    if (!m_billingSchedule->writeExecutionTime(times, false))
        reportFailure(m_billingSchedule.data(), Request::Write, 4, DLMS::ConnectionNotOpen);
    EditedFields::endWrite(this, true, {}, true);
}

QWidget* WidgetSystemSettings::createTransformationRatiosRow()
{
    // The editor has to be in m_ratiosRow before buildValueRow runs, since that method places the
    // editors it finds there.
    auto* check = new QCheckBox(this);
    m_ratiosRow.editors = {check};
    buildValueRow(m_ratiosRow, nullptr);
    connect(m_ratiosRow.readButton, &QPushButton::clicked, m_accountingFlags.data(), &DlmsData::readValue);
    // The caption only names the row in a held-back message; writeFlags sends both flags whichever
    // row's button was pressed.
    connect(m_ratiosRow.writeButton, &QPushButton::clicked, this, [this] { writeFlags(ratiosCaption); });
    return m_ratiosRow.row;
}

QWidget* WidgetSystemSettings::createDirectionsRow()
{
    auto* combo = new QComboBox(this);
    // QMap keeps its keys sorted with false before true, so index 0 is one direction and index 1
    // is two. writeFlags depends on this order.
    const QMap<bool, QString> directions{{false, tr("1 direction")}, {true, tr("2 directions")}};
    for (auto it = directions.constBegin(); it != directions.constEnd(); ++it)
        combo->addItem(it.value(), it.key());
    combo->setCurrentIndex(-1);
    m_directionsRow.editors = {combo};
    buildValueRow(m_directionsRow, nullptr);
    connect(m_directionsRow.readButton, &QPushButton::clicked, m_accountingFlags.data(), &DlmsData::readValue);
    connect(m_directionsRow.writeButton, &QPushButton::clicked, this, [this] { writeFlags(directionsCaption); });
    return m_directionsRow.row;
}

void WidgetSystemSettings::addAccountingFlagRows(const QString& sectionTitle)
{
    // The two rows share one container, so they enter the section as a single widget, while
    // setAccess still shows or hides each on its own.
    auto* container = new QWidget(this);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createTransformationRatiosRow());
    layout->addWidget(createDirectionsRow());
    // Both rows show bits of the one value.
    m_flagFields = new EditedFields(this);
    // Both editors are bound to attribute 2 under different names. Reading marks both rows as
    // read, and editing either one makes isEdited(2) true for the Write button of both.
    m_flagFields->bind(2, m_ratiosRow.editors.at(0), QStringLiteral("transformation ratios"));
    m_flagFields->bind(2, m_directionsRow.editors.at(0), QStringLiteral("directions"));
    m_flagFields->followObject(m_accountingFlags.data());
    connect(m_accountingFlags.data(), &DlmsData::updateValue, this, &WidgetSystemSettings::showFlags);
    connect(m_accountingFlags.data(), &IDlmsBaseObject::readinessChange, this,
            &WidgetSystemSettings::onObjectReadiness);
    // One read serves both rows, so the page's Read button is connected to the shared object once
    // and not once per row.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_accountingFlags.data(), &DlmsData::readValue);
    placeInSection(sectionTitle, container);
}

// Also gives false when the value has no bits, so a caller that must tell that apart from a
// cleared bit checks the type first, as showFlags does.
bool WidgetSystemSettings::flagBit(int bit) const
{
    QBitArray bits;
    return ValueForm::bitsOf(m_accountingFlags->value(), &bits) && ValueForm::numberBit(bits, bit);
}

// Only disables the controls; the read mark is a separate matter, which is why showFlags calls
// forget on the binding first.
void WidgetSystemSettings::forgetFlags()
{
    // The binding shows both rows not read.
    for (ValueRow* row : {&m_ratiosRow, &m_directionsRow}) {
        row->writeButton->setEnabled(false);
        row->editors.at(0)->setEnabled(false);
    }
}

void WidgetSystemSettings::showFlags()
{
    // Any integer: its other bits, its size and its type go back as read.
    // Another value has no bits to show or set: not read, naming what the
    // meter holds.
    const DLMS::Variant value = m_accountingFlags->value();
    if (!ValueForm::isInteger(value.type())) {
        // With the mark dropped and the early return below, writeFlags will refuse to build a
        // write on a value that has no bits.
        m_flagFields->forget(2);
        forgetFlags();
        const EditedFields::Fill filling = m_flagFields->fill();
        for (ValueRow* row : {&m_ratiosRow, &m_directionsRow})
            EditedFields::showUnshown(row->editors.at(0), value.toString());
        return;
    }
    // A readable but not writable object still shows its values, with the editors and Write
    // disabled.
    for (ValueRow* row : {&m_ratiosRow, &m_directionsRow}) {
        row->writeButton->setEnabled(row->writable);
        row->editors.at(0)->setEnabled(row->writable);
    }
    {
        const EditedFields::Fill filling = m_flagFields->fill();
        showFlag(static_cast<QCheckBox*>(m_ratiosRow.editors.at(0)), flagBit(0));
        auto* combo = static_cast<QComboBox*>(m_directionsRow.editors.at(0));
        // The item data are the boolean keys, so a set bit 1 selects "2 directions" and a cleared
        // one "1 direction".
        combo->setCurrentIndex(combo->findData(flagBit(1)));
    }
    m_flagFields->markRead(2);
}

// Sends the whole value with bits 0 and 1 taken from the two rows. It starts from the bits last
// read, so the remaining bits go back unchanged.
void WidgetSystemSettings::writeFlags(const char* caption)
{
    QBitArray bits;
    // The value read is the one the bits go into: nothing of it to send
    // before a read.
    if (!m_flagFields->isRead(2) || !ValueForm::bitsOf(m_accountingFlags->value(), &bits)) {
        QStringList heldBack;
        if (m_flagFields->isEdited(2))
            heldBack << EditedFields::heldBack(translated(caption), EditedFields::HeldBack::NotRead);
        EditedFields::endWrite(this, false, heldBack, false);
        return;
    }
    if (!m_flagFields->isEdited(2)) {
        EditedFields::endWrite(this, false, {}, true);
        return;
    }
    // Both rows show bits of the one value: each Write sends both as shown,
    // so that the second of two Writes does not undo the first's.
    auto* ratios = static_cast<QCheckBox*>(m_ratiosRow.editors.at(0));
    if (!EditedFields::showsNotRead(ratios))
        ValueForm::setNumberBit(bits, 0, ratios->isChecked());
    // With no direction selected the index is -1, and bit 1 then stays as it was read instead of
    // being cleared.
    auto* directions = static_cast<QComboBox*>(m_directionsRow.editors.at(0));
    if (directions->currentIndex() >= 0)
        ValueForm::setNumberBit(bits, 1, directions->currentIndex() == 1);
    // withBits starts from the value read, so the object gets back the kind of number it holds.
    // Going through submit also reports a write that the core did not take.
    submit(m_accountingFlags.data(), ValueForm::withBits(m_accountingFlags->value(), bits), false);
    EditedFields::endWrite(this, true, {}, true);
}
