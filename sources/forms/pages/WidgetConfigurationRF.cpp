/*
 * Shows and edits the radio settings of a meter: two octet-string records and one bit of a
 * forwarding word, each a group of fields with its own read and write buttons. Activation looks
 * the objects up in the dictionary and loads them into proxies; a read then fills the fields,
 * remembers what they showed and enables that group's write. A write starts from the bytes last
 * read and replaces just the parts whose field now differs, so the rest returns unchanged. A group
 * therefore has to be read before it can be written. The choice between two route objects, held in
 * routeIsModemSetup, steers the route's binding, reading and writing.
 */
#include "WidgetConfigurationRF.h"

#include "DlmsProxyValues.h"

#include "ByteStream.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "ui_WidgetConfigurationRF.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPair>
#include <QSpinBox>

namespace {

// onReadRouteDirection tests this bit and sendRouteDirection replaces it; the other bits of the
// same word belong to other settings and have to survive a write.
constexpr quint16 rsRfBit = 0x04;
constexpr quint8 recordVersion = 1;
// The code that stands for 100 percent. setPowerValue does not show a greater code as a percent
// but marks the field instead.
constexpr int maxPowerCode = 33;
const char* const outOfRangeStyle = "border: 1px solid red";

} // namespace

// The position in this list is the channel number kept in the record: byte 0 is shown as "1" and
// byte 1 as "2". Reordering the names would change what is written.
const QStringList WidgetConfigurationRF::rfChannelNames{QStringLiteral("1"), QStringLiteral("2")};
const DLMS::Obis WidgetConfigurationRF::rfModemSetupName(QStringLiteral("0.4.25.128.0.255"));

