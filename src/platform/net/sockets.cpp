// TCP sockets over the host's BSD sockets. Blocking waits go through threads::
// waits, so a worker stop request wakes them and unwinds the worker with the
// socket left as it was.
#include "platform/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/tls_stream.h"
#include "platform/threads/threads.h"

namespace net {
namespace {

// Records the translated error and returns kSocketError, so a caller can fail in one expression.
// Functions that return a descriptor call it, then return kInvalidSocket.
int Fail(int err) {
  SetLastError(FromErrno(err));
  return kSocketError;
}

// Callers use host byte order throughout; the conversion happens only here and in ReadAddress.
// Port 80 is stored as the bytes 00 50.
sockaddr_in MakeAddress(std::uint32_t addr, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(addr);
  sa.sin_port = htons(port);
  return sa;
}

// An address of either family as the system takes it.
struct RawAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
};

RawAddress ToRaw(const Address& address) {
  RawAddress raw;
  if (address.family == Family::V4) {
    sockaddr_in sa = MakeAddress(address.v4(), address.port);
    std::memcpy(&raw.storage, &sa, sizeof sa);
    raw.length = sizeof sa;
  } else {
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    std::memcpy(&sa.sin6_addr, address.bytes.data(), 16);
    sa.sin6_scope_id = address.scope_id;
    sa.sin6_port = htons(address.port);
    std::memcpy(&raw.storage, &sa, sizeof sa);
    raw.length = sizeof sa;
  }
  return raw;
}

// False for a family other than IPv4 and IPv6.
bool FromRaw(const sockaddr_storage& storage, Address* out) {
  Address a;
  if (storage.ss_family == AF_INET) {
    const auto& sa = reinterpret_cast<const sockaddr_in&>(storage);
    a = Address::V4(ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port));
  } else if (storage.ss_family == AF_INET6) {
    const auto& sa = reinterpret_cast<const sockaddr_in6&>(storage);
    if (IN6_IS_ADDR_V4MAPPED(&sa.sin6_addr)) {
      std::uint32_t v4 = 0;
      std::memcpy(&v4, reinterpret_cast<const std::uint8_t*>(&sa.sin6_addr) + 12, 4);
      a = Address::V4(ntohl(v4), ntohs(sa.sin6_port));
    } else {
      a.family = Family::V6;
      std::memcpy(a.bytes.data(), &sa.sin6_addr, 16);
      a.scope_id = sa.sin6_scope_id;
      a.port = ntohs(sa.sin6_port);
    }
  } else {
    return false;
  }
  if (out) *out = a;
  return true;
}

// Asked when a call would block, so a mode changed meanwhile counts. If fcntl fails the socket is
// treated as blocking.
bool IsNonBlocking(int s) {
  const int flags = fcntl(s, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// Restores a socket's file status flags when the scope ends, also when a stop
// request unwinds through it.
class FlagsRestorer {
 public:
  FlagsRestorer(int s, int flags) : s_(s), flags_(flags) {}
  ~FlagsRestorer() { fcntl(s_, F_SETFL, flags_); }
  FlagsRestorer(const FlagsRestorer&) = delete;
  FlagsRestorer& operator=(const FlagsRestorer&) = delete;

 private:
  int s_;
  int flags_;
};

}  // namespace

int Socket() { return Socket(Family::V4); }

int Socket(Family family) {
  const int s = socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    Fail(errno);
    return kInvalidSocket;
  }
  return s;
}

int SetReuseAddress(int s, bool on) {
  const int v = on ? 1 : 0;
  return setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v) == 0 ? 0 : Fail(errno);
}

int SetOobInline(int s, bool on) {
  const int v = on ? 1 : 0;
  return setsockopt(s, SOL_SOCKET, SO_OOBINLINE, &v, sizeof v) == 0 ? 0 : Fail(errno);
}

int SetLinger(int s, bool on, int seconds) {
  // Linger on with zero seconds makes close drop unsent data and reset the connection, so the TLS
  // layer is told the same. Any other setting takes that back.
  if (auto tls = detail::FindTls(s)) tls->SetDiscardOnClose(on && seconds == 0);
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  return setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : Fail(errno);
}

int Bind(int s, std::uint32_t addr, std::uint16_t port) { return Bind(s, Address::V4(addr, port)); }

int Bind(int s, const Address& address) {
  RawAddress raw = ToRaw(address);
  return bind(s, raw.get(), raw.length) == 0 ? 0 : Fail(errno);
}

int Listen(int s, int backlog) { return listen(s, backlog) == 0 ? 0 : Fail(errno); }

int Accept(int s, std::uint32_t* peer_addr, std::uint16_t* peer_port) {
  Address peer;
  const int c = Accept(s, &peer);
  if (c != kInvalidSocket && peer.family == Family::V4) {
    if (peer_addr) *peer_addr = peer.v4();
    if (peer_port) *peer_port = peer.port;
  }
  return c;
}

