/*
 * Builds a table with one row per limiter object of the meter and moves its switches, thresholds
 * and durations between page and meter. activate() creates a proxy, a field registry and a row for
 * each limiter, and the widgets are found again by an object name made of a prefix and the logical
 * name. Thresholds and durations are attributes 3 and 6 of each limiter, while the switches are
 * bits of one shared state value. Answers fill the fields and store a baseline text; writeData()
 * sends what differs from it and names what it holds back. The proxies, registries and rows are
 * rebuilt together by clearContent() and activate().
 */
#include "WidgetLimiters.h"

#include "DecimalSpinBox.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsLimiter.h"
#include "DlmsNumbers.h"
#include "DlmsObject.h"
#include "EditedFields.h"
#include "LimiterDuration.h"
#include "LimiterThreshold.h"
#include "ValueForm.h"
#include "WideSpinBox.h"
#include "ui_WidgetLimiters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Each prefix is followed by the limiter's logical name to form a widget's object name.
// addLimiter() sets it and rowWidget() searches for it, so both must build it alike.
const char* const thresholdPrefix = "spinBoxValueThreshold";
const char* const durationPrefix = "spinBoxValueDuration";
const char* const switchPrefix = "switchLimiterState";
const char* const headerLabels[] = {
    QT_TRANSLATE_NOOP("WidgetLimiters", "Parameter"),
    QT_TRANSLATE_NOOP("WidgetLimiters", "State"),
    QT_TRANSLATE_NOOP("WidgetLimiters", "Value"),
    QT_TRANSLATE_NOOP("WidgetLimiters", "Duration, sec"),
};
// Dynamic property holding the text that counts as the meter's value. Without it, a field that is
// compared counts as differing.
const char* const defaultValue = "defaultValue";
const char* const limiterIndex = "limiterIndex";
// The M is optional here, so "Z01-11A" and "Z01M-11A" both match; the dots stand for any
// character.
const QRegularExpression hiddenModels(QStringLiteral("(Z\\d{2}M|Z\\d{2}).(11|12)(.+)"));
constexpr int sealBit = 2;
// The fewest bits a state may have. The highest bit used below is 7, so a state that passes this
// check can be tested at each listed position.
constexpr int stateBitCount = 8;

// Position of each limiter's switch in the state value. Bit 2 is absent because it is the seal's.
const QMap<DLMS::Obis, int> defaultLimiterBits{
    {DLMS::Obis(QStringLiteral("0.0.17.0.0.255")), 7}, {DLMS::Obis(QStringLiteral("0.0.17.0.1.255")), 6},
    {DLMS::Obis(QStringLiteral("0.0.17.0.2.255")), 5}, {DLMS::Obis(QStringLiteral("0.0.17.0.3.255")), 4},
    {DLMS::Obis(QStringLiteral("0.0.17.0.4.255")), 1}, {DLMS::Obis(QStringLiteral("0.0.17.0.5.255")), 3},
};

} // namespace

// The state proxy lives as long as the page and is only given new contents by activate(), so it is
// connected once here. The limiters' proxies are connected anew with their rows.
WidgetLimiters::WidgetLimiters(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/fence.png")), tr("Limiters"), parent),
      ui(new Ui_WidgetLimiters),
      limitersState(new DlmsData(DlmsObject())),
      stateFields(std::make_unique<EditedFields>())
{
    ui->setupUi(this);
    setEnabled(false);
    connect(ui->pushButtonRead, &QPushButton::clicked, this, &WidgetLimiters::readData);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &WidgetLimiters::writeData);
    connect(limitersState, &DlmsData::updateValue, this, &WidgetLimiters::onReadLimitersState);
    connect(limitersState, &IDlmsBaseObject::readinessChange, this, &WidgetLimiters::readinessChange);
    onReadWithoutValue(limitersState, this, [this](ushort attr) {
        if (attr == 2)
            forgetLimitersState();
    });
    followReadiness(limitersState);
    connectObject(limitersState);

    startLife();
}

WidgetLimiters::~WidgetLimiters()
{
    // The registries first: they follow the proxies.
    stateFields.reset();
    limiterFields.clear();
    delete ui;
    delete limitersState;
}

QMap<DLMS::Obis, int> WidgetLimiters::limiterBitTable() const
{
    QMap<DLMS::Obis, int> table = defaultLimiterBits;
    if (core() && core()->isMakerDevice() && !core()->firmwareAtLeast(QStringLiteral("1.17.0"))) {
        // Older firmware of the maker has these two bits the other way round.
        const DLMS::Obis three = table.key(3);
        // Both names are looked up before either entry changes; after the first assignment two
        // names would share bit 1 and this lookup could return the wrong one. The result is bit 3
        // for 0.0.17.0.4.255 and bit 1 for 0.0.17.0.5.255.
        const DLMS::Obis one = table.key(1);
        table[three] = 1;
        table[one] = 3;
    }
    return table;
}

