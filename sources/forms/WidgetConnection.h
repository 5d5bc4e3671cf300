#pragma once

#include "AssociationSettings.h"
#include "DlmsError.h"
#include "HdlcTimeouts.h"
#include "IOSerialPortFactory.h"
#include "IOTcpIpFactory.h"
#include "PhysicalAddressQuery.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>

#include <memory>

class QCompleter;
class QThread;
class QTimer;

namespace Ui {
class WidgetConnection;
}

namespace DlmsApp {
class Core;
}

// Where every connection to a meter starts and ends: interface, address,
// client and password; Open, Cancel and Close; the identified meter's strings.
class WidgetConnection : public QWidget
{
    Q_OBJECT
public:
    WidgetConnection(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetConnection() override;

    // Runs on a pool thread with copies taken in the GUI thread, so it reads
    // nothing of the page.
    static PhysicalAddressQuery::Result readPhysicalAddress(std::shared_ptr<IO::IOFactory> factory,
                                                            IO::IOSettings settings);
    // Runs on a pool thread: makes and opens the transport (a TCP connect may
    // take seconds) and hands it to the thread home.
    static QSharedPointer<IO::IIO> openTransport(std::shared_ptr<IO::IOFactory> factory, IO::IOSettings settings,
                                                 QThread* home);
    // The host the typed address names: each part the decimal number it
    // shows, as meters and modems print it ("192.168.001.010"). The socket
    // would read a part with a leading 0 as octal, or look it up as a name.
    // A text that is no four parts goes as it is.
    static QString hostOf(const QString& typed);

signals:
    // What the connection is doing, for the status bar: connecting, link lost.
    void statusText(const QString& text);

private:
    enum class Phase { Idle, Connecting, Opening, Associated };
    // The fields of the attempt under way, taken once when Open is pressed:
    // the link, the association and the histories all use them, and an edit
    // made while connecting counts for the next attempt. It goes to the
    // histories only once the association is open.
    struct Attempt {
        QString ipAddress;
        QString ipPort;
        int client = 0;
        QString password;
        HDLC::Timeouts timeouts;
        quint16 lowerAddress = 0;
        quint16 upperAddress = 0;
        DLMS::AssociationSettings association;
    };

    // The warning that stops an action; false, for the caller to return.
    bool refuse(const QString& text);
    // Open and the physical address query reach a TCP peer only at a whole
    // typed address and a port; otherwise the engineer is told why not.
    bool checkPeer();
    bool checkTarget();
    void onTransportOpened(int attempt, QSharedPointer<IO::IIO> io);
    void onLinkOpenFailed(DLMS::Error error);
    void toIdle();
    std::shared_ptr<IO::IOFactory> factoryCopy() const;
    void openConnection();
    void closeConnection();
    void onInterfaceChanged(int index);
    void onSecurityLevelChanged(int index);
    void onAddressTypeChanged(int index);
    void updatePortList();
    void ensurePortList();
    void fillPendingPassword();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void saveHistories(const Attempt* opened);
    void onReadyChanged(bool ready);
    void setOpenVisible(bool visible);
    IO::IOSettings ioSettings() const;
    HDLC::Timeouts hdlcTimeouts() const;
    DLMS::AssociationSettings associationSettings() const;

    void startAddressQuery();
    void onAddressQueryFinished();
    void onLinkOpened(DLMS::Error error);
    void onAssociationOpened(DLMS::Error error);
    void onLinkGone();
    void showCritical(const QString& text);

    Ui::WidgetConnection* ui;
    DlmsApp::Core* m_core;
    QTimer* m_portTimer;
    QFutureWatcher<PhysicalAddressQuery::Result> m_addressWatcher;
    QFuture<PhysicalAddressQuery::Result> m_addressFuture;
    IO::IOSerialPortFactory m_serialFactory;
    IO::IOTcpIpFactory m_tcpFactory;
    QCompleter* m_ipCompleter = nullptr;
    QCompleter* m_portCompleter = nullptr;
    int m_addressType = 0;
    Phase m_phase = Phase::Idle;
    int m_attemptNumber = 0;
    Attempt m_attempt;
    // The engineer asked for the end: a link that goes is not "lost".
    bool m_leaving = false;
    // A command is running (as the core last reported).
    bool m_busy = false;
    // The port list is taken when it can be seen or used, not while the page
    // is built: until then the combo box shows what a fresh list would.
    bool m_portsListed = false;
    // The password field waits for the stored history, read once the window
    // shows; typing or another client ends the wait.
    bool m_passwordPending = false;
    bool m_constructing = true;
};
