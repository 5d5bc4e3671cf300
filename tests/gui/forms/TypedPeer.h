#pragma once

#include <QString>
#include <QTcpServer>

class MeterHarness;
class QWidget;

// The simulated meter listening on another loopback address, the one a typed
// address names, and a decoy on its port where another reading of the text
// lands (none where that reading is a host name lookup). After, the meter
// listens on 127.0.0.1 again, the settings pointing at it.
class PeerListeners
{
public:
    PeerListeners(MeterHarness& harness, const QString& meterAt, const QString& decoyAt);
    ~PeerListeners();
    PeerListeners(const PeerListeners&) = delete;
    PeerListeners& operator=(const PeerListeners&) = delete;

    bool isValid() const { return m_valid; }
    // Connections the decoy took.
    int decoyReached() const { return m_reached; }

private:
    MeterHarness& m_harness;
    QTcpServer m_decoy;
    int m_reached = 0;
    bool m_valid = false;
};

// Into the connection page, key by key as the engineer types: the address
// into its field, cleared first, then the meter's port. True when both
// fields show what was typed.
bool typePeer(QWidget& page, const QString& field, const QString& typed, quint16 port);

// The link is down and the connection page shows Open again.
bool connectionPageIdle(MeterHarness& harness, QWidget& page);
