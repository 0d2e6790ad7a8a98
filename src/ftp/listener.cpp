// Active mode: a listening socket announced with PORT (EPRT on IPv6), and the
// accept that takes the server's data connection.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/pending_socket.h"
#include "ftp/reply_input.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "ftp/reply_timeout.h"

int OpenListener(int ctrl, int* port_code) {
  // The listener takes the control connection's own local address, so it
  // listens on the one interface the server talks to, not on every one. The
  // same address goes out in PORT (EPRT on IPv6); when it cannot be read, the
  // IPv4 loopback address stands in for both.
  net::Address ctrl_addr;
  const bool know_local = net::GetSockName(ctrl, &ctrl_addr) == 0;
  const int local_error = know_local ? 0 : net::LastError();
  if (!know_local) ctrl_addr = net::Address::V4(0x7F000001u);
  int skt = net::Socket(ctrl_addr.family);
  if (skt == net::kInvalidSocket) {
    LogError(L"socket create", net::LastError());
    return -1;
  }
  PendingSocket pending(skt);
  LogPrint(L"[%u] going to listen %s port %u", skt, net::AddressText(local_address), local_address.port);
  if (!know_local) LogError(L"getsockname", local_error);
  // Each data connection this side closes first leaves its port in TIME_WAIT;
  // once a tree's worth of them hold every free port, a port held only by
  // TIME_WAIT is taken.
  if (net::BindShortLived(skt, ctrl_addr) != 0) {
    LogError(L"bind", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  if (net::GetSockName(skt, &local_address) != 0) {
    LogError(L"getsockname", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  if (net::Listen(skt, 1) != 0) {
    LogError(L"listen", net::LastError());
    net::Close(pending.Release());
    return -1;
  }
  int result = 0;
  if (ctrl_addr.family == net::Family::V6) {
    // RFC 2428: protocol 2 is IPv6; the address goes without a zone.
    net::Address announced = ctrl_addr;
    announced.scope_id = 0;
    result = SendCommandF(ctrl, L"EPRT |2|%s|%u|", net::AddressText(announced), local_address.port);
  } else {
    const std::uint32_t a = ctrl_addr.v4();
    result = SendCommandF(ctrl, L"PORT %d,%d,%d,%d,%d,%d", (a >> 24) & 0xFF, (a >> 16) & 0xFF,
                          (a >> 8) & 0xFF, a & 0xFF, local_address.port >> 8, local_address.port & 0xFF);
  }
  if (port_code != nullptr) *port_code = last_reply_code;
  if (result != 2) {
    LogPrint(L"[%u] remote end didn't understand our port command.", skt);
    return pending.Release();
  }
  LogPrint(L"[%u] listener %s port %u", skt, net::AddressText(local_address), local_address.port);
  return pending.Release();
}

DataWait AwaitDataConnection(int ctrl, int* err) {
  net::Address server;
  const bool know_server = net::GetPeerName(ctrl, &server) == 0;
  const unsigned long deadline = threads::TickCount() + static_cast<unsigned long>(ReplyTimeoutMs());
  for (;;) {
    // The server gets the reply time-out to connect back. The control
    // connection is watched too: a reply there (425, 421, any final reply)
    // means no data connection is coming.
    const unsigned long now = threads::TickCount();
    const int left = deadline > now ? static_cast<int>(deadline - now) : 0;
    bool ready[2] = {false, false};
    threads::Wait wait = threads::Wait::Ready;
    if (!ControlInputWaiting(ctrl))
      wait = left > 0 ? threads::WaitReadableAny(listen_skt, ctrl, left, ready) : threads::Wait::TimedOut;
    if (wait != threads::Wait::Ready) {
      *err = wait == threads::Wait::TimedOut ? int(net::WSAETIMEDOUT) : net::LastError();
      return DataWait::Failed;
    }
    // A server connects before it answers, so a connection already queued
    // goes first. A TLS record without data on the control connection is no
    // reply.
    if (!ready[0] && threads::WaitReadable(listen_skt, 0) != threads::Wait::Ready) {
      if (ControlInputWaiting(ctrl)) return DataWait::Reply;
      continue;
    }
    net::Address peer;
    int skt = net::Accept(listen_skt, &peer);
    if (skt == net::kInvalidSocket) {
      *err = net::LastError();
      return DataWait::Failed;
    }
    if (know_server && !peer.SameHost(server)) {
      // Only the server we are logged in to may deliver or take the data.
      PendingSocket refused(skt);
      LogPrint(L"[%u] data connection from %s port %u refused: not the server's address %s", skt,
               net::AddressText(peer), peer.port, net::AddressText(server));
      continue;
    }
    data_skt = skt;
    data_peer = peer;
    return DataWait::Accepted;
  }
}
