/*
 * Shows the link parameters of one HDLC setup object and sends back one of them, the communication
 * speed. Attributes 3 to 8 reach their spin boxes through one shared lambda, while the speed has
 * its own slot, showCommSpeed(), because its value is a position in a list. activate() assigns a
 * described object into m_object and opens the speed for writing if the rights allow it;
 * diactivate() undoes both. updateWriteEnabled() decides whether the Write button can be pressed,
 * and write() checks once more that the engineer changed the speed.
 */
#include "EditorHDLCSetup.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsHDLCSetup.h"
#include "EditedFields.h"
#include "ProxyRequests.h"
#include "ui_EditorHDLCSetup.h"

#include <QComboBox>
#include <QMap>
#include <QPushButton>

namespace {

const char* const hdlcSetupTitle = QT_TRANSLATE_NOOP("EditorHDLCSetup", "HDLC Setup");

// The position in this list is the value exchanged with the meter: "9 600 baud" stands at index 5
// and is written as 5. Reordering the entries, or inserting one, would change what is sent.
const char* const commSpeedNames[] = {
    QT_TRANSLATE_NOOP("EditorHDLCSetup", "300 baud"),    QT_TRANSLATE_NOOP("EditorHDLCSetup", "600 baud"),
    QT_TRANSLATE_NOOP("EditorHDLCSetup", "1 200 baud"),  QT_TRANSLATE_NOOP("EditorHDLCSetup", "2 400 baud"),
    QT_TRANSLATE_NOOP("EditorHDLCSetup", "4 800 baud"),  QT_TRANSLATE_NOOP("EditorHDLCSetup", "9 600 baud"),
    QT_TRANSLATE_NOOP("EditorHDLCSetup", "19 200 baud"), QT_TRANSLATE_NOOP("EditorHDLCSetup", "38 400 baud"),
    QT_TRANSLATE_NOOP("EditorHDLCSetup", "57 600 baud"), QT_TRANSLATE_NOOP("EditorHDLCSetup", "115 200 baud"),
};

} // namespace

EditorHDLCSetup::EditorHDLCSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(hdlcSetupTitle), parent),
      m_ui(new Ui_EditorHDLCSetup),
      m_logicalName(logicalName),
      m_object(new DlmsHDLCSetup(DlmsObject())),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);
    // The entries go in before the signal is connected and attribute 2 is bound: the first
    // addItem() on an empty box selects entry 0, and that is no choice of the engineer.
    for (const char* name : commSpeedNames)
        m_ui->comboBox->addItem(tr(name));
    // A spin box holds 0 to 99 by default and setValue() clamps to its range, so a value of 128
    // would show as 99. The ranges must therefore be set before the first value arrives.
    m_ui->spinBoxTransmitWindowSize->setRange(0, 255);
    m_ui->spinBoxReceiveWindowSize->setRange(0, 255);
    for (QSpinBox* box : {m_ui->spinBoxTransmitMaxLengthInfo, m_ui->spinBoxReceiveMaxLengthInfo,
                          m_ui->spinBoxInterOctetTimeout, m_ui->spinBoxInactivityTimeout})
        box->setRange(0, 65535);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this] {
        readReported<DlmsHDLCSetup>(this, m_object,
                                    {{2, &DlmsHDLCSetup::readCommSpeed},
                                     {7, &DlmsHDLCSetup::readInterOctetTimeOut},
                                     {8, &DlmsHDLCSetup::readInactivityTimeOut},
                                     {9, &DlmsHDLCSetup::readDeviceAddress},
                                     {3, &DlmsHDLCSetup::readWindowSizeTransmit},
                                     {4, &DlmsHDLCSetup::readWindowSizeReceive},
                                     {5, &DlmsHDLCSetup::readMaxInfoFieldLengthTransmit},
                                     {6, &DlmsHDLCSetup::readMaxInfoFieldLengthReceive}});
    });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorHDLCSetup::write);
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EditorHDLCSetup::updateWriteEnabled);
    m_fields->bind(2, m_ui->comboBox);
    const QList<QPair<quint16, QSpinBox*>> numbers{
        {3, m_ui->spinBoxTransmitWindowSize},     {4, m_ui->spinBoxReceiveWindowSize},
        {5, m_ui->spinBoxTransmitMaxLengthInfo},  {6, m_ui->spinBoxReceiveMaxLengthInfo},
        {7, m_ui->spinBoxInterOctetTimeout},      {8, m_ui->spinBoxInactivityTimeout}};
    for (const auto& number : numbers)
        m_fields->bind(number.first, number.second);
    m_fields->bind(9, m_ui->lineEditDeviceAddress);
    m_fields->followObject(m_object);
    // The speed is connected directly, not through follow(): showCommSpeed() fills the box and
    // marks the attribute read itself, and can then update the Write button in the right order.
    connect(m_object, &DlmsHDLCSetup::updateCommSpeed, this, &EditorHDLCSetup::showCommSpeed);
    // Ties one update signal to one spin box. The value argument is a pointer to the getter,
    // called on m_object when the signal comes, so the box gets the value of that moment.
    const auto show = [this](auto signal, quint16 attr, QSpinBox* box, auto value) {
        m_fields->follow(m_object, signal, attr, [this, box, value] { box->setValue(int((m_object->*value)())); });
    };
    show(&DlmsHDLCSetup::updateWindowSizeTransmit, 3, m_ui->spinBoxTransmitWindowSize,
         &DlmsHDLCSetup::windowSizeTransmit);
    show(&DlmsHDLCSetup::updateWindowSizeReceive, 4, m_ui->spinBoxReceiveWindowSize, &DlmsHDLCSetup::windowSizeReceive);
    show(&DlmsHDLCSetup::updateMaxInfoFieldLengthTransmit, 5, m_ui->spinBoxTransmitMaxLengthInfo,
         &DlmsHDLCSetup::maxInfoFieldLengthTransmit);
    show(&DlmsHDLCSetup::updateMaxInfoFieldLengthReceive, 6, m_ui->spinBoxReceiveMaxLengthInfo,
         &DlmsHDLCSetup::maxInfoFieldLengthReceive);
    show(&DlmsHDLCSetup::updateInterOctetTimeOut, 7, m_ui->spinBoxInterOctetTimeout, &DlmsHDLCSetup::interOctetTimeOut);
    show(&DlmsHDLCSetup::updateInactivityTimeOut, 8, m_ui->spinBoxInactivityTimeout, &DlmsHDLCSetup::inactivityTimeOut);
    m_fields->follow(m_object, &DlmsHDLCSetup::updateDeviceAddress, 9, [this] {
        m_ui->lineEditDeviceAddress->setText(QString::number(m_object->deviceAddress()));
    });
    followReadiness(m_object);
    connectObject(m_object);
    // A re-read without a value leaves the speed unknown: nothing to write.
    AwesomeTab::onReadWithoutValue(m_object, this, [this](ushort) { updateWriteEnabled(); });

    startLife();
}

