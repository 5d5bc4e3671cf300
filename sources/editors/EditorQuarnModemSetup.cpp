/*
 * Shows and edits the settings and state of a meter's modem, from its TCP connection to SMS
 * handling. Reads go through a table of attribute numbers and methods, and the object's update
 * signals refresh the fields by way of EditedFields. writeAll() compares the fields with the
 * object, using one small helper for each kind of widget, and passes on the writes together with
 * the entries held back. The object is created once and refilled by activate() and diactivate(),
 * so its connections last. Combo box indexes double as attribute values, which ties the name
 * tables to both showing and writing.
 */
#include "EditorQuarnModemSetup.h"

#include "DlmsAppCore.h"
#include "DlmsQuarnModemSetup.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "ItemDelegates.h"
#include "MulticonnectionGroup.h"
#include "RouteDirectionBoxes.h"
#include "SecretVisibility.h"
#include "ui_EditorQuarnModemSetup.h"

#include <QListWidget>
#include <QMap>
#include <QRegularExpressionValidator>

namespace {

// The texts are only marked here; tr() is applied in the constructor, when a translator can
// already be installed.
const char* const modemSetupTitle = QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Quarn modem setup");
const char* const multiconnectionTitle = QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Multiconnection %0");
const char* const multiconnectionIpLabel = QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "IP address");
const char* const multiconnectionPortLabel = QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Port");
// The three branches cover 0 to 199 with optional leading zeros, 200 to 249 and 250 to 255, so 256
// is not accepted as an octet.
const char* const ipOctetPattern = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";

