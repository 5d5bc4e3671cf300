#include "DlmsAppCore.h"

#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsCore.h"
#include "EscapedText.h"
#include "HdlcCore.h"
#include "IIO.h"
#include "LogFile.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace DlmsApp {

namespace {

const QString makerName = QStringLiteral("LLC Velmar");

// In the order they are read; the serial number comes last and may fail.
enum Read { Developer, Model, Firmware, Serial, ReadCount };

const DLMS::Obis& readName(int read)
{
    static const DLMS::Obis names[ReadCount] = {
        DLMS::Obis(QStringLiteral("0.0.96.1.3.255")),
        DLMS::Obis(QStringLiteral("0.0.96.1.1.255")),
        DLMS::Obis(QStringLiteral("0.0.180.182.0.255")),
        DLMS::Obis(QStringLiteral("0.0.96.1.0.255")),
    };
    return names[read];
}

// The bytes before the first zero byte, as UTF-8.
QString deviceText(const DLMS::Variant& value)
{
    QByteArray bytes = value.toOctetString();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

struct Version {
    bool valid = false;
    int parts[4] = {};
};

// Group 6 is empty or a point and digits, which never reads as a number: a
// fourth number on either side never decides.
Version parseVersion(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(.*\/|\.{0})((\d+)\.(\d+).(\d+)($|\.(\d+)$)))"));
    const QRegularExpressionMatch match = pattern.match(text);
    Version version;
    if (!match.hasMatch())
        return version;
    version.valid = true;
    for (int i = 0; i < 4; ++i)
        version.parts[i] = match.captured(3 + i).toInt();
    return version;
}

} // namespace

Core::Core(Dictionary::DictionaryControl* control, QObject* parent)
    : QObject(parent)
    , m_hdlc(new HDLC::Core(QSharedPointer<IO::IIO>(), HDLC::Timeouts{3000, 3000, 3}))
    , m_control(control)
{
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
    qRegisterMetaType<DlmsApp::Core::Status>("DlmsApp::Core::Status");
    qRegisterMetaType<QSharedPointer<QByteArray>>("QSharedPointer<QByteArray>");
    qRegisterMetaType<QSharedPointer<DlmsCommand>>("QSharedPointer<DlmsCommand>");
    qRegisterMetaType<QSharedPointer<DLMS::Event>>("QSharedPointer<DLMS::Event>");

    m_dlms.reset(new DLMS::Core(m_hdlc, this));
    m_helper = new Dictionary::DictionaryHelper(control ? control->unitDictionary() : nullptr,
                                                control ? control->typeDictionary() : nullptr,
                                                control ? control->classDictionary() : nullptr);

    DLMS::Core* dlms = m_dlms.data();
    connect(dlms, &DLMS::Core::onOpenConnection, this, &Core::onConnectionOpened, Qt::QueuedConnection);
    connect(dlms, &DLMS::Core::disconnected, this, &Core::onDisconnected);
    // At once: the command's own result is already on its way, and a message
    // to itself per command cost the protocol thread a wake-up.
    connect(dlms, &DLMS::Core::executeCommandChange, this, &Core::onExecuteCommandChange);
    // Queued although both ends live in the worker thread, as every report reaches the GUI.
    connect(dlms, &DLMS::Core::eventNotification, this, &Core::eventNotification, Qt::QueuedConnection);
    // Set before the link closes and its commands fail, so their reports can
    // name the cause.
    connect(m_hdlc.data(), &HDLC::Core::onDataExchange, this, [this](DLMS::Error error) {
        LinkEnd open = LinkEnd::None;
        if (error == DLMS::ResponseTimeout || error == DLMS::RetryNumberExceeded)
            m_linkEnd.compare_exchange_strong(open, LinkEnd::NoAnswer);
        if (error != DLMS::NoError)
            emit linkExchangeFailed(error);
    }, Qt::DirectConnection);
}

Core::~Core()
{
    delete m_helper;
}

