#include "WidgetControls.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "EditedFields.h"
#include "ValueForm.h"
#include "ui_WidgetControls.h"

#include <QRegularExpression>

namespace {

const DLMS::Obis discreteIOName(QStringLiteral("0.0.96.3.0.255"));
// The maker's meters offer the discrete inputs and outputs on this family only.
const QRegularExpression controlsModelPattern(QStringLiteral("^Z4"));

} // namespace

WidgetControls::WidgetControls(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/controls.png")), tr("Controls"), parent)
    , m_ui(new Ui_WidgetControls)
    , m_data(new DlmsData(DlmsObject()))
{
    m_ui->setupUi(this);
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_data, &DlmsData::readValue);
    // Disabled while the object has a request running.
    followReadiness(m_data);
    connect(m_data, &DlmsData::updateValue, this, &WidgetControls::showMask);
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &WidgetControls::writeMask);
    // A mask the meter would not send again is no longer its own: none of
    // its bits stays on screen or goes back.
    onReadWithoutValue(m_data, this, [this](ushort attr) {
        if (attr == 2)
            forgetMask();
    });
    connectObject(m_data);
    m_boxes = {m_ui->checkBoxInput1,  m_ui->checkBoxInput2,  m_ui->checkBoxInput3,  m_ui->checkBoxInput4,
               m_ui->checkBoxInput5,  m_ui->checkBoxInput6,  m_ui->checkBoxInput7,  m_ui->checkBoxInput8,
               m_ui->checkBoxOutput1, m_ui->checkBoxOutput2, m_ui->checkBoxOutput3, m_ui->checkBoxOutput4,
               m_ui->checkBoxOutput5, m_ui->checkBoxOutput6, m_ui->checkBoxOutput7, m_ui->checkBoxOutput8};
    m_fields = new EditedFields(this);
    for (QCheckBox* box : qAsConst(m_boxes))
        m_fields->bind(2, box, box->objectName());
    m_fields->followObject(m_data);
    setTabHidden(true);
    diactivate();
    if (core && core->isReady())
        activate();
}

WidgetControls::~WidgetControls()
{
    delete m_ui;
    delete m_data;
}

void WidgetControls::setWidgetReadOnly(QWidget* widget, bool readOnly)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    widget->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void WidgetControls::activate()
{
    setTabHidden(true);
    setEnabled(false);
    if (core()->isMakerDevice() && !core()->modelMatches(controlsModelPattern))
        return;
    const Dictionary::Object* description = core()->dictionaryHelper()->findObject(discreteIOName);
    if (!description)
        return;
    *m_data = DlmsData(DlmsObject(*description, core()));
    const bool readable = m_data->isReadable(2);
    m_writable = m_data->isWritable(2);
    if (!readable)
        return;
    m_ui->pushButtonRead->setEnabled(true);
    m_ui->pushButtonWrite->setVisible(m_writable);
    // A box takes input once its bit was read: a mask not read has no form to write in.
    for (QCheckBox* box : qAsConst(m_boxes))
        setWidgetReadOnly(box, !m_writable || !m_fields->isRead(2));
    setTabHidden(false);
    setActive(true);
}

void WidgetControls::diactivate()
{
    // The boxes keep the last value, read-only, until the next activation.
    AwesomeTab::diactivate();
    m_ui->pushButtonRead->setEnabled(false);
    m_ui->pushButtonWrite->setEnabled(false);
    m_writable = false;
}

void WidgetControls::clearContent()
{
    forgetMask();
}

void WidgetControls::forgetMask()
{
    m_fields->forget(2);
    for (QCheckBox* box : qAsConst(m_boxes))
        setWidgetReadOnly(box, true);
    m_ui->pushButtonWrite->setEnabled(false);
}

void WidgetControls::showMask()
{
    QBitArray bits;
    // An answer that holds no bits says nothing of the inputs and outputs.
    if (!ValueForm::bitsOf(m_data->value(), &bits)) {
        forgetMask();
        return;
    }
    {
        const EditedFields::Fill filling = m_fields->fill();
        // A box beyond the bits the meter sent is no part of its value: not
        // read, and it takes no input.
        EditedFields::showMask(m_boxes, bits);
        for (int bit = 0; bit < m_boxes.size(); ++bit)
            setWidgetReadOnly(m_boxes.at(bit), !m_writable || bit >= bits.size());
    }
    m_fields->markRead(2);
    m_ui->pushButtonWrite->setEnabled(m_writable);
}

void WidgetControls::writeMask()
{
    QVector<EditedFields::PendingWrite> writes;
    QStringList heldBack;
    if (m_fields->isEdited(2) && !m_fields->isRead(2)) {
        // The bits no box shows, the type and the size come from the mask read.
        heldBack << EditedFields::heldBack(m_ui->groupBoxDiscreteIO->title(), EditedFields::HeldBack::NotRead);
    } else if (m_fields->isEdited(2)) {
        // In the type, size and byte order read; the bits no box shows as read.
        const DLMS::Variant read = m_data->value();
        QBitArray bits;
        ValueForm::bitsOf(read, &bits);
        for (int bit = 0; bit < m_boxes.size(); ++bit)
            ValueForm::setNumberBit(bits, bit, m_boxes.at(bit)->isChecked());
        const DLMS::Variant value = ValueForm::withBits(read, bits);
        writes.append({2, [this, value] { return m_data->writeValue(value, false); }, {}});
    }
    EditedFields::writeAll(this, m_data, writes, m_fields, heldBack);
}
