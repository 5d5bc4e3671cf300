#pragma once

class SimDlmsServer;
class SimMeter;

// Puts a DLMS server behind the HDLC side of a simulated meter: every
// information field goes to the server with the client address of its frame,
// SNRM, DISC or a lost connection end the association, and the server's UI
// notifications go out through the meter. The meter's handler is replaced.
// Either object may be destroyed first; the link then does nothing.
void attachDlmsServer(SimMeter* meter, SimDlmsServer* server);