// The proxies start on empty objects and are filled by activate(). They live as long as the page,
// so the connections made here once serve each later activation.
WidgetConfigurationRF::WidgetConfigurationRF(DlmsApp::Core* core, const DLMS::Obis& settingRFName,
                                             const DLMS::Obis& settingRFNetworkName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), QStringLiteral("RF"), parent)
    , ui(new Ui_WidgetConfigurationRF)
    , settingRFName(settingRFName)
    , settingRFNetworkName(settingRFNetworkName)
    , settingRF(new DlmsData(DlmsObject()))
    , settingRFNetwork(new DlmsData(DlmsObject()))
    , modemSetup(new DlmsQuarnModemSetup(DlmsObject()))
    , ipv4Setup(new DlmsQuarnIPv4Setup(DlmsObject()))
    , m_baseFields(new EditedFields(this))
    , m_networkFields(new EditedFields(this))
{
    ui->setupUi(this);
    // Integer division rounds down, so several percents share one code: 49, 50 and 51 all give 16
    // (1617, 1650 and 1683 over 100), and 1 to 3 give 0. Each code from 0 to 33 occurs at least
    // once, which powerToPercent relies on.
    for (int percent = 1; percent <= 100; ++percent)
        powerTable.insert(percent, quint8(maxPowerCode * percent / 100));

    // These limits also decide what counts as showable when a record is read: showBounded marks a
    // value outside them instead of clamping it.
    const QHash<QSpinBox*, QPair<int, int>> ranges{
        {ui->spinBoxFrequency1, {433075, 434776}}, {ui->spinBoxFrequency2, {433075, 434776}},
        {ui->spinBoxPower1, {1, 100}},             {ui->spinBoxPower2, {1, 100}},
        {ui->spinBoxRetranslationLevel, {1, 255}}, {ui->spinBoxretranslationDelay, {50, 30000}}};
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        QSpinBox* box = it.key();
        box->setRange(it.value().first, it.value().second);
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [box] {
            // A value shown or entered replaces the one that did not fit.
            if (!EditedFields::showsNotRead(box))
                box->setStyleSheet(QString());
        });
    }
    // All five fields are bound to attribute 2 because the meter holds them as one record: an edit
    // in one of them makes the whole record due for writing.
    for (QWidget* field : std::initializer_list<QWidget*>{ui->spinBoxFrequency1, ui->spinBoxPower1,
                                                          ui->spinBoxFrequency2, ui->spinBoxPower2,
                                                          ui->comboBoxActiveChannel})
        m_baseFields->bind(2, field);
    for (QWidget* field : std::initializer_list<QWidget*>{ui->checkBoxRetranslation, ui->spinBoxretranslationDelay,
                                                          ui->spinBoxRetranslationLevel})
        m_networkFields->bind(2, field);
    m_baseFields->followObject(settingRF);
    m_networkFields->followObject(settingRFNetwork);
    bindRoute();

    connect(ui->pushButtonReadBaseSettings, &QPushButton::clicked, settingRF, &DlmsData::readValue);
    connect(ui->pushButtonReadRetranslationSettings, &QPushButton::clicked, settingRFNetwork, &DlmsData::readValue);
    connect(ui->pushButtonReadRouteDirection, &QPushButton::clicked, this, [this] {
        if (routeIsModemSetup)
            modemSetup->readRedirectSettings(false);
        else
            ipv4Setup->readForwardingSetting();
    });
    // heldBack gathers the groups that were edited but may not be sent, and endWrite gets it
    // together with whether anything went out.
    connect(ui->pushButtonWriteBaseSettings, &QPushButton::clicked, this, [this] {
        QStringList heldBack;
        endWrite(sendSettingRF(heldBack), heldBack);
    });
    connect(ui->pushButtonWriteRetranslationSettings, &QPushButton::clicked, this, [this] {
        QStringList heldBack;
        endWrite(sendSettingRFNetwork(heldBack), heldBack);
    });
    connect(ui->pushButtonWriteRouteDirection, &QPushButton::clicked, this, [this] {
        QStringList heldBack;
        endWrite(sendRouteDirection(heldBack), heldBack);
    });
    connect(settingRF, &DlmsData::updateValue, this, &WidgetConfigurationRF::onReadSettingRF);
    connect(settingRFNetwork, &DlmsData::updateValue, this, &WidgetConfigurationRF::onReadSettingRFNetwork);
    connect(modemSetup, &DlmsQuarnModemSetup::updateRedirectSettings, this,
            &WidgetConfigurationRF::onReadRouteDirection);
    connect(ipv4Setup, &DlmsQuarnIPv4Setup::updateForwardingSetting, this,
            &WidgetConfigurationRF::onReadRouteDirection);
    connect(ui->pushButtonReadAll, &QPushButton::clicked, this, &WidgetConfigurationRF::readAll);
    connect(ui->pushButtonWriteAll, &QPushButton::clicked, this, [this] {
        // The busy page after the first write does not stop the others:
        // each button is judged within the page.
        QStringList heldBack;
        bool sent = sendSettingRF(heldBack);
        // The send stands before "|| sent" on purpose: the other way round, a successful first
        // write would short-circuit the expression and the remaining groups would never be sent.
        sent = sendSettingRFNetwork(heldBack) || sent;
        sent = sendRouteDirection(heldBack) || sent;
        endWrite(sent, heldBack);
    });

    for (IDlmsBaseObject* object : std::initializer_list<IDlmsBaseObject*>{settingRF, settingRFNetwork, modemSetup,
                                                                           ipv4Setup}) {
        connectObject(object);
        // Disabled from a request until its answer.
        followReadiness(object);
    }
    // A re-read without a value leaves its group unwritten; the binding
    // shows its fields not read.
    onReadWithoutValue(settingRF, this, [this](ushort attr) {
        if (attr == 2)
            forgetGroup(Base);
    });
    onReadWithoutValue(settingRFNetwork, this, [this](ushort attr) {
        if (attr == 2)
            forgetGroup(Network);
    });
    // The route answers on attribute 10 of one class and attribute 12 of the other. Checking
    // routeIsModemSetup as well keeps the setup not in use from disabling the route's write
    // button.
    onReadWithoutValue(modemSetup, this, [this](ushort attr) {
        if (routeIsModemSetup && attr == 10)
            forgetGroup(Route);
    });
    onReadWithoutValue(ipv4Setup, this, [this](ushort attr) {
        if (!routeIsModemSetup && attr == 12)
            forgetGroup(Route);
    });

    // The page stays hidden until an activation finds its objects. Without a ready core,
    // diactivate() brings the page to the same resting state it has after a disconnection, with
    // the write buttons disabled.
    setTabHidden(true);
    if (core && core->isReady())
        followCore(true);
    else
        diactivate();
}

