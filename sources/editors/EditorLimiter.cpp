/*
 * Shows a limiter's thresholds, minimum durations and emergency flag for editing, and its
 * monitored value and actions for reading only. Read asks the proxy for eight attributes; the
 * answers mark their attribute read in m_fields and fill the fields under a Fill guard. Thresholds
 * depend on the monitored value's scaler: m_scaler remembers the one the boxes are set to, and
 * when another comes they are set up and shown again. m_raw keeps the durations and the flag as
 * the meter sent them. writeLimiter() queues the edited fields, sends them, then reads back those
 * that were written.
 */
#include "EditorLimiter.h"

#include "ApplicationInfo.h"
#include "DecimalSpinBox.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLimiter.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "LimiterDuration.h"
#include "LimiterThreshold.h"
#include "ValueForm.h"
#include "WideSpinBox.h"
#include "ui_EditorLimiter.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace {

// What one step of the meter's number is worth: scaler -2 gives 0.01, scaler 1 gives 10.
double limiterPower(int scaler)
{
    return std::pow(10.0, scaler);
}

} // namespace

EditorLimiter::EditorLimiter(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Limiter"), parent),
      m_ui(new Ui_EditorLimiter),
      m_logicalName(logicalName),
      m_object(new DlmsLimiter(DlmsObject())),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);

    for (auto read : {&DlmsLimiter::readMonitoredValue, &DlmsLimiter::readActions, &DlmsLimiter::readActiveThreshold,
                      &DlmsLimiter::readNormalThreshold, &DlmsLimiter::readEmergencyThreshold,
                      &DlmsLimiter::readThresholdDurationMinOver, &DlmsLimiter::readThresholdDurationMinUnder,
                      &DlmsLimiter::readEmergencyProfileActive})
        connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this, read] { (m_object->*read)(); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorLimiter::writeLimiter);
    followReadiness(m_object);
    connect(m_object, &DlmsLimiter::updateMonitoredValue, this, &EditorLimiter::onUpdateMonitoredValue);
    connect(m_object, &DlmsLimiter::updateActions, this, &EditorLimiter::onUpdateActions);
    const QList<QPair<quint16, void (DlmsLimiter::*)()>> updates{
        {3, &DlmsLimiter::updateActiveThreshold},           {4, &DlmsLimiter::updateNormalThreshold},
        {5, &DlmsLimiter::updateEmergencyThreshold},        {6, &DlmsLimiter::updateThresholdDurationMinOver},
        {7, &DlmsLimiter::updateThresholdDurationMinUnder}, {10, &DlmsLimiter::updateEmergencyProfileActive}};
    // attr is a fresh copy in each turn, so each lambda keeps its own number. markRead() comes
    // before the show methods because those for thresholds and durations skip an attribute that is
    // unread or edited, and marking it ends the edit; the other way round, a fresh answer could be
    // left unshown.
    for (const auto& update : updates) {
        const quint16 attr = update.first;
        connect(m_object, update.second, this, [this, attr] {
            const EditedFields::Fill filling = m_fields->fill();
            m_fields->markRead(attr);
            if (attr <= 5) {
                onUpdateThresholds();
            } else if (attr <= 7) {
                onUpdateDurations();
            } else {
                onUpdateEmergencyProfileActive();
            }
        });
    }
    // The durations and the flag as the meter sent them: unedited they go
    // back so, edited in their type. The proxy took the number already: it
    // shows again in the type read.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if (attr == 6 || attr == 7 || attr == 10)
            m_raw.insert(attr, data);
        if (attr == 6 || attr == 7) {
            const EditedFields::Fill filling = m_fields->fill();
            LimiterDuration::takeType(attr == 6 ? m_ui->minOver : m_ui->minUnder, data);
            onUpdateDurations();
        }
    });
    // These fields belong to attributes 2 and 11, which writeLimiter() does not send.
    for (QLineEdit* edit : {m_ui->monitoredObis, m_ui->monitoredClassId, m_ui->overThresholdObis,
                            m_ui->underThresholdObis, m_ui->overThresholdSelector, m_ui->underThresholdSelector})
        edit->setReadOnly(true);
    m_ui->monitoredAttribute->setReadOnly(true);
    // Durations are 32-bit counts of seconds: whole numbers only.
    for (WideSpinBox* box : {m_ui->minOver, m_ui->minUnder})
        LimiterDuration::setUp(box);
    // The whole range of the 16-bit number that onUpdateMonitoredValue() puts in: an index of -1
    // would show as 65535.
    m_ui->monitoredAttribute->setRange(0, 65535);
    // Each field shows not read until its value comes, and any change the
    // engineer makes is one to write.
    m_fields->bind(2, m_ui->monitoredClassId, QStringLiteral("class"));
    m_fields->bind(2, m_ui->monitoredObis, QStringLiteral("name"));
    m_fields->bind(2, m_ui->monitoredAttribute, QStringLiteral("attribute"));
    // Attribute 11, like attribute 2 above, is spread over several fields, so each is bound with a
    // name of its own. The attributes below have one field each and need none.
    m_fields->bind(11, m_ui->overThresholdObis, QStringLiteral("over name"));
    m_fields->bind(11, m_ui->overThresholdSelector, QStringLiteral("over selector"));
    m_fields->bind(11, m_ui->underThresholdObis, QStringLiteral("under name"));
    m_fields->bind(11, m_ui->underThresholdSelector, QStringLiteral("under selector"));
    m_fields->bind(3, m_ui->activeThreshold);
    m_fields->bind(4, m_ui->normalThreshold);
    m_fields->bind(5, m_ui->emergencyThreshold);
    m_fields->bind(6, m_ui->minOver);
    m_fields->bind(7, m_ui->minUnder);
    m_fields->bind(10, m_ui->emergancyProfileActive);
    m_fields->followObject(m_object);
    connectObject(m_object);
    diactivate();
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorLimiter::~EditorLimiter()
{
    delete m_ui;
    delete m_object;
}

