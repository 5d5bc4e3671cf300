/*
 * Runs the connection page: it opens a link to a meter in stages and brings the page back to rest
 * however an attempt ends. openConnection() copies the input to m_attempt and opens the transport
 * on a pool thread; onTransportOpened() starts the HDLC link, onLinkOpened() the DLMS association,
 * and onAssociationOpened() stores the histories. m_phase tells how far the attempt has come,
 * m_attemptNumber drops an abandoned connect, and m_leaving marks an end started from this page.
 * The port list and the stored password are fetched late, so that building the page need not wait
 * for them.
 */
#include "WidgetConnection.h"
#include "ui_WidgetConnection.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "OneLineFields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDebug>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int PortListIntervalMs = 5000;
constexpr int HistorySize = 20;
constexpr int PublicClient = 0;
// These numbers are the positions of the entries the constructor adds to the interface and address
// boxes, and the stored last interface is used as such a position too, so the order of the entries
// must not change.
constexpr int SerialInterface = 0;
constexpr int TcpInterface = 1;
constexpr int PhysicalAddressKind = 0;
constexpr int SerialNumberKind = 1;
// HDLC addresses have 14 bits.
constexpr uint MaxHdlcAddress = 0x3FFF;

// The position in this list is the client number that passwordHistory() and associationSettings()
// switch on. The last entry is offered only in a start mode above 1.
const char* const clientNames[] = {
    QT_TRANSLATE_NOOP("WidgetConnection", "Public client (without password)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Readout reader (low)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Configurator (high)"),
    QT_TRANSLATE_NOOP("WidgetConnection", "Developer"),
};

// Shared by every field that takes the form.
QRegularExpressionValidator* fourHexDigitsValidator()
{
    // The whole text must match, so 1F counts as unfinished: it can be typed and left in the
    // field, but hasAcceptableInput() is false for it.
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
    // The pointer leads into the settings themselves, so a caller that inserts changes the stored
    // history. The public client and an empty selection (-1) have none.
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

// The newest entry stands first and the oldest fall off beyond 20. Callers then remove duplicates,
// which keeps the first of equal entries: B put before A, B gives B, A, B and then B, A.
void insertFront(QStringList& history, const QString& entry)
{
    history.prepend(entry);
    while (history.size() > HistorySize)
        history.removeLast();
}

// The acse-service-user diagnostics of a refused authentication.
const QMap<quint8, const char*>& authenticationDiagnostics()
{
    // The keys are compared with the top byte of the diagnostics in onAssociationOpened(); a code
    // that is not here falls back to the general error text.
    static const QMap<quint8, const char*> names = {
        {11, QT_TRANSLATE_NOOP("WidgetConnection", "authentication mechanism name not recognised")},
        {12, QT_TRANSLATE_NOOP("WidgetConnection", "authentication mechanism name required")},
        {13, QT_TRANSLATE_NOOP("WidgetConnection", "authentication failure")},
        {14, QT_TRANSLATE_NOOP("WidgetConnection", "authentication required")},
    };
    return names;
}

// A click beside an open history list closes the list and still reaches
// what was clicked, so "Open" opens at the first click after typing.
class PopupClickThrough : public QObject
{
public:
    using QObject::QObject;

    // The innermost shown widget under the point, inside every parent's room.
    static QWidget* deepestAt(QWidget* top, const QPoint& point)
    {
        QWidget* found = nullptr;
        int foundDepth = -1;
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            // Windows among the children, such as dialogs, have a place of their own on the screen
            // and are no part of the top widget's surface.
            if (widget->isWindow() || !widget->isVisible())
                continue;
            int depth = 0;
            bool inside = true;
            // Climbs from the widget to the top and counts the steps. One ancestor that does not
            // contain the point ends the climb, so a part scrolled out of its parent is not hit.
            for (QWidget* step = widget; inside && step != top; step = step->parentWidget(), ++depth)
                inside = QRect(step->mapTo(top, QPoint()), step->size()).contains(point);
            if (inside && depth > foundDepth) {
                found = widget;
                foundDepth = depth;
            }
        }
        return found;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* popup = static_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        // An open popup also gets the presses outside it, with a position beyond its own
        // rectangle; a press inside belongs to the list.
        if (popup->rect().contains(press->pos()))
            return false;
        popup->hide();
        // The click lands in the window of the field the list belongs to.
        const auto* completer = qobject_cast<QCompleter*>(parent());
        QWidget* top = completer && completer->widget() ? completer->widget()->window() : nullptr;
        QWidget* target = top ? deepestAt(top, top->mapFromGlobal(press->globalPos())) : nullptr;
        // The whole click goes there now: the release that follows still
        // belongs to the list the toolkit saw pressed.
        if (target) {
            const QPoint local = target->mapFromGlobal(press->globalPos());
            QMouseEvent down(QEvent::MouseButtonPress, local, press->globalPos(), press->button(), press->buttons(),
                             press->modifiers());
            QApplication::sendEvent(target, &down);
            // A release reports the buttons still held, here none; a push button emits clicked()
            // only when the release comes.
            QMouseEvent up(QEvent::MouseButtonRelease, local, press->globalPos(), press->button(), Qt::NoButton,
                           press->modifiers());
            QApplication::sendEvent(target, &up);
        }
        // The press is used up here, so the completer's own filter does not see it.
        return true;
    }
};