WidgetConfigurationRF::~WidgetConfigurationRF()
{
    // Before the base: their end reaches its bookkeeping.
    delete settingRF;
    delete settingRFNetwork;
    delete modemSetup;
    delete ipv4Setup;
    // Frees only the structure of pointers; the widgets themselves are children of the page and go
    // with it.
    delete ui;
}

// Out-of-range percents are caught before the lookup. Inside the range the table answers, for
// example 50 gives 16 and 100 gives 33.
quint8 WidgetConfigurationRF::percentToPower(int percent) const
{
    if (percent < 1)
        return 1;
    if (percent > 100)
        return maxPowerCode;
    return powerTable.value(percent, 1);
}

// Searches the table backwards by value. As several percents share a code, the result is one of
// them and not necessarily the one entered earlier; setPowerValue makes up for that. Codes 0 to 33
// are always found, so the warning concerns greater ones.
int WidgetConfigurationRF::powerToPercent(quint8 power) const
{
    for (auto it = powerTable.cbegin(); it != powerTable.cend(); ++it) {
        if (it.value() == power)
            return it.key();
    }
    qWarning() << "Power beyond the acceptable range";
    return 1;
}

// Three bytes, highest first, the order readU24 expects: 433075 is 0x069BB3 and becomes 06 9B B3.
// Bits above the 24th are dropped, which the frequency range never reaches.
QByteArray WidgetConfigurationRF::writeU24(quint32 value)
{
    QByteArray bytes;
    bytes.append(char(quint8(value >> 16)));
    bytes.append(char(quint8(value >> 8)));
    bytes.append(char(quint8(value)));
    return bytes;
}

// Moves the cursor past the three bytes it reads, so calls have to follow the order of the record.
// With fewer than three bytes left it returns 0 and leaves the cursor in place; checkRecord has
// already fixed the size for the callers here.
quint32 WidgetConfigurationRF::readU24(const char*& cursor, const QByteArray& bytes)
{
    if (bytes.constData() + bytes.size() - cursor < 3)
        return 0;
    const auto* b = reinterpret_cast<const quint8*>(cursor);
    cursor += 3;
    return quint32(b[0]) << 16 | quint32(b[1]) << 8 | b[2];
}

