// Session set-up and ending for the in-process real-server tests.
#include "support/engine_session.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "platform/text/encoding.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace ftptest {

// Puts the engine's global session, options and socket variables into a known state before a logon
// and ends the session afterwards; being global, they would otherwise carry one test's values into
// the next.
void ResetEngineFor(const RealServer& server) {
  session_profile = SessionProfile{};
  session_profile.FtpPort = server.port;
  session_profile.Uid = text::Widen(server.user);
  session_profile.Pwd = text::Widen(server.password);
  session_profile.Timeout = 30;
  program_options = ProgramOptions{};
  ctrl_skt = data_skt = listen_skt = -1;
  connected = false;
}

void EndEngineSession() {
  if (ctrl_skt != -1) {
    // Sent first, while the socket is still open.
    SendCommand(ctrl_skt, L"QUIT");
    ctrl_skt = CloseSocket(ctrl_skt);
  }
  connected = false;
}

}  // namespace ftptest
