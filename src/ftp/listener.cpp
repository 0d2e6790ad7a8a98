// Active mode: a listening socket announced with PORT, and the accept that
// takes the server's data connection.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/pending_socket.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "ftp/reply_timeout.h"

int OpenListener(int ctrl) {
  int skt = net::Socket();
  if (skt == net::kInvalidSocket) {
    LogError(L"socket create", net::LastError());
    return -1;
  }
  PendingSocket pending(skt);
  LogPrint(L"[%u] going to listen %s port %u", skt, net::InetNtoa(local_address.addr),
           local_address.port);
  if (net::Bind(skt, 0, 0) != 0) {
    LogError(L"bind", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  if (net::GetSockName(skt, &local_address.addr, &local_address.port) != 0) {
    LogError(L"getsockname", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  if (net::Listen(skt, 1) != 0) {
    LogError(L"listen", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  // The address the server connects back to is the control connection's own
  // end; when it cannot be read, the loopback address stands in.
  std::uint32_t ctrl_addr = 0;
  std::uint16_t ctrl_port = 0;
  if (net::GetSockName(ctrl, &ctrl_addr, &ctrl_port) != 0) {
    LogError(L"getsockname", net::LastError());
    ctrl_addr = 0x7F000001u;
  }
  int result = SendCommandF(ctrl, L"PORT %d,%d,%d,%d,%d,%d", (ctrl_addr >> 24) & 0xFF,
                            (ctrl_addr >> 16) & 0xFF, (ctrl_addr >> 8) & 0xFF, ctrl_addr & 0xFF,
                            local_address.port >> 8, local_address.port & 0xFF);
  if (result != 2) {
    LogPrint(L"[%u] remote end didn't understand our port command.", skt);
    return pending.Release();
  }
  LogPrint(L"[%u] listener %s port %u", skt, net::InetNtoa(local_address.addr),
           local_address.port);
  return pending.Release();
}

bool AcceptDataConnection(int ctrl, int* err) {
  std::uint32_t server_addr = 0;
  std::uint16_t server_port = 0;
  const bool know_server = net::GetPeerName(ctrl, &server_addr, &server_port) == 0;
  const int timeout_ms = ReplyTimeoutMs();
  for (;;) {
    // The server gets the reply time-out to connect back; an endless wait would
    // leave the operation hanging until Abort.
    if (threads::WaitReadable(listen_skt, timeout_ms) != threads::Wait::Ready) {
      *err = net::WSAETIMEDOUT;
      return false;
    }
    std::uint32_t peer_addr = 0;
    std::uint16_t peer_port = 0;
    int skt = net::Accept(listen_skt, &peer_addr, &peer_port);
    if (skt == net::kInvalidSocket) {
      *err = net::LastError();
      return false;
    }
    if (know_server && peer_addr != server_addr) {
      // Only the server we are logged in to may deliver or take the data.
      PendingSocket refused(skt);
      LogPrint(L"[%u] data connection from %s port %u refused: not the server's address %s", skt,
               net::InetNtoa(peer_addr), peer_port, net::InetNtoa(server_addr));
      continue;
    }
    data_skt = skt;
    data_peer.addr = peer_addr;
    data_peer.port = peer_port;
    return true;
  }
}