// Leaves the page hidden when the device is not a maker device or when neither radio record is in
// the dictionary; the route object alone is not enough to show it. Write buttons are shown or
// hidden here but not enabled, as that takes a successful read.
void WidgetConfigurationRF::activate()
{
    if (!core()->isMakerDevice())
        return;
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* rf = helper->findObject(settingRFName);
    const Dictionary::Object* network = helper->findObject(settingRFNetworkName);
    const Dictionary::Object* route = helper->findObject(rfModemSetupName);
    // The same object name can be described by either of two classes, and the class number decides
    // which proxy serves it. With any other class both route flags stay false and the group is
    // hidden.
    routeIsModemSetup = route && route->classId == 8195;
    bindRoute();
    if (!rf && !network)
        return;

    bool routeReadable = false;
    bool routeWritable = false;
    // The new object is assigned into the existing proxy instead of replacing the pointer, because
    // the signal connections and field bindings refer to that address.
    if (routeIsModemSetup) {
        *modemSetup = DlmsQuarnModemSetup(DlmsObject(*route, core()));
        routeReadable = modemSetup->isReadable(10);
        routeWritable = modemSetup->isWritable(10);
    } else if (route && route->classId == 8194) {
        *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject(*route, core()));
        routeReadable = ipv4Setup->isReadable(12);
        routeWritable = ipv4Setup->isWritable(12);
    }
    ui->groupBoxRoute->setHidden(!routeReadable && !routeWritable);
    ui->pushButtonReadRouteDirection->setHidden(!routeReadable);
    ui->pushButtonWriteRouteDirection->setHidden(!routeWritable);
    ui->checkBoxRS_RF->setEnabled(routeWritable);

    bool baseReadable = false;
    bool baseWritable = false;
    if (rf) {
        *settingRF = DlmsData(DlmsObject(*rf, core()));
        baseReadable = settingRF->isReadable(2);
        baseWritable = settingRF->isWritable(2);
    }
    ui->groupBoxBase->setHidden(!baseReadable && !baseWritable);
    ui->pushButtonReadBaseSettings->setHidden(!baseReadable);
    ui->pushButtonWriteBaseSettings->setHidden(!baseWritable);
    // Read-only spin boxes still show their values clearly and let them be copied; a combo box has
    // no such mode, so the channel is disabled instead.
    for (QSpinBox* box : {ui->spinBoxFrequency1, ui->spinBoxFrequency2, ui->spinBoxPower1, ui->spinBoxPower2})
        box->setReadOnly(!baseWritable);
    ui->comboBoxActiveChannel->setEnabled(baseWritable);

    bool networkReadable = false;
    bool networkWritable = false;
    if (network) {
        *settingRFNetwork = DlmsData(DlmsObject(*network, core()));
        networkReadable = settingRFNetwork->isReadable(2);
        networkWritable = settingRFNetwork->isWritable(2);
    }
    ui->groupBoxRetranslation->setHidden(!networkReadable && !networkWritable);
    ui->pushButtonReadRetranslationSettings->setHidden(!networkReadable);
    ui->pushButtonWriteRetranslationSettings->setHidden(!networkWritable);
    for (QSpinBox* box : {ui->spinBoxretranslationDelay, ui->spinBoxRetranslationLevel})
        box->setReadOnly(!networkWritable);
    // A check box has no read-only mode either. Letting mouse events pass through and refusing
    // focus blocks both clicks and the space key while the box keeps its normal look.
    ui->checkBoxRetranslation->setAttribute(Qt::WA_TransparentForMouseEvents, !networkWritable);
    ui->checkBoxRetranslation->setFocusPolicy(networkWritable ? Qt::StrongFocus : Qt::NoFocus);

    ui->pushButtonReadAll->setHidden(!baseReadable && !networkReadable && !routeReadable);
    ui->pushButtonWriteAll->setHidden(!baseWritable && !networkWritable && !routeWritable);
    // isHidden() reports the button's own flag, which is already right here. isVisible() would
    // also depend on the tab, which is still hidden at this point.
    writeAllShown = !ui->pushButtonWriteAll->isHidden();

    setActive(true);
    setTabHidden(false);
}

void WidgetConfigurationRF::diactivate()
{
    // What the page shows stays, read-only, until the next activation.
    AwesomeTab::diactivate();
    setTabHidden(true);
    routeIsModemSetup = false;
    writeAllShown = false;
    *modemSetup = DlmsQuarnModemSetup(DlmsObject());
    *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject());
    *settingRF = DlmsData(DlmsObject());
    *settingRFNetwork = DlmsData(DlmsObject());
    for (QPushButton* button : {ui->pushButtonWriteBaseSettings, ui->pushButtonWriteRetranslationSettings,
                                ui->pushButtonWriteRouteDirection, ui->pushButtonWriteAll})
        button->setEnabled(false);
}

// Rebuilds the channel list from the known names, since onReadSettingRF may have added an entry.
// The inner braces end the filling guard before the fields are cleared.
void WidgetConfigurationRF::clearContent()
{
    {
        // The previous meter's unknown channel goes.
        const EditedFields::Fill filling = m_baseFields->fill();
        ui->comboBoxActiveChannel->clear();
        for (int i = 0; i < rfChannelNames.size(); ++i)
            ui->comboBoxActiveChannel->addItem(rfChannelNames.at(i), i);
    }
    m_baseFields->clear();
    // A new meter: no group writes before it is read.
    for (Group group : {Base, Network, Route})
        forgetGroup(group);
}

