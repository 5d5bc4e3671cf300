#include "SimDlmsLink.h"

#include "SimDlmsServer.h"
#include "SimHdlc.h"
#include "SimMeter.h"

#include <QPointer>

#include <memory>

void attachDlmsServer(SimMeter* meter, SimDlmsServer* server)
{
    QPointer<SimDlmsServer> guarded(server);
    // Client address field of the frame being handled. Frames are announced
    // before the meter handles them, both in the meter's thread.
    auto peer = std::make_shared<QByteArray>();

    QObject::connect(
        meter, &SimMeter::frameReceived, meter,
        [meter, guarded, peer](const QByteArray& bytes) {
            const std::optional<SimHdlc::Frame> frame = SimHdlc::decode(bytes);
            if (!frame || !guarded || frame->source.size() != 1)
                return;
            // The meter's own test of whether the frame is for it.
            const SimMeter::Settings settings = meter->settings();
            const auto destination = SimHdlc::decodeAddress(frame->destination);
            const bool ownAddress = destination && destination->upper == settings.serverUpper
                && (settings.addressSize == 1 ? frame->destination.size() == 1
                                              : destination->lower && *destination->lower == settings.serverLower);
            const quint8 client = quint8(quint8(frame->source[0]) >> 1);
            const bool ownClient = (settings.clients.isEmpty() || settings.clients.contains(client))
                && (!meter->isConnected() || frame->source == *peer);
            if (!ownAddress || !ownClient)
                return;
            *peer = frame->source;
            if (frame->type() == SimHdlc::SNRM || frame->type() == SimHdlc::DISC)
                guarded->release();
        },
        Qt::DirectConnection);

    QObject::connect(meter, &SimMeter::clientDisconnected, meter, [guarded] {
        if (guarded)
            guarded->release();
    });

    meter->setHandler([guarded, peer](const QByteArray& information) -> std::optional<QByteArray> {
        if (!guarded || peer->isEmpty())
            return std::nullopt;
        return guarded->handle(information, quint8(quint8(peer->at(0)) >> 1));
    });

    // The meter's functions may be called from any thread, so the
    // notification goes out (or is queued) before notify() returns.
    QObject::connect(
        server, &SimDlmsServer::notification, meter,
        [meter](const QByteArray& information, SimDlmsServer::Delivery delivery) {
            if (delivery == SimDlmsServer::Delivery::UiNow)
                meter->sendEventNotification(information);
            else
                meter->queueEventNotification(information);
        },
        Qt::DirectConnection);
}