void WidgetLimiters::clearContent()
{
    // takeAt() only detaches an item, so the widget and the item are each deleted here.
    while (QLayoutItem* item = ui->gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A grid never forgets its row count: a new one numbers rows from 0.
    delete ui->gridLayout;
    // The old layout has to be gone first, since a widget takes no second layout while it has one.
    ui->gridLayout = new QGridLayout(ui->groupBox);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The check box was deleted with the grid above, and the null keeps later code from using it.
    electricSealSwitch = nullptr;
    // The registries follow the limiter proxies and so go before them.
    limiterFields.clear();
    limiters.clear();
    // The switches go with the grid: a new registry binds the new ones.
    stateFields = std::make_unique<EditedFields>();
    stateFields->followObject(limitersState);
    stateBits.clear();
    stateRead = DLMS::Variant();
    exchanged = false;
}

void WidgetLimiters::activate()
{
    if (!core())
        return;
    if (hiddenModels.match(core()->deviceModel()).hasMatch()) {
        setTabHidden(true);
        return;
    }
    clearContent();
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // Class 71 is the COSEM limiter. The proxies are held by pointer, so the addresses captured by
    // the row's connections stay valid while the vector grows.
    for (const Dictionary::Object& description : helper->objectsOfClass(71))
        limiters.push_back(std::make_unique<DlmsLimiter>(DlmsObject(description, core())));

    QList<QWidget*> header;
    for (const char* text : headerLabels) {
        auto* label = new QLabel(tr(text), ui->groupBox);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        header << label;
    }
    addRow(header);

    // Recomputed from the rights of the current limiters: one writable threshold or duration is
    // enough to show the Write button.
    writable = false;
    for (const auto& limiter : limiters) {
        limiterFields.push_back(std::make_unique<EditedFields>());
        limiterFields.back()->followObject(limiter.get());
        addLimiter(limiter.get(), limiterFields.back().get());
        connectObject(limiter.get());
        followReadiness(limiter.get());
        writable = writable || limiter->isWritable(3) || limiter->isWritable(6);
    }
    ui->pushButtonWrite->setVisible(writable);

    // The state object is optional. Without it the proxy gets an empty object, whose null logical
    // name makes readData() and writeData() pass over the state.
    if (Dictionary::Object* found = helper->findObject({0, 0, 180, 181, 0, 255}, 0)) {
        *limitersState = DlmsData(DlmsObject(*found, core()));
        electricSealSwitch = new QCheckBox(ui->groupBox);
        electricSealSwitch->setObjectName(QStringLiteral("nameSwitchLimitersElectricSeal"));
        electricSealSwitch->setEnabled(limitersState->isWritable(2));
        stateFields->bind(2, electricSealSwitch, QStringLiteral("seal"));
        addRow({new QLabel(tr("Electronic seal tamper switch"), ui->groupBox), electricSealSwitch});
    } else {
        *limitersState = DlmsData(DlmsObject());
    }
    // The limiters alone decide whether the page appears; a state object without them does not
    // bring it up.
    setTabHidden(limiters.empty());
    setActive(!limiters.empty());
    updateButtons();
}

void WidgetLimiters::diactivate()
{
    AwesomeTab::diactivate();
    writable = false;
    exchanged = false;
    updateButtons();
}

void WidgetLimiters::addRow(const QList<QWidget*>& widgets)
{
    // An empty grid already reports one row, so the count is checked to put the header in row 0.
    // The first limiter then finds rowCount() 1 and goes into row 1.
    const int row = ui->gridLayout->count() == 0 ? 0 : ui->gridLayout->rowCount();
    // A long name wraps: the values beside it stay in the page.
    if (auto* name = qobject_cast<QLabel*>(widgets.value(0)))
        name->setWordWrap(true);
    for (int column = 0; column < widgets.size(); ++column)
        ui->gridLayout->addWidget(widgets.at(column), row, column);
}

// Gives null when no child of the group box has both this name and type T, so callers check the
// result.
template <class T> T* WidgetLimiters::rowWidget(const char* prefix, const DlmsLimiter* limiter) const
{
    return ui->groupBox->findChild<T*>(QLatin1String(prefix) + limiter->object()->logicalName().toString());
}

void WidgetLimiters::addLimiter(DlmsLimiter* limiter, EditedFields* fields)
{
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const DLMS::Obis name = limiter->object()->logicalName();
    QString text = helper->objectName(name);
    if (const Dictionary::Object* monitored = helper->findObject(limiter->monitoredValue().logicalName))
        text += QStringLiteral(", ") + helper->descriptionUnit(monitored->unit);

    auto* state = new QCheckBox(ui->groupBox);
    state->setObjectName(QLatin1String(switchPrefix) + name.toString());
    state->setMinimumWidth(15);
    state->setMaximumWidth(15);
    state->setEnabled(limitersState->isWritable(2));
    auto* threshold = new DecimalSpinBox(ui->groupBox);
    threshold->setObjectName(QLatin1String(thresholdPrefix) + name.toString());
    // A starting range, in use until a threshold read from the meter brings the range of its own
    // type.
    threshold->setRange(0, 2147483647.0);
    threshold->setEnabled(false);
    // A duration is double-long-unsigned: the whole 32-bit range, never cut.
    auto* duration = new WideSpinBox(ui->groupBox);
    duration->setObjectName(QLatin1String(durationPrefix) + name.toString());
    LimiterDuration::setUp(duration);
    duration->setEnabled(false);
    addRow({new QLabel(text, ui->groupBox), state, threshold, duration});
    // All switches are bound to attribute 2 of the one state, told apart by the logical name. An
    // edit of one therefore marks the whole state as edited.
    stateFields->bind(2, state, name.toString());
    fields->bind(3, threshold);
    fields->bind(6, duration);

    // A switch not read may be on: its fields stay usable, as when it is.
    const auto followSwitch = [state](QWidget* field) {
        // Sets the field from the switch as it is now, then follows its changes. A partly checked
        // switch counts as not off. Fields whose attribute is not writable never get this and stay
        // disabled.
        field->setEnabled(state->checkState() != Qt::Unchecked);
        connect(state, &QCheckBox::stateChanged, field,
                [field](int checked) { field->setEnabled(checked != Qt::Unchecked); });
    };
    if (limiter->isWritable(3))
        followSwitch(threshold);
    if (limiter->isWritable(6))
        followSwitch(duration);
    connect(limiter, &DlmsLimiter::updateActiveThreshold, this, [this, limiter] { onThreshold(limiter); });
    connect(limiter, &DlmsLimiter::updateThresholdDurationMinOver, this, [this, limiter] { onDuration(limiter); });
    connect(limiter, &IDlmsBaseObject::readinessChange, this, &WidgetLimiters::readinessChange);
    // The duration's own type: an edit goes back in it, in its range.
    // It comes after the proxy took the number, which is shown again in it.
    connect(limiter->object(), &DlmsObject::attributeReadSuccess, duration,
            [this, limiter, duration](ushort attr, const DLMS::Variant& data) {
                // Only a duration that came as a number can give the box its type.
                if (attr != 6 || !data.isNumber())
                    return;
                LimiterDuration::takeType(duration, data);
                onDuration(limiter);
            });
    connect(limiter, &IDlmsBaseObject::writeSuccess, this,
            [this, limiter, fields](quint16 attribute) { onWriteSuccess(limiter, fields, attribute); });
}

void WidgetLimiters::onThreshold(DlmsLimiter* limiter)
{
    auto* field = rowWidget<DecimalSpinBox>(thresholdPrefix, limiter);
    EditedFields* fields = fieldsOf(limiter);
    if (!field || !fields)
        return;
    // Held to the end of the function, so that filling the box is not taken for a user's edit.
    const EditedFields::Fill filling = fields->fill();
    // In the whole range of the type the meter sent, a float whole; a value
    // the box cannot show has no baseline: any entry differs from it. The
    // number as shown, every digit: no double stands for it.
    const bool shown = LimiterThreshold::show(field, limiter->activeThreshold(), limiter->monitoredValueScaler());
    // An invalid variant removes the property, which writeData() reads as having no baseline.
    field->setProperty(defaultValue, shown ? QVariant(field->numberText()) : QVariant());
    field->setProperty(limiterIndex, limiter->object()->logicalName().toString());
    fields->markRead(3);
}

void WidgetLimiters::onDuration(DlmsLimiter* limiter)
{
    auto* field = rowWidget<WideSpinBox>(durationPrefix, limiter);
    EditedFields* fields = fieldsOf(limiter);
    if (!field || !fields)
        return;
    const EditedFields::Fill filling = fields->fill();
    LimiterDuration::show(field, limiter->thresholdDurationMinOver());
    // The baseline is taken from the box after filling, so it has the box's own form of the number
    // and compares equal until someone edits it.
    field->setProperty(defaultValue, field->valueText());
    field->setProperty(limiterIndex, limiter->object()->logicalName().toString());
    fields->markRead(6);
}

void WidgetLimiters::readData()
{
    for (const auto& limiter : limiters) {
        // The threshold is shown with the monitored value's scaler, so the monitored value is
        // asked for first.
        limiter->readMonitoredValue();
        limiter->readActiveThreshold();
        limiter->readThresholdDurationMinOver();
    }
    if (!limitersState->object()->logicalName().isNull())
        limitersState->readValue();
}

void WidgetLimiters::onReadLimitersState()
{
    QBitArray bits;
    // A value of another shape or too short to hold the bits is not the state.
    if (!ValueForm::bitsOf(limitersState->value(), &bits) || bits.size() < stateBitCount) {
        forgetLimitersState();
        return;
    }
    // Kept in two forms: the bits for showing and changing switches, the value as read for its
    // type and size when writing.
    stateBits = bits;
    stateRead = limitersState->value();
    const EditedFields::Fill filling = stateFields->fill();
    const QMap<DLMS::Obis, int> table = limiterBitTable();
    for (const auto& limiter : limiters) {
        auto* state = rowWidget<QCheckBox>(switchPrefix, limiter.get());
        if (!state)
            continue;
        const DLMS::Obis name = limiter->object()->logicalName();
        state->setEnabled(table.contains(name));
        // A limiter without a bit is shown as on and greyed out, which leaves its threshold and
        // duration usable. With the default table, 0.0.17.0.2.255 shows bit 5.
        showFlag(state, !table.contains(name) || stateBits.testBit(table.value(name)));
    }
    if (electricSealSwitch)
        showFlag(electricSealSwitch, stateBits.testBit(sealBit));
    stateFields->markRead(2);
}

// Empty bits make writeData() skip each switch and treat the state as not known, so an edited
// switch is then named as held back.
void WidgetLimiters::forgetLimitersState()
{
    // No bit of it is known: none is shown and the state is not written.
    stateBits.clear();
    stateRead = DLMS::Variant();
    stateFields->forget(2);
}

void WidgetLimiters::writeData()
{
    const QMap<DLMS::Obis, int> table = limiterBitTable();
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // A working copy: stateBits takes the changes only if the state is really sent.
    QBitArray bits = stateBits;
    QStringList heldBack;
    bool sent = false;
    for (std::size_t i = 0; i < limiters.size(); ++i) {
        DlmsLimiter* limiter = limiters.at(i).get();
        // Registries and limiters are filled in the same order, so one index serves both.
        EditedFields* fields = limiterFields.at(i).get();
        const DLMS::Obis name = limiter->object()->logicalName();
        auto* threshold = rowWidget<DecimalSpinBox>(thresholdPrefix, limiter);
        auto* duration = rowWidget<WideSpinBox>(durationPrefix, limiter);
        const QVariant thresholdBase = threshold ? threshold->property(defaultValue) : QVariant();
        // With baseline "10.5", an entry of "12" differs and is a candidate for writing, while an
        // untouched "10.5" does not differ. A box showing "not read" is passed over.
        if (threshold && !EditedFields::showsNotRead(threshold)
            && fields->shouldWrite(3, !thresholdBase.isValid() || threshold->numberText() != thresholdBase.toString())) {
            if (!fields->isRead(3)) {
                // Its number type is the meter's own: none is made up.
                heldBack << EditedFields::heldBack(tr("%1, threshold").arg(helper->objectName(name)),
                                                   EditedFields::HeldBack::NotRead);
            } else {
                // Exactly in the type read, or held back: the page then keeps
                // the entry as an edit, never as what the meter holds.
                const quint8 type = limiter->activeThreshold().type();
                const int scaler = limiter->monitoredValueScaler();
                const DlmsNumbers::Entry entry = LimiterThreshold::entered(threshold, type, scaler);
                if (!entry.ok()) {
                    heldBack << EditedFields::heldBackEntry(tr("%1, threshold").arg(helper->objectName(name)), entry,
                                                            type, scaler);
                } else {
                    // A write that returns false is reported as a failure at once, and still
                    // counts as sent for endWrite().
                    if (!limiter->write(3, entry.value))
                        reportFailure(limiter, Request::Write, 3, DLMS::ConnectionNotOpen);
                    sent = true;
                }
            }
        }
        // Unlike a threshold, a duration entered without a read can go out, because there is a
        // type to fall back on.
        if (duration && !EditedFields::showsNotRead(duration)) {
            // In the type read; one never read is double-long-unsigned, as the class has it.
            const quint8 type = LimiterDuration::typeOf(duration);
            // What the box shows goes, or is named: never the number before it.
            const DlmsNumbers::Entry entry = duration->entry(type);
            const QVariant base = duration->property(defaultValue);
            // An entry that does not fit its type counts as differing, so it reaches the branch
            // that names it and is not dropped silently.
            const bool differs = !entry.ok() || !base.isValid() || DlmsNumbers::shownText(entry.value, 0) != base.toString();
            if (!fields->shouldWrite(6, differs)) {
                // It shows what the meter holds.
            } else if (!entry.ok()) {
                heldBack << EditedFields::heldBackEntry(tr("%1, duration").arg(helper->objectName(name)), entry, type);
            } else {
                if (!limiter->write(6, entry.value))
                    reportFailure(limiter, Request::Write, 6, DLMS::ConnectionNotOpen);
                sent = true;
            }
        }
        auto* state = rowWidget<QCheckBox>(switchPrefix, limiter);
        // Collects each switch that has a bit, edited or not. The size check skips all of them
        // when no state was read, and a limiter shown as on for lack of a bit never gets into the
        // value.
        if (state && table.contains(name) && table.value(name) < bits.size())
            bits.setBit(table.value(name), state->isChecked());
    }
    // The state is one value: sent whole when one of its switches was
    // changed, and only over a state read since activation, so that a bit
    // the engineer never saw is never written.
    const bool stateKnown = !limitersState->object()->logicalName().isNull() && bits.size() >= stateBitCount;
    // The copy began as the bits read, so positions without a switch go back unchanged. If only
    // bit 7 was set and the switch of bit 6 is ticked, bits 7 and 6 go out set and the rest as
    // read.
    if (stateKnown && stateFields->isEdited(2)) {
        if (electricSealSwitch)
            bits.setBit(sealBit, electricSealSwitch->isChecked());
        stateBits = bits;
        // In the type, size and byte order read.
        stateRead = ValueForm::withBits(stateRead, bits);
        limitersState->writeValue(stateRead);
        sent = true;
    } else if (stateFields->isEdited(2)) {
        // Its switches go to the meter together, over the state read.
        heldBack << EditedFields::heldBack(tr("Switches"), EditedFields::HeldBack::NotRead);
    }
    // Called on each Write, also when nothing went, with the names held back and whether any value
    // was ever read.
    EditedFields::endWrite(this, sent, heldBack, anythingRead());
}

// The text in the box when the confirmation arrives becomes the baseline, so another Write finds
// no difference from it until the box changes.
void WidgetLimiters::onWriteSuccess(DlmsLimiter* limiter, EditedFields* fields, quint16 attribute)
{
    // What the meter took is the new baseline, as if read.
    if (attribute == 3) {
        if (auto* field = rowWidget<DecimalSpinBox>(thresholdPrefix, limiter)) {
            field->setProperty(defaultValue, field->numberText());
            fields->markRead(3);
        }
    } else if (attribute == 6) {
        if (auto* field = rowWidget<WideSpinBox>(durationPrefix, limiter)) {
            field->setProperty(defaultValue, field->valueText());
            fields->markRead(6);
        }
    }
}

// True once the state or any limiter's threshold or duration counts as read.
bool WidgetLimiters::anythingRead() const
{
    if (stateFields->isRead(2))
        return true;
    return std::any_of(limiterFields.begin(), limiterFields.end(),
                       [](const std::unique_ptr<EditedFields>& fields) { return fields->isRead(3) || fields->isRead(6); });
}

// Finds the registry by the limiter's position. Both lengths are checked because activate() fills
// the limiters first and adds the registries one by one, and null means no match.
EditedFields* WidgetLimiters::fieldsOf(const DlmsLimiter* limiter) const
{
    for (std::size_t i = 0; i < limiters.size() && i < limiterFields.size(); ++i) {
        if (limiters.at(i).get() == limiter)
            return limiterFields.at(i).get();
    }
    return nullptr;
}

void WidgetLimiters::readinessChange(bool ready)
{
    // Set by the first proxy that becomes ready and kept when one turns busy again; clearContent()
    // and diactivate() reset it.
    if (ready)
        exchanged = true;
    updateButtons();
}

// The table opens once the page is active and an object has been ready, and Write also needs a
// writable attribute. It must be called after a change to any of these three.
void WidgetLimiters::updateButtons()
{
    ui->groupBox->setEnabled(isActive() && exchanged);
    ui->pushButtonWrite->setEnabled(isActive() && exchanged && writable);
}
