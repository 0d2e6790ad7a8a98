// Start-up bookkeeping of the socket library.
#include <atomic>

#include "platform/net/sockets.h"

namespace net {
namespace {
std::atomic<int> g_startups{0};
}

int Startup(int version_major, int version_minor) {
  // Version 1.0 is refused and not counted; 1.1 and 2.0 pass.
  if (version_major < 1 || (version_major == 1 && version_minor < 1)) return WSAVERNOTSUPPORTED;
  ++g_startups;
  return 0;
}

void Cleanup() {
  int n = g_startups.load();
  // A failed exchange reloads n, so surplus calls cannot take the count below 0.
  while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
  }
}

}  // namespace net
