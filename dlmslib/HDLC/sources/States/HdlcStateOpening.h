/*
 * Declares the state between the request to open and its outcome; it is also a QObject, so that it
 * can own the timer.
 */
#pragma once

#include "HdlcIState.h"
#include "HdlcParameters.h"

#include <QObject>

class QTimer;

namespace HDLC {

class StateOpening : public QObject, public IState
{
public:
    explicit StateOpening(Core* core);

    void setState() override;
    void receivingData(QSharedPointer<QByteArray> data) override;

private:
    void retry();
    void sendSnrm();
    void fail(DLMS::Error error);
    // False when the UA's parameter field is unusable.
    bool readParameters(const QByteArray& info, Parameters& parameters) const;

    QTimer* m_timer;
    // Timeouts and notifications with F set both count.
    int m_retries = 0;
    QSharedPointer<QByteArray> m_snrm;
};

} // namespace HDLC