void Core::setIO(QSharedPointer<IO::IIO> io)
{
    if (io) {
        if (io->thread() == QThread::currentThread())
            io->moveToThread(thread());
        // Passed on as they come: a message to itself per frame cost the
        // protocol thread a wake-up each, and the receivers queue anyway.
        connect(io.data(), &IO::IIO::DataReceive, this, &Core::dataRecieved,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        connect(io.data(), &IO::IIO::DataTransmit, this, &Core::dataTransmit,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }
    // The link belongs to its thread; handed over there, in order with what
    // is queued after it (openLink).
    const QSharedPointer<HDLC::Core> hdlc = m_hdlc;
    QMetaObject::invokeMethod(hdlc.data(), [hdlc, io] { hdlc->setIO(io); }, Qt::AutoConnection);
    QSharedPointer<IO::IIO> previous;
    {
        QMutexLocker lock(&m_mutex);
        previous = m_io;
        m_io = io;
    }
    // A transport someone else keeps alive must not feed the monitor any more.
    if (previous && previous != io)
        previous->disconnect(this);
}

void Core::openLink(const HDLC::Timeouts& timeouts, const HDLC::Parameters& parameters, quint16 serverLower,
                    quint16 serverUpper, quint16 client)
{
    m_linkEnd = LinkEnd::None;
    const int repeats = timeouts.repeatCount;
    m_longestWaitMs = (repeats + 3) * qMax(timeouts.responseTimeout, 0);
    const QSharedPointer<HDLC::Core> hdlc = m_hdlc;
    QMetaObject::invokeMethod(hdlc.data(), [this, hdlc, timeouts, parameters, serverLower, serverUpper, client] {
        hdlc->setTimeouts(timeouts);
        const DLMS::Error refused = hdlc->open(parameters, serverLower, serverUpper, client);
        if (refused != DLMS::NoError)
            emit linkOpenRefused(refused);
    }, Qt::QueuedConnection);
}

QSharedPointer<IO::IIO> Core::io() const
{
    QMutexLocker lock(&m_mutex);
    return m_io;
}

QSharedPointer<HDLC::Core> Core::hdlc() const
{
    return m_hdlc;
}

QSharedPointer<DLMS::Core> Core::dlms() const
{
    return m_dlms;
}

Core::DeviceStrings Core::strings() const
{
    QMutexLocker lock(&m_mutex);
    return m_strings;
}

QString Core::deviceModel() const
{
    return strings().model;
}

QString Core::deviceDeveloper() const
{
    return strings().developer;
}

QString Core::firmwareVersion() const
{
    return strings().firmware;
}

QString Core::serialNumber() const
{
    return strings().serial;
}

Dictionary::DictionaryControl* Core::dictionaryControl() const
{
    return m_control;
}

Dictionary::DictionaryHelper* Core::dictionaryHelper() const
{
    return m_helper;
}

bool Core::isReady() const
{
    return m_ready;
}

void Core::setReady(bool ready)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = m_ready.exchange(ready) != ready;
    }
    if (changed)
        emit updateReady(ready);
}

bool Core::makeReady(quint64 identification)
{
    {
        QMutexLocker lock(&m_mutex);
        if (identification == 0 || m_identification != identification)
            return false;
        if (m_ready.exchange(true))
            return true;
    }
    emit updateReady(true);
    if (m_ready)
        return true;
    // The link went while that was said: its clearing may have reached the
    // queued listeners before it, so they hear it again after.
    emit updateReady(false);
    return false;
}

void Core::clearReady()
{
    bool was = false;
    {
        QMutexLocker lock(&m_mutex);
        m_identification = 0;
        was = m_ready.exchange(false);
    }
    if (was)
        emit updateReady(false);
}

bool Core::firmwareAtLeast(const QString& version) const
{
    const Version required = parseVersion(version);
    if (!required.valid)
        return false;
    const Version meter = parseVersion(firmwareVersion());
    if (!meter.valid)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (meter.parts[i] != required.parts[i])
            return meter.parts[i] > required.parts[i];
    }
    return true;
}

bool Core::modelMatches(const QRegularExpression& pattern) const
{
    return pattern.match(deviceModel()).hasMatch();
}

bool Core::isMakerDevice() const
{
    return m_ready && deviceDeveloper() == makerName;
}

void Core::onConnectionOpened(DLMS::Error error)
{
    ++m_closeRequest; // a new association is not closed on behalf of an old one
    if (error != DLMS::NoError) {
        clearReady();
        emit statusChanged(ReadyForConnect, QSharedPointer<DlmsCommand>());
        return;
    }
    emit statusChanged(Ready, QSharedPointer<DlmsCommand>());
    startIdentification();
}

