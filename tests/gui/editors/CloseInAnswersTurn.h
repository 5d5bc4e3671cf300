#pragma once

#include "Obis.h"

#include <QMetaObject>
#include <QPointer>
#include <QVector>

#include <memory>

class EditorMeter;
class QSemaphore;
class QWidget;

// Closes a window in the turn that delivers the meter's answer to the n-th
// SET of an object (from 1): the close is handled once the answer is on the
// line and its end queued to the window's thread, before the window hears of
// it, as when the engineer's click and the answer come together. A Write the
// window waits for inside its click goes with the window in that wait.
class CloseInAnswersTurn
{
public:
    CloseInAnswersTurn(EditorMeter& meter, QWidget* window, const DLMS::Obis& name, int nth);
    ~CloseInAnswersTurn();
    CloseInAnswersTurn(const CloseInAnswersTurn&) = delete;
    CloseInAnswersTurn& operator=(const CloseInAnswersTurn&) = delete;

    bool closed() const { return m_closed; }

private:
    QPointer<QWidget> m_window;
    std::shared_ptr<QSemaphore> m_ended;
    QVector<QMetaObject::Connection> m_connections;
    int m_received = 0;
    bool m_answering = false;
    bool m_closed = false;
};
