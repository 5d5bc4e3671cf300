#include "WidgetConnection.h"
#include "ui_WidgetConnection.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "HdlcCore.h"

#include <QCompleter>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int PortListIntervalMs = 5000;
constexpr int HistorySize = 20;
constexpr int PublicClient = 0;
constexpr int SerialInterface = 0;
constexpr int TcpInterface = 1;
constexpr int PhysicalAddressKind = 0;
constexpr int SerialNumberKind = 1;

const char* const clientNames[] = {
    QT_TRANSLATE_NOOP("WidgetConnection", "Public client (without password)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Readout reader (low)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Configurator (high)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Developer"),
};

// Shared by every field that takes the form.
QRegularExpressionValidator* fourHexDigitsValidator()
{
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{4}")));
    return &validator;
}

QRegularExpressionValidator* serialNumberValidator()
{
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[0-9]{15}")));
    return &validator;
}

// The history a client's password goes to: 1 low level, 2 high level, 3 developer.
QStringList* passwordHistory(AccessSettings* access, int client)
{
    switch (client) {
    case 1:
        return &access->passwordHistoryLL;
    case 2:
        return &access->passwordHistoryHL;
    case 3:
        return &access->passwordHistoryHLDev;
    default:
        return nullptr;
    }
}

void insertFront(QStringList& history, const QString& entry)
{
    history.prepend(entry);
    while (history.size() > HistorySize)
        history.removeLast();
}

QCompleter* historyCompleter(const QStringList& history, QWidget* parent)
{
    auto* completer = new QCompleter(history, parent);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    return completer;
}

} // namespace

WidgetConnection::WidgetConnection(DlmsApp::Core* core, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetConnection)
    , m_core(core)
    , m_portTimer(new QTimer(this))
{
    ui->setupUi(this);
    AppSettings* settings = AppSettings::instance();
    const bool develop = settings->startMode() > 1;

    // Stored passwords are never offered in a list: the field only starts
    // with the newest one, masked.
    m_ipCompleter = historyCompleter(settings->tcpSettings()->ipAddressesHistory, this);
    m_portCompleter = historyCompleter(settings->tcpSettings()->ipPortsHistory, this);
    ui->lineEditIpAddress->setCompleter(m_ipCompleter);
    ui->lineEditIpPort->setCompleter(m_portCompleter);

    const QString part = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    ui->lineEditIpAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1(\\.%1)(\\.%1)(\\.%1)$").arg(part)), this));
    ui->lineEditIpPort->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(
            "^([0-9]{1,4}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])$")),
        this));
    ui->lineEditPassword->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([^А-Яа-я\\s]{1,16})")), this));
    ui->lineEditLogicalAddress->setValidator(fourHexDigitsValidator());

    updatePortList();

    for (int i = 0; i < (develop ? 4 : 3); ++i)
        ui->comboBoxSecurityLevel->addItem(tr(clientNames[i]));
    ui->comboBoxSecurityLevel->setCurrentIndex(-1);
    ui->labelCollection->setVisible(develop);
    ui->labelCurrentCollection->setVisible(develop);

    ui->comboBoxInterface->addItem(tr("COM port"));
    ui->comboBoxInterface->addItem(tr("TCP connection"));
    ui->comboBoxInterface->setCurrentIndex(-1);

    ui->comboBoxTypeAddress->addItem(tr("Physical"));
    ui->comboBoxTypeAddress->addItem(tr("Serial number"));
    // No entry, so that selecting the stored kind below runs its handler.
    ui->comboBoxTypeAddress->setCurrentIndex(-1);

    m_addressType = settings->interfaceSettings()->displaySerialNumberName ? SerialNumberKind : PhysicalAddressKind;

    m_portTimer->start(PortListIntervalMs);
    connect(m_portTimer, &QTimer::timeout, this, &WidgetConnection::updatePortList);
    connect(ui->pushButtonOpen, &QPushButton::clicked, this, &WidgetConnection::openConnection);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &WidgetConnection::closeConnection);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, [this] {
        const QSharedPointer<HDLC::Core> hdlc = m_core->hdlc();
        QMetaObject::invokeMethod(hdlc.data(), [hdlc] { hdlc->reset(); }, Qt::QueuedConnection);
    });
    connect(ui->comboBoxInterface, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onInterfaceChanged);
    connect(ui->comboBoxSecurityLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onSecurityLevelChanged);
    connect(ui->comboBoxTypeAddress, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onAddressTypeChanged);
    DLMS::Core* dlms = m_core->dlms().data();
    // The core thread waits until the buttons are set.
    connect(dlms, &DLMS::Core::availableOpen, this, [this](bool available) { ui->pushButtonOpen->setEnabled(available); },
            Qt::BlockingQueuedConnection);
    connect(dlms, &DLMS::Core::availableClose, this,
            [this](bool available) {
                ui->pushButtonClose->setEnabled(available);
                ui->pushButtonCancel->setEnabled(!available);
            },
            Qt::BlockingQueuedConnection);
    connect(m_core, &DlmsApp::Core::updateReady, this, &WidgetConnection::onReadyChanged, Qt::QueuedConnection);

    ui->comboBoxInterface->setCurrentIndex(settings->accessSettings()->lastInterface);
    ui->comboBoxSecurityLevel->setCurrentIndex(2);
    ui->comboBoxTypeAddress->setCurrentIndex(m_addressType);

    ui->pushButtonCancel->setVisible(false);

    const QString storedPort = settings->serialPortSettings()->COMPort;
    if (ui->comboBoxSerial->count() > 0 && !storedPort.isEmpty())
        ui->comboBoxSerial->setCurrentText(storedPort);

    const TCPSettings* tcp = settings->tcpSettings();
    if (!tcp->ipAddressesHistory.isEmpty()) {
        ui->lineEditIpAddress->setText(tcp->ipAddressesHistory.first());
        ui->lineEditIpPort->setText(tcp->ipPortsHistory.isEmpty() ? QString() : tcp->ipPortsHistory.first());
    }

    connect(&m_addressWatcher, &QFutureWatcher<PhysicalAddressQuery::Result>::finished, this,
            &WidgetConnection::onAddressQueryFinished);
    connect(ui->pushButtDetectAddress, &QPushButton::clicked, this, &WidgetConnection::startAddressQuery);
    HDLC::Core* hdlc = m_core->hdlc().data();
    connect(dlms, &DLMS::Core::onOpenConnection, this, &WidgetConnection::onAssociationOpened);
    connect(hdlc, &HDLC::Core::onOpenConnection, this, &WidgetConnection::onLinkOpened);
    connect(hdlc, &HDLC::Core::disconnected, this, &WidgetConnection::onLinkGone);
    connect(m_core, &DlmsApp::Core::updateReady, this, &WidgetConnection::setOpenVisible);
    connect(hdlc, &HDLC::Core::onCloseConnection, this, [this](DLMS::Error) { setOpenVisible(true); });
}