// Sets the three threshold boxes up for a scaler. A box without an entry gets its decimals and
// step from it: -2 gives two decimals and a step of 0.01, 1 gives no decimals and a step of 10.
// Putting in the values read is left to showThresholds().
void EditorLimiter::setScaler(int scaler)
{
    const EditedFields::Fill filling = m_fields->fill();
    const QList<QPair<quint16, DecimalSpinBox*>> boxes{
        {3, m_ui->activeThreshold}, {4, m_ui->normalThreshold}, {5, m_ui->emergencyThreshold}};
    for (const auto& threshold : boxes) {
        DecimalSpinBox* box = threshold.second;
        // An entry keeps its number of the meter's under the new units.
        if (m_fields->isEdited(threshold.first)) {
            LimiterThreshold::rescale(box, m_scaler, scaler);
            continue;
        }
        box->setDecimals(std::max(-scaler, 0));
        box->setSingleStep(limiterPower(scaler));
    }
    // Only now: rescale() above needs the scaler the entries were made under.
    m_scaler = scaler;
}

// Assigns the dictionary's object for m_logicalName to the proxy and makes the editor active;
// without a core or such an object nothing changes. The scaler and the access rights are asked of
// the proxy, so both steps must follow the assignment.
void EditorLimiter::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsLimiter(DlmsObject(*description, core()));
    setScaler(m_object->monitoredValueScaler());
    updateAccess();
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

// Empties the proxy by assigning to it, which keeps the pointer that the constructor's connections
// and lambdas use. Write is disabled here and enabled again in onUpdateThresholds().
void EditorLimiter::diactivate()
{
    AwesomeTab::diactivate();
    *m_object = DlmsLimiter(DlmsObject());
    m_ui->pushButtonWrite->setEnabled(false);
}

void EditorLimiter::clearContent()
{
    // The fields show not read already: the binding saw to that.
    m_raw.clear();
}

