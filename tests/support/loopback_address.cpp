// Loopback addresses of their own for test servers, from the process id and a
// counter.
#include "support/loopback_address.h"

#include <unistd.h>

#include <atomic>

namespace ftptest {

std::string OwnLoopbackAddress() {
  // All of 127.0.0.0/8 reaches this machine. The process id takes the second
  // and third bytes (b from 1, so 127.0.x.y stays free) and a counter the last
  // (1..254); b stays below 255, so the broadcast address never comes up.
  static std::atomic<unsigned> counter{0};
  const unsigned pid = static_cast<unsigned>(getpid());
  const unsigned b = 1 + (pid >> 8) % 254;
  const unsigned c = pid & 0xFF;
  const unsigned d = 1 + counter.fetch_add(1) % 254;
  return "127." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
}

}  // namespace ftptest