// Ties the route check box to the attribute of the setup in use. It does nothing when the binding
// already fits, so a repeated activation with the same class keeps the existing one; when the
// class changes, the old binding is deleted first so that the box is not followed twice.
void WidgetConfigurationRF::bindRoute()
{
    if (m_routeFields && m_routeBoundToModem == routeIsModemSetup)
        return;
    // The flag is one attribute of whichever setup the collection describes.
    delete m_routeFields;
    m_routeFields = new EditedFields(this);
    m_routeBoundToModem = routeIsModemSetup;
    m_routeFields->bind(routeAttr(), ui->checkBoxRS_RF);
    m_routeFields->followObject(routeObject());
}

quint16 WidgetConfigurationRF::routeRead() const
{
    return routeIsModemSetup ? modemSetup->redirectSettings() : ipv4Setup->forwardingSetting();
}

IDlmsBaseObject* WidgetConfigurationRF::routeObject() const
{
    if (routeIsModemSetup)
        return modemSetup;
    return ipv4Setup;
}

namespace {

// The record's bytes when it is an octet-string of the size and version
// this page knows; otherwise why not.
QString checkRecord(const DLMS::Variant& value, int size, QByteArray& bytes)
{
    // The checks build on each other: the type before the conversion, and the size before byte 0
    // is looked at, since an empty array has none. An empty result means the record is good. The
    // callers read fixed offsets afterwards without checking again.
    if (!value.isOctetString())
        return QCoreApplication::translate("WidgetConfigurationRF", "it is not an octet-string");
    bytes = value.toOctetString();
    if (bytes.size() != size)
        return QCoreApplication::translate("WidgetConfigurationRF", "it holds %1 bytes instead of %2")
            .arg(bytes.size())
            .arg(size);
    if (quint8(bytes.at(0)) != recordVersion)
        return QCoreApplication::translate("WidgetConfigurationRF", "its version %1 is not known")
            .arg(quint8(bytes.at(0)));
    return QString();
}

} // namespace

