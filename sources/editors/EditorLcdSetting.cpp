/*
 * Lets the engineer read and change how a meter's display behaves: two times, the backlight mode
 * and the set of values shown. activate() finds the object in the dictionary, assigns it to the
 * proxy and picks the check boxes for the meter's model. Read then asks for four attributes, and
 * the answers come back through the onUpdate methods, which fill the fields under an
 * EditedFields::Fill guard and mark them read. writeAll() compares the fields with what was read
 * and hands the queued writes and the entries held back to EditedFields in one call.
 */
#include "EditorLcdSetting.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLcdSetting.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "ValueForm.h"
#include "ui_EditorLcdSetting.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace {

// Names of the backlight modes; a mode read without one gets "Mode n" for
// the rest of the run.
QMap<quint8, QString>& lcdBacklightModeNames()
{
    // One map for the whole run. Modes 0 to 2 are stored untranslated, modes added later already
    // translated, which is why backlightItem() puts only the first three through tr().
    static QMap<quint8, QString> names{
        {0, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "Off"))},
        {1, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "On"))},
        {2, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "Auto"))},
    };
    return names;
}

// Needs a digit after "Z2": Z25 matches, Z2A does not. A match selects the one-phase boxes,
// anything else the three-phase ones.
const QRegularExpression lcdOnePhaseModelPattern(QStringLiteral("^Z2\\d.*"));

// A time as its box shows it: the proxy keeps one byte, of an integer its bits.
int lcdShownTime(quint8 byte, quint8 type)
{
    // Byte 246 shows as -10 when the type is Integer, and as 246 for any other type.
    return type == DLMS::Integer ? int(qint8(byte)) : int(byte);
}

// What a time box spans: the numbers of the type read the proxy can keep.
QPair<int, int> lcdTimeRange(quint8 type)
{
    if (type == DLMS::Integer)
        return {-128, 127};
    if (!DlmsNumbers::isWholeNumber(type))
        return {0, 255};
    // The upper end is the smaller of the type's own and 255: a LongUnsigned, which reaches 65535,
    // still gets 0 to 255.
    return {0, int(std::min<quint64>(DlmsNumbers::integerRange(type).second, 255))};
}

} // namespace

EditorLcdSetting::EditorLcdSetting(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/lcd.png")), tr("LCD settings"), parent),
      m_ui(new Ui_EditorLcdSetting),
      m_logicalName(logicalName),
      m_object(new DlmsLcdSetting(DlmsObject())),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);
    setEnabled(false);
    setTabHidden(true);
    {
        const EditedFields::Fill filling = m_fields->fill();
        const QMap<quint8, QString>& names = lcdBacklightModeNames();
        // Each item carries its mode number as data. Lookups and writes go by that number, since
        // the index depends on the order in which modes turned up.
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            m_ui->comboBoxBacklightMode->addItem(tr(qPrintable(it.value())), int(it.key()));
    }
    m_ui->groupBoxOnePhaseDisplayedValues->hide();
    m_ui->groupBoxThreePhaseDisplayedValues->hide();
    m_ui->spinBoxDisplayTime->setRange(0, 255);
    m_ui->spinBoxReturnTime->setRange(0, 255);

    m_fields->bind(2, m_ui->spinBoxDisplayTime);
    m_fields->bind(3, m_ui->spinBoxReturnTime);
    m_fields->bind(4, m_ui->comboBoxBacklightMode);
    // Every check box in the scroll area is bound to attribute 5 here, before the model is known,
    // with its object name to tell it apart. Which of them count for the mask is settled in
    // activate().
    for (QCheckBox* box : m_ui->scrollAreaWidgetContents->findChildren<QCheckBox*>())
        m_fields->bind(5, box, box->objectName());
    m_fields->followObject(m_object);

    // One click sends all four reads. activate() assigns into this same proxy and does not replace
    // the pointer, so the connections made here stay on the right object.
    for (auto read : {&DlmsLcdSetting::readDisplayTime, &DlmsLcdSetting::readReturnTime,
                      &DlmsLcdSetting::readBacklightMode, &DlmsLcdSetting::readDisplayedValues})
        connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this, read] { (m_object->*read)(); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorLcdSetting::writeAll);
    connect(m_object, &DlmsLcdSetting::updateDisplayTime, this, &EditorLcdSetting::onUpdateDisplayTime);
    connect(m_object, &DlmsLcdSetting::updateReturnTime, this, &EditorLcdSetting::onUpdateReturnTime);
    connect(m_object, &DlmsLcdSetting::updateBacklightMode, this, &EditorLcdSetting::onUpdateBacklightMode);
    connect(m_object, &DlmsLcdSetting::updateDisplayedValues, this, &EditorLcdSetting::onUpdateDisplayedValues);
    followReadiness(m_object);
    connectObject(m_object);
    // Once a read brings no value, the number kept from an earlier read must go, or writeAll()
    // would build the mask on bits from an outdated answer.
    onReadWithoutValue(m_object, this, [this](ushort attr) { m_raw.remove(attr); });

    // The numbers as the meter sent them: an edit goes back in their type,
    // with the bits no box shows.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if ((attr == 2 || attr == 3 || attr == 5) && ValueForm::isInteger(data.type()))
            m_raw.insert(attr, data);
    });

    startLife();
}

