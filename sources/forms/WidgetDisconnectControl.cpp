/*
 * Runs the meter page for the load relay, with two lock values beside the disconnect control
 * editor. activate() points the lock proxies at the meter's objects and takes the access rights.
 * Read then asks for both locks and the control object, and the answers come back through signals
 * that fill the fields and set what is enabled. The relay lock greys out the editor frame, while
 * the hardware lock and the control mode decide the two command buttons. Write goes through the
 * editor and writeRelayLock(), which compares the check box with the lock as last read.
 */
#include "WidgetDisconnectControl.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsDisconnectControl.h"
#include "DlmsObject.h"
#include "EditedFields.h"
#include "EditorDisconnectControl.h"
#include "ValueForm.h"
#include "ui_WidgetDisconnectControl.h"

#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const DLMS::Obis disconnectControlLogicalName(QStringLiteral("0.0.96.3.10.255"));
const DLMS::Obis hardwareRelayLockLogicalName(QStringLiteral("0.0.96.4.3.255"));
const DLMS::Obis relayLockLogicalName(QStringLiteral("0.0.180.185.0.255"));
// The match is not anchored and its dots stand for any character: "Z01M-12A" fits as Z, two
// digits, M, one character, 12 and at least one more character.
const QRegularExpression excludedModelPattern(QStringLiteral("(Z\\d{2}M).(11|12)(.+)"));
// The texts are only marked for translation here and go through tr() when shown, so their context
// must stay equal to the class name.
const QMap<bool, const char*> blockingStateNames{
    {false, QT_TRANSLATE_NOOP("WidgetDisconnectControl", "Blocking disabled")},
    {true, QT_TRANSLATE_NOOP("WidgetDisconnectControl", "Blocking enabled")},
};
const QString blockingStyleSheet = QStringLiteral("color: red");

} // namespace

// Both lock proxies start on an empty object. activate() later assigns into these same instances,
// so the connections and bindings made here once serve each activation.
WidgetDisconnectControl::WidgetDisconnectControl(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/switches.png")), tr("Disconnect control"),
                 parent),
      ui(new Ui_WidgetDisconnectControl),
      editor(new EditorDisconnectControl(core, disconnectControlLogicalName, this)),
      relayLock(new DlmsData(DlmsObject())),
      hardRelayLock(new DlmsData(DlmsObject())),
      relayLockFields(new EditedFields(this)),
      hardLockFields(new EditedFields(this))
{
    ui->setupUi(this);
    ui->verticalLayout->addWidget(editor);
    // The page has its own buttons, wired below to the editor's slots, so the editor's would be a
    // second set.
    editor->setButtonsVisible(false);
    ui->lineEditHardRelayLock->setReadOnly(true);

    DlmsDisconnectControl* relay = editor->object();
    for (IDlmsBaseObject* object : {static_cast<IDlmsBaseObject*>(relay), static_cast<IDlmsBaseObject*>(hardRelayLock),
                                    static_cast<IDlmsBaseObject*>(relayLock)}) {
        connect(object, &IDlmsBaseObject::readinessChange, this, &WidgetDisconnectControl::readinessChange);
        followReadiness(object);
    }
    connect(relayLock, &DlmsData::updateValue, this, &WidgetDisconnectControl::onReadRelayLock);
    connect(hardRelayLock, &DlmsData::updateValue, this, &WidgetDisconnectControl::onReadHardRelayLock);
    connect(ui->pushButtonRead, &QPushButton::clicked, relayLock, &DlmsData::readValue);
    connect(ui->pushButtonRead, &QPushButton::clicked, hardRelayLock, &DlmsData::readValue);
    connect(ui->pushButtonRead, &QPushButton::clicked, editor, &EditorDisconnectControl::readDisconnectControl);
    // Both writes are tried on each click: writeRelayLock() stands first in the condition, so a
    // true mode does not skip it. endWrite() is called from here just when both returned false.
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, [this] {
        const bool mode = editor->writeMode();
        if (!writeRelayLock() && !mode)
            EditedFields::endWrite(this, false, {}, editor->modeRead() || !relayLockRead.isNull());
    });
    connect(ui->pushButtonReconnect, &QPushButton::clicked, editor, &EditorDisconnectControl::reconnect);
    connect(ui->pushButtonDisconnect, &QPushButton::clicked, editor, &EditorDisconnectControl::disconnect);
    connect(relay, &DlmsDisconnectControl::updateControlMode, this, &WidgetDisconnectControl::updateRelayButtons);
    relayLockFields->bind(2, ui->checkBoxRelayLock);
    relayLockFields->followObject(relayLock);
    hardLockFields->bind(2, ui->lineEditHardRelayLock);
    hardLockFields->followObject(hardRelayLock);
    connectObject(relayLock);
    connectObject(hardRelayLock);
    // A lock whose re-read brought no value is not known: shown as such and
    // never written back from what was shown before.
    onReadWithoutValue(relayLock, this, [this](ushort attr) {
        if (attr != 2)
            return;
        relayLockRead = DLMS::Variant();
        relayLockShown = false;
        ui->checkBoxRelayLock->setEnabled(false);
        // A lock not known greys out nothing, as before any read.
        ui->editorFrameDisconnectControl->setEnabled(true);
    });
    onValueUnknown(hardRelayLock, this, [this](ushort attr) {
        if (attr != 2)
            return;
        ui->lineEditHardRelayLock->setStyleSheet(QString());
        hardLockBlocking = false;
        updateRelayButtons();
    });
    // The commands follow only a mode just read.
    onValueUnknown(relay, this, [this](ushort attr) {
        if (attr == 4)
            updateRelayButtons();
    });

    startLife();
}

