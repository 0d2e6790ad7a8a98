// A port for a listener that takes one short connection (an active-mode data
// connection). A bind with port 0 and reuse-address set searches only half of
// the local port range and skips every port in TIME_WAIT, so it is slower and
// fails as soon as a plain bind does; reuse-address only helps a bind to a
// named port. So the system chooses first, and the named-port search runs only
// when it finds nothing.
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/net/sockets.h"

namespace net {
namespace {

// The system's range of local ports, or the usual default when unreadable.
void LocalPortRange(int* low, int* high) {
  *low = 32768;
  *high = 60999;
  if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    int a = 0, b = 0;
    if (std::fscanf(f, "%d %d", &a, &b) == 2 && a > 0 && b >= a && b <= 65535) {
      *low = a;
      *high = b;
    }
    std::fclose(f);
  }
}

}  // namespace

int BindShortLived(int s, std::uint32_t addr) { return BindShortLived(s, Address::V4(addr)); }

int BindShortLived(int s, const Address& address) {
  Address addr = address;
  addr.port = 0;
  if (Bind(s, addr) == 0) return 0;
  if (LastError() != WSAEADDRINUSE) return kSocketError;
  if (SetReuseAddress(s, true) != 0) return kSocketError;
  int low = 0, high = 0;
  LocalPortRange(&low, &high);
  const int count = high - low + 1;
  // A random start, so two programs at once don't walk the same ports.
  std::minstd_rand pick(std::random_device{}());
  const int start = static_cast<int>(pick() % static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    addr.port = static_cast<std::uint16_t>(low + (start + i) % count);
    if (Bind(s, addr) == 0) return 0;
    if (LastError() != WSAEADDRINUSE) return kSocketError;
  }
  SetLastError(WSAEADDRINUSE);
  return kSocketError;
}

}  // namespace net