EditorHDLCSetup::~EditorHDLCSetup()
{
    delete m_ui;
    delete m_object;
}

void EditorHDLCSetup::activate()
{
    // A page without a core ends here quietly, as does one whose object is not in the dictionary.
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsHDLCSetup(DlmsObject(*description, core()));
    // The right to write attribute 2 decides for both the list and the button.
    const bool writable = m_object->isWritable(2);
    m_ui->comboBox->setEnabled(writable);
    m_ui->pushButtonWrite->setVisible(writable);
    updateWriteEnabled();
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorHDLCSetup::diactivate()
{
    AwesomeTab::diactivate();
    *m_object = DlmsHDLCSetup(DlmsObject());
    // The list is disabled but not emptied here, so an entry can still be seen without a link.
    m_ui->comboBox->setEnabled(false);
    m_ui->pushButtonWrite->setVisible(false);
}

void EditorHDLCSetup::updateWriteEnabled()
{
    // A selected entry alone does not prove a known speed: index 0 would be sent as 300 baud. It
    // must have been read from the meter or chosen by the engineer.
    const bool known = m_fields->isRead(2) || m_fields->isEdited(2);
    // The index is -1 when no entry is selected, and there is then no speed to send.
    m_ui->pushButtonWrite->setEnabled(known && m_ui->comboBox->currentIndex() >= 0);
}

void EditorHDLCSetup::showCommSpeed()
{
    // A speed beyond the list shows no entry, names the speed, and so leaves
    // nothing to write.
    const int speed = m_object->commSpeed();
    {
        // While this guard lives, a change of the box is not taken for an edit. The inner braces
        // end it before the attribute is marked read.
        const EditedFields::Fill filling = m_fields->fill();
        // The list has ten entries: speed 9 selects the last one, while 10 selects none and is
        // shown as "10".
        if (speed < m_ui->comboBox->count())
            m_ui->comboBox->setCurrentIndex(speed);
        else
            EditedFields::showUnshown(m_ui->comboBox, QString::number(speed));
    }
    m_fields->markRead(2);
    // The change of index may already have called this before the read mark was set, so the button
    // is judged again now.
    updateWriteEnabled();
}

void EditorHDLCSetup::write()
{
    const int speed = m_ui->comboBox->currentIndex();
    // The speed read goes back only as the engineer changed it.
    if (!m_fields->isEdited(2) || speed < 0) {
        // Nothing is sent in this case; the last argument tells whether the speed had been read at
        // all.
        EditedFields::endWrite(this, false, {}, m_fields->isRead(2));
        return;
    }
    reportUnsent(this, m_object, Request::Write, 2, m_object->writeCommSpeed(uchar(speed)));
}
