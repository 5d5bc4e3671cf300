/*
 * Shows the stored serial line settings and writes them back. The constructor fills the combo
 * boxes and then calls load with the stored record; restoring defaults calls the same load with
 * the default record. Saving copies the widgets into the record shared through AppSettings and
 * then has it written. Values missing from the boxes are added while loading, so saving does not
 * replace them.
 */
#include "SettingConnection.h"
#include "ui_SettingConnection.h"

#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

#include <QPair>
#include <QVector>

namespace {

using Name = QPair<int, const char*>;

// Keep these lists ascending: selectNumber finds the place of a missing number by stopping at the
// first item that is not smaller.
const QVector<int> baudRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const QVector<int> dataBits = {5, 6, 7, 8};
// Codes of QSerialPort::Parity and QSerialPort::StopBits, in ascending order.
// The parity names are shown translated; the item data keeps the code.
const QVector<Name> parityNames = {
    {0, QT_TRANSLATE_NOOP("SettingConnection", "none")}, {2, QT_TRANSLATE_NOOP("SettingConnection", "even")},
    {3, QT_TRANSLATE_NOOP("SettingConnection", "odd")},   {4, QT_TRANSLATE_NOOP("SettingConnection", "space")},
    {5, QT_TRANSLATE_NOOP("SettingConnection", "mark")},
};
// Sorted by code, not by the number shown: 1.5 stop bits has code 3 and so comes last.
const QVector<Name> stopBitsNames = {{1, "1"}, {2, "2"}, {3, "1.5"}};

// A stored number the list lacks is added in order, so that it is shown and
// saved again as it is.
void selectNumber(QComboBox* box, int number)
{
    const QString text = QString::number(number);
    int index = box->findText(text, Qt::MatchExactly);
    if (index < 0) {
        index = 0;
        // For 14400 the loop passes 1200 to 9600 and stops at 19200, so the new item gets index 4.
        while (index < box->count() && box->itemText(index).toInt() < number)
            ++index;
        box->insertItem(index, text);
    }
    box->setCurrentIndex(index);
}

void selectCode(QComboBox* box, int code)
{
    int index = box->findData(code);
    if (index < 0) {
        index = 0;
        // The order is judged by the item data, as the texts may be translated. Parity code 1
        // lands between 0 and 2 and is shown as "1".
        while (index < box->count() && box->itemData(index).toInt() < code)
            ++index;
        box->insertItem(index, QString::number(code), code);
    }
    box->setCurrentIndex(index);
}

} // namespace

SettingConnection::SettingConnection(QWidget* parent) : ISettingTab(parent), ui(new Ui::SettingConnection)
{
    ui->setupUi(this);
    setTitle(tr("COM port settings"));
    // The store keeps a time-out of at least a millisecond.
    ui->spinBoxReadTimeout->setRange(1, 30);

    for (int rate : baudRates)
        ui->comboBoxBaudRate->addItem(QString::number(rate));
    for (int bits : dataBits)
        ui->comboBoxDataBits->addItem(QString::number(bits));
    for (const Name& name : parityNames)
        ui->comboBoxParity->addItem(tr(name.second), name.first);
    for (const Name& name : stopBitsNames)
        ui->comboBoxStopBits->addItem(QString::fromLatin1(name.second), name.first);

    ui->comboBoxBaudRate->setEditable(false);
    ui->comboBoxBaudRate->setEnabled(true);
    // Disabled boxes still take the loaded values, and save writes those values back.
    ui->comboBoxDataBits->setEnabled(false);
    ui->comboBoxParity->setEnabled(false);
    ui->comboBoxStopBits->setEnabled(false);

    // Create the field after setRange, because it remembers the range the box has at that moment.
    // The scale of 1000 shows a stored 5000 as 5.
    m_readTimeout = SpinBoxField(ui->spinBoxReadTimeout, 1000);
    load(*AppSettings::instance()->serialPortSettings());
}

SettingConnection::~SettingConnection()
{
    delete ui;
}

QIcon SettingConnection::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconUsbCable));
}

void SettingConnection::save()
{
    AppSettings* settings = AppSettings::instance();
    SerialPortSettings* serial = settings->serialPortSettings();
    // A stored 1500 is shown as 1 and stays 1500 if untouched; typing 1 over it saves 1000.
    serial->readTimeOut = m_readTimeout.value();
    serial->stopBits = ui->comboBoxStopBits->currentData().toInt();
    serial->parity = ui->comboBoxParity->currentData().toInt();
    serial->baudRate = ui->comboBoxBaudRate->currentText().toInt();
    serial->dataBits = ui->comboBoxDataBits->currentText().toInt();
    settings->saveSerialPortSettings();
}

void SettingConnection::restoreDefaults()
{
    load(AppSettings::defaultSerialPortSettings());
}

void SettingConnection::load(const SerialPortSettings& settings)
{
    m_readTimeout.load(settings.readTimeOut);
    selectNumber(ui->comboBoxBaudRate, settings.baudRate);
    selectNumber(ui->comboBoxDataBits, settings.dataBits);
    selectCode(ui->comboBoxParity, settings.parity);
    selectCode(ui->comboBoxStopBits, settings.stopBits);
}
