#pragma once

#include "AssociationSettings.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QObject>
#include <QThread>
#include <QVector>
#include <functional>

// The application core in its worker thread, connected over TCP to a simulated
// meter in the test's thread. What the core signals is recorded in the test's
// thread, as the GUI would receive it.
class MeterConnection : public QObject
{
public:
    MeterConnection();
    ~MeterConnection() override;

    bool isValid() const { return m_valid; }

    // Transport, HDLC link and association; true once the association is open,
    // false as soon as the meter refuses it. The client (its HDLC address,
    // mechanism and password) is the public one unless set.
    bool open();
    // open, then waits until the identification has ended either way.
    bool identify();
    void setClient(const DLMS::AssociationSettings& settings) { m_client = settings; }
    // Closes the link; true once the core is back to ReadyForConnect.
    bool close();
    void clearRecords();

    static bool waitFor(const std::function<bool()>& condition, int ms = 20000);

    SimMeter meter;
    SimDlmsServer server;
    Dictionary::DictionaryControl control;
    DlmsApp::Core* core = nullptr;

    QVector<DLMS::Error> failures;
    int successes = 0;
    QVector<bool> readyChanges;
    QVector<DlmsApp::Core::Status> statuses;
    int bytesTransmitted = 0;
    int bytesReceived = 0;
    QVector<QSharedPointer<DLMS::Event>> events;

private:
    QThread m_worker;
    QSharedPointer<IO::IIO> m_io;
    DLMS::AssociationSettings m_client = DLMS::publicClientSettings;
    bool m_valid = false;
};