// The ten bytes are the version, then power and three-byte frequency of the first channel at 1 and
// 2, the same for the second at 5 and 6, and the active channel at 9. The reads below advance one
// cursor, so their order is the layout.
void WidgetConfigurationRF::onReadSettingRF()
{
    QByteArray bytes;
    const QString fault = checkRecord(settingRF->value(), 10, bytes);
    if (!fault.isEmpty()) {
        refuseRecord(Base, settingRFName, fault);
        return;
    }
    const char* cursor = bytes.constData() + 1;
    const EditedFields::Fill filling = m_baseFields->fill();
    setPowerValue(ui->spinBoxPower1, DLMS::readU8(cursor, bytes));
    showBounded(ui->spinBoxFrequency1, int(readU24(cursor, bytes)));
    setPowerValue(ui->spinBoxPower2, DLMS::readU8(cursor, bytes));
    showBounded(ui->spinBoxFrequency2, int(readU24(cursor, bytes)));
    const quint8 channel = DLMS::readU8(cursor, bytes);
    QComboBox* combo = ui->comboBoxActiveChannel;
    // The lookup goes by the item's data, not its text. A byte of 4, for example, is not in the
    // list, so an entry labelled "5" with data 4 is added and selected.
    int index = combo->findData(int(channel));
    if (index < 0) {
        // An index the page does not know goes back as it came.
        combo->addItem(QString::number(int(channel) + 1), int(channel));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    // Taken after all fields are filled, as the baseline sendSettingRF compares with. A power code
    // of 40 cannot be shown, but whatever its box holds now counts as unchanged, so byte 40 goes
    // back untouched.
    m_baseShown = baseShown();
    m_baseFields->markRead(2);
    enableWrite(Base);
}

// The five bytes are the version, a two-byte delay, the level and the flag, read in that order.
// Any flag other than 0 ticks the box.
void WidgetConfigurationRF::onReadSettingRFNetwork()
{
    QByteArray bytes;
    const QString fault = checkRecord(settingRFNetwork->value(), 5, bytes);
    if (!fault.isEmpty()) {
        refuseRecord(Network, settingRFNetworkName, fault);
        return;
    }
    const char* cursor = bytes.constData() + 1;
    const EditedFields::Fill filling = m_networkFields->fill();
    showBounded(ui->spinBoxretranslationDelay, DLMS::readU16(cursor, bytes));
    showBounded(ui->spinBoxRetranslationLevel, DLMS::readU8(cursor, bytes));
    showFlag(ui->checkBoxRetranslation, DLMS::readU8(cursor, bytes) != 0);
    m_networkShown = networkShown();
    m_networkFields->markRead(2);
    enableWrite(Network);
}

// There is no record to check here: the word is read as a number and one bit of it is shown. The
// remaining bits stay in the proxy, where sendRouteDirection fetches them again.
void WidgetConfigurationRF::onReadRouteDirection()
{
    const EditedFields::Fill filling = m_routeFields->fill();
    showFlag(ui->checkBoxRS_RF, routeRead() & rsRfBit);
    m_routeFields->markRead(routeAttr());
    enableWrite(Route);
}

// The order is fixed, because sendSettingRF addresses the values by position: 0 and 1 are the
// first channel's power and frequency, 2 and 3 the second's, 4 the active channel.
QVector<int> WidgetConfigurationRF::baseShown() const
{
    return {ui->spinBoxPower1->value(), ui->spinBoxFrequency1->value(), ui->spinBoxPower2->value(),
            ui->spinBoxFrequency2->value(), ui->comboBoxActiveChannel->currentData().toInt()};
}

// The retranslation flag is left out, since sendSettingRFNetwork works that byte out on every
// write instead of comparing it.
QVector<int> WidgetConfigurationRF::networkShown() const
{
    return {ui->spinBoxretranslationDelay->value(), ui->spinBoxRetranslationLevel->value()};
}

// Called only after a good read. "Write all" becomes available with the first group read, provided
// activate() showed that button.
void WidgetConfigurationRF::enableWrite(Group group)
{
    QPushButton* button = group == Base      ? ui->pushButtonWriteBaseSettings
                          : group == Network ? ui->pushButtonWriteRetranslationSettings
                                             : ui->pushButtonWriteRouteDirection;
    button->setEnabled(true);
    ui->pushButtonWriteAll->setEnabled(writeAllShown);
}

// Undoes enableWrite for one group and removes the red borders. Route has no spin boxes, so its
// list stays empty.
void WidgetConfigurationRF::forgetGroup(Group group)
{
    QList<QSpinBox*> boxes;
    if (group == Base)
        boxes = {ui->spinBoxFrequency1, ui->spinBoxFrequency2, ui->spinBoxPower1, ui->spinBoxPower2};
    else if (group == Network)
        boxes = {ui->spinBoxretranslationDelay, ui->spinBoxRetranslationLevel};
    for (QSpinBox* box : boxes)
        box->setStyleSheet(QString());
    QPushButton* write = group == Base      ? ui->pushButtonWriteBaseSettings
                         : group == Network ? ui->pushButtonWriteRetranslationSettings
                                            : ui->pushButtonWriteRouteDirection;
    write->setEnabled(false);
    // "Write all" remains enabled while another group can still be written, so this group's button
    // has to be disabled first. isEnabledTo(this) ignores the state of the page itself;
    // isEnabled() would be false for all three while the page is disabled.
    ui->pushButtonWriteAll->setEnabled(writeAllShown
                                       && (ui->pushButtonWriteBaseSettings->isEnabledTo(this)
                                           || ui->pushButtonWriteRetranslationSettings->isEnabledTo(this)
                                           || ui->pushButtonWriteRouteDirection->isEnabledTo(this)));
}

// The group is reset before the message appears, because the box runs its own event loop and the
// page must not offer a write of the refused record meanwhile. Without a dictionary the object's
// code stands in for its name.
void WidgetConfigurationRF::refuseRecord(Group group, const DLMS::Obis& name, const QString& reason)
{
    (group == Base ? m_baseFields : m_networkFields)->forget(2);
    forgetGroup(group);
    const QString object = core() && core()->dictionaryHelper() ? core()->dictionaryHelper()->objectName(name)
                                                                 : name.toString();
    QMessageBox::warning(this, title(),
                         tr("The record %1 (%2) cannot be read: %3. Its fields are emptied and it is not written.")
                             .arg(object, name.toString(), reason));
}

// With 50 in the box, a read of code 16 leaves 50 there, because 50 maps to 16; a plain table
// search could turn it into 49 or 51. A box marked as not read is always filled afresh, and so is
// one whose code is 0.
void WidgetConfigurationRF::setPowerValue(QSpinBox* spinBox, quint8 power)
{
    if (power > maxPowerCode) {
        qWarning() << "Power beyond the acceptable range";
        EditedFields::showUnshown(spinBox, tr("the power code %1").arg(power));
        spinBox->setStyleSheet(QString::fromLatin1(outOfRangeStyle));
        return;
    }
    spinBox->setStyleSheet(QString());
    // A percent the engineer chose survives a read-back of its code.
    if (power != 0 && percentToPower(spinBox->value()) == power && !EditedFields::showsNotRead(spinBox))
        return;
    spinBox->setValue(powerToPercent(power));
}

// A delay of 20, for example, lies under the limit of 50 and gets the red border. The border goes
// when a fitting value is shown or entered, or when the group is forgotten.
void WidgetConfigurationRF::showBounded(QSpinBox* spinBox, int value)
{
    // A value outside the range shows not read, never as the nearest limit.
    const bool fits = EditedFields::showNumber(spinBox, value);
    spinBox->setStyleSheet(fits ? QString() : QString::fromLatin1(outOfRangeStyle));
}

// Stops a write whose group has no known record to build on. The group's title is added to
// heldBack only if the engineer changed something in it, so untouched groups cause no message.
bool WidgetConfigurationRF::readForWrite(const EditedFields* fields, quint16 attr, const QString& group,
                                         QStringList& heldBack) const
{
    if (fields->isRead(attr))
        return true;
    // The record or word goes whole, and what was not read of it is not known.
    if (fields->isEdited(attr))
        heldBack << EditedFields::heldBack(group, EditedFields::HeldBack::NotRead);
    return false;
}

// Returns true only when the proxy took the request. False covers a group with nothing to send,
// one held back and a request not taken; only the last is reported as a failure here.
bool WidgetConfigurationRF::sendSettingRF(QStringList& heldBack)
{
    // The record goes only when something of it was changed.
    if (!settingRF->isWritable(2) || ui->pushButtonWriteBaseSettings->isHidden() || !m_baseFields->isEdited(2))
        return false;
    if (!readForWrite(m_baseFields, 2, ui->groupBoxBase->title(), heldBack))
        return false;
    // The record goes whole: the parts left as shown exactly as read, a
    // value its field could not show included, until the engineer enters
    // one. Checked when it was read: a record that failed the check is not
    // read.
    QByteArray bytes = settingRF->value().toOctetString();
    // Positions in this list are not offsets in the record: values 0 to 4 go to bytes 1, 2, 5, 6
    // and 9. value() on the baseline gives 0 for a missing entry instead of failing.
    const QVector<int> now = baseShown();
    if (now.at(0) != m_baseShown.value(0))
        bytes[1] = char(percentToPower(now.at(0)));
    // Three bytes replace three, so the later offsets hold and the record keeps its length of ten.
    if (now.at(1) != m_baseShown.value(1))
        bytes.replace(2, 3, writeU24(quint32(now.at(1))));
    if (now.at(2) != m_baseShown.value(2))
        bytes[5] = char(percentToPower(now.at(2)));
    if (now.at(3) != m_baseShown.value(3))
        bytes.replace(6, 3, writeU24(quint32(now.at(3))));
    if (now.at(4) != m_baseShown.value(4))
        bytes[9] = char(quint8(now.at(4)));
    if (!settingRF->writeValue(DLMS::Variant(bytes), false)) {
        reportFailure(settingRF, Request::Write, 2, DLMS::ConnectionNotOpen);
        return false;
    }
    return true;
}

// Follows the same steps as sendSettingRF for the five-byte record, with the flag handled apart
// from the compared values.
bool WidgetConfigurationRF::sendSettingRFNetwork(QStringList& heldBack)
{
    if (!settingRFNetwork->isWritable(2) || ui->pushButtonWriteRetranslationSettings->isHidden()
        || !m_networkFields->isEdited(2))
        return false;
    if (!readForWrite(m_networkFields, 2, ui->groupBoxRetranslation->title(), heldBack))
        return false;
    QByteArray bytes = settingRFNetwork->value().toOctetString();
    // Kept from the record as read, before anything is replaced, so that the flag's new byte can
    // be worked out from it and the check box together.
    const auto flagRead = quint8(bytes.at(4));
    const QVector<int> now = networkShown();
    if (now.at(0) != m_networkShown.value(0)) {
        QByteArray delay;
        DLMS::writeU16(delay, quint16(now.at(0)));
        // The delay takes bytes 1 and 2, so the replacement has to be exactly two bytes long for
        // the level and flag to stay at 3 and 4.
        bytes.replace(1, 2, delay);
    }
    if (now.at(1) != m_networkShown.value(1))
        bytes[3] = char(quint8(now.at(1)));
    bytes[4] = char(DlmsProxyValues::flagAsRead(ui->checkBoxRetranslation->isChecked(), flagRead));
    if (!settingRFNetwork->writeValue(DLMS::Variant(bytes), false)) {
        reportFailure(settingRFNetwork, Request::Write, 2, DLMS::ConnectionNotOpen);
        return false;
    }
    return true;
}

// When the route has neither known class, this asks the IPv4 proxy, which then still holds the
// empty object.
bool WidgetConfigurationRF::routeWritable() const
{
    return routeIsModemSetup ? modemSetup->isWritable(10) : ipv4Setup->isWritable(12);
}

// Only one bit of the word changes. If 0x13 was read and the box is ticked, 0x17 is sent; if 0x17
// was read and the box is cleared, 0x13 is sent.
bool WidgetConfigurationRF::sendRouteDirection(QStringList& heldBack)
{
    if (!routeWritable() || ui->pushButtonWriteRouteDirection->isHidden() || !m_routeFields->isEdited(routeAttr()))
        return false;
    if (!readForWrite(m_routeFields, routeAttr(), ui->groupBoxRoute->title(), heldBack))
        return false;
    // The other modules' forwarding bits go back as they were read.
    const auto value = quint16((routeRead() & ~rsRfBit) | (ui->checkBoxRS_RF->isChecked() ? rsRfBit : 0));
    const bool taken = routeIsModemSetup ? modemSetup->writeRedirectSettings(value, false)
                                         : ipv4Setup->writeForwardingSetting(value);
    if (!taken) {
        reportFailure(routeObject(), Request::Write, routeAttr(), DLMS::ConnectionNotOpen);
        return false;
    }
    return true;
}

// Runs once per click, after all of that click's sends, so "write all" ends with one result for
// the three groups. The last argument tells whether at least one group has been read.
void WidgetConfigurationRF::endWrite(bool sent, const QStringList& heldBack)
{
    EditedFields::endWrite(this, sent, heldBack,
                           m_baseFields->isRead(2) || m_networkFields->isRead(2)
                               || m_routeFields->isRead(routeAttr()));
}

// Sends the requests without waiting between them. Each answer arrives through its own update
// signal and enables its own write button, so one group failing to read does not hold up the
// others.
void WidgetConfigurationRF::readAll()
{
    settingRF->readValue();
    settingRFNetwork->readValue();
    if (routeIsModemSetup)
        modemSetup->readRedirectSettings(false);
    else
        ipv4Setup->readForwardingSetting();
}
