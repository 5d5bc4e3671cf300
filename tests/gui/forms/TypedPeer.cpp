/*
 * Moves the simulated meter to another loopback address, types addresses into a connection page
 * and waits for that page to be idle. A PeerListeners object has to live through the whole
 * connection attempt, because its destructor takes the meter off that address and restores the
 * settings.
 */
#include "TypedPeer.h"
#include "MeterHarness.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

PeerListeners::PeerListeners(MeterHarness& harness, const QString& meterAt, const QString& decoyAt)
    : m_harness(harness)
{
    m_harness.meter.stop();
    if (!m_harness.meter.listen(0, QHostAddress(meterAt)))
        return;
    QObject::connect(&m_decoy, &QTcpServer::newConnection, [this] { ++m_reached; });
    // The decoy needs the meter's port, which the system picks at listen(0), so the meter has to
    // listen first.
    if (!decoyAt.isEmpty() && decoyAt != meterAt && !m_decoy.listen(QHostAddress(decoyAt), m_harness.meter.port()))
        return;
    m_valid = true;
}

PeerListeners::~PeerListeners()
{
    m_harness.meter.stop();
    m_harness.meter.listen();
    m_harness.pointSettingsAtMeter();
}

bool typePeer(QWidget& page, const QString& field, const QString& typed, quint16 port)
{
    auto* address = page.findChild<QLineEdit*>(field);
    auto* portField = page.findChild<QLineEdit*>(QStringLiteral("lineEditIpPort"));
    if (!address || !portField)
        return false;
    address->clear();
    QTest::keyClicks(address, typed);
    portField->clear();
    QTest::keyClicks(portField, QString::number(port));
    // Compares what the fields kept, since a validator or input mask may drop typed characters.
    return address->text() == typed && portField->text() == QString::number(port);
}

bool connectionPageIdle(MeterHarness& harness, QWidget& page)
{
    const auto button = [&page](const char* name) {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    return QTest::qWaitFor(
        [&] {
            return !harness.meter.isConnected() && !button("pushButtonOpen")->isHidden()
                && button("pushButtonOpen")->isEnabled() && button("pushButtonCancel")->isHidden();
        },
        30000);
}