// A field is enabled if its attribute can be read, and a number can be edited only if its
// attribute can also be written. activate() calls this once the proxy has its object.
void EditorLimiter::updateAccess()
{
    m_ui->minUnder->setEnabled(m_object->isReadable(7));
    m_ui->minOver->setEnabled(m_object->isReadable(6));
    m_ui->activeThreshold->setEnabled(m_object->isReadable(3));
    m_ui->normalThreshold->setEnabled(m_object->isReadable(4));
    m_ui->emergencyThreshold->setEnabled(m_object->isReadable(5));
    m_ui->emergancyProfileActive->setEnabled(m_object->isReadable(10));
    m_ui->minOver->setReadOnly(!m_object->isWritable(6));
    m_ui->minUnder->setReadOnly(!m_object->isWritable(7));
    m_ui->activeThreshold->setReadOnly(!m_object->isWritable(3));
    m_ui->normalThreshold->setReadOnly(!m_object->isWritable(4));
    m_ui->emergencyThreshold->setReadOnly(!m_object->isWritable(5));
    const bool flagWritable = m_object->isWritable(10);
    // A check box has no read-only state. Letting the mouse pass through and refusing the focus
    // keeps the engineer from toggling it, without greying it out as disabling would.
    m_ui->emergancyProfileActive->setAttribute(Qt::WA_TransparentForMouseEvents, !flagWritable);
    m_ui->emergancyProfileActive->setFocusPolicy(flagWritable ? Qt::StrongFocus : Qt::NoFocus);
    bool anyWritable = false;
    for (quint16 attr : {3, 4, 6, 7, 10})
        anyWritable = anyWritable || m_object->isWritable(attr);
    m_ui->pushButtonWrite->setVisible(anyWritable);
}

void EditorLimiter::onUpdateThresholds()
{
    m_ui->pushButtonWrite->setEnabled(true);
    showThresholds();
}

void EditorLimiter::showThresholds()
{
    // The scaler may have come with the monitored value since activation.
    const int scaler = m_object->monitoredValueScaler();
    // Done before the numbers go in, so that each box already has the decimals they need: 12.34
    // does not fit a box with none.
    setScaler(scaler);
    const QList<QPair<quint16, DecimalSpinBox*>> boxes{
        {3, m_ui->activeThreshold}, {4, m_ui->normalThreshold}, {5, m_ui->emergencyThreshold}};
    // Same order as boxes: index i pairs a box with its threshold.
    const DLMS::Variant thresholds[] = {m_object->activeThreshold(), m_object->normalThreshold(),
                                        m_object->emergencyThreshold()};
    const EditedFields::Fill filling = m_fields->fill();
    for (int i = 0; i < boxes.size(); ++i) {
        // A threshold not read holds no value of the meter's: it shows not
        // read, or what the engineer entered. An entry stays until its own
        // attribute is read again, which ends the edit.
        const quint16 attr = boxes.at(i).first;
        if (m_fields->isRead(attr) && !m_fields->isEdited(attr))
            LimiterThreshold::show(boxes.at(i).second, thresholds[i], scaler);
    }
}

void EditorLimiter::onUpdateDurations()
{
    const EditedFields::Fill filling = m_fields->fill();
    // Either's answer shows both: an entry in the other stays.
    if (m_fields->isRead(6) && !m_fields->isEdited(6))
        LimiterDuration::show(m_ui->minOver, m_object->thresholdDurationMinOver());
    if (m_fields->isRead(7) && !m_fields->isEdited(7))
        LimiterDuration::show(m_ui->minUnder, m_object->thresholdDurationMinUnder());
}

// Only an answer for attribute 10 leads here, and the constructor's lambda has just marked it
// read. There is no entry left to spare, so the flag is shown without the checks the numbers get.
void EditorLimiter::onUpdateEmergencyProfileActive()
{
    const EditedFields::Fill filling = m_fields->fill();
    showFlag(m_ui->emergancyProfileActive, m_object->emergencyProfileActive());
}

// Attribute 11 is marked read here because its signal is connected straight to this method, not
// through the constructor's lambda that marks the thresholds, the durations and the flag.
void EditorLimiter::onUpdateActions()
{
    const DlmsLimiter::Actions actions = m_object->actions();
    const EditedFields::Fill filling = m_fields->fill();
    m_ui->overThresholdObis->setText(actions.actionOverThreshold.scriptLogicalName.toString());
    m_ui->overThresholdSelector->setText(QString::number(actions.actionOverThreshold.scriptSelector));
    m_ui->underThresholdObis->setText(actions.actionUnderThreshold.scriptLogicalName.toString());
    m_ui->underThresholdSelector->setText(QString::number(actions.actionUnderThreshold.scriptSelector));
    m_fields->markRead(11);
}

