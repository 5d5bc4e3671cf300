#include "EditorAttribute.h"

#include "ApplicationInfo.h"
#include "CosemDateTime.h"
#include "DecimalSpinBox.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "ItemDelegates.h"
#include "MomentStandIn.h"
#include "ValueText.h"
#include "ui_EditorAttribute.h"

#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace {

// The validators of the text types, shared by every editor.
QValidator* editorAttributeTextValidator(quint8 type)
{
    static QRegularExpressionValidator bits(QRegularExpression(QStringLiteral("[0-1\\s]*")));
    static QRegularExpressionValidator octets(QRegularExpression(QStringLiteral("[\\dA-Fa-f\\s]*")));
    switch (type) {
    case DLMS::BitString:
        return &bits;
    case DLMS::OctetString:
        return &octets;
    default:
        return nullptr;
    }
}

int editorAttributeHexDigits(const QString& text)
{
    int digits = 0;
    for (const QChar c : text) {
        if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            ++digits;
    }
    return digits;
}

// The types the collection shows in a number box.
bool editorAttributeNumberType(quint8 type)
{
    return type != DLMS::Enum && DlmsNumbers::isWholeNumber(type);
}

} // namespace

QDateTime EditorAttribute::unspecifiedDateTime()
{
    // Fixed and early, so that a real moment of the past is never taken for it.
    return DLMS::meterMoment(QDate(1900, 1, 1), QTime(0, 0));
}

EditorAttribute::EditorAttribute(DlmsApp::Core* core, const DLMS::Obis& logicalName, quint16 attributeIndex,
                                 QWidget* parent, bool readButtonVisible, bool writeButtonVisible)
    : AwesomeTab(core, QPixmap(), tr("Attribute"), parent),
      m_ui(new Ui_EditorAttribute),
      m_logicalName(logicalName),
      m_attributeIndex(attributeIndex),
      m_object(nullptr),
      m_readButtonVisible(readButtonVisible),
      m_writeButtonVisible(writeButtonVisible),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);
    // The form caps the buttons for the English texts; a longer translation
    // widens them rather than being cut.
    for (QPushButton* button : {m_ui->pushButtonRead, m_ui->pushButtonWrite})
        button->setMaximumWidth(qMax(button->maximumWidth(), button->sizeHint().width()));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ui->spinBox, m_ui->lineEdit, m_ui->comboBox,
                                                          m_ui->dateTimeEdit, m_ui->doubleSpinBox,
                                                          m_ui->widgetBoolType})
        widget->hide();
    EditedFields::takeMeterMoments(m_ui->dateTimeEdit);
    m_ui->dateTimeEdit->setDisplayFormat(CellEditor::dateTimeFormat(m_ui->dateTimeEdit->locale()));
    m_ui->dateTimeEdit->setMinimumDateTime(unspecifiedDateTime());
    m_ui->dateTimeEdit->setSpecialValueText(QStringLiteral("_._._  _:_:_"));
    m_ui->labelAttributeName->setText(core ? core->dictionaryHelper()->objectName(m_logicalName)
                                           : m_logicalName.toString());
    // Whichever of them the type shows, each stands for the attribute.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ui->lineEdit, m_ui->spinBox, m_ui->doubleSpinBox,
                                                          m_ui->comboBox, m_ui->dateTimeEdit, m_ui->checkBox,
                                                          m_ui->lineEditBoolean})
        m_fields->bind(m_attributeIndex, widget);
    m_fields->followObject(&m_object);

    connect(m_object.object(), &DlmsObject::attributeReadSuccess, this,
            [this](ushort attr, const DLMS::Variant& value) { onAttributeReadSuccess(attr, value); });
    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, [this] { read(); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, [this] { write(); });
    connect(m_ui->checkBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::PartiallyChecked)
            m_ui->lineEditBoolean->clear();
        else
            m_ui->lineEditBoolean->setText(state == Qt::Checked ? tr("TRUE") : tr("FALSE"));
    });
    followReadiness(&m_object);
    // The binding blanks the fields of a read without a value; nothing of
    // them can be edited or written until the next value.
    onReadWithoutValue(&m_object, this, [this](ushort attr) {
        if (attr == m_attributeIndex)
            setValueReadOnly();
    });

    startLife();
}

EditorAttribute::~EditorAttribute()
{
    delete m_ui;
}

bool EditorAttribute::hasValue() const
{
    return m_fields->isRead(m_attributeIndex);
}