// The lock proxies are created without a parent and must be deleted here. The editor and the field
// registries are given the page as parent.
WidgetDisconnectControl::~WidgetDisconnectControl()
{
    delete ui;
    delete hardRelayLock;
    delete relayLock;
}

void WidgetDisconnectControl::clearContent()
{
    // The locks show not read already: the binding saw to that.
    ui->lineEditHardRelayLock->setStyleSheet(QString());
    // A lock that was on had disabled the frame, and with the lock forgotten nothing else here
    // would enable it again.
    ui->editorFrameDisconnectControl->setEnabled(true);
    relayLockRead = DLMS::Variant();
    relayLockShown = false;
    hardLockBlocking = false;
}

void WidgetDisconnectControl::activate()
{
    // An excluded model leaves before any proxy, right or visibility is touched.
    if (!core() || excludedModelPattern.match(core()->deviceModel()).hasMatch())
        return;
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* hard = helper->findObject(hardwareRelayLockLogicalName);
    ui->lineEditHardRelayLock->setVisible(hard);
    ui->label->setVisible(hard);
    if (hard)
        *hardRelayLock = DlmsData(DlmsObject(*hard, core()));
    // The relay lock is looked up only on the maker's devices below firmware 2.0.0, and this
    // branch is what shows the check box again after diactivate() hid it.
    if (core()->isMakerDevice() && !core()->firmwareAtLeast(QStringLiteral("2.0.0"))) {
        const Dictionary::Object* lock = helper->findObject(relayLockLogicalName);
        ui->checkBoxRelayLock->setVisible(lock);
        if (lock)
            *relayLock = DlmsData(DlmsObject(*lock, core()));
    }
    // isVisibleTo() asks whether a field would show if the group box did. isVisible() would be
    // false while the box or the tab is still hidden, and the box would then never appear.
    ui->groupBoxRelayLock->setVisible(ui->lineEditHardRelayLock->isVisibleTo(ui->groupBoxRelayLock)
                                      || ui->checkBoxRelayLock->isVisibleTo(ui->groupBoxRelayLock));
    // Usable once a value is read: a lock whose type is not known has no
    // state to send.
    ui->checkBoxRelayLock->setEnabled(false);

    const Dictionary::Object* control = helper->findObject(disconnectControlLogicalName);
    ui->editorFrameDisconnectControl->setVisible(control);
    // A local proxy, built just to ask for rights: methods 1 and 2 are disconnect and reconnect,
    // attribute 4 is the control mode. With no control object it wraps an empty one.
    const DlmsDisconnectControl rights(control ? DlmsObject(*control, core()) : DlmsObject());
    canDisconnect = rights.isExecutable(1);
    canReconnect = rights.isExecutable(2);
    ui->pushButtonWrite->setEnabled(rights.isWritable(4));
    setTabHidden(!control);
    setActive(true);
}

// Empty objects replace the lock proxies' contents, so writeRelayLock() stops at the null logical
// name. With both rights cleared, a late updateRelayButtons() cannot enable a command.
void WidgetDisconnectControl::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
    ui->groupBoxRelayLock->hide();
    ui->lineEditHardRelayLock->hide();
    ui->label->hide();
    ui->checkBoxRelayLock->hide();
    ui->pushButtonDisconnect->setEnabled(false);
    ui->pushButtonReconnect->setEnabled(false);
    *relayLock = DlmsData(DlmsObject());
    *hardRelayLock = DlmsData(DlmsObject());
    canDisconnect = false;
    canReconnect = false;
    hardLockBlocking = false;
}