// A key is both the value of the attribute and the index of its combo box item. The items are
// added in key order, so a new mode must continue with 3; a key of 4 would land at index 3 and be
// written as 3.
const QMap<quint8, const char*>& modemModeNames()
{
    static const QMap<quint8, const char*> names{
        {0, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Client")},
        {1, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Server")},
        {2, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Connection disabled")}};
    return names;
}

// The same rule of keys without gaps holds here, as the status is shown and written by item index.
// The keys are qint32 while the status arrives as quint8, and selectByValue() converts it before
// the lookup.
const QMap<qint32, const char*>& modemStatusNames()
{
    static const QMap<qint32, const char*> names{
        {0, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Power up, reboot")},
        {1, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "SIM card missing")},
        {2, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Registration process in the operator's network")},
        {3, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Successful network registration")},
        {4, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Registered Roaming")},
        {5, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "Connected to GPRS")},
        {6, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "TCP connection")},
        {7, QT_TRANSLATE_NOOP("EditorQuarnModemSetup", "External TCP connection active")}};
    return names;
}

// Shown as they stand, untranslated.
const QMap<quint8, QString>& modemNetworkTypeNames()
{
    // Plain strings instead of marked ones, since they go into the combo box without tr(). The
    // keys again have to match the item indexes 0 to 5.
    static const QMap<quint8, QString> names{{0, QStringLiteral("Undefined")}, {1, QStringLiteral("2G")},
                                             {2, QStringLiteral("3G")},        {3, QStringLiteral("4G")},
                                             {4, QStringLiteral("5G")},        {5, QStringLiteral("NbIoT")}};
    return names;
}

// A function-local static, so the reference stays valid for the whole run; the constructor also
// keeps pointers to these expressions in a list while it sets the validators.
const QRegularExpression& ipAddressRegExp()
{
    static const QRegularExpression expression(Ipv4Text::pattern(ipOctetPattern));
    return expression;
}

const QRegularExpression& imeiRegExp()
{
    static const QRegularExpression expression(QStringLiteral("[0-9]{16}"));
    return expression;
}

const QRegularExpression& iccidRegExp()
{
    // 89 and then 17 or 18 digits, so 19 or 20 digits altogether.
    static const QRegularExpression expression(QStringLiteral("^89\\d{17,18}$"));
    return expression;
}

const QRegularExpression& rssiRegExp()
{
    // Accepts 0 to 31 and 99, without leading zeros: 7 matches, while 07 and 45 do not.
    static const QRegularExpression expression(QStringLiteral("^([0-9]|1[0-9]|2[0-9]|3[0-1]|99)$"));
    return expression;
}

const QRegularExpression& smsPasswordRegExp()
{
    // Six digits exactly; an empty text does not match, so an emptied password counts as
    // unfinished.
    static const QRegularExpression expression(QStringLiteral("^\\d{6}$"));
    return expression;
}

// The element read that a white-list item shows.
constexpr int readElementRole = Qt::UserRole + 1;

// A number as the list shows it: the text before any padding.
QString shownNumber(const DLMS::Variant& element)
{
    // A number stored as 12345 followed by zero characters is shown as 12345, and one that begins
    // with a zero character as an empty text. writeAll() compares through this function as well;
    // otherwise a padded number would look edited although nobody touched it.
    const QString text = element.toString();
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

// The item whose index is the value, or none for a value without a name,
// which the tool tip names.
template <class Key, class Name>
void selectByValue(QComboBox* combo, const QMap<Key, Name>& names, quint8 value)
{
    // Relies on the items having been added in key order from 0, so that value 2 is found at index
    // 2. A value outside the table goes to showUnshown() as a number and selects no named item
    // here.
    if (names.contains(Key(value)))
        combo->setCurrentIndex(int(value));
    else
        EditedFields::showUnshown(combo, QString::number(value));
}

} // namespace

// Turns the quality number into a level in steps of 2 dBm: 0 gives -113, 20 gives -73 and 31 gives
// -51. Numbers above 31, 99 among them, have no level and get the text instead.
QString EditorQuarnModemSetup::signalQualityText(uint quality)
{
    // The cast to int comes before the subtraction: in unsigned arithmetic 2 * 20 - 113 would wrap
    // round to a huge number instead of giving -73.
    if (quality <= 31)
        return tr("(%1 dBm)").arg(2 * int(quality) - 113);
    return tr("Not known or not detectable");
}

// Makes the connections once for the life of the page, on an object that is still empty;
// activate() later assigns the described one into it. Ranges and items are set before the fields
// are bound, and binding comes before the object is connected.
EditorQuarnModemSetup::EditorQuarnModemSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(modemSetupTitle), parent)
    , ui(new Ui_EditorQuarnModemSetup)
    , m_logicalName(logicalName)
    , m_object(new DlmsQuarnModemSetup(DlmsObject()))
    , m_fields(new EditedFields(this))
{
    // Has to come first, since the two groups below are given widgets that it creates.
    ui->setupUi(this);
    // Attribute 7 is a list of connections, whose fields the group creates itself. It keeps track
    // of changes through m_fields under that number, so 7 does not appear among the bound fields.
    m_multiconnection = new MulticonnectionGroup(
        ui->scrollAreaWidgetContents, ui->verticalLayout_2, ipAddressRegExp(),
        {tr(multiconnectionTitle), tr(multiconnectionIpLabel), tr(multiconnectionPortLabel)}, m_fields, 7);
    // Three boxes make up the one quint16 of attribute 10, so the group is given the number
    // instead of the boxes being bound one by one.
    m_routes = new RouteDirectionBoxes(ui->groupBoxRoute, ui->checkBoxGSM_RF, ui->checkBoxGSM_RS, ui->checkBoxRS_RF,
                                       m_fields, 10);

    using M = DlmsQuarnModemSetup;
    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        // Attribute numbers and read methods are paired by hand. The number serves the right to
        // read and the failure report, so a new line needs the same number that its follow() call
        // uses below.
        const QList<QPair<quint16, bool (M::*)(bool)>> reads{
            {2, &M::readMode},
            {3, &M::readIpAddress},
            {4, &M::readPort},
            {5, &M::readWelcomeMessageEnable},
            {6, &M::readWelcomeMessageTimeout},
            {8, &M::readPingMessageTimeout},
            {9, &M::readIMEI},
            {11, &M::readRSSI},
            {12, &M::readStatus},
            {13, &M::readActualIpAddress},
            {14, &M::readActualPort},
            {15, &M::readTemplId},
            {16, &M::readActualNetworkType},
            {17, &M::readICCID},
            {18, &M::readSmsHandlingEnable},
            {19, &M::readSmsUseWhiteList},
            {20, &M::readSmsPhoneWhiteList},
            {21, &M::readSmsPassword},
            {22, &M::readModemResetPeriod},
            {24, &M::readModemVersionSoftware},
            {10, &M::readRedirectSettings},
            {7, &M::readMulticonnection}};
        for (const auto& read : reads) {
            // A refused read does not stop the loop. It is reported when the attribute is
            // readable; otherwise the missing right explains the refusal and nothing is said.
            if (!(m_object->*read.second)(false) && m_object->isReadable(read.first))
                reportFailure(m_object, Request::Read, read.first, DLMS::ConnectionNotOpen);
        }
    });
    followReadiness(m_object);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &EditorQuarnModemSetup::writeAll);
    // Both buttons act alike, so a table of button, method number and call replaces two copies of
    // the handler.
    const QList<std::tuple<QPushButton*, quint16, bool (M::*)(bool)>> methods{
        {ui->pushButtonUpdateIMEI, 1, &M::executeUpdateIMEI}, {ui->pushButtonResetModem, 2, &M::resetModem}};
    for (const auto& method : methods) {
        // Copied out of the tuple, because the handler runs long after the loop and its list are
        // gone and so has to hold these by value.
        const quint16 index = std::get<1>(method);
        const auto call = std::get<2>(method);
        connect(std::get<0>(method), &QPushButton::clicked, this, [this, index, call] {
            if (!(m_object->*call)(false) && m_object->isExecutable(index))
                reportFailure(m_object, Request::Execute, index, DLMS::ConnectionNotOpen);
        });
    }
    // What a granted method changed is not what was read: the IMEI the
    // modem took anew, the connection status of a modem that restarts.
    connect(m_object, &IDlmsBaseObject::executeSuccess, m_fields, [this](ushort method) {
        if (method == 1)
            m_fields->forget(9);
        else if (method == 2)
            m_fields->forget(12);
    });

    // The ranges and items first: a bound box keeps them while it shows not read.
    for (QSpinBox* box : {ui->spinBoxPort, ui->spinBoxActualPort, ui->spinBoxModemResetPeriod})
        box->setRange(0, 65535);
    // writeAll() casts these two to quint8, so the range stops at 255; the 16-bit boxes above end
    // at 65535 for the same reason.
    for (QSpinBox* box : {ui->spinBoxMessageTimeOut, ui->spinBoxPingMessageTimeout})
        box->setRange(0, 255);
    // QMap runs by ascending key, which is what puts mode 0 at index 0, mode 1 at index 1 and mode
    // 2 at index 2.
    for (auto it = modemModeNames().cbegin(); it != modemModeNames().cend(); ++it)
        ui->comboBoxMode->addItem(tr(it.value()));
    for (auto it = modemStatusNames().cbegin(); it != modemStatusNames().cend(); ++it)
        ui->comboBoxStatus->addItem(tr(it.value()));
    // A range loop over a QMap yields the values, not the keys, in key order, so the indexes match
    // the network type numbers here too.
    for (const QString& name : modemNetworkTypeNames())
        ui->comboBoxActualNetworkType->addItem(name);

    EditedFields* f = m_fields;
    M* o = m_object;
    f->follow(o, &M::updateMode, 2, [this] { selectByValue(ui->comboBoxMode, modemModeNames(), m_object->mode()); });
    f->follow(o, &M::updateIpAddress, 3, [this] { ui->lineEditIP->setText(Ipv4Text::format(m_object->ipAddress())); });
    f->follow(o, &M::updatePort, 4, [this] { ui->spinBoxPort->setValue(m_object->port()); });
    f->follow(o, &M::updateWelcomeMessageEnable, 5,
              [this] { showFlag(ui->checkBoxMessageEnable, m_object->welcomeMessageEnable()); });
    f->follow(o, &M::updateWelcomeMessageTimeout, 6,
              [this] { ui->spinBoxMessageTimeOut->setValue(m_object->welcomeMessageTimeout()); });
    f->follow(o, &M::updateMulticonnection, 7,
              [this] { m_multiconnection->show(toMulticonnectionEntries(m_object->multiconnection())); });
    f->follow(o, &M::updatePingMessageTimeout, 8,
              [this] { ui->spinBoxPingMessageTimeout->setValue(m_object->pingMessageTimeout()); });
    f->follow(o, &M::updateIMEI, 9, [this] { EditedFields::showString(ui->lineEditIMEI, m_object, 9, m_object->imei()); });
    f->follow(o, &M::updateRedirectSettings, 10, [this] { m_routes->show(m_object->redirectSettings()); });
    // The quality is shown in a text field; setting its text also fires textChanged, which brings
    // the level in dBm beside it up to date.
    f->follow(o, &M::updateRSSI, 11, [this] { ui->lineEditRSSI->setText(QString::number(m_object->rssi())); });
    f->follow(o, &M::updateStatus, 12,
              [this] { selectByValue(ui->comboBoxStatus, modemStatusNames(), m_object->status()); });
    f->follow(o, &M::updateActualIpAddress, 13,
              [this] { ui->lineEditActualIP->setText(Ipv4Text::format(m_object->actualIpAddress())); });
    f->follow(o, &M::updateActualPort, 14, [this] { ui->spinBoxActualPort->setValue(m_object->actualPort()); });
    f->follow(o, &M::updateTemplId, 15, [this] { EditedFields::showString(ui->lineEditTemplId, m_object, 15, m_object->templId()); });
    f->follow(o, &M::updateActualNetworkType, 16, [this] {
        selectByValue(ui->comboBoxActualNetworkType, modemNetworkTypeNames(), m_object->actualNetworkType());
    });
    f->follow(o, &M::updateICCID, 17, [this] { EditedFields::showString(ui->lineEditICCID, m_object, 17, m_object->iccid()); });
    f->follow(o, &M::updateSmsHandlingEnable, 18,
              [this] { showFlag(ui->checkBoxSmsHandlingEnable, m_object->smsHandlingEnable()); });
    f->follow(o, &M::updateSmsUseWhiteList, 19,
              [this] { showFlag(ui->checkBoxSmsUseWhiteList, m_object->smsUseWhiteList()); });
    // The list needs more than a setter: its items have to remember the elements they came from.
    f->follow(o, &M::updateSmsPhoneWhiteList, 20, [this] { onUpdateSmsPhoneWhiteList(); });
    f->follow(o, &M::updateSmsPassword, 21, [this] { EditedFields::showString(ui->lineEditSmsPassword, m_object, 21, m_object->smsPassword()); });
    f->follow(o, &M::updateModemResetPeriod, 22,
              [this] { ui->spinBoxModemResetPeriod->setValue(m_object->modemResetPeriod()); });
    f->follow(o, &M::updateModemVersionSoftware, 24,
              [this] { EditedFields::showString(ui->lineEditModemVersionSoftware, m_object, 24, m_object->modemVersionSoftware()); });
    // The RSSI's level follows its field: not read with it.
    connect(ui->lineEditRSSI, &QLineEdit::textChanged, this, &EditorQuarnModemSetup::onRssiTextChanged);
    // Number 11 stands here twice, for the quality and for the level worked out from it, so both
    // follow the state of the same attribute. Numbers 7 and 10 belong to the groups.
    const QList<QPair<quint16, QWidget*>> bound{
        {2, ui->comboBoxMode},             {3, ui->lineEditIP},
        {4, ui->spinBoxPort},              {5, ui->checkBoxMessageEnable},
        {6, ui->spinBoxMessageTimeOut},    {8, ui->spinBoxPingMessageTimeout},
        {9, ui->lineEditIMEI},             {11, ui->lineEditRSSI},
        {11, ui->labelRSSICalculated},     {12, ui->comboBoxStatus},
        {13, ui->lineEditActualIP},        {14, ui->spinBoxActualPort},
        {15, ui->lineEditTemplId},         {16, ui->comboBoxActualNetworkType},
        {17, ui->lineEditICCID},           {18, ui->checkBoxSmsHandlingEnable},
        {19, ui->checkBoxSmsUseWhiteList}, {20, ui->listWidgetSmsPhoneWhiteList},
        {21, ui->lineEditSmsPassword},     {22, ui->spinBoxModemResetPeriod},
        {24, ui->lineEditModemVersionSoftware}};
    for (const auto& field : bound)
        f->bind(field.first, field.second);
    ui->listWidgetSmsPhoneWhiteList->setItemDelegate(new CellDelegate(ui->listWidgetSmsPhoneWhiteList));
    f->followObject(m_object);
    // The pointers lead to function-local statics, so they outlive this list. A field gets a
    // validator of its own, with the page as parent.
    const QList<QPair<QLineEdit*, const QRegularExpression*>> validated{
        {ui->lineEditIP, &ipAddressRegExp()},   {ui->lineEditActualIP, &ipAddressRegExp()},
        {ui->lineEditIMEI, &imeiRegExp()},      {ui->lineEditICCID, &iccidRegExp()},
        {ui->lineEditRSSI, &rssiRegExp()},      {ui->lineEditSmsPassword, &smsPasswordRegExp()}};
    for (const auto& edit : validated)
        edit.first->setValidator(new QRegularExpressionValidator(*edit.second, this));
    // Set once, as applyAccessRights() changes just whether this field is enabled. writeAll() has
    // no write for attribute 24.
    ui->lineEditModemVersionSoftware->setReadOnly(true);
    m_passwordVisibility = new SecretVisibility(ui->lineEditSmsPassword);
    connectObject(m_object);
    // The routes and the further connections are the page's own: a re-read
    // without a value disables the one and drops the other's boxes.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        if (attr == 7)
            m_multiconnection->clear();
        else if (attr == 10)
            m_routes->clear();
    });

    startLife();
}

