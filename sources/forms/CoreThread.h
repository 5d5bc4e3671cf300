#pragma once

class QThread;

namespace DlmsApp {
class Core;
}

// The worker thread of the application core: its handlers, both protocol
// cores and the transport run there.
namespace CoreThread {

// Moves the core and its protocol cores into a new thread and starts it.
QThread* start(DlmsApp::Core* core);

// For the end of the program: no pending command is run and nothing more is
// sent to the meter. The calls that block the core thread on the GUI thread
// are cut first, then the thread is asked to quit and waited for; only when
// it does not stop within waitMs is it terminated. True when it quit.
bool stop(QThread* thread, DlmsApp::Core* core, int waitMs = 5000);

} // namespace CoreThread
