// Closing the engine's sockets: the abortive close that drops unsent bytes and
// the graceful one after a send, each logged.
#include "ftp/connection.h"
#include "ftp/reply_input.h"
#include "log/log.h"
#include "platform/net/sockets.h"

namespace {

int CloseWithLinger(int skt, bool discard_unsent) {
  if (skt == -1) return -1;
  ForgetControlInput(skt);
  // The linger first: it only takes effect at the close, and it tells a TLS
  // connection that bytes it still holds may go.
  if (discard_unsent) net::SetLinger(skt, true, 0);
  net::Shutdown(skt);
  if (net::Close(skt) == 0) {
    LogPrint(L"[%u] Socket closed.", skt);
    return -1;
  }
  LogError(L"closesocket", net::LastError());
  LogPrint(L"%u Failed to close socket.", skt);
  return skt;
}

}  // namespace

int CloseSocket(int skt) { return CloseWithLinger(skt, true); }

int CloseSocketAfterSend(int skt) { return CloseWithLinger(skt, false); }
