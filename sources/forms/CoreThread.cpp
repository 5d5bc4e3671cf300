#include "CoreThread.h"

#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "HdlcCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace CoreThread {

namespace {
constexpr unsigned long PollMs = 20;
} // namespace

QThread* start(DlmsApp::Core* core)
{
    auto* thread = new QThread;
    core->moveToThread(thread);
    // The DLMS core is a child of the application core and moves with it.
    if (core->dlms()->thread() != thread)
        core->dlms()->moveToThread(thread);
    core->hdlc()->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    return thread;
}

bool stop(QThread* thread, DlmsApp::Core* core, int waitMs)
{
    // A report that waits for the GUI thread would never be answered now.
    DLMS::Core* dlms = core->dlms().data();
    QObject::disconnect(dlms, &DLMS::Core::availableOpen, nullptr, nullptr);
    QObject::disconnect(dlms, &DLMS::Core::availableClose, nullptr, nullptr);
    // No waiting command may start should the core thread get to run again.
    while (const QSharedPointer<DlmsCommand> waiting = dlms->commandModel()->takeFirst())
        waiting->cancel();
    thread->quit();
    QElapsedTimer waited;
    waited.start();
    do {
        // One already on its way is dropped unrun: that releases the waiting
        // core thread. Nothing queued for the GUI matters any more.
        QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
        if (thread->wait(PollMs))
            return true;
    } while (waited.elapsed() < waitMs);
    // Last resort: a thread killed this way may leave a lock held.
    thread->terminate();
    thread->wait(waitMs);
    return false;
}

} // namespace CoreThread
