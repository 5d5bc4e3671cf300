#include "EditorLcdSetting.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLcdSetting.h"
#include "EditedFields.h"
#include "ValueForm.h"
#include "ui_EditorLcdSetting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Names of the backlight modes; a mode read without one gets "Mode n" for
// the rest of the run.
QMap<quint8, QString>& lcdBacklightModeNames()
{
    static QMap<quint8, QString> names{
        {0, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "Off"))},
        {1, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "On"))},
        {2, QStringLiteral(QT_TRANSLATE_NOOP("EditorLcdSetting", "Auto"))},
    };
    return names;
}

const QRegularExpression lcdOnePhaseModelPattern(QStringLiteral("^Z2\\d.*"));

} // namespace

EditorLcdSetting::EditorLcdSetting(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/lcd.png")), tr("LCD settings"), parent),
      m_ui(new Ui_EditorLcdSetting),
      m_logicalName(logicalName),
      m_object(new DlmsLcdSetting(DlmsObject()))
{
    m_ui->setupUi(this);
    setEnabled(false);
    setTabHidden(true);
    const QMap<quint8, QString>& names = lcdBacklightModeNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_ui->comboBoxBacklightMode->addItem(tr(qPrintable(it.value())), int(it.key()));
    m_ui->groupBoxOnePhaseDisplayedValues->hide();
    m_ui->groupBoxThreePhaseDisplayedValues->hide();
    m_ui->spinBoxDisplayTime->setRange(0, 255);
    m_ui->spinBoxReturnTime->setRange(0, 255);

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
    // A re-read without a value leaves the field not read, not as before:
    // it goes back only once read again or entered.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        m_known.remove(attr);
        m_edited.remove(attr);
        m_raw.remove(attr);
        m_filling = true;
        if (attr == 2)
            showNumberNotRead(m_ui->spinBoxDisplayTime, 0);
        else if (attr == 3)
            showNumberNotRead(m_ui->spinBoxReturnTime, 0);
        else if (attr == 4)
            m_ui->comboBoxBacklightMode->setCurrentIndex(-1);
        else if (attr == 5)
            for (QCheckBox* box : qAsConst(m_displayedValueBoxes))
                showFlagNotRead(box);
        m_filling = false;
    });

    // The numbers as the meter sent them: unedited they go back so, edited
    // in their type with the bits no box shows.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if ((attr == 2 || attr == 3 || attr == 5) && ValueForm::isInteger(data.type())) {
            m_raw.insert(attr, data);
            m_edited.remove(attr);
        }
    });
    // An edit by the engineer makes the attribute one to write.
    connect(m_ui->spinBoxDisplayTime, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (!m_filling) {
            m_known.insert(2);
            m_edited.insert(2);
        }
    });
    connect(m_ui->spinBoxReturnTime, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (!m_filling) {
            m_known.insert(3);
            m_edited.insert(3);
        }
    });
    connect(m_ui->comboBoxBacklightMode, QOverload<int>::of(&QComboBox::activated), this, [this] { m_known.insert(4); });
    for (QCheckBox* box : m_ui->scrollAreaWidgetContents->findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_filling) {
                m_known.insert(5);
                m_edited.insert(5);
            }
        });
    }

    startLife();
}

EditorLcdSetting::~EditorLcdSetting()
{
    delete m_ui;
    delete m_object;
}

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
    m_known.clear();
    m_edited.clear();
    m_raw.clear();
    m_filling = true;
    showNumber(m_ui->spinBoxDisplayTime, 0, 0);
    showNumber(m_ui->spinBoxReturnTime, 0, 0);
    m_ui->comboBoxBacklightMode->setCurrentIndex(-1);
    setChildrenCheckState(m_ui->groupBoxOnePhaseDisplayedValues->children(), Qt::Unchecked);
    setChildrenCheckState(m_ui->groupBoxThreePhaseDisplayedValues->children(), Qt::Unchecked);
    m_filling = false;
}

void EditorLcdSetting::setChildrenCheckState(const QObjectList& children, Qt::CheckState state)
{
    for (QObject* child : children) {
        if (auto* box = qobject_cast<QCheckBox*>(child))
            showFlag(box, state == Qt::Checked);
    }
}

void EditorLcdSetting::onUpdateDisplayTime()
{
    m_known.insert(2);
    m_filling = true;
    showNumber(m_ui->spinBoxDisplayTime, 0, m_object->displayTime());
    m_filling = false;
}

void EditorLcdSetting::onUpdateReturnTime()
{
    m_known.insert(3);
    m_filling = true;
    showNumber(m_ui->spinBoxReturnTime, 0, m_object->returnTime());
    m_filling = false;
}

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
    m_known.insert(4);
    m_ui->comboBoxBacklightMode->setCurrentIndex(backlightItem(quint8(m_object->backlightMode())));
}

void EditorLcdSetting::onUpdateDisplayedValues()
{
    m_known.insert(5);
    const quint16 mask = m_object->displayedValues();
    m_filling = true;
    for (int i = 0; i < m_displayedValueBoxes.size(); ++i)
        showFlag(m_displayedValueBoxes.at(i), (mask >> i) & 1);
    m_filling = false;
}

void EditorLcdSetting::writeAll()
{
    const QList<QPair<quint16, QSpinBox*>> times{{2, m_ui->spinBoxDisplayTime}, {3, m_ui->spinBoxReturnTime}};
    for (const auto& time : times) {
        const quint16 attr = time.first;
        if (!m_known.contains(attr) || isNumberNotRead(time.second))
            continue;
        const DLMS::Variant raw = m_raw.value(attr);
        DLMS::Variant value(quint8(time.second->value()));
        if (!raw.isNull() && !m_edited.contains(attr))
            value = raw;
        else if (!raw.isNull())
            ValueForm::integerOfType(raw.type(), DLMS::Variant(quint64(time.second->value())), &value);
        m_object->write(attr, value);
    }
    if (m_known.contains(4) && m_ui->comboBoxBacklightMode->currentIndex() >= 0)
        m_object->writeBacklightMode(
            DlmsLcdSetting::BackLightMode(quint8(m_ui->comboBoxBacklightMode->currentData().toUInt())));
    // A mask with a box not read would send a bit nobody gave.
    const bool boxNotRead = std::any_of(m_displayedValueBoxes.cbegin(), m_displayedValueBoxes.cend(), isFlagNotRead);
    if (m_known.contains(5) && !boxNotRead) {
        const DLMS::Variant raw = m_raw.value(5);
        QBitArray bits;
        if (!raw.isNull() && !m_edited.contains(5)) {
            m_object->write(5, raw);
        } else if (!raw.isNull() && ValueForm::bitsOf(raw, &bits)) {
            // Bits the form does not show go back as the meter sent them.
            for (int i = 0; i < m_displayedValueBoxes.size(); ++i)
                ValueForm::setNumberBit(bits, i, m_displayedValueBoxes.at(i)->isChecked());
            m_object->write(5, ValueForm::withBits(raw, bits));
        } else {
            quint16 shown = 0;
            quint16 mask = 0;
            for (int i = 0; i < m_displayedValueBoxes.size(); ++i) {
                shown |= quint16(1u << i);
                if (m_displayedValueBoxes.at(i)->isChecked())
                    mask |= quint16(1u << i);
            }
            m_object->writeDisplayedValues(ushort((m_object->displayedValues() & ~shown) | mask));
        }
    }
}
