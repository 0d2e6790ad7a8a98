// Opening the control connection and passive-mode data connections.
#include "ftp/connection.h"
#include "ftp/reply_input.h"
#include "ftp/pending_socket.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "settings/session_profile.h"

namespace {

constexpr std::uint16_t kFtpPort = 21;
constexpr std::size_t kHostByteLimit = 255;

// A new TCP socket with reuse-address set, or -1 after the error line.
int NewStreamSocket() {
  int skt = net::Socket();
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

  std::uint32_t addr = net::InetAddr(name);
  if (addr == net::kNoAddress && !net::LookupHost(name, &addr)) {
    LogPrint(L"Can't get \"%s\" host entry", name);
    return -1;
  }

  int skt = NewStreamSocket();
  if (skt == -1) return -1;
  PendingSocket pending(skt);
  if (net::Connect(skt, addr, port) != 0) {
    int err = net::LastError();
    net::Close(pending.Release());
    LogPrint(L"Can't connect to %s %s service port %u.", name, "ftp", port);
    LogError(L"Connection failed -", err);
    return -1;
  }
  address_text = text::Widen(net::InetNtoa(addr));
  LogPrint(L"Connected to %s port %u", address_text, port);
  // A new connection: nothing read or owed on the last one carries over.
  ForgetControlInput(pending.get());
  control_closed = false;
  reply_pending = false;
  return pending.Release();
}

int ConnectData(std::uint32_t addr, std::uint16_t port) {
  int skt = NewStreamSocket();
  if (skt == -1) return -1;
  PendingSocket pending(skt);
  address_text = text::Widen(net::InetNtoa(addr));
  if (net::Connect(skt, addr, port) != 0) {
    int err = net::LastError();
    net::Close(pending.Release());
    LogPrint(L"Can't connect to %s  port %u.", address_text, port);
    LogError(L"Connection failed -", err);
    return -1;
  }
  LogPrint(L"[%u] connected to %s port %u", skt, address_text, port);
  return pending.Release();
}