void Core::startIdentification()
{
    const quint64 run = ++m_run;
    m_identifying = true;
    m_reads.clear();
    for (int read = 0; read < ReadCount; ++read) {
        auto command = QSharedPointer<DlmsCommand>::create(quint8(DlmsCommand::Get), readName(read), quint8(2),
                                                           quint16(1), DLMS::Variant(), quint8(0));
        if (read != Serial) {
            // An exception-response that leaves the association standing is
            // the meter's answer refusing the read, not a fault of the line.
            connect(command.data(), &DlmsCommand::executeFail, this, [this, run](DLMS::Error error) {
                onReadFailed(run, error, error == DLMS::UnknownException);
            });
            // A refused identity read is a failed one: the meter would
            // otherwise pass as identified with an empty name.
            DlmsCommand* sent = command.data();
            connect(sent, &DlmsCommand::executeSuccess, this, [this, run, read, sent] {
                if (sent->resultCode() != 0)
                    onReadFailed(run, static_cast<DLMS::Error>(sent->resultCode()), true);
                else
                    submitRead(run, read + 1);
            });
        }
        // A cancel may come from the GUI thread (the command queue view).
        connect(command.data(), &DlmsCommand::executeCancel, this,
                [this, run] { onReadFailed(run, DLMS::CancelCommand); }, Qt::QueuedConnection);
        m_reads << command;
    }
    connect(m_reads.at(Serial).data(), &DlmsCommand::executeComplete, this,
            [this, run] { onDeviceInformationComplete(run); }, Qt::QueuedConnection);
    submitRead(run, Developer);
}

void Core::submitRead(quint64 run, int read)
{
    // One at a time, each after the one before has succeeded: after a failure
    // nothing of the identification is left in the queue, so the link can
    // close at once. A refusal means the association is gone, which reports itself.
    if (run == m_run && m_identifying)
        m_dlms->execute(m_reads.at(read));
}

void Core::onReadFailed(quint64 run, DLMS::Error error, bool refused)
{
    // Once the identification has ended, the reads the closing link takes
    // down with it report nothing more.
    if (run != m_run || !m_identifying)
        return;
    m_identifying = false;
    // The line is sound: the close that follows is said as the meter's
    // refusal, unless the engineer closed it first.
    LinkEnd open = LinkEnd::None;
    if (refused)
        m_linkEnd.compare_exchange_strong(open, LinkEnd::IdentificationRefused);
    onDeviceInformationFail(error);
}

void Core::onDeviceInformationFail(DLMS::Error error)
{
    {
        QMutexLocker lock(&m_mutex);
        m_strings = DeviceStrings();
    }
    clearReady();
    closeLink(++m_closeRequest);
    emit getDeviceInformationFail(error);
}

void Core::closeLink(quint64 request)
{
    // A newer request, or a link that went down meanwhile, needs nothing more.
    if (request != m_closeRequest || !m_hdlc->isConnected())
        return;
    // The link refuses to close in the middle of an exchange (a cancelled
    // read is still being abandoned): the close waits for its end.
    if (!m_dlms->isLinkIdle()) {
        QTimer::singleShot(20, this, [this, request] { closeLink(request); });
        return;
    }
    m_hdlc->close();
}

void Core::onDeviceInformationComplete(quint64 run)
{
    if (run != m_run || !m_identifying)
        return;
    for (int read = 0; read < Serial; ++read) {
        if (m_reads.at(read)->status() != DlmsCommand::Success)
            return; // its failure or cancellation ends the identification
    }
    if (m_reads.at(Serial)->status() == DlmsCommand::Cancelled)
        return;
    m_identifying = false;
    applyDeviceInformation();
}

void Core::applyDeviceInformation()
{
    const QSharedPointer<IO::IIO> transport = io();
    if (!transport)
        return;
    DeviceStrings found;
    found.model = deviceText(m_reads.at(Model)->result());
    found.developer = deviceText(m_reads.at(Developer)->result());
    found.firmware = deviceText(m_reads.at(Firmware)->result());
    found.serial = deviceText(m_reads.at(Serial)->result());
    {
        QMutexLocker lock(&m_mutex);
        m_strings = found;
        m_identification = ++m_identifications;
    }

    // The summary's lines are the program's: the meter's texts make none.
    QStringList known;
    for (const QString& text : {found.developer, found.model, found.serial, found.firmware}) {
        if (!text.isEmpty())
            known << Utils::escapedText(text);
    }
    Utils::LogFile::instance()->write(QStringLiteral("\n\n%1\n%2\n%3\n")
                                          .arg(tr("Connection established"), transport->name(),
                                               known.join(QStringLiteral(", "))));
    emit getDeviceInformationSuccess();
}

void Core::onDisconnected()
{
    // Reads that can no longer run end the identification without a report.
    m_identifying = false;
    clearReady();
    emit statusChanged(ReadyForConnect, QSharedPointer<DlmsCommand>());
}

void Core::onExecuteCommandChange(QSharedPointer<DlmsCommand> command)
{
    if (command)
        emit statusChanged(ExecutingCommand, command);
    else
        emit statusChanged(Ready, QSharedPointer<DlmsCommand>());
}

} // namespace DlmsApp
