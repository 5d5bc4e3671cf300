#include "CloseInAnswersTurn.h"

#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "EditorMeter.h"
#include "SimMeter.h"

#include <QByteArray>
#include <QSemaphore>
#include <QSharedPointer>
#include <QWidget>

#include <utility>

namespace {

// A SET of the object as it reaches the meter: E6 E6 00, tag, type, invoke
// id, class (2), name (6), index.
bool isSetOf(const QByteArray& information, const DLMS::Obis& name)
{
    const QByteArray apdu = information.mid(3);
    return apdu.size() >= 12 && quint8(apdu[0]) == 0xC1 && apdu.mid(5, 6) == name.toByteArray();
}

} // namespace

CloseInAnswersTurn::CloseInAnswersTurn(EditorMeter& meter, QWidget* window, const DLMS::Obis& name, int nth)
    : m_window(window), m_ended(std::make_shared<QSemaphore>())
{
    // In the core's thread: the end of that SET, queued to the window's
    // thread before this hears it.
    const auto ended = m_ended;
    const auto started = std::make_shared<QVector<QSharedPointer<DlmsCommand>>>();
    m_connections << QObject::connect(
        meter.core()->dlms().data(), &DLMS::Core::executeCommandChange,
        [ended, started, name, nth](const QSharedPointer<DlmsCommand>& command) {
            if (!command || command->type() != DlmsCommand::Set || command->obis() != name
                || started->contains(command))
                return;
            started->append(command);
            if (started->size() != nth)
                return;
            const auto release = [ended] { ended->release(); };
            QObject::connect(command.data(), &DlmsCommand::executeSuccess, release);
            QObject::connect(command.data(), &DlmsCommand::executeFail, release);
            QObject::connect(command.data(), &DlmsCommand::executeCancel, release);
        });
    m_connections << QObject::connect(&meter.meter(), &SimMeter::informationReceived,
                                      [this, name, nth](const QByteArray& information) {
                                          if (isSetOf(information, name) && ++m_received == nth)
                                              m_answering = true;
                                      });
    // The meter's answer left it: the close waits for its end to be queued,
    // and goes behind it.
    m_connections << QObject::connect(&meter.meter(), &SimMeter::bytesOnLine, [this] {
        if (!std::exchange(m_answering, false) || !m_ended->tryAcquire(1, 20000) || !m_window)
            return;
        m_closed = true;
        m_window->close();
    });
}

CloseInAnswersTurn::~CloseInAnswersTurn()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}