// The completer works on its own copy of the list, so a changed history needs a new completer, as
// in saveHistories(). The whole history is offered whatever has been typed.
QCompleter* historyCompleter(const QStringList& history, QWidget* parent)
{
    auto* completer = new QCompleter(history, parent);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Installed after the completer's own filter, so it sees the press first;
    // the press is passed on here, never a second time by the toolkit.
    QWidget* popup = completer->popup();
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->installEventFilter(new PopupClickThrough(completer));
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
    // The password goes into the login as pasted.
    OneLineFields::install();
    AppSettings* settings = AppSettings::instance();
    const bool develop = settings->startMode() > 1;

    // Stored passwords are never offered in a list: the field only starts
    // with the newest one, masked.
    m_ipCompleter = historyCompleter(settings->tcpSettings()->ipAddressesHistory, this);
    m_portCompleter = historyCompleter(settings->tcpSettings()->ipPortsHistory, this);
    ui->lineEditIpAddress->setCompleter(m_ipCompleter);
    ui->lineEditIpPort->setCompleter(m_portCompleter);

    const QString part = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    // A part may have leading zeros, such as 010, which hostOf() takes off later. Fewer than four
    // parts count as unfinished, and checkPeer() refuses them.
    ui->lineEditIpAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1(\\.%1)(\\.%1)(\\.%1)$").arg(part)), this));
    // Port 0 still passes this pattern; checkPeer() refuses it.
    ui->lineEditIpPort->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(
            "^([0-9]{1,4}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])$")),
        this));
    // One to 16 characters, none of them white space or a Cyrillic letter from А to я.
    ui->lineEditPassword->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([^А-Яа-я\\s]{1,16})")), this));
    ui->lineEditLogicalAddress->setValidator(fourHexDigitsValidator());

    // Listing the ports is a scan of the system's devices. It is needed now
    // only to show the stored port; with none, a fresh list selects nothing,
    // so it waits until the list is opened or used.
    const QString storedPort = settings->serialPortSettings()->COMPort;
    if (settings->lastInterface() == SerialInterface && !storedPort.isEmpty())
        updatePortList();
    // The first use of the box while the list is unread fills it, see eventFilter().
    ui->comboBoxSerial->installEventFilter(this);

    for (int i = 0; i < (develop ? 4 : 3); ++i)
        ui->comboBoxSecurityLevel->addItem(tr(clientNames[i]));
    // Adding the first entry selects it. With nothing selected, the choice made further down
    // counts as a change and runs the connected handler, even for position 0. The interface box
    // below is treated alike.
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
    // Until something has asked for the ports, the timer leaves the system alone.
    connect(m_portTimer, &QTimer::timeout, this, [this] {
        if (m_portsListed)
            updatePortList();
    });
    connect(ui->pushButtonOpen, &QPushButton::clicked, this, &WidgetConnection::openConnection);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &WidgetConnection::closeConnection);
    // Cancel and Close both end whatever is under way; neither waits for the meter.
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &WidgetConnection::closeConnection);
    connect(ui->comboBoxInterface, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onInterfaceChanged);
    connect(ui->comboBoxSecurityLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onSecurityLevelChanged);
    connect(ui->comboBoxTypeAddress, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetConnection::onAddressTypeChanged);
    // The two connections below hold up the emitting thread until the page has run the slot. The
    // signals must therefore come from another thread, and the page's thread must not be waiting
    // for that one, or both stand still.
    DLMS::Core* dlms = m_core->dlms().data();
    // The core thread waits until the buttons are set.
    connect(dlms, &DLMS::Core::availableOpen, this, [this](bool available) { ui->pushButtonOpen->setEnabled(available); },
            Qt::BlockingQueuedConnection);
    connect(dlms, &DLMS::Core::availableClose, this,
            [this](bool available) {
                // While anything is under way, the engineer can still leave.
                ui->pushButtonClose->setEnabled(available || m_phase != Phase::Idle);
                ui->pushButtonCancel->setEnabled(!available || m_phase != Phase::Idle);
            },
            Qt::BlockingQueuedConnection);
    connect(m_core, &DlmsApp::Core::updateReady, this, &WidgetConnection::onReadyChanged, Qt::QueuedConnection);

    // Set after the connections, so that these choices run the handlers, which show the right
    // frame, the password and the address field. m_constructing is still true and keeps the slow
    // reads out of them.
    ui->comboBoxInterface->setCurrentIndex(settings->lastInterface());
    ui->comboBoxSecurityLevel->setCurrentIndex(2);
    ui->comboBoxTypeAddress->setCurrentIndex(m_addressType);

    ui->pushButtonCancel->setVisible(false);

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
    connect(hdlc, &HDLC::Core::onCloseConnection, this, [this](DLMS::Error error) {
        // A link that refused to close (an exchange under way) is reset instead.
        if (error != DLMS::NoError && m_leaving && m_core->hdlc()->isConnected()) {
            m_core->hdlc()->reset();
            return;
        }
        setOpenVisible(true);
    });
    connect(m_core, &DlmsApp::Core::linkOpenRefused, this, &WidgetConnection::onLinkOpenFailed);
    // closeConnection() reads m_busy to tell whether a command is under way, in which case it
    // resets the link instead of closing it in order.
    connect(m_core, &DlmsApp::Core::statusChanged, this,
            [this](DlmsApp::Core::Status status) { m_busy = status == DlmsApp::Core::ExecutingCommand; });
    // textEdited() comes only from typing, not from setText(). A password typed before the stored
    // one arrives is thus not overwritten.
    connect(ui->lineEditPassword, &QLineEdit::textEdited, this, [this] { m_passwordPending = false; });
    // From here on the handlers may list the ports and read the passwords at once.
    m_constructing = false;
}