bool EditorAttribute::isObjectMissing() const
{
    return !core() || !core()->dictionaryHelper()->findObject(m_logicalName);
}

bool EditorAttribute::read()
{
    if (!m_object.isReadable(m_attributeIndex))
        return false;
    if (!m_object.object()->read(quint8(m_attributeIndex), DLMS::Variant(), 0))
        return false;
    return m_object.object()->commit();
}

void EditorAttribute::write()
{
    // Only a value that came from the meter since the last activation goes
    // back: before that the widgets hold nothing the meter said, and take
    // no input.
    if (!hasValue()) {
        if (m_object.isWritable(m_attributeIndex))
            EditedFields::endWrite(PageStatus::pageOf(this), false,
                                   {EditedFields::heldBack(m_ui->labelAttributeName->text(),
                                                           EditedFields::HeldBack::NotRead)},
                                   false);
        return;
    }
    // Unedited, nothing goes back: the meter holds what the row shows.
    if (!m_fields->isEdited(m_attributeIndex)) {
        EditedFields::endWrite(PageStatus::pageOf(this), false, {}, true);
        return;
    }
    if (m_dictionaryType == DLMS::OctetString && editorAttributeHexDigits(m_ui->lineEdit->text()) % 2 != 0) {
        QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(),
                        tr("An octet string needs an even number of hexadecimal digits."), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (showsNumberBox()) {
        const DlmsNumbers::Entry entry = numberEntry();
        if (!entry.ok()) {
            EditedFields::endWrite(PageStatus::pageOf(this), false,
                                   {EditedFields::heldBackEntry(m_ui->labelAttributeName->text(), entry,
                                                                numberType(), boxScaler())},
                                   true);
            return;
        }
    }
    const DLMS::Variant built = value();
    if (built.isNull())
        return;
    // Edited back to the value shown: the bytes read go back, whatever the
    // widget could hold.
    if (built == m_shownValue) {
        writeValue(m_received);
        return;
    }
    // Text goes in the string type read: one it cannot carry is held back.
    if (!m_shownAsText && (built.type() == DLMS::VisibleString || built.type() == DLMS::Utf8String)) {
        const bool stringRead = m_receivedType == DLMS::VisibleString || m_receivedType == DLMS::Utf8String;
        QStringList heldBack;
        if (!EditedFields::textGoes(stringRead ? m_receivedType : built.type(), m_ui->lineEdit->text(),
                                    m_ui->labelAttributeName->text(), &heldBack)) {
            EditedFields::endWrite(PageStatus::pageOf(this), false, heldBack, true);
            return;
        }
    }
    if (m_dictionaryType == DLMS::DateTimeType && m_ui->dateTimeEdit->dateTime() == unspecifiedDateTime()
        && m_receivedType == DLMS::OctetString) {
        writeValue(built);
        return;
    }
    writeValue(built.type() == m_receivedType ? built : DLMS::Variant::convert(built, m_receivedType));
}

bool EditorAttribute::isEdited() const
{
    return m_fields->isEdited(m_attributeIndex);
}

bool EditorAttribute::writeValue(const DLMS::Variant& value)
{
    if (!m_object.isWritable(m_attributeIndex) || m_object.holdsBack(m_attributeIndex))
        return false;
    // Declined, the entry stays and is held back: no line may take it for
    // no change.
    if (!confirmWrite(m_confirmationIcon, m_confirmationText)) {
        EditedFields::endWrite(PageStatus::pageOf(this), false,
                               {EditedFields::heldBack(m_ui->labelAttributeName->text(),
                                                       EditedFields::HeldBack::Declined)},
                               true);
        return false;
    }
    // Another window's Write may have been granted while the question was
    // open: this entry would then replace what the meter now holds.
    if (m_object.holdsBack(m_attributeIndex))
        return false;
    if (!m_object.object()->write(quint8(m_attributeIndex), value))
        return false;
    return m_object.object()->commit();
}

bool EditorAttribute::confirmWrite(QMessageBox::Icon icon, const QString& text)
{
    if (icon == QMessageBox::NoIcon)
        return true;
    QMessageBox box(icon, Utils::applicationTitle(), text, QMessageBox::NoButton, this);
    if (icon == QMessageBox::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(tr("Yes"));
        box.button(QMessageBox::No)->setText(tr("No"));
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    box.exec();
    return true;
}

DLMS::Variant EditorAttribute::value() const
{
    if (m_shownAsText)
        return m_received;
    if (showsNumberBox())
        return numberEntry().value;

    switch (m_dictionaryType) {
    case DLMS::Boolean:
        return DLMS::Variant(m_ui->checkBox->isChecked());
    case DLMS::BitString: {
        QString text = m_ui->lineEdit->text();
        text.remove(QLatin1Char(' '));
        QBitArray bits(text.size());
        for (int i = 0; i < text.size(); ++i)
            bits.setBit(i, text.at(i) == QLatin1Char('1'));
        return DLMS::Variant(bits);
    }
    case DLMS::OctetString:
        return DLMS::Variant(QByteArray::fromHex(m_ui->lineEdit->text().toLatin1()));
    case DLMS::VisibleString:
        return DLMS::Variant(m_ui->lineEdit->text());
    case DLMS::Utf8String:
        return DLMS::Variant::utf8(m_ui->lineEdit->text());
    case DLMS::Enum:
        if (m_ui->comboBox->isVisibleTo(const_cast<EditorAttribute*>(this)))
            return DLMS::Variant(quint8(m_ui->comboBox->currentData().toUInt()));
        return DLMS::Variant();
    case DLMS::DateTimeType: {
        if (m_ui->dateTimeEdit->dateTime() == unspecifiedDateTime())
            return DLMS::Variant(DLMS::DateTime());
        // Typed at the placeholder: over the moment read, not over 1900.
        QDateTime standIn;
        int sections = 0;
        if (EditedFields::typedOver(m_ui->dateTimeEdit, &standIn, &sections) && m_received.isDateTime())
            return DLMS::Variant(MomentStandIn::typedOverMoment(m_received.toCosemDateTime(),
                                                                m_ui->dateTimeEdit->dateTime(), standIn, sections));
        return DLMS::Variant(m_ui->dateTimeEdit->dateTime(), DLMS::DateTime::DeviationNotSpecified, 0xFF, true);
    }
    default:
        return DLMS::Variant();
    }
}

bool EditorAttribute::showsNumberBox() const
{
    return !m_shownAsText && editorAttributeNumberType(m_dictionaryType);
}

quint8 EditorAttribute::numberType() const
{
    // A whole number goes back in the type the meter sent, whatever the
    // collection describes; another kind read keeps the collection's.
    return DlmsNumbers::isWholeNumber(m_receivedType) ? m_receivedType : m_dictionaryType;
}

int EditorAttribute::boxScaler() const
{
    // Tens and hundreds too: the box shows the number scaled either way.
    return m_multiplier == 1.0 ? 0 : int(std::lround(std::log10(m_multiplier)));
}

DlmsNumbers::Entry EditorAttribute::numberEntry() const
{
    if (m_multiplier != 1.0)
        return DlmsNumbers::fromShown(m_ui->doubleSpinBox->numberText(), boxScaler(), numberType());
    // The entry shown, not the value the box last took: one typed beyond the
    // box's range shows there, and must not go as the number before it.
    return m_ui->spinBox->entry(numberType());
}

bool EditorAttribute::holdsUnshown() const
{
    for (const EditedFields::Binding& bound : m_fields->bindings()) {
        if (bound.field->isVisibleTo(this) && EditedFields::holdsUnshown(bound.field))
            return true;
    }
    return false;
}

QString EditorAttribute::text() const
{
    if (m_ui->widgetBoolType->isVisibleTo(this))
        return m_ui->lineEditBoolean->text();
    if (m_ui->comboBox->isVisibleTo(this))
        return m_ui->comboBox->currentText();
    for (const QAbstractSpinBox* box : std::initializer_list<const QAbstractSpinBox*>{
             m_ui->spinBox, m_ui->doubleSpinBox, m_ui->dateTimeEdit}) {
        if (box->isVisibleTo(this))
            return EditedFields::showsNotRead(box) ? QString() : box->text();
    }
    return m_ui->lineEdit->text();
}

void EditorAttribute::setReadButtonVisible(bool visible)
{
    m_readButtonVisible = visible;
    m_ui->pushButtonRead->setVisible(visible);
}

void EditorAttribute::setWriteButtonVisible(bool visible)
{
    m_writeButtonVisible = visible;
    m_ui->pushButtonWrite->setVisible(visible);
}

void EditorAttribute::setButtonsVisible(bool visible)
{
    m_ui->pushButtonRead->setVisible(visible);
    m_ui->pushButtonWrite->setVisible(visible);
}

void EditorAttribute::setWriteConfirmation(const QString& text)
{
    setWriteConfirmation(QMessageBox::Question, text);
}

void EditorAttribute::setWriteConfirmation(QMessageBox::Icon icon, const QString& text)
{
    m_confirmationIcon = icon;
    m_confirmationText = text;
}

void EditorAttribute::setWriteInformation(const QString& text)
{
    setWriteConfirmation(QMessageBox::Information, text);
}

void EditorAttribute::setMultiplier(double multiplier)
{
    m_pageMultiplier = multiplier;
    if (!m_registerValue)
        m_multiplier = multiplier;
}

void EditorAttribute::setValidator(QValidator* validator)
{
    m_customValidator = validator;
}

void EditorAttribute::setHoldsDateTime(bool holds)
{
    m_holdsDateTime = holds;
}

void EditorAttribute::activate()
{
    if (!core())
        return;
    Dictionary::Object* description = core()->dictionaryHelper()->findObject(m_logicalName);
    if (!description)
        return;
    m_object = IDlmsBaseObject(DlmsObject(*description, core()));

    const bool writable = m_object.isWritable(m_attributeIndex);
    m_ui->pushButtonWrite->setVisible(m_writeButtonVisible && writable);
    m_ui->pushButtonWrite->setEnabled(false);
    m_ui->pushButtonRead->setVisible(m_readButtonVisible && m_object.isReadable(m_attributeIndex));
    m_ui->pushButtonRead->setEnabled(true);
    m_ui->labelAttributeName->setText(core()->dictionaryHelper()->objectName(m_object.object()->logicalName()));

    m_dictionaryType = description->attributes.value(m_attributeIndex).type;
    m_dateTimeKind = Utils::valueKind(description->classId, m_attributeIndex, m_dictionaryType)
                     == Utils::ValueKind::DateTime;
    // From the object as it is described now: the same name may have been
    // a register of another meter, or of this one before its collection changed.
    m_registerValue = description->classId == 3 && m_attributeIndex == 2;
    m_multiplier = m_registerValue ? std::pow(10.0, description->scalar) : m_pageMultiplier;
    m_scaler = m_registerValue ? description->scalar : 0;

    const QAbstractSpinBox::ButtonSymbols arrows =
        writable && m_writeButtonVisible ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
    m_ui->doubleSpinBox->setButtonSymbols(arrows);
    m_ui->spinBox->setButtonSymbols(arrows);
    m_ui->dateTimeEdit->setButtonSymbols(arrows);

    // The type's widget stands blank until a value arrives.
    showNoValue();
    setWindowTitle(core()->dictionaryHelper()->classDescription(description->classId));
    setActive(true);
}

void EditorAttribute::diactivate()
{
    AwesomeTab::diactivate();
    m_ui->pushButtonRead->setEnabled(false);
    m_ui->pushButtonWrite->setEnabled(false);
}

void EditorAttribute::clearContent()
{
    // Nothing of the object as it was described before stays: a meter
    // without it leaves no type or factor behind.
    m_dictionaryType = DLMS::DontCare;
    m_dateTimeKind = false;
    m_registerValue = false;
    m_scaler = 0;
    m_multiplier = m_pageMultiplier;
    showNoValue();
    m_object = IDlmsBaseObject(DlmsObject(core()));
    m_ui->pushButtonRead->setEnabled(false);
}

void EditorAttribute::showNoValue()
{
    {
        const EditedFields::Fill filling = m_fields->fill();
        // What cannot be written is read as a moment's text.
        const bool momentText =
            !isEditable() && (m_dateTimeKind || (m_holdsDateTime && m_dictionaryType == DLMS::OctetString));
        setupWidgets(momentText ? quint8(DLMS::DontCare) : m_dictionaryType, m_multiplier);
    }
    m_fields->forget(m_attributeIndex);
    setValueReadOnly();
}

void EditorAttribute::setValueReadOnly()
{
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             m_ui->spinBox, m_ui->dateTimeEdit, m_ui->doubleSpinBox})
        box->setReadOnly(true);
    m_ui->lineEdit->setReadOnly(true);
    m_ui->comboBox->setEnabled(false);
    m_ui->checkBox->setEnabled(false);
    m_ui->pushButtonWrite->setEnabled(false);
}