// The multiconnection group was built into the form, so it is deleted before the form. The delete
// of ui frees the struct of pointers, while Qt's parent and child tree removes the widgets.
EditorQuarnModemSetup::~EditorQuarnModemSetup()
{
    delete m_multiconnection;
    delete ui;
    delete m_object;
}

void EditorQuarnModemSetup::activate()
{
    // If there is no description for this logical name under number 8195, the page is not
    // activated and the button and the object stay as they are.
    const Dictionary::Object* description = EditedFields::describe(this, m_logicalName, 8195);
    if (!description)
        return;
    *m_object = DlmsQuarnModemSetup(DlmsObject(*description, core()));
    ui->pushButtonWrite->setEnabled(EditedFields::anyWritable(m_object, 2, 17));
    // Comes after the new contents were assigned, because the rights come from them, and before
    // the page is made active.
    applyAccessRights();
    setActive(true);
}

// Emptying the object in place keeps its address, which the constructor's lambdas and connections
// go on using at the next activation.
void EditorQuarnModemSetup::diactivate()
{
    // What the page shows stays until the next activation clears it.
    AwesomeTab::diactivate();
    ui->pushButtonWrite->setEnabled(false);
    *m_object = DlmsQuarnModemSetup(DlmsObject());
}

// Covers the parts that were not bound with the ordinary fields: the two groups, and the SMS
// password, which is hidden again in case it was made visible.
void EditorQuarnModemSetup::clearContent()
{
    m_routes->clear();
    m_multiconnection->clear();
    m_passwordVisibility->conceal();
}