WidgetConnection::~WidgetConnection()
{
    delete ui;
}

PhysicalAddressQuery::Result WidgetConnection::readPhysicalAddress(std::shared_ptr<IO::IOFactory> factory,
                                                                   IO::IOSettings settings)
{
    return PhysicalAddressQuery::read(*factory, settings);
}

void WidgetConnection::showCritical(const QString& text)
{
    QMessageBox::critical(this, Utils::applicationTitle(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void WidgetConnection::updatePortList()
{
    const QString current = ui->comboBoxSerial->currentText();
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    std::sort(names.begin(), names.end());
    ui->comboBoxSerial->clear();
    ui->comboBoxSerial->addItems(names);
    ui->comboBoxSerial->setCurrentIndex(names.indexOf(current));
}

void WidgetConnection::onInterfaceChanged(int index)
{
    ui->frameSerial->setVisible(index == SerialInterface);
    ui->frameTcp->setVisible(index == TcpInterface);
}

void WidgetConnection::onSecurityLevelChanged(int index)
{
    ui->lineEditPassword->setEnabled(true);
    if (index == PublicClient) {
        ui->lineEditPassword->clear();
        ui->lineEditPassword->setEnabled(false);
        return;
    }
    const QStringList* history = passwordHistory(AppSettings::instance()->accessSettings(), index);
    ui->lineEditPassword->setText(history && !history->isEmpty() ? history->first() : QString());
    saveHistories();
}

void WidgetConnection::onAddressTypeChanged(int index)
{
    m_addressType = index;
    AppSettings* settings = AppSettings::instance();
    if (settings->interfaceSettings()->displaySerialNumberName != (index == SerialNumberKind)) {
        settings->interfaceSettings()->displaySerialNumberName = index == SerialNumberKind;
        settings->saveInterfaceSettings();
    }
    ui->pushButtDetectAddress->setVisible(index == PhysicalAddressKind);
    ui->lineEditAddress->clear();
    ui->lineEditAddress->setValidator(index == PhysicalAddressKind ? fourHexDigitsValidator() : serialNumberValidator());
}

void WidgetConnection::saveHistories()
{
    AppSettings* settings = AppSettings::instance();
    TCPSettings* tcp = settings->tcpSettings();
    if (!ui->lineEditIpAddress->text().isEmpty()) {
        insertFront(tcp->ipAddressesHistory, ui->lineEditIpAddress->text());
        tcp->ipAddressesHistory.removeDuplicates();
        delete m_ipCompleter;
        m_ipCompleter = historyCompleter(tcp->ipAddressesHistory, this);
        ui->lineEditIpAddress->setCompleter(m_ipCompleter);
    }
    if (!ui->lineEditIpPort->text().isEmpty()) {
        insertFront(tcp->ipPortsHistory, ui->lineEditIpPort->text());
        tcp->ipPortsHistory.removeDuplicates();
        delete m_portCompleter;
        m_portCompleter = historyCompleter(tcp->ipPortsHistory, this);
        ui->lineEditIpPort->setCompleter(m_portCompleter);
    }
    settings->saveTcpSettings();

    const int client = ui->comboBoxSecurityLevel->currentIndex();
    if (client == PublicClient)
        return;
    AccessSettings* access = settings->accessSettings();
    access->lastInterface = static_cast<quint8>(std::max(ui->comboBoxInterface->currentIndex(), 0));
    QStringList* history = passwordHistory(access, client);
    if (history && !ui->lineEditPassword->text().isEmpty())
        insertFront(*history, ui->lineEditPassword->text());
    access->passwordHistoryLL.removeDuplicates();
    access->passwordHistoryHL.removeDuplicates();
    access->passwordHistoryHLDev.removeDuplicates();
    settings->saveAccessSettings();
}

void WidgetConnection::openConnection()
{
    if (ui->lineEditAddress->text().isEmpty() || ui->lineEditLogicalAddress->text().isEmpty()) {
        const QString text = m_addressType == SerialNumberKind ? tr("Empty serial number!") : tr("Empty physical address!");
        QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (ui->comboBoxInterface->currentIndex() == TcpInterface
        && (ui->lineEditIpAddress->text().isEmpty() || ui->lineEditIpPort->text().isEmpty()))
        return;

    m_core->setIO({});
    saveHistories();
    ui->pushButtDetectAddress->setEnabled(false);
    ui->pushButtonOpen->setEnabled(false);
    AppSettings* settings = AppSettings::instance();
    settings->serialPortSettings()->COMPort = ui->comboBoxSerial->currentText();
    settings->saveSerialPortSettings();

    const QSharedPointer<IO::IIO> io = currentFactory().create(ioSettings());
    if (!io || !io->isOpen()) {
        ui->pushButtDetectAddress->setEnabled(true);
        ui->pushButtonOpen->setEnabled(true);
        showCritical(tr("Failed to open selected interface.\r\nSelected interface does not respond or it is busy."));
        return;
    }
    m_core->setIO(io);
    m_core->hdlc()->setTimeouts(hdlcTimeouts());

    // A text that is no number counts as 0.
    const QString address = ui->lineEditAddress->text();
    const quint16 lower = m_addressType == SerialNumberKind
        ? static_cast<quint16>(address.right(4).toUInt() + 16)
        : static_cast<quint16>(address.toUInt(nullptr, 16));
    const quint16 client = associationSettings().clientAddress;
    const auto upper = static_cast<quint16>(ui->lineEditLogicalAddress->text().toUInt(nullptr, 16));
    HDLC::Parameters parameters;
    parameters.windowSizeTransmit = 1;
    parameters.windowSizeReceive = 1;
    parameters.maxInfoLengthTransmit = 128;
    parameters.maxInfoLengthReceive = 128;
    const DLMS::Error refused = m_core->hdlc()->open(parameters, lower, upper, client);
    ui->pushButtonOpen->setEnabled(refused != DLMS::NoError);
    setOpenVisible(refused != DLMS::NoError);
}

void WidgetConnection::closeConnection()
{
    const QSharedPointer<DLMS::Core> dlms = m_core->dlms();
    if (dlms->status() != DLMS::Core::Associated)
        return;
    ui->pushButtonClose->setEnabled(false);
    dlms->hdlc()->close();
}

void WidgetConnection::onLinkOpened(DLMS::Error error)
{
    if (error == DLMS::NoError) {
        m_core->dlms()->open(associationSettings());
        return;
    }
    m_core->setIO({});
    showCritical(tr("Failed to open HDLC connection.\r\nError: %0").arg(DLMS::errorString(error)));
    ui->pushButtonOpen->setEnabled(true);
    ui->pushButtDetectAddress->setEnabled(true);
    setOpenVisible(true);
}

void WidgetConnection::onAssociationOpened(DLMS::Error error)
{
    if (error == DLMS::NoError)
        return;
    // The link goes first, so that the box stands over an idle page.
    m_core->hdlc()->close();
    showCritical(tr("Failed to open DLMS connection.\r\nError: %0").arg(DLMS::errorString(error)));
}

void WidgetConnection::onLinkGone()
{
    setOpenVisible(true);
    m_core->setIO({});
    ui->pushButtDetectAddress->setEnabled(true);
    ui->pushButtonOpen->setEnabled(true);
}

void WidgetConnection::onReadyChanged(bool ready)
{
    for (QWidget* field : {static_cast<QWidget*>(ui->comboBoxInterface), static_cast<QWidget*>(ui->comboBoxSecurityLevel),
                           static_cast<QWidget*>(ui->lineEditLogicalAddress), static_cast<QWidget*>(ui->frameAddress),
                           static_cast<QWidget*>(ui->frameSerial), static_cast<QWidget*>(ui->lineEditIpAddress),
                           static_cast<QWidget*>(ui->lineEditIpPort)})
        field->setEnabled(!ready);
    ui->lineEditPassword->setEnabled(!ready && ui->comboBoxSecurityLevel->currentIndex() != PublicClient);

    const QString none = QStringLiteral("-");
    const Dictionary::DictionaryCollection* collection = m_core->dictionaryHelper()->collection();
    ui->labelDeveloper->setText(ready ? m_core->deviceDeveloper() : none);
    ui->labelProduct->setText(ready ? m_core->deviceModel() : none);
    ui->labelFirmware->setText(ready ? m_core->firmwareVersion() : none);
    ui->labelSerialNumber->setText(ready ? m_core->serialNumber() : none);
    ui->labelCurrentCollection->setText(ready && collection ? collection->name() : none);
}

void WidgetConnection::setOpenVisible(bool visible)
{
    ui->pushButtonOpen->setVisible(visible);
    ui->pushButtonCancel->setVisible(!visible);
}

IO::IOFactory& WidgetConnection::currentFactory()
{
    if (ui->comboBoxInterface->currentIndex() == SerialInterface)
        return m_serialFactory;
    return m_tcpFactory;
}

IO::IOSettings WidgetConnection::ioSettings() const
{
    AppSettings* settings = AppSettings::instance();
    const SerialPortSettings* serial = settings->serialPortSettings();
    IO::IOSettings io;
    io.baudRate = serial->baudRate;
    io.dataBits = serial->dataBits;
    io.parity = serial->parity;
    io.stopBits = serial->stopBits;
    io.portName = ui->comboBoxSerial->currentText();
    io.host = ui->lineEditIpAddress->text();
    io.port = ui->lineEditIpPort->text().toUInt();
    io.useProxy = settings->tcpSettings()->useProxy;
    return io;
}

HDLC::Timeouts WidgetConnection::hdlcTimeouts() const
{
    AppSettings* settings = AppSettings::instance();
    HDLC::Timeouts timeouts;
    timeouts.responseTimeout = ui->comboBoxInterface->currentIndex() == SerialInterface
        ? settings->serialPortSettings()->readTimeOut
        : settings->tcpSettings()->readTimeOut;
    timeouts.readNotReadyTimeout = settings->hdlcSettings()->readNotReadyTimeout;
    timeouts.repeatCount = static_cast<quint16>(settings->hdlcSettings()->repeatCount);
    return timeouts;
}

DLMS::AssociationSettings WidgetConnection::associationSettings() const
{
    DLMS::AssociationSettings association;
    switch (ui->comboBoxSecurityLevel->currentIndex()) {
    case 1:
        association = DLMS::readerSettings;
        break;
    case 2:
        association = DLMS::configuratorSettings;
        break;
    case 3:
        association = DLMS::developerSettings;
        break;
    default:
        association = DLMS::publicClientSettings;
        break;
    }
    const DlmsSettings* dlms = AppSettings::instance()->dlmsSettings();
    association.password = ui->lineEditPassword->text();
    association.maxPduSize = static_cast<quint16>(dlms->maximumApduSize);
    association.keepAliveEnabled = dlms->keepAliveEnabled;
    association.keepAliveTimeout = dlms->keepAliveTimeout;
    return association;
}

void WidgetConnection::startAddressQuery()
{
    setEnabled(false);
    // Copies for the pool thread, taken here.
    std::shared_ptr<IO::IOFactory> factory;
    if (ui->comboBoxInterface->currentIndex() == SerialInterface)
        factory = std::make_shared<IO::IOSerialPortFactory>(m_serialFactory);
    else
        factory = std::make_shared<IO::IOTcpIpFactory>(m_tcpFactory);
    m_addressFuture = QtConcurrent::run(&WidgetConnection::readPhysicalAddress, factory, ioSettings());
    m_addressWatcher.setFuture(m_addressFuture);
}

void WidgetConnection::onAddressQueryFinished()
{
    const PhysicalAddressQuery::Result result = m_addressFuture.result();
    if (result.first != DLMS::NoError)
        showCritical(tr("Failed to read physical address.\r\nSelected interface does not respond or it is busy.\r\nError: %1")
                         .arg(DLMS::errorString(result.first)));
    ui->lineEditAddress->setText(QString::fromLatin1(result.second.toHex().toUpper()));
    setEnabled(true);
}