bool WidgetDisconnectControl::relayLocked() const
{
    // As last read: a boolean, or a number that is not 0 (some firmware
    // holds the lock as unsigned or enum).
    const DLMS::Variant& value = relayLockRead;
    if (value.type() == DLMS::Boolean)
        return value.toBool();
    return ValueForm::isInteger(value.type()) && value.toUInt64() != 0;
}

void WidgetDisconnectControl::onReadHardRelayLock()
{
    const bool blocked = hardRelayLock->value().toInt() != 0;
    hardLockBlocking = blocked;
    // The guard lives to the end of the function, so the text is set and marked as read while it
    // is held, as a fill and not as a user's edit.
    const EditedFields::Fill filling = hardLockFields->fill();
    ui->lineEditHardRelayLock->setText(tr(blockingStateNames.value(blocked)));
    hardLockFields->markRead(2);
    ui->lineEditHardRelayLock->setStyleSheet(blocked ? blockingStyleSheet : QString());
    updateRelayButtons();
}

void WidgetDisconnectControl::onReadRelayLock()
{
    const DLMS::Variant value = relayLock->value();
    const bool known = value.type() == DLMS::Boolean || ValueForm::isInteger(value.type());
    // A lock of another type is no state the page can show or write.
    if (!known) {
        relayLockRead = DLMS::Variant();
        relayLockShown = false;
        relayLockFields->forget(2);
        ui->checkBoxRelayLock->setEnabled(false);
        ui->editorFrameDisconnectControl->setEnabled(true);
        return;
    }
    // Must be stored before the call below, since relayLocked() works on this member and not on
    // the proxy.
    relayLockRead = value;
    const bool on = relayLocked();
    relayLockShown = on;
    {
        const EditedFields::Fill filling = relayLockFields->fill();
        showFlag(ui->checkBoxRelayLock, on);
        relayLockFields->markRead(2);
    }
    ui->checkBoxRelayLock->setEnabled(relayLock->isWritable(2));
    // Only the editor's own widgets: the page's buttons follow their own rules.
    ui->editorFrameDisconnectControl->setEnabled(!on);
}

// Sends the lock only when the box differs from what was shown. If unsigned 3 was read, the box is
// ticked: left alone, nothing goes and the meter keeps its 3; unticked, unsigned 0 goes. A state
// that does not fit the type read is not sent, and the result is false.
bool WidgetDisconnectControl::writeRelayLock()
{
    // Never a state the engineer did not see: a Write before any Read must
    // not unlock the relay.
    if (!relayLockFields->isRead(2) || relayLock->object()->logicalName().isNull())
        return false;
    const bool on = ui->checkBoxRelayLock->isChecked();
    // Unedited, nothing goes; switched, in the type read.
    if (!relayLockRead.isNull() && on == relayLockShown)
        return false;
    DLMS::Variant value = relayLockRead;
    if (relayLockRead.isNull() || on != relayLockShown) {
        if (relayLockRead.type() == DLMS::Boolean || relayLockRead.isNull())
            value = DLMS::Variant(on);
        else if (!ValueForm::integerOfType(relayLockRead.type(), DLMS::Variant(quint8(on ? 1 : 0)), &value))
            return false;
    }
    relayLock->writeValue(value);
    // The baseline is not changed here: the answer to this read renews it through
    // onReadRelayLock(), so the page shows what the meter then holds.
    relayLock->readValue();
    return true;
}

void WidgetDisconnectControl::updateRelayButtons()
{
    // Control mode 0 allows neither command. With mode 4 read, no hardware blocking and only the
    // disconnect right, just the disconnect button is enabled.
    const bool offered = !hardLockBlocking && editor->modeRead() && editor->object()->controlMode() != 0;
    ui->pushButtonDisconnect->setEnabled(offered && canDisconnect);
    ui->pushButtonReconnect->setEnabled(offered && canReconnect);
}

void WidgetDisconnectControl::readinessChange(bool ready)
{
    // Waits until all three proxies are ready, so the last one to finish decides, and the frame
    // then follows the relay lock as last read.
    if (ready && editor->object()->isReady() && relayLock->isReady() && hardRelayLock->isReady())
        ui->editorFrameDisconnectControl->setEnabled(!relayLocked());
}