int Accept(int s, Address* peer) {
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) {
    Fail(errno);
    return kInvalidSocket;
  }
  const bool caller_nonblocking = (flags & O_NONBLOCK) != 0;
  // The wait happens in poll; the accept itself must not block if the pending
  // connection went away in between.
  if (!caller_nonblocking) fcntl(s, F_SETFL, flags | O_NONBLOCK);
  FlagsRestorer restore(s, flags);
  for (;;) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    const int c = accept4(s, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    if (c >= 0) {
      if (peer && !FromRaw(sa, peer)) *peer = Address{};
      return c;
    }
    const int err = errno;
    if (err == EINTR || err == ECONNABORTED) continue;
    if (err != EAGAIN || caller_nonblocking) {
      Fail(err);
      return kInvalidSocket;
    }
    if (threads::WaitReadable(s, -1) == threads::Wait::Error) {
      Fail(EBADF);
      return kInvalidSocket;
    }
  }
}

int Connect(int s, std::uint32_t addr, std::uint16_t port) { return Connect(s, Address::V4(addr, port)); }

int Connect(int s, const Address& address) {
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) return Fail(errno);
  RawAddress raw = ToRaw(address);
  if (flags & O_NONBLOCK) return connect(s, raw.get(), raw.length) == 0 ? 0 : Fail(errno);
  fcntl(s, F_SETFL, flags | O_NONBLOCK);
  FlagsRestorer restore(s, flags);
  int r = connect(s, raw.get(), raw.length);
  while (r != 0 && errno == EINTR) r = connect(s, raw.get(), raw.length);
  if (r == 0) return 0;
  if (errno != EINPROGRESS && errno != EALREADY) return Fail(errno);
  switch (threads::WaitWritable(s, kConnectTimeoutMs)) {
    case threads::Wait::TimedOut: return Fail(ETIMEDOUT);
    case threads::Wait::Error: return Fail(EBADF);
    case threads::Wait::Ready: break;
  }
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return Fail(errno);
  return err == 0 ? 0 : Fail(err);
}

int Send(int s, const void* data, int len) {
  if (auto tls = detail::FindTls(s)) return tls->Send(data, len);
  if (len < 0) return Fail(EINVAL);
  for (;;) {
    // MSG_DONTWAIT affects this call only, so the socket's flags need no change and no restoring
    // as in Connect. MSG_NOSIGNAL turns a vanished peer into EPIPE instead of a signal, which
    // FromErrno reports as WSAECONNRESET.
    const ssize_t n = send(s, data, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
    // May be fewer than len bytes; sending the rest is up to the caller.
    if (n >= 0) return static_cast<int>(n);
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EAGAIN || IsNonBlocking(s)) return Fail(err);
    if (threads::WaitWritable(s, -1) == threads::Wait::Error) return Fail(EBADF);
  }
}

int Recv(int s, void* data, int len) {
  if (auto tls = detail::FindTls(s)) return tls->Recv(data, len);
  if (len < 0) return Fail(EINVAL);
  for (;;) {
    const ssize_t n = recv(s, data, static_cast<size_t>(len), MSG_DONTWAIT);
    // For a len above 0, a result of 0 means the peer has ended its side.
    if (n >= 0) return static_cast<int>(n);
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EAGAIN || IsNonBlocking(s)) return Fail(err);
    if (threads::WaitReadable(s, -1) == threads::Wait::Error) return Fail(EBADF);
  }
}

int Shutdown(int s) {
  // Must come before shutdown, after which nothing more can be sent.
  if (auto tls = detail::FindTls(s)) tls->SendCloseNotify();
  return shutdown(s, SHUT_RDWR) == 0 ? 0 : Fail(errno);
}

int Close(int s) {
  if (s < 0) return Fail(EBADF);
  // Done before close: the kernel may give the number to a new socket at once, which would then be
  // found with the old TLS state.
  detail::RemoveTls(s);
  // On Linux the descriptor is released even when close reports EINTR.
  if (close(s) == 0 || errno == EINTR) return 0;
  return Fail(errno);
}

int BytesReadable(int s, unsigned long* count) {
  if (auto tls = detail::FindTls(s)) {
    // The kernel's count would be of encrypted bytes, so the TLS layer is asked instead.
    if (count) *count = static_cast<unsigned long>(tls->Pending());
    return 0;
  }
  int n = 0;
  if (ioctl(s, FIONREAD, &n) != 0) return Fail(errno);
  if (count) *count = n < 0 ? 0 : static_cast<unsigned long>(n);
  return 0;
}

namespace {

// The IPv4 form of an address read from a socket; EAFNOSUPPORT for IPv6.
int ReadV4(int rc, const Address& a, std::uint32_t* addr, std::uint16_t* port) {
  if (rc != 0) return rc;
  if (a.family != Family::V4) return Fail(EAFNOSUPPORT);
  if (addr) *addr = a.v4();
  if (port) *port = a.port;
  return 0;
}

}  // namespace

int GetSockName(int s, std::uint32_t* addr, std::uint16_t* port) {
  Address a;
  return ReadV4(GetSockName(s, &a), a, addr, port);
}

int GetPeerName(int s, std::uint32_t* addr, std::uint16_t* port) {
  Address a;
  return ReadV4(GetPeerName(s, &a), a, addr, port);
}

int GetSockName(int s, Address* address) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail(errno);
  return FromRaw(sa, address) ? 0 : Fail(EAFNOSUPPORT);
}

int GetPeerName(int s, Address* address) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  if (getpeername(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail(errno);
  return FromRaw(sa, address) ? 0 : Fail(EAFNOSUPPORT);
}

}  // namespace net
