#include "WidgetControls.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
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
    connectObject(m_data);
    m_boxes = {m_ui->checkBoxInput1,  m_ui->checkBoxInput2,  m_ui->checkBoxInput3,  m_ui->checkBoxInput4,
               m_ui->checkBoxInput5,  m_ui->checkBoxInput6,  m_ui->checkBoxInput7,  m_ui->checkBoxInput8,
               m_ui->checkBoxOutput1, m_ui->checkBoxOutput2, m_ui->checkBoxOutput3, m_ui->checkBoxOutput4,
               m_ui->checkBoxOutput5, m_ui->checkBoxOutput6, m_ui->checkBoxOutput7, m_ui->checkBoxOutput8};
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
    for (QCheckBox* box : qAsConst(m_boxes))
        setWidgetReadOnly(box, !m_writable);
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
    for (QCheckBox* box : qAsConst(m_boxes))
        box->setChecked(false);
    m_ui->pushButtonWrite->setEnabled(false);
}

void WidgetControls::showMask()
{
    const DLMS::Variant value = DLMS::Variant::convert(m_data->value(), DLMS::LongUnsigned);
    // A value that is no 16-bit number leaves the boxes as they were.
    if (value.type() != DLMS::LongUnsigned || !value.value().isValid())
        return;
    const quint16 mask = quint16(value.toInt64() & 0xFFFF);
    for (int bit = 0; bit < m_boxes.size(); ++bit)
        m_boxes.at(bit)->setChecked(mask & (1u << bit));
    m_ui->pushButtonWrite->setEnabled(m_writable);
}

void WidgetControls::writeMask()
{
    quint16 mask = 0;
    for (int bit = 0; bit < m_boxes.size(); ++bit) {
        if (m_boxes.at(bit)->isChecked())
            mask |= quint16(1u << bit);
    }
    // The meter gets back the type it sent.
    m_data->writeValue(DLMS::Variant::convert(DLMS::Variant(mask), m_data->value().type()), false);
}
