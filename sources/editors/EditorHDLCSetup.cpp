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
      m_object(new DlmsHDLCSetup(DlmsObject()))
{
    m_ui->setupUi(this);
    for (const char* name : commSpeedNames)
        m_ui->comboBox->addItem(tr(name));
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
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_speedKnown = true;
        updateWriteEnabled();
    });
    connect(m_object, &DlmsHDLCSetup::updateCommSpeed, this, &EditorHDLCSetup::showCommSpeed);
    connect(m_object, &DlmsHDLCSetup::updateWindowSizeTransmit, this, &EditorHDLCSetup::showWindowSizeTransmit);
    connect(m_object, &DlmsHDLCSetup::updateWindowSizeReceive, this, &EditorHDLCSetup::showWindowSizeReceive);
    connect(m_object, &DlmsHDLCSetup::updateMaxInfoFieldLengthTransmit, this,
            &EditorHDLCSetup::showMaxInfoFieldLengthTransmit);
    connect(m_object, &DlmsHDLCSetup::updateMaxInfoFieldLengthReceive, this,
            &EditorHDLCSetup::showMaxInfoFieldLengthReceive);
    connect(m_object, &DlmsHDLCSetup::updateInterOctetTimeOut, this, &EditorHDLCSetup::showInterOctetTimeOut);
    connect(m_object, &DlmsHDLCSetup::updateInactivityTimeOut, this, &EditorHDLCSetup::showInactivityTimeOut);
    connect(m_object, &DlmsHDLCSetup::updateDeviceAddress, this, &EditorHDLCSetup::showDeviceAddress);
    followReadiness(m_object);
    connectObject(m_object);
    // A re-read without a value shows none, and a speed not read is not
    // written back.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        const QMap<ushort, QSpinBox*> numbers{{3, m_ui->spinBoxTransmitWindowSize},
                                              {4, m_ui->spinBoxReceiveWindowSize},
                                              {5, m_ui->spinBoxTransmitMaxLengthInfo},
                                              {6, m_ui->spinBoxReceiveMaxLengthInfo},
                                              {7, m_ui->spinBoxInterOctetTimeout},
                                              {8, m_ui->spinBoxInactivityTimeout}};
        if (QSpinBox* box = numbers.value(attr)) {
            showNumberNotRead(box, 0);
        } else if (attr == 9) {
            m_ui->lineEditDeviceAddress->clear();
        } else if (attr == 2) {
            m_ui->comboBox->setCurrentIndex(-1);
            m_speedKnown = false;
            updateWriteEnabled();
        }
    });

    startLife();
}

EditorHDLCSetup::~EditorHDLCSetup()
{
    delete m_ui;
    delete m_object;
}

void EditorHDLCSetup::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsHDLCSetup(DlmsObject(*description, core()));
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
    m_ui->comboBox->setEnabled(false);
    m_ui->pushButtonWrite->setVisible(false);
}

// A new connection may be another meter: nothing of the last one stays.
void EditorHDLCSetup::clearContent()
{
    m_speedKnown = false;
    m_ui->comboBox->setCurrentIndex(-1);
    for (QSpinBox* box : ownWidgets<QSpinBox>())
        showNumberNotRead(box, 0);
    m_ui->lineEditDeviceAddress->clear();
}

void EditorHDLCSetup::updateWriteEnabled()
{
    m_ui->pushButtonWrite->setEnabled(m_speedKnown && m_ui->comboBox->currentIndex() >= 0);
}

void EditorHDLCSetup::showCommSpeed()
{
    // A speed beyond the list shows no entry, and so leaves nothing to write.
    const int speed = m_object->commSpeed();
    m_ui->comboBox->setCurrentIndex(speed < m_ui->comboBox->count() ? speed : -1);
    m_speedKnown = true;
    updateWriteEnabled();
}

void EditorHDLCSetup::showWindowSizeTransmit()
{
    showNumber(m_ui->spinBoxTransmitWindowSize, 0, m_object->windowSizeTransmit());
}

void EditorHDLCSetup::showWindowSizeReceive()
{
    showNumber(m_ui->spinBoxReceiveWindowSize, 0, m_object->windowSizeReceive());
}

void EditorHDLCSetup::showMaxInfoFieldLengthTransmit()
{
    showNumber(m_ui->spinBoxTransmitMaxLengthInfo, 0, m_object->maxInfoFieldLengthTransmit());
}

void EditorHDLCSetup::showMaxInfoFieldLengthReceive()
{
    showNumber(m_ui->spinBoxReceiveMaxLengthInfo, 0, m_object->maxInfoFieldLengthReceive());
}

void EditorHDLCSetup::showInterOctetTimeOut()
{
    showNumber(m_ui->spinBoxInterOctetTimeout, 0, m_object->interOctetTimeOut());
}

void EditorHDLCSetup::showInactivityTimeOut()
{
    showNumber(m_ui->spinBoxInactivityTimeout, 0, m_object->inactivityTimeOut());
}

void EditorHDLCSetup::showDeviceAddress()
{
    m_ui->lineEditDeviceAddress->setText(QString::number(m_object->deviceAddress()));
}

void EditorHDLCSetup::write()
{
    const int speed = m_ui->comboBox->currentIndex();
    if (!m_speedKnown || speed < 0)
        return;
    reportUnsent(this, m_object, Request::Write, 2, m_object->writeCommSpeed(uchar(speed)));
}