// The states set here also steer writeAll(), which passes over read-only edits and number boxes
// and disabled combo boxes and lists. A widget whose rule changes here needs its test there looked
// at too.
void EditorQuarnModemSetup::applyAccessRights()
{
    const QList<QPair<quint16, QLineEdit*>> edits{
        {3, ui->lineEditIP},        {9, ui->lineEditIMEI},         {11, ui->lineEditRSSI},
        {13, ui->lineEditActualIP}, {15, ui->lineEditTemplId},     {17, ui->lineEditICCID},
        {21, ui->lineEditSmsPassword}};
    for (const auto& edit : edits) {
        // Reading right and writing right are kept apart: with the first alone the field is
        // enabled but read-only, so the IMEI, for one, can be copied and not altered.
        edit.second->setEnabled(m_object->isReadable(edit.first));
        edit.second->setReadOnly(!m_object->isWritable(edit.first));
    }
    const QList<QPair<quint16, QSpinBox*>> boxes{{4, ui->spinBoxPort},
                                                {6, ui->spinBoxMessageTimeOut},
                                                {8, ui->spinBoxPingMessageTimeout},
                                                {14, ui->spinBoxActualPort},
                                                {22, ui->spinBoxModemResetPeriod}};
    for (const auto& box : boxes) {
        box.second->setEnabled(m_object->isReadable(box.first));
        box.second->setReadOnly(!m_object->isWritable(box.first));
    }
    const QList<QPair<quint16, QCheckBox*>> flags{
        {5, ui->checkBoxMessageEnable}, {18, ui->checkBoxSmsHandlingEnable}, {19, ui->checkBoxSmsUseWhiteList}};
    for (const auto& flag : flags) {
        flag.second->setEnabled(m_object->isReadable(flag.first));
        // There is no read-only state in QCheckBox itself, so a helper provides it, and writeAll()
        // asks isWritable() for these three instead of the boxes.
        setWidgetReadOnly(flag.second, !m_object->isWritable(flag.first));
    }
    ui->lineEditModemVersionSoftware->setEnabled(m_object->isReadable(24));
    // A combo box cannot be made read-only in Qt. It is enabled by the right to write alone and,
    // when disabled, still shows its value.
    ui->comboBoxMode->setEnabled(m_object->isWritable(2));
    ui->comboBoxStatus->setEnabled(m_object->isWritable(12));
    ui->comboBoxActualNetworkType->setEnabled(m_object->isWritable(16));
    // Items are edited in place, so the list is enabled by the right to write; writeAll() checks
    // the same state before it sends the numbers.
    ui->listWidgetSmsPhoneWhiteList->setEnabled(m_object->isWritable(20));
    m_routes->setWritable(m_object->isWritable(10));
    m_multiconnection->setAccess(m_object->isReadable(7), m_object->isWritable(7));
    ui->pushButtonUpdateIMEI->setEnabled(m_object->isExecutable(1));
    ui->pushButtonResetModem->setEnabled(m_object->isExecutable(2));
}

