// The engine's process-wide records made ready for a logon to a real server,
// and the session ended after the test, for the tests that drive the engine
// in-process against vsftpd or pyftpdlib.
#pragma once

#include "support/real_servers.h"

namespace ftptest {

// A fresh session record for server (its port, user and password, a 30 s
// time-out) and fresh options; no sockets, not connected. The caller sets the
// host and whatever options its case needs.
void ResetEngineFor(const RealServer& server);
// QUIT on a control connection still open, which is then closed; not connected.
void EndEngineSession();

}  // namespace ftptest
