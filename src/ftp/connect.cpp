// Opening the control connection and passive-mode data connections.
#include <vector>

#include "ftp/connection.h"
#include "ftp/pending_socket.h"
#include "ftp/reply_input.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "platform/threads/threads.h"
#include "state/session_profile.h"

namespace {

constexpr std::uint16_t kFtpPort = 21;
constexpr std::size_t kHostByteLimit = 255;

// A new TCP socket of the family with reuse-address set, or -1 after the error line.
int NewStreamSocket(net::Family family) {
  int skt = net::Socket(family);
  if (skt == net::kInvalidSocket) {
    LogError(L"create socket", net::LastError());
    return -1;
  }
  PendingSocket pending(skt);
  if (net::SetReuseAddress(skt, true) != 0) {
    int err = net::LastError();
    net::Close(pending.Release());
    LogError(L"setsockopt", err);
    return -1;
  }
  return pending.Release();
}

}  // namespace

int ConnectControl(std::wstring_view host) {
  std::string name = text::Narrow(host);
  if (name.size() > kHostByteLimit) name.resize(kHostByteLimit);
  LogText(L"  ");
  LogPrint(L"Connecting to %s ...", name);

  std::uint16_t port = kFtpPort;
  if (session_profile.FtpPort == 0 || session_profile.FtpPort > 65535) {
    // A stored value no port can have: refuse it rather than reach a
    // different port by cutting it.
    LogPrint(L"Invalid FTP port number %u", session_profile.FtpPort);
    return -1;
  }
  if (session_profile.FtpPort != kFtpPort) {
    port = static_cast<std::uint16_t>(session_profile.FtpPort);
    LogPrint(L"Overridding FTP port number with %u", port);
  }

  // A name may stand for IPv6 and IPv4 addresses: each is tried in the
  // resolver's order until one answers.
  std::vector<net::Address> addresses;
  if (!net::LookupHostAddresses(name, &addresses)) {
    LogPrint(L"Can't get \"%s\" host entry", name);
    return -1;
  }
  for (std::size_t n = 0; n < addresses.size(); ++n) {
    net::Address addr = addresses[n];
    addr.port = port;
    if (n > 0) LogPrint(L"Trying %s ...", net::AddressText(addr));
    int skt = NewStreamSocket(addr.family);
    if (skt == -1) continue;
    PendingSocket pending(skt);
    if (net::Connect(skt, addr) != 0) {
      int err = net::LastError();
      net::Close(pending.Release());
      if (addresses.size() > 1)
        LogPrint(L"Can't connect to %s (%s) %s service port %u.", name, net::AddressText(addr), "ftp", port);
      else
        LogPrint(L"Can't connect to %s %s service port %u.", name, "ftp", port);
      LogError(L"Connection failed -", err);
      if (threads::StopRequested()) return -1;
      continue;
    }
    address_text = text::Widen(net::AddressText(addr));
    LogPrint(L"Connected to %s port %u", address_text, port);
    // A new connection: nothing read or owed on the last one carries over.
    ForgetControlInput(pending.get());
    control_closed = false;
    reply_pending = false;
    return pending.Release();
  }
  return -1;
}

int ConnectData(const net::Address& addr) {
  int skt = NewStreamSocket(addr.family);
  if (skt == -1) return -1;
  PendingSocket pending(skt);
  address_text = text::Widen(net::AddressText(addr));
  if (net::Connect(skt, addr) != 0) {
    int err = net::LastError();
    net::Close(pending.Release());
    LogPrint(L"Can't connect to %s  port %u.", address_text, addr.port);
    LogError(L"Connection failed -", err);
    return -1;
  }
  LogPrint(L"[%u] connected to %s port %u", skt, address_text, addr.port);
  return pending.Release();
}