EditorLcdSetting::~EditorLcdSetting()
{
    delete m_ui;
    delete m_object;
}

// Shows the tab only if the dictionary has the object: by name if the editor was given one,
// otherwise the first object of class 8193. If none is found, the method leaves before touching
// the proxy or the fields.
void EditorLcdSetting::activate()
{
    Dictionary::DictionaryHelper* helper = core() ? core()->dictionaryHelper() : nullptr;
    Dictionary::Object* description = !helper ? nullptr
                                    : m_logicalName.isNull() ? helper->firstObjectOfClass(8193)
                                                              : helper->findObject(m_logicalName);
    setTabHidden(!description);
    if (!description)
        return;
    *m_object = DlmsLcdSetting(DlmsObject(*description, core()));
    m_ui->spinBoxDisplayTime->setReadOnly(!m_object->isWritable(2));
    m_ui->spinBoxReturnTime->setReadOnly(!m_object->isWritable(3));
    m_ui->comboBoxBacklightMode->setEnabled(m_object->isWritable(4));

    const bool onePhase = core()->modelMatches(lcdOnePhaseModelPattern);
    m_ui->groupBoxOnePhaseDisplayedValues->setVisible(onePhase);
    m_ui->groupBoxThreePhaseDisplayedValues->setVisible(!onePhase);
    // The place in the list is the bit in the mask, for reading and for writing, so the order must
    // not change. Bit 6 is the voltage on a one-phase meter but the date on a three-phase one; the
    // lists cover bits 0 to 11 and 0 to 7.
    if (onePhase)
        m_displayedValueBoxes = {m_ui->checkBoxOnePhaseActiveEnergySum, m_ui->checkBoxOnePhaseActiveEnergyT1,
                                 m_ui->checkBoxOnePhaseActiveEnergyT2,  m_ui->checkBoxOnePhaseActiveEnergyT3,
                                 m_ui->checkBoxOnePhaseActiveEnergyT4,  m_ui->checkBoxOnePhasePowerSum,
                                 m_ui->checkBoxOnePhaseVoltage,         m_ui->checkBoxOnePhaseCurrent,
                                 m_ui->checkBoxOnePhaseDate,            m_ui->checkBoxOnePhaseTime,
                                 m_ui->checkBoxOnePhaseFrequency,       m_ui->checkBoxOnePhaseBatteryVoltage};
    else
        m_displayedValueBoxes = {m_ui->checkBoxThreePhaseActiveEnergySum, m_ui->checkBoxThreePhaseActiveEnergyT1,
                                 m_ui->checkBoxThreePhaseActiveEnergyT2,  m_ui->checkBoxThreePhaseActiveEnergyT3,
                                 m_ui->checkBoxThreePhaseActiveEnergyT4,  m_ui->checkBoxThreePhasePowerSum,
                                 m_ui->checkBoxThreePhaseDate,            m_ui->checkBoxThreePhaseTime};
    for (QCheckBox* box : qAsConst(m_displayedValueBoxes))
        box->setEnabled(m_object->isWritable(5));
    // The page is made without a name: it is titled after the object it edits.
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), helper->objectName(description->logicalName)));
    setActive(true);
}

void EditorLcdSetting::diactivate()
{
    AwesomeTab::diactivate();
}

void EditorLcdSetting::clearContent()
{
    // The bound fields show not read already.
    m_raw.clear();
}

void EditorLcdSetting::onUpdateDisplayTime()
{
    showTime(2, m_ui->spinBoxDisplayTime, m_object->displayTime());
}

void EditorLcdSetting::onUpdateReturnTime()
{
    showTime(3, m_ui->spinBoxReturnTime, m_object->returnTime());
}

void EditorLcdSetting::showTime(quint16 attr, QSpinBox* box, quint8 byte)
{
    const quint8 type = m_object->typeRead(attr, DLMS::Unsigned);
    const QPair<int, int> range = lcdTimeRange(type);
    const EditedFields::Fill filling = m_fields->fill();
    // The range goes first: a spin box clamps what it is given, so -10 put into a box still at 0
    // to 255 would show as 0.
    box->setRange(range.first, range.second);
    EditedFields::showNumber(box, lcdShownTime(byte, type));
    m_fields->markRead(attr);
}