void EditorAttribute::showUnsupported()
{
    m_receivedType = DLMS::DontCare;
    setupWidgets(DLMS::NullData, m_multiplier);
    m_fields->forget(m_attributeIndex);
    // Not a value: the field stays empty, and says why.
    m_ui->lineEdit->setPlaceholderText(tr("Unsupported type"));
    setValueReadOnly();
}

void EditorAttribute::setupWidgets(quint8 type, double multiplier, quint8 numberType)
{
    m_shownAsText = false;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ui->lineEdit, m_ui->spinBox, m_ui->doubleSpinBox,
                                                          m_ui->dateTimeEdit, m_ui->comboBox, m_ui->widgetBoolType})
        widget->hide();
    m_ui->lineEdit->setValidator(nullptr);
    m_ui->lineEdit->setPlaceholderText(QString());
    switch (type) {
    case DLMS::Boolean:
        m_ui->widgetBoolType->show();
        break;
    case DLMS::BitString:
    case DLMS::OctetString:
    case DLMS::VisibleString:
    case DLMS::Utf8String:
        m_ui->lineEdit->show();
        m_ui->lineEdit->setValidator(m_customValidator ? m_customValidator.data()
                                                       : editorAttributeTextValidator(type));
        break;
    case DLMS::Integer:
    case DLMS::Long:
    case DLMS::Unsigned:
    case DLMS::LongUnsigned:
    case DLMS::DoubleLong:
    case DLMS::DoubleLongUnsigned:
    case DLMS::Long64:
    case DLMS::Long64Unsigned: {
        // What the type read holds, not more: a wider box would take an
        // entry the meter's type cannot.
        const quint8 held = DlmsNumbers::isWholeNumber(numberType) ? numberType : type;
        if (multiplier != 1.0) {
            DecimalSpinBox* box = m_ui->doubleSpinBox;
            box->show();
            const bool blank = EditedFields::showsNotRead(box);
            // Blank a step below the range it gets now: the lowest value of
            // the range is one the meter may send.
            box->setSpecialValueText(QString());
            // As many decimals as the scaler asks: none of the raw digits is
            // lost. A positive scaler shows whole numbers, a step of the
            // meter's apart.
            const int scaler = int(std::lround(std::log10(multiplier)));
            const int decimals = std::max(0, -scaler);
            box->setDecimals(decimals);
            box->setSingleStep(scaler > 0 ? multiplier : 1.0);
            // What the type holds, to the last digit: a double rounds a
            // 64-bit number past 2^53.
            box->setWholeNumbers(held, scaler);
            if (blank)
                EditedFields::showFieldNotRead(box);
        } else {
            m_ui->spinBox->show();
            m_ui->spinBox->setTypeRange(held);
        }
        break;
    }
    case DLMS::Enum: {
        m_ui->comboBox->show();
        m_ui->comboBox->clear();
        const Dictionary::Object* description =
            core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
        if (description) {
            const QMap<quint8, QString> texts = description->attributes.value(m_attributeIndex).enumeration;
            for (auto it = texts.cbegin(); it != texts.cend(); ++it)
                m_ui->comboBox->addItem(it.value(), uint(it.key()));
        }
        // The first item an empty box takes is no value of the meter's.
        EditedFields::showFieldNotRead(m_ui->comboBox);
        break;
    }
    case DLMS::DateTimeType:
        m_ui->dateTimeEdit->show();
        break;
    case DLMS::DontCare:
        m_ui->lineEdit->show();
        break;
    default:
        m_ui->lineEdit->show();
        m_ui->pushButtonWrite->setEnabled(false);
        break;
    }
}

