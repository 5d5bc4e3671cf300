#pragma once

#include "DlmsCommand.h"
#include "DlmsError.h"
#include "HdlcParameters.h"
#include "HdlcTimeouts.h"
// Declares the meta-type of the byte blocks the signals below carry: it must
// come before any queued connection to them.
#include "IIO.h"
#include "states/DlmsEvent.h"

#include <QMutex>
#include <QObject>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <atomic>

namespace DLMS {
class Core;
}

namespace HDLC {
class Core;
}

namespace Dictionary {
class DictionaryControl;
class DictionaryHelper;
} // namespace Dictionary

namespace DlmsApp {

// The application core: owns the transport and both protocol cores, identifies
// each meter once its association opens, keeps the readiness that the pages
// follow and answers the firmware, model and maker tests. Lives in the worker
// thread; the GUI thread calls setIO, makeReady, setReady, the accessors and
// the tests.
class Core : public QObject
{
    Q_OBJECT
public:
    enum Status : quint16 {
        ReadyForConnect = 0,
        Ready = 1,
        HdlcConnecting = 2,
        DlmsConnecting = 3,
        Closing = 4,
        ExecutingCommand = 5,
    };
    Q_ENUM(Status)

    explicit Core(Dictionary::DictionaryControl* control, QObject* parent = nullptr);
    ~Core() override;

    // Called from the thread that made the transport, while no link is open
    // over it. The link gets it in the core's thread, by a queued call.
    void setIO(QSharedPointer<IO::IIO> io);
    // Opens the HDLC link over the transport set before, from any thread:
    // time-outs, addresses and the open itself are handed to the link in its
    // own thread. A refused open is reported by linkOpenRefused.
    void openLink(const HDLC::Timeouts& timeouts, const HDLC::Parameters& parameters, quint16 serverLower,
                  quint16 serverUpper, quint16 client);
    QSharedPointer<IO::IIO> io() const;
    QSharedPointer<HDLC::Core> hdlc() const;
    QSharedPointer<DLMS::Core> dlms() const;

    // Copies: the worker thread replaces the strings.
    QString deviceModel() const;
    QString deviceDeveloper() const;
    QString firmwareVersion() const;
    QString serialNumber() const;

    Dictionary::DictionaryControl* dictionaryControl() const;
    Dictionary::DictionaryHelper* dictionaryHelper() const;

    bool isReady() const;
    void setReady(bool ready);
    // The meter identified on the open link, a number of its own for each
    // identification; 0 before it and once its link has gone.
    quint64 identification() const { return m_identification; }
    // Makes the meter of that identification ready, only while its link is
    // open: a link gone before or while the flag is set leaves no meter
    // ready (false).
    bool makeReady(quint64 identification);

    // Major, minor and patch of the meter's firmware version against version;
    // false when either does not have the form [prefix/]N.N.N[.N].
    bool firmwareAtLeast(const QString& version) const;
    bool modelMatches(const QRegularExpression& pattern) const;
    // The meter is the maker's own; false while not ready.
    bool isMakerDevice() const;

    // Ends the identification as failed: strings and readiness cleared, link
    // closed, getDeviceInformationFail emitted.
    void onDeviceInformationFail(DLMS::Error error);

    // Why the last link ended, for whoever reports the commands that ended
    // with it (they all fail with "HDLC connection is not open").
    // IdentificationRefused: the meter refused one of the identity reads and
    // the core closed the sound link itself.
    enum class LinkEnd { None, ClosedByUser, NoAnswer, IdentificationRefused };
    LinkEnd linkEnd() const { return m_linkEnd; }
    // Called by whoever ends the link on the engineer's request, before it does.
    void markClosedByUser() { m_linkEnd = LinkEnd::ClosedByUser; }
    // How long the open link waits after the meter's last byte before it
    // gives up: every retry of the exchange, then the closing.
    int longestWaitMs() const { return m_longestWaitMs; }

signals:
    void updateReady(bool ready);
    void dataTransmit(QSharedPointer<QByteArray> data);
    void dataRecieved(QSharedPointer<QByteArray> data);
    void eventNotification(QSharedPointer<DLMS::Event> event);
    void statusChanged(DlmsApp::Core::Status type, QSharedPointer<DlmsCommand> cmd);
    void getDeviceInformationSuccess();
    void getDeviceInformationFail(DLMS::Error err);
    // The link did not accept the open at all (no UA will come).
    void linkOpenRefused(DLMS::Error err);
    // A link exchange failed. Only failures: a window that listened to every
    // exchange would be woken once per frame.
    void linkExchangeFailed(DLMS::Error err);

private:
    struct DeviceStrings {
        QString developer;
        QString model;
        QString firmware;
        QString serial;
    };

    void onConnectionOpened(DLMS::Error error);
    void onDisconnected();
    void onDeviceInformationComplete(quint64 run);
    void onReadFailed(quint64 run, DLMS::Error error, bool refused = false);
    void onExecuteCommandChange(QSharedPointer<DlmsCommand> command);
    void startIdentification();
    void submitRead(quint64 run, int read);
    void closeLink(quint64 request);
    void applyDeviceInformation();
    void clearReady();
    DeviceStrings strings() const;

    QSharedPointer<IO::IIO> m_io;
    QSharedPointer<HDLC::Core> m_hdlc;
    QSharedPointer<DLMS::Core> m_dlms;
    Dictionary::DictionaryControl* m_control;
    Dictionary::DictionaryHelper* m_helper;
    DeviceStrings m_strings;
    // The strings and the transport; the identification and the readiness
    // change together under it.
    mutable QMutex m_mutex;
    std::atomic_bool m_ready{false};
    std::atomic<quint64> m_identification{0};
    quint64 m_identifications = 0; // worker thread only
    std::atomic<LinkEnd> m_linkEnd{LinkEnd::None};
    std::atomic_int m_longestWaitMs{0};

    // The reads of the identification under way (worker thread only): made
    // anew for each association, so no status of an earlier run is read.
    QVector<QSharedPointer<DlmsCommand>> m_reads;
    quint64 m_run = 0;
    bool m_identifying = false;
    quint64 m_closeRequest = 0;
};

} // namespace DlmsApp