// Gives the index of the item for a mode, adding one if the box has none. Mode 5, met for the
// first time, is named "Mode 5" in the shared map and appended with data 5; another editor already
// open finds the name there and adds its own item.
int EditorLcdSetting::backlightItem(quint8 mode)
{
    // By the item's data: the names may be shared, the items are this box's own.
    int index = m_ui->comboBoxBacklightMode->findData(int(mode));
    if (index >= 0)
        return index;
    QMap<quint8, QString>& names = lcdBacklightModeNames();
    if (!names.contains(mode))
        names.insert(mode, tr("Mode %0").arg(mode));
    const QString name = names.value(mode);
    m_ui->comboBoxBacklightMode->addItem(mode <= 2 ? tr(qPrintable(name)) : name, int(mode));
    return m_ui->comboBoxBacklightMode->count() - 1;
}

void EditorLcdSetting::onUpdateBacklightMode()
{
    const EditedFields::Fill filling = m_fields->fill();
    m_ui->comboBoxBacklightMode->setCurrentIndex(backlightItem(quint8(m_object->backlightMode())));
    m_fields->markRead(4);
}

void EditorLcdSetting::onUpdateDisplayedValues()
{
    const EditedFields::Fill filling = m_fields->fill();
    const quint16 mask = m_object->displayedValues();
    // With a mask of 0x0005 the first and third boxes are checked and the rest cleared. Bits past
    // the last box are not shown.
    for (int i = 0; i < m_displayedValueBoxes.size(); ++i)
        showFlag(m_displayedValueBoxes.at(i), (mask >> i) & 1);
    m_fields->markRead(5);
}

void EditorLcdSetting::writeAll()
{
    QVector<EditedFields::PendingWrite> writes;
    QStringList heldBack;
    const QList<std::tuple<quint16, QSpinBox*, const QLabel*>> times{{2, m_ui->spinBoxDisplayTime, m_ui->label},
                                                                      {3, m_ui->spinBoxReturnTime, m_ui->label_2}};
    for (const auto& time : times) {
        const quint16 attr = std::get<0>(time);
        QSpinBox* box = std::get<1>(time);
        const quint8 type = m_object->typeRead(attr, DLMS::Unsigned);
        const int read = lcdShownTime(attr == 2 ? m_object->displayTime() : m_object->returnTime(), type);
        // A box still showing not read has no number to send, whatever its value() says.
        if (EditedFields::showsNotRead(box) || !m_fields->shouldWrite(attr, box->value() != read))
            continue;
        // In the type read, exactly, or held back with why.
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(box->value()), type);
        if (!entry.ok()) {
            heldBack << EditedFields::heldBackEntry(std::get<2>(time)->text(), entry, type);
            continue;
        }
        const DLMS::Variant value = entry.value;
        // The closure copies attribute and value, since it runs after this turn of the loop has
        // ended.
        writes.append({attr, [this, attr, value] { return m_object->write(attr, value); }, {}});
    }
    QComboBox* mode = m_ui->comboBoxBacklightMode;
    if (!EditedFields::showsNotRead(mode)
        && m_fields->shouldWrite(4, quint8(mode->currentData().toUInt()) != quint8(m_object->backlightMode()))) {
        const auto value = DlmsLcdSetting::BackLightMode(quint8(mode->currentData().toUInt()));
        writes.append({4, [this, value] { return m_object->writeBacklightMode(value); }, {}});
    }
    if (m_fields->isEdited(5)) {
        // The mask goes whole: a box not read would send a bit nobody gave.
        if (std::any_of(m_displayedValueBoxes.cbegin(), m_displayedValueBoxes.cend(), EditedFields::showsNotRead)) {
            heldBack << tr("the displayed values, some of which were neither read nor entered.");
        } else {
            const DLMS::Variant raw = m_raw.value(5);
            QBitArray bits;
            DLMS::Variant value;
            if (!raw.isNull() && ValueForm::bitsOf(raw, &bits)) {
                // Bits the form does not show go back as the meter sent them.
                for (int i = 0; i < m_displayedValueBoxes.size(); ++i)
                    ValueForm::setNumberBit(bits, i, m_displayedValueBoxes.at(i)->isChecked());
                value = ValueForm::withBits(raw, bits);
            } else {
                // No integer to take the bits from, so the mask is made from the proxy's 16 bits.
                // With eight boxes, shown is 0x00FF; if the proxy holds 0x0305 and only the first
                // two boxes are checked, mask is 0x0003 and the value becomes 0x0303, with bits 8
                // and 9 kept.
                quint16 shown = 0;
                quint16 mask = 0;
                for (int i = 0; i < m_displayedValueBoxes.size(); ++i) {
                    shown |= quint16(1u << i);
                    if (m_displayedValueBoxes.at(i)->isChecked())
                        mask |= quint16(1u << i);
                }
                value = DLMS::Variant(quint16((m_object->displayedValues() & ~shown) | mask));
            }
            // Without a raw number there is nothing to compare with, so the mask counts as
            // changed; otherwise it does so only if it differs from the one read.
            if (m_fields->shouldWrite(5, raw.isNull() || value != raw))
                writes.append({5, [this, value] { return m_object->write(5, value); }, {}});
        }
    }
    EditedFields::writeAll(this, m_object, writes, m_fields, heldBack);
}