// Runs on typing as well as after a read, so the level follows the field at once: 9 gives (-95
// dBm), and a second 9 makes it 99, which is not known.
void EditorQuarnModemSetup::onRssiTextChanged()
{
    bool number = false;
    const uint quality = ui->lineEditRSSI->text().toUInt(&number);
    // An empty text is not a number, so the level is marked as not read instead of being worked
    // out from the 0 that toUInt() returns on failure.
    if (number)
        ui->labelRSSICalculated->setText(signalQualityText(quality));
    else
        EditedFields::showFieldNotRead(ui->labelRSSICalculated);
}

void EditorQuarnModemSetup::onUpdateSmsPhoneWhiteList()
{
    QListWidget* list = ui->listWidgetSmsPhoneWhiteList;
    // A repeated read replaces the items; without this the numbers would be added a second time.
    list->clear();
    // Each item keeps the element it shows, to go back as read when unedited.
    for (const DLMS::Variant& element : m_object->smsPhoneWhiteListValue().elements()) {
        // Passing the list as parent also appends the item, so the items keep the order of the
        // elements read. writeAll() sends them back in the list's order.
        auto* item = new QListWidgetItem(shownNumber(element), list);
        item->setData(readElementRole, QVariant::fromValue(element));
        // Items of a QListWidget are not editable by default.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Builds a list of writes and a list of refusals first and hands both over at the end. The helpers
// below share a pattern: leave out what the rights forbid or the engineer did not change, and
// append an action that holds copies of its values, since it may run after this method has
// returned.
void EditorQuarnModemSetup::writeAll()
{
    using M = DlmsQuarnModemSetup;
    M* o = m_object;
    EditedFields* f = m_fields;
    QVector<EditedFields::PendingWrite> writes;
    // A combo box without a current item has no value to send.
    const auto combo = [&](quint16 attr, QComboBox* box, quint8 read, bool (M::*write)(quint8, bool)) {
        // The index is the value itself. No selection gives -1, which must not get as far as the
        // cast, where it would become 255.
        const int index = box->currentIndex();
        if (box->isEnabled() && index >= 0 && f->shouldWrite(attr, index != read))
            writes.append({attr, [o, write, index] { return (o->*write)(quint8(index), false); }, {}});
    };
    const auto address = [&](quint16 attr, QLineEdit* edit, const QLabel* label, quint32 read,
                             bool (M::*write)(quint32, bool)) {
        const QString text = edit->text();
        // The comparison goes through the address, not its spelling. The action parses the text
        // again and, if that fails, returns false without calling the write method.
        if (edit->isReadOnly() || !f->shouldWrite(attr, !Ipv4Text::equals(text, read)))
            return;
        writes.append({attr,
                       [o, write, text] {
                           quint32 value = 0;
                           return Ipv4Text::parse(text, &value) && (o->*write)(value, false);
                       },
                       EditedFields::completeCheck(this, edit, label->text(), EditedFields::ipv4Expected())});
    };
    // A number the type read cannot hold is held back with why, before anything is queued.
    QStringList heldBack;
    // The read value is passed as int and the caller's lambda casts back to the width of the
    // attribute, so one helper serves 8-bit and 16-bit numbers.
    const auto number = [&](quint16 attr, QSpinBox* box, const QLabel* label, quint8 built, int read,
                            const std::function<bool(int)>& write) {
        const int value = box->value();
        // A box that shows not read still returns some number from value(); without this test it
        // could be sent as if it had been entered.
        if (box->isReadOnly() || EditedFields::showsNotRead(box) || !f->shouldWrite(attr, value != read))
            return;
        // The type read decides, not the width of the box. If the reset period had been read as an
        // 8-bit Unsigned, 1440 would not fit into 255 and would be held back, although the box
        // goes up to 65535.
        const quint8 type = o->typeRead(attr, built);
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(value), type);
        if (entry.ok())
            writes.append({attr, [write, value] { return write(value); }, {}});
        else
            heldBack << EditedFields::heldBackEntry(label->text(), entry, type);
    };
    const auto flag = [&](quint16 attr, QCheckBox* box, bool read, bool (M::*write)(bool, bool)) {
        const bool value = box->isChecked();
        // Asks the object for the right to write, because the read-only state of a check box is
        // not a property that could be read back from it.
        if (o->isWritable(attr) && !EditedFields::showsNotRead(box) && f->shouldWrite(attr, value != read))
            writes.append({attr, [o, write, value] { return (o->*write)(value, false); }, {}});
    };
    // A text the string type cannot carry is held back by its field's name.
    const auto text = [&](quint16 attr, QLineEdit* edit, const QLabel* label, const QString& read,
                          bool (M::*write)(const QString&, bool), std::function<bool()> check) {
        const QString value = edit->text();
        // textGoes() stands last because it adds a line to heldBack when it refuses; an unchanged
        // text must not cause one.
        if (!edit->isReadOnly() && f->shouldWrite(attr, value != read)
            && EditedFields::textGoes(o->typeRead(attr, DLMS::VisibleString), value, label->text(), &heldBack))
            writes.append({attr, [o, write, value] { return (o->*write)(value, false); }, check});
    };

    // The calls append in the order written here. The white list, the routes and the further
    // connections follow after attribute 22, as they need steps of their own.
    combo(2, ui->comboBoxMode, o->mode(), &M::writeMode);
    address(3, ui->lineEditIP, ui->label_2, o->ipAddress(), &M::writeIpAddress);
    number(4, ui->spinBoxPort, ui->label_3, DLMS::LongUnsigned, o->port(), [o](int v) { return o->writePort(quint16(v), false); });
    flag(5, ui->checkBoxMessageEnable, o->welcomeMessageEnable(), &M::writeWelcomeMessageEnable);
    number(6, ui->spinBoxMessageTimeOut, ui->label_7, DLMS::Unsigned, o->welcomeMessageTimeout(),
           [o](int v) { return o->writeWelcomeMessageTimeout(quint8(v), false); });
    number(8, ui->spinBoxPingMessageTimeout, ui->label_8, DLMS::Unsigned, o->pingMessageTimeout(),
           [o](int v) { return o->writePingMessageTimeout(quint8(v), false); });
    // A number kept in a text field fits none of the helpers. The format check matters here:
    // toUInt() makes 0 of an empty text, and 0 is itself an accepted quality, standing for -113
    // dBm.
    const QString rssi = ui->lineEditRSSI->text();
    if (!ui->lineEditRSSI->isReadOnly() && f->shouldWrite(11, rssi != QString::number(o->rssi())))
        writes.append({11, [o, rssi] { return o->writeRSSI(quint8(rssi.toUInt()), false); },
                       EditedFields::completeCheck(this, ui->lineEditRSSI, ui->label_4->text(),
                                                   tr("a number from 0 to 31, or 99"))});
    combo(12, ui->comboBoxStatus, o->status(), &M::writeStatus);
    address(13, ui->lineEditActualIP, ui->label_10, o->actualIpAddress(), &M::writeActualIpAddress);
    number(14, ui->spinBoxActualPort, ui->label_11, DLMS::LongUnsigned, o->actualPort(), [o](int v) { return o->writeActualPort(quint16(v), false); });
    // The empty check means that no format is asked of this text, unlike the ICCID and the SMS
    // password below.
    text(15, ui->lineEditTemplId, ui->label_12, o->templId(), &M::writeTemplId, {});
    combo(16, ui->comboBoxActualNetworkType, o->actualNetworkType(), &M::writeActualNetworkType);
    text(17, ui->lineEditICCID, ui->label_14, o->iccid(), &M::writeICCID,
         EditedFields::completeCheck(this, ui->lineEditICCID, ui->label_14->text(),
                                     tr("89 and then 17 or 18 digits")));
    flag(18, ui->checkBoxSmsHandlingEnable, o->smsHandlingEnable(), &M::writeSmsHandlingEnable);
    flag(19, ui->checkBoxSmsUseWhiteList, o->smsUseWhiteList(), &M::writeSmsUseWhiteList);
    text(21, ui->lineEditSmsPassword, ui->label_18, o->smsPassword(), &M::writeSmsPassword,
         EditedFields::completeCheck(this, ui->lineEditSmsPassword, ui->label_18->text(), tr("six digits")));
    number(22, ui->spinBoxModemResetPeriod, ui->label_19, DLMS::LongUnsigned, o->modemResetPeriod(),
           [o](int v) { return o->writeModemResetPeriod(quint16(v), false); });
    // Numbers left as shown go back as read; an edited one in its element's
    // type, and one that type cannot carry holds the whole list back.
    QVector<DLMS::Variant> numbers;
    // Catches numbers added or removed, such as two items left of three read. An edit that keeps
    // the count is found in the loop below.
    bool changed = ui->listWidgetSmsPhoneWhiteList->count() != o->smsPhoneWhiteListValue().count();
    QStringList uncarried;
    for (int i = 0; i < ui->listWidgetSmsPhoneWhiteList->count(); ++i) {
        const QListWidgetItem* item = ui->listWidgetSmsPhoneWhiteList->item(i);
        const QVariant held = item->data(readElementRole);
        const DLMS::Variant read = held.isValid() ? held.value<DLMS::Variant>() : DLMS::Variant(QString());
        if (held.isValid() && item->text() == shownNumber(read)) {
            // Sends the element itself, not its shown text, so zero characters cut off for display
            // are still there.
            numbers << read;
        } else {
            const bool utf8 = read.type() == DLMS::Utf8String;
            // The result is not needed here, as a refusal leaves its reason in uncarried. Numbers
            // are counted from 1 in the message, so the item at index 0 is number 1.
            EditedFields::textGoes(utf8 ? DLMS::Utf8String : DLMS::VisibleString, item->text(),
                                   tr("%1, number %2").arg(ui->label_17->text()).arg(i + 1), &uncarried);
            // Appended even if the text was refused: the numbers keep their places, and the list
            // is not queued while uncarried has an entry.
            numbers << (utf8 ? DLMS::Variant::utf8(item->text()) : DLMS::Variant(item->text()));
            changed = true;
        }
    }
    // The white list is one attribute and is written whole, so one changed number sends the others
    // along. The reasons are passed on inside this branch, so they are dropped when the list would
    // not have been written anyway.
    if (ui->listWidgetSmsPhoneWhiteList->isEnabled() && f->shouldWrite(20, changed)) {
        const DLMS::Variant list(numbers);
        if (uncarried.isEmpty())
            writes.append({20, [o, list] { return o->writeSmsPhoneWhiteListValue(list, false); }, {}});
        heldBack << uncarried;
    }
    if (o->isWritable(10) && m_routes->shouldWrite()) {
        const quint16 routes = m_routes->value();
        writes.append({10, [o, routes] { return o->writeRedirectSettings(routes, false); }, {}});
    }
    // The group receives the entries last read and a callback that converts its generic entries to
    // this object's own type, so it can serve objects of different classes.
    m_multiconnection->addWrite(&writes, this, 7, toMulticonnectionEntries(o->multiconnection()),
                                [o](const QList<MulticonnectionEntry>& entries) {
                                    return o->writeMulticonnection(
                                        fromMulticonnectionEntries<M::Multiconnection>(entries), false);
                                });
    // Called even with an empty list of writes, so the held-back entries are still handed over.
    EditedFields::writeAll(this, o, writes, f, heldBack);
}