WidgetConnection::~WidgetConnection()
{
    delete ui;
}

// Runs on a pool thread and works only on its arguments; the shared pointer keeps the factory
// alive until the exchange ends.
PhysicalAddressQuery::Result WidgetConnection::readPhysicalAddress(std::shared_ptr<IO::IOFactory> factory,
                                                                   IO::IOSettings settings)
{
    return PhysicalAddressQuery::read(*factory, settings);
}

void WidgetConnection::showCritical(const QString& text)
{
    QMessageBox::critical(this, Utils::applicationTitle(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// The event is not held back: the list is filled first, and the box then handles the press or key
// with the ports in it.
bool WidgetConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->comboBoxSerial && !m_portsListed) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            ensurePortList();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The list as the page would have shown it since it was built: the stored
// port selected when it is present.
void WidgetConnection::ensurePortList()
{
    if (m_portsListed)
        return;
    updatePortList();
    const QString storedPort = AppSettings::instance()->serialPortSettings()->COMPort;
    if (ui->comboBoxSerial->count() > 0 && !storedPort.isEmpty())
        ui->comboBoxSerial->setCurrentText(storedPort);
}

void WidgetConnection::updatePortList()
{
    m_portsListed = true;
    // The selection is kept by name, since positions shift when a port comes or goes: COM3 moves
    // from 0 to 1 when COM1 appears. A port that is gone leaves nothing selected.
    const QString current = ui->comboBoxSerial->currentText();
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    // Sorted as text, so COM10 stands before COM2.
    std::sort(names.begin(), names.end());
    ui->comboBoxSerial->clear();
    ui->comboBoxSerial->addItems(names);
    ui->comboBoxSerial->setCurrentIndex(names.indexOf(current));
}

void WidgetConnection::onInterfaceChanged(int index)
{
    ui->frameSerial->setVisible(index == SerialInterface);
    ui->frameTcp->setVisible(index == TcpInterface);
    // Shown later, the stored port shows as it would have.
    if (index == SerialInterface && !m_constructing
        && !AppSettings::instance()->serialPortSettings()->COMPort.isEmpty())
        ensurePortList();
}

void WidgetConnection::onSecurityLevelChanged(int index)
{
    // A new choice makes a waiting fill pointless; the branch below asks for another when it is
    // needed.
    m_passwordPending = false;
    ui->lineEditPassword->setEnabled(true);
    if (index == PublicClient) {
        ui->lineEditPassword->clear();
        ui->lineEditPassword->setEnabled(false);
        return;
    }
    AppSettings* settings = AppSettings::instance();
    if (m_constructing && !settings->passwordHistoriesRead()) {
        // The credential store is asked once the window shows, not while it
        // is built. Nothing changed yet, so the histories need no saving.
        ui->lineEditPassword->clear();
        m_passwordPending = true;
        // A delay of 0 runs the fill from the event loop, after the constructor has returned.
        QTimer::singleShot(0, this, &WidgetConnection::fillPendingPassword);
        settings->saveTcpSettings();
        return;
    }
    const QStringList* history = passwordHistory(settings->accessSettings(), index);
    ui->lineEditPassword->setText(history && !history->isEmpty() ? history->first() : QString());
    saveHistories(nullptr);
}

// The timer and openConnection() both call this, and the flag lets only the first of them fill the
// field. Typing or another client level clears the flag, so a late fill cannot replace what stands
// there by then.
void WidgetConnection::fillPendingPassword()
{
    if (!m_passwordPending)
        return;
    m_passwordPending = false;
    const QStringList* history =
        passwordHistory(AppSettings::instance()->accessSettings(), ui->comboBoxSecurityLevel->currentIndex());
    if (history && !history->isEmpty())
        ui->lineEditPassword->setText(history->first());
}

void WidgetConnection::onAddressTypeChanged(int index)
{
    m_addressType = index;
    AppSettings* settings = AppSettings::instance();
    // The constructor selects the stored kind through this handler too, and nothing is written
    // when nothing changed.
    if (settings->interfaceSettings()->displaySerialNumberName != (index == SerialNumberKind)) {
        settings->interfaceSettings()->displaySerialNumberName = index == SerialNumberKind;
        settings->saveInterfaceSettings();
    }
    // Only a physical address can be read from the line, so the button goes with that kind.
    ui->pushButtDetectAddress->setVisible(index == PhysicalAddressKind);
    // The two kinds read the same digits differently, one as hexadecimal and one as decimal, so
    // the old text is not carried over.
    ui->lineEditAddress->clear();
    ui->lineEditAddress->setValidator(index == PhysicalAddressKind ? fourHexDigitsValidator() : serialNumberValidator());
    // Every digit of the longest address of the kind shows, however narrow the pane.
    const QString widest(index == PhysicalAddressKind ? 4 : 15, QLatin1Char('8'));
    ui->lineEditAddress->setMinimumWidth(ui->lineEditAddress->fontMetrics().horizontalAdvance(widest) + 16);
}

// With an attempt, its address, port and password become the newest entries; with null the
// settings are only written. onAssociationOpened() is the caller that passes one, so a failed
// attempt leaves no entry.
void WidgetConnection::saveHistories(const Attempt* opened)
{
    AppSettings* settings = AppSettings::instance();
    TCPSettings* tcp = settings->tcpSettings();
    // A serial attempt has no address or port and leaves both lists as they are.
    if (opened && !opened->ipAddress.isEmpty()) {
        insertFront(tcp->ipAddressesHistory, opened->ipAddress);
        tcp->ipAddressesHistory.removeDuplicates();
        delete m_ipCompleter;
        m_ipCompleter = historyCompleter(tcp->ipAddressesHistory, this);
        ui->lineEditIpAddress->setCompleter(m_ipCompleter);
    }
    if (opened && !opened->ipPort.isEmpty()) {
        insertFront(tcp->ipPortsHistory, opened->ipPort);
        tcp->ipPortsHistory.removeDuplicates();
        delete m_portCompleter;
        m_portCompleter = historyCompleter(tcp->ipPortsHistory, this);
        ui->lineEditIpPort->setCompleter(m_portCompleter);
    }
    settings->saveTcpSettings();

    const int client = opened ? opened->client : ui->comboBoxSecurityLevel->currentIndex();
    if (client == PublicClient)
        return;
    AccessSettings* access = settings->accessSettings();
    // No selection is -1, which would wrap to 255 in a byte.
    access->lastInterface = static_cast<quint8>(std::max(ui->comboBoxInterface->currentIndex(), 0));
    // Only a password the meter accepted becomes the newest.
    QStringList* history = passwordHistory(access, client);
    if (opened && history && !opened->password.isEmpty())
        insertFront(*history, opened->password);
    access->passwordHistoryLL.removeDuplicates();
    access->passwordHistoryHL.removeDuplicates();
    access->passwordHistoryHLDev.removeDuplicates();
    settings->saveAccessSettings();
}

bool WidgetConnection::refuse(const QString& text)
{
    QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

// An address still being typed ("192.168.010") would reach the socket, which
// fills in the missing parts and names another host.
bool WidgetConnection::checkPeer()
{
    if (ui->comboBoxInterface->currentIndex() != TcpInterface)
        return true;
    if (ui->lineEditIpAddress->text().isEmpty() || ui->lineEditIpPort->text().isEmpty())
        return refuse(tr("Enter the IP address and the IP port of the meter."));
    if (!ui->lineEditIpAddress->hasAcceptableInput())
        return refuse(tr("Invalid IP address: %0").arg(ui->lineEditIpAddress->text()));
    const uint port = ui->lineEditIpPort->text().toUInt();
    if (port < 1 || port > 65535)
        return refuse(tr("Invalid IP port: %0").arg(ui->lineEditIpPort->text()));
    return true;
}

bool WidgetConnection::checkTarget()
{
    if (!checkPeer())
        return false;
    bool ok = false;
    // 3FFF is accepted and 4000 refused. A text that cannot be read gives 0, which would pass the
    // range, so ok is tested after the conversion has set it.
    if (m_addressType == PhysicalAddressKind
        && (ui->lineEditAddress->text().toUInt(&ok, 16) > MaxHdlcAddress || !ok))
        return refuse(tr("The physical address must be from 0000 to 3FFF."));
    if (ui->lineEditLogicalAddress->text().toUInt(&ok, 16) > MaxHdlcAddress || !ok)
        return refuse(tr("The logical address must be from 0000 to 3FFF."));
    return true;
}

void WidgetConnection::openConnection()
{
    if (ui->lineEditAddress->text().isEmpty() || ui->lineEditLogicalAddress->text().isEmpty()) {
        const QString text = m_addressType == SerialNumberKind ? tr("Empty serial number!") : tr("Empty physical address!");
        QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // One attempt at a time: while another is under way or a link stands, a further press does
    // nothing.
    if (m_phase != Phase::Idle || !checkTarget())
        return;
    // What the page would have shown from the start.
    fillPendingPassword();
    ensurePortList();

    // The old transport is let go before a new one is opened, which may be on the same port.
    m_core->setIO({});
    saveHistories(nullptr);
    AppSettings* settings = AppSettings::instance();
    settings->serialPortSettings()->COMPort = ui->comboBoxSerial->currentText();
    settings->saveSerialPortSettings();

    // From here on the attempt works on copies of the fields; what is typed during the connect
    // does not reach it.
    m_attempt = Attempt();
    if (ui->comboBoxInterface->currentIndex() == TcpInterface) {
        m_attempt.ipAddress = ui->lineEditIpAddress->text();
        m_attempt.ipPort = ui->lineEditIpPort->text();
    }
    m_attempt.client = ui->comboBoxSecurityLevel->currentIndex();
    m_attempt.password = ui->lineEditPassword->text();
    m_attempt.timeouts = hdlcTimeouts();
    m_attempt.association = associationSettings();
    // A text that is no number counts as 0.
    const QString address = ui->lineEditAddress->text();
    // A serial number gives its last four decimal digits plus 16: 123456789012345 gives 2345 + 16
    // = 2361. The highest, 9999 + 16 = 10015, still fits the 14 bits. A physical address is read
    // as hexadecimal, so 0010 gives 16.
    m_attempt.lowerAddress = m_addressType == SerialNumberKind
        ? static_cast<quint16>(address.right(4).toUInt() + 16)
        : static_cast<quint16>(address.toUInt(nullptr, 16));
    m_attempt.upperAddress = static_cast<quint16>(ui->lineEditLogicalAddress->text().toUInt(nullptr, 16));

    m_phase = Phase::Connecting;
    m_leaving = false;
    ui->pushButtDetectAddress->setEnabled(false);
    ui->pushButtonOpen->setEnabled(false);
    setOpenVisible(false);
    ui->pushButtonCancel->setEnabled(true);
    ui->pushButtonClose->setEnabled(true);
    emit statusText(tr("Connecting…"));

    // A TCP connect can take its whole time-out: the page stays free meanwhile.
    const int attempt = ++m_attemptNumber;
    // Each attempt has its own watcher, because an abandoned connect may still be running when the
    // next one starts. The number captured here lets onTransportOpened() tell them apart.
    auto* watcher = new QFutureWatcher<QSharedPointer<IO::IIO>>(this);
    connect(watcher, &QFutureWatcher<QSharedPointer<IO::IIO>>::finished, this, [this, watcher, attempt] {
        const QSharedPointer<IO::IIO> io = watcher->result();
        watcher->deleteLater();
        onTransportOpened(attempt, io);
    });
    // The arguments are evaluated here, on the page's thread, so the pool thread touches no
    // widget.
    watcher->setFuture(QtConcurrent::run(&WidgetConnection::openTransport, factoryCopy(), ioSettings(), thread()));
}

// Runs on a pool thread. An object can be moved only from the thread it lives in, so the move to
// the page's thread must happen here, before the result is handed over.
QSharedPointer<IO::IIO> WidgetConnection::openTransport(std::shared_ptr<IO::IOFactory> factory,
                                                        IO::IOSettings settings, QThread* home)
{
    const QSharedPointer<IO::IIO> io = factory->create(settings);
    // A transport already in use elsewhere stays where it lives.
    if (io && io->thread() == QThread::currentThread())
        io->moveToThread(home);
    return io;
}

void WidgetConnection::onTransportOpened(int attempt, QSharedPointer<IO::IIO> io)
{
    // Abandoned meanwhile: the transport goes with the last reference.
    if (attempt != m_attemptNumber || m_phase != Phase::Connecting)
        return;
    // toIdle() comes before the box, so the page is at rest while the message stands.
    if (!io || !io->isOpen()) {
        toIdle();
        showCritical(tr("Failed to open selected interface.\r\nSelected interface does not respond or it is busy."));
        return;
    }
    m_phase = Phase::Opening;
    emit statusText(QString());
    m_core->setIO(io);

    HDLC::Parameters parameters;
    parameters.windowSizeTransmit = 1;
    parameters.windowSizeReceive = 1;
    parameters.maxInfoLengthTransmit = 128;
    parameters.maxInfoLengthReceive = 128;
    // The answer comes back through onLinkOpened(), or through linkOpenRefused and
    // onLinkOpenFailed().
    m_core->openLink(m_attempt.timeouts, parameters, m_attempt.lowerAddress, m_attempt.upperAddress,
                     m_attempt.association.clientAddress);
}

// What ending means depends on how far the attempt has come: a connect is dropped, a half-open
// link is reset, and an association is closed in order when nothing is in the way.
void WidgetConnection::closeConnection()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Connecting:
        // The connect in flight is dropped when it ends.
        ++m_attemptNumber;
        toIdle();
        return;
    case Phase::Opening:
        m_core->markClosedByUser();
        // The link is put down in its thread before the transport is let go.
        m_core->hdlc()->reset();
        toIdle();
        return;
    case Phase::Associated:
        break;
    }
    const QSharedPointer<DLMS::Core> dlms = m_core->dlms();
    // Worked out before m_leaving is set below, or even the first press would count as the second.
    const bool now = m_leaving || m_busy || dlms->status() != DLMS::Core::Associated;
    // What fails because of this end is no error of the meter's.
    m_leaving = true;
    m_core->markClosedByUser();
    // A second press, or a meter being waited for, ends the link at once; the
    // commands still queued are cancelled with it.
    if (now) {
        m_core->hdlc()->reset();
        return;
    }
    // The phase stays Associated until the link reports its end; onLinkGone() then brings the page
    // to rest.
    dlms->hdlc()->close();
}

// The way back to rest after a cancel, a failure or the end of a link. It resets m_phase and
// m_leaving, so callers that still need the old values read them first.
void WidgetConnection::toIdle()
{
    m_phase = Phase::Idle;
    m_leaving = false;
    m_core->setIO({});
    ui->pushButtonOpen->setEnabled(true);
    ui->pushButtDetectAddress->setEnabled(true);
    ui->pushButtonClose->setEnabled(false);
    setOpenVisible(true);
    emit statusText(QString());
}

void WidgetConnection::onLinkOpened(DLMS::Error error)
{
    // An answer that arrives after a cancel has set the phase to Idle is dropped.
    if (m_phase != Phase::Opening)
        return;
    if (error == DLMS::NoError) {
        m_core->dlms()->open(m_attempt.association);
        return;
    }
    onLinkOpenFailed(error);
}

void WidgetConnection::onLinkOpenFailed(DLMS::Error error)
{
    // Read before toIdle() clears it; a user who cancelled gets no error box.
    const bool cancelled = m_leaving;
    toIdle();
    if (cancelled)
        return;
    if (error == DLMS::ResponseTimeout || error == DLMS::RetryNumberExceeded)
        qWarning().noquote() << tr("The meter does not respond.");
    showCritical(tr("Failed to open HDLC connection.\r\nError: %0").arg(DLMS::errorString(error)));
}

void WidgetConnection::onAssociationOpened(DLMS::Error error)
{
    if (error == DLMS::NoError) {
        m_phase = Phase::Associated;
        // Only here has the meter accepted the login, so the attempt may enter the histories.
        saveHistories(&m_attempt);
        return;
    }
    // The link goes first, so that the box stands over an idle page.
    m_leaving = true;
    // The phase is still Opening, so onLinkGone() brings the page to rest without a second
    // message.
    m_core->hdlc()->close();
    // The code sits in the top byte: 0x0D000000 gives 13, authentication failure.
    const quint8 diagnostic = static_cast<quint8>(m_core->dlms()->acseDiagnostics() >> 24);
    QString reason = DLMS::errorString(error);
    if (error == DLMS::AssociationResultError && authenticationDiagnostics().contains(diagnostic))
        reason = tr("authentication failed (%0)").arg(tr(authenticationDiagnostics().value(diagnostic)));
    else if (error == DLMS::InvalidPassword || error == DLMS::IncorrectEncryptionKey)
        reason = tr("authentication failed (%0)").arg(DLMS::errorString(error));
    showCritical(tr("Failed to open DLMS connection.\r\nError: %0").arg(reason));
}

void WidgetConnection::onLinkGone()
{
    // This and m_leaving are read before toIdle() resets them.
    const bool associated = m_phase == Phase::Associated;
    // The collection builder, cancelled, ends the link too.
    const bool closed = m_leaving || m_core->linkEnd() == DlmsApp::Core::LinkEnd::ClosedByUser;
    toIdle();
    // Without an association the open handlers tell of the failure, or the user cancelled, so
    // nothing more is said here.
    if (!associated)
        return;
    if (closed) {
        const QString text = tr("The connection was closed.");
        emit statusText(text);
        qInfo().noquote() << text;
        return;
    }
    QString text = tr("The connection to the meter was lost.");
    if (m_core->linkEnd() == DlmsApp::Core::LinkEnd::NoAnswer)
        text = tr("The meter stopped answering; the connection was closed.");
    else if (m_core->linkEnd() == DlmsApp::Core::LinkEnd::IdentificationRefused)
        text = tr("The meter refused to identify itself; the connection was closed.");
    emit statusText(text);
    qWarning().noquote() << text;
}

void WidgetConnection::onReadyChanged(bool ready)
{
    // What defines the connection cannot be changed while it is in use.
    for (QWidget* field : {static_cast<QWidget*>(ui->comboBoxInterface), static_cast<QWidget*>(ui->comboBoxSecurityLevel),
                           static_cast<QWidget*>(ui->lineEditLogicalAddress), static_cast<QWidget*>(ui->frameAddress),
                           static_cast<QWidget*>(ui->frameSerial), static_cast<QWidget*>(ui->lineEditIpAddress),
                           static_cast<QWidget*>(ui->lineEditIpPort)})
        field->setEnabled(!ready);
    // The public client has no password, so its field stays locked when the others open up.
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

// Call it on the page's thread, as it reads widgets. The serial and the TCP values are both filled
// in, and the factory from factoryCopy() decides which kind is opened.
IO::IOSettings WidgetConnection::ioSettings() const
{
    AppSettings* settings = AppSettings::instance();
    const SerialPortSettings* serial = settings->serialPortSettings();
    IO::IOSettings io;
    io.baudRate = serial->baudRate;
    io.dataBits = serial->dataBits;
    io.parity = serial->parity;
    io.stopBits = serial->stopBits;
    // The port as shown now, which the address query may use before it has been stored.
    io.portName = ui->comboBoxSerial->currentText();
    io.host = hostOf(ui->lineEditIpAddress->text());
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
    // Empty for the public client, whose field is cleared and locked.
    association.password = ui->lineEditPassword->text();
    association.maxPduSize = static_cast<quint16>(dlms->maximumApduSize);
    association.keepAliveEnabled = dlms->keepAliveEnabled;
    association.keepAliveTimeout = dlms->keepAliveTimeout;
    return association;
}

// Takes leading zeros off, since many resolvers read a part that starts with 0 as octal: 010
// becomes 10, where it could otherwise be taken as 8. What is not four numbers up to 255 comes
// back as typed.
QString WidgetConnection::hostOf(const QString& typed)
{
    const QStringList parts = typed.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return typed;
    QStringList host;
    for (const QString& part : parts) {
        const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        const bool digits = !part.isEmpty() && part.size() <= 3 && std::all_of(part.cbegin(), part.cend(), isDigit);
        if (!digits || part.toUInt() > 255)
            return typed;
        host << QString::number(part.toUInt());
    }
    return host.join(QLatin1Char('.'));
}

std::shared_ptr<IO::IOFactory> WidgetConnection::factoryCopy() const
{
    // Copies for the pool thread, taken here.
    if (ui->comboBoxInterface->currentIndex() == SerialInterface)
        return std::make_shared<IO::IOSerialPortFactory>(m_serialFactory);
    return std::make_shared<IO::IOTcpIpFactory>(m_tcpFactory);
}

void WidgetConnection::startAddressQuery()
{
    if (!checkPeer())
        return;
    ensurePortList();
    // The whole page is locked until onAddressQueryFinished(), so no connect or second query can
    // be started from it meanwhile.
    setEnabled(false);
    m_addressFuture = QtConcurrent::run(&WidgetConnection::readPhysicalAddress, factoryCopy(), ioSettings());
    m_addressWatcher.setFuture(m_addressFuture);
}

void WidgetConnection::onAddressQueryFinished()
{
    const PhysicalAddressQuery::Result result = m_addressFuture.result();
    if (result.first != DLMS::NoError)
        showCritical(tr("Failed to read physical address.\r\nSelected interface does not respond or it is busy.\r\nError: %1")
                         .arg(DLMS::errorString(result.first)));
    // Two bytes give the four digits the field takes: 12 0A becomes 120A. After a failure there
    // are no bytes, and the field is emptied.
    ui->lineEditAddress->setText(QString::fromLatin1(result.second.toHex().toUpper()));
    setEnabled(true);
}