bool EditorAttribute::isEditable() const
{
    return m_writeButtonVisible && m_object.isWritable(m_attributeIndex);
}

void EditorAttribute::showNumber(const DLMS::Variant& value)
{
    const bool editable = isEditable();
    if (m_multiplier != 1.0) {
        // Every digit of the number shown, not a product that may miss it.
        DecimalSpinBox* box = m_ui->doubleSpinBox;
        EditedFields::showNumber(box, value, boxScaler());
        box->setReadOnly(!editable);
    } else {
        m_ui->spinBox->setNumber(value);
        m_ui->spinBox->setReadOnly(!editable);
    }
}

void EditorAttribute::onAttributeReadSuccess(quint16 attributeIndex, const DLMS::Variant& received)
{
    // A late answer of the lost connection changes nothing.
    if (attributeIndex != m_attributeIndex || !isActive())
        return;
    const EditedFields::Fill filling = m_fields->fill();
    if (showDateTimeText(received))
        return;
    m_receivedType = received.type();
    DLMS::Variant value = received;
    if (m_dictionaryType == DLMS::DontCare)
        m_dictionaryType = received.type();
    // A whole number is shown as its type holds it: a long of -1 is -1 in
    // an attribute described as unsigned.
    const bool wholeNumber = editorAttributeNumberType(m_dictionaryType) && DlmsNumbers::isWholeNumber(received.type());
    if (m_dictionaryType != received.type() && !wholeNumber)
        value = DLMS::Variant::convert(received, m_dictionaryType);

    setupWidgets(m_dictionaryType, m_multiplier, numberType());
    const bool converted = value.type() == m_dictionaryType && received.type() != m_dictionaryType;
    if (!wholeNumber && (value.type() != m_dictionaryType || (converted && !value.value().isValid()))) {
        // Not convertible: showing the target type's empty widget would
        // present a value the meter never sent.
        // Nor the value shown before: it is no longer the meter's.
        showUnsupported();
        return;
    }
    const bool editable = isEditable();

    switch (m_dictionaryType) {
    case DLMS::BitString:
    case DLMS::OctetString:
        EditedFields::showText(m_ui->lineEdit, value.toString());
        m_ui->lineEdit->setReadOnly(!editable);
        break;
    case DLMS::VisibleString:
    case DLMS::Utf8String: {
        // Text goes back in the string type read: the binding lets in what
        // that type can hold.
        const bool stringRead = received.type() == DLMS::VisibleString || received.type() == DLMS::Utf8String;
        EditedFields::showString(m_ui->lineEdit, value.value().toByteArray(),
                                 stringRead ? received.type() : m_dictionaryType);
        m_ui->lineEdit->setReadOnly(!editable);
        break;
    }
    case DLMS::Boolean:
        showFlag(m_ui->checkBox, value.toBool());
        m_ui->lineEditBoolean->setText(value.toBool() ? tr("TRUE") : tr("FALSE"));
        m_ui->checkBox->setEnabled(editable);
        break;
    case DLMS::Enum: {
        if (!m_ui->comboBox->isVisibleTo(this))
            break;
        const uint code = quint8(value.toInt64());
        int index = m_ui->comboBox->findData(code);
        if (index < 0) {
            m_ui->comboBox->addItem(QString::number(code), code);
            index = m_ui->comboBox->count() - 1;
        }
        m_ui->comboBox->setCurrentIndex(index);
        m_ui->comboBox->setEnabled(editable);
        break;
    }
    case DLMS::Integer:
    case DLMS::Long:
    case DLMS::Unsigned:
    case DLMS::LongUnsigned:
    case DLMS::DoubleLong:
    case DLMS::DoubleLongUnsigned:
    case DLMS::Long64:
    case DLMS::Long64Unsigned:
        showNumber(value);
        break;
    case DLMS::DateTimeType: {
        const QDateTime time = value.isDateTime() ? value.toCosemDateTime().toMeterMoment() : QDateTime();
        m_ui->dateTimeEdit->setDateTime(time.isValid() ? time : m_ui->dateTimeEdit->minimumDateTime());
        const bool standsIn = !time.isValid() && received.isDateTime()
            && MomentStandIn::hasWildcards(received.toCosemDateTime());
        EditedFields::setPlaceholderMoment(m_ui->dateTimeEdit,
                                           standsIn ? MomentStandIn::standInFor(received.toCosemDateTime())
                                                    : QDateTime());
        m_ui->dateTimeEdit->setReadOnly(!editable);
        break;
    }
    default:
        showUnsupported();
        return;
    }
    m_fields->markRead(m_attributeIndex);
    m_received = received;
    m_shownValue = this->value();
    m_ui->pushButtonWrite->setEnabled(editable);
}

bool EditorAttribute::showDateTimeText(const DLMS::Variant& received)
{
    // An editable date-time keeps its edit; what cannot be written is read
    // as every other page reads a moment.
    if (isEditable())
        return false;
    const QString moment = Utils::dateTimeText(received, m_dateTimeKind || m_holdsDateTime);
    if (moment.isNull())
        return false;
    setupWidgets(DLMS::DontCare, m_multiplier);
    EditedFields::showText(m_ui->lineEdit, moment);
    m_ui->lineEdit->setReadOnly(true);
    m_ui->lineEdit->setCursorPosition(0);
    m_shownAsText = true;
    m_receivedType = received.type();
    m_received = received;
    m_shownValue = received;
    m_fields->markRead(m_attributeIndex);
    m_ui->pushButtonWrite->setEnabled(false);
    return true;
}