void EditorLimiter::onUpdateMonitoredValue()
{
    // What the meter reported, not what the collection names.
    const DlmsLimiter::ValueDefinition reported = m_object->reportedMonitoredValue();
    {
        const EditedFields::Fill filling = m_fields->fill();
        m_ui->monitoredClassId->setText(core()->dictionaryHelper()->className(reported.classId));
        m_ui->monitoredObis->setText(reported.logicalName.toString());
        m_ui->monitoredAttribute->setValue(int(quint16(reported.attributeIndex)));
        m_fields->markRead(2);
    }
    // Placed after the block so that the guard is gone: the save may open a modal box, whose event
    // loop runs for as long as the engineer leaves it open.
    saveMonitoredValue();
    // Thresholds shown with another scaler are shown again with this one,
    // so that what a box shows is always the value read.
    if (m_scaler != m_object->monitoredValueScaler())
        showThresholds();
}

// Brings the dictionary's entry for this limiter in line with what the meter reported. If class,
// name and attribute already match, it returns early, so reading the same value again does not
// touch the stored dictionary. A limiter the dictionary does not know is not added.
void EditorLimiter::saveMonitoredValue()
{
    const DlmsLimiter::ValueDefinition reported = m_object->reportedMonitoredValue();
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const DLMS::Obis name = m_object->object()->logicalName();
    Dictionary::Object* installed = helper->findObject(name);
    if (!installed)
        return;
    const quint16 attribute = quint16(reported.attributeIndex);
    if (installed->monitoredClassId == reported.classId && installed->monitoredLogicalName == reported.logicalName
        && installed->monitoredAttribute == attribute)
        return;
    // Holds reported and attribute by reference, so it is good only while this method runs.
    const auto change = [&](Dictionary::Object& object) {
        object.monitoredClassId = reported.classId;
        object.monitoredLogicalName = reported.logicalName;
        object.monitoredAttribute = attribute;
    };
    if (!helper->changeStoredObject(core()->dictionaryControl(), name, change)) {
        // The cause names the file.
        QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(),
                        tr("The monitored value could not be saved in the dictionary file \"%1\".")
                                .arg(helper->collection() ? helper->collection()->path() : QString())
                            + QStringLiteral("\n\n") + core()->dictionaryControl()->lastError(),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

// Works in three stages: thresholds, durations and flag are turned into queued values or lines in
// heldBack; the queue is sent; the attributes written are read again. A field held back does not
// stop the others.
void EditorLimiter::writeLimiter()
{
    const int scaler = m_object->monitoredValueScaler();
    // Only what the engineer changed goes back: an edit undone sends the
    // value read as it came, an untouched field nothing.
    const auto toSend = [this](quint16 attr, QWidget* field) {
        return m_fields->isEdited(attr) && !EditedFields::showsNotRead(field);
    };
    QVector<EditedFields::PendingWrite> writes;
    QStringList heldBack;
    QList<quint16> written;
    // write() runs later, when EditedFields goes through the queue, and an attribute joins written
    // only if it returned true. The closure holds written by reference, so the queue has to be
    // worked off before this method returns.
    const auto queue = [this, &writes, &written](quint16 attr, const DLMS::Variant& value) {
        writes.append({attr, [this, attr, value, &written] {
                           if (!m_object->write(attr, value))
                               return false;
                           written << attr;
                           return true;
                       }, {}});
    };

    const QList<QPair<quint16, DecimalSpinBox*>> thresholds{
        {3, m_ui->activeThreshold}, {4, m_ui->normalThreshold}, {5, m_ui->emergencyThreshold}};
    // Index i joins thresholds, read and labels, so all three must keep the order 3, 4, 5.
    const DLMS::Variant read[] = {m_object->activeThreshold(), m_object->normalThreshold(),
                                  m_object->emergencyThreshold()};
    const QList<QLabel*> labels{m_ui->label_8, m_ui->label_9, m_ui->label_10};
    for (int i = 0; i < thresholds.size(); ++i) {
        const quint16 attr = thresholds.at(i).first;
        DecimalSpinBox* box = thresholds.at(i).second;
        if (!toSend(attr, box))
            continue;
        if (!m_fields->isRead(attr)) {
            // Its number type is the meter's own: none is made up.
            heldBack << EditedFields::heldBack(tr("Threshold \"%1\"").arg(labels.at(i)->text()),
                                               EditedFields::HeldBack::NotRead);
            continue;
        }
        // Unedited: the number read goes back as it came.
        if (LimiterThreshold::showsRead(box, read[i], scaler)) {
            queue(attr, read[i]);
            continue;
        }
        // An entry the type read cannot hold exactly stays out; the others still go.
        const DlmsNumbers::Entry entry = LimiterThreshold::entered(box, read[i].type(), scaler);
        // With scaler -2 an entry of 12.34 is the meter's number 1234. A LongUnsigned holds it; an
        // Unsigned, which ends at 255, does not, and the threshold is then named in heldBack.
        if (!entry.ok()) {
            heldBack << EditedFields::heldBackEntry(tr("Threshold \"%1\"").arg(labels.at(i)->text()), entry,
                                                    read[i].type(), scaler);
            continue;
        }
        queue(attr, entry.value);
    }

    const QList<std::tuple<quint16, WideSpinBox*, QLabel*>> durations{{6, m_ui->minOver, m_ui->label_11},
                                                                       {7, m_ui->minUnder, m_ui->label_12}};
    for (const auto& duration : durations) {
        const quint16 attr = std::get<0>(duration);
        WideSpinBox* box = std::get<1>(duration);
        if (!toSend(attr, box))
            continue;
        // Never read: in the type the class gives it.
        const DLMS::Variant raw = m_fields->isRead(attr) ? m_raw.value(attr) : DLMS::Variant();
        // Unlike a threshold, a duration can be written without having been read: its type is then
        // DoubleLongUnsigned, and there is no raw value to compare it with.
        const quint8 type = raw.isNull() ? quint8(DLMS::DoubleLongUnsigned) : LimiterDuration::typeOf(box);
        // What the box shows, or named: never the number before it.
        const DlmsNumbers::Entry entry = box->entry(type);
        // Compared as shown text, so a difference in type plays no part: an entry of 60 over a 60
        // that was read sends raw itself.
        if (!raw.isNull() && entry.ok() && DlmsNumbers::shownText(entry.value, 0) == DlmsNumbers::shownText(raw, 0)) {
            queue(attr, raw);
            continue;
        }
        if (!entry.ok()) {
            heldBack << EditedFields::heldBackEntry(std::get<2>(duration)->text(), entry, type);
            continue;
        }
        queue(attr, entry.value);
    }

    // A state equal to the one read sends the value as it came. A changed one is converted to 1 or
    // 0 in the type read if that was no Boolean, and a flag never read goes as a Boolean.
    if (toSend(10, m_ui->emergancyProfileActive)) {
        const bool on = m_ui->emergancyProfileActive->isChecked();
        const DLMS::Variant raw = m_fields->isRead(10) ? m_raw.value(10) : DLMS::Variant();
        DLMS::Variant value(on);
        if (!raw.isNull() && m_object->emergencyProfileActive() == on)
            value = raw;
        else if (!raw.isNull() && raw.type() != DLMS::Boolean)
            ValueForm::integerOfType(raw.type(), DLMS::Variant(quint8(on ? 1 : 0)), &value);
        queue(10, value);
    }

    const QList<quint16> readBack{3, 4, 5, 6, 7, 10};
    // With nothing queued there is no SET and no reading back, but endWrite() still gets the
    // entries held back, and whether any of the six attributes has been read.
    if (writes.isEmpty()) {
        EditedFields::endWrite(this, false, heldBack, std::any_of(readBack.cbegin(), readBack.cend(), [this](quint16 attr) {
                                   return m_fields->isRead(attr);
                               }));
        return;
    }
    EditedFields::writeAll(this, m_object, writes, m_fields, heldBack);
    // What the meter keeps, shown: after every SET, in their order.
    for (quint16 attr : readBack) {
        if (written.contains(attr))
            m_object->read(attr);
    }
}
