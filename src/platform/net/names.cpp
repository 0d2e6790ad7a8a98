// Host name, host lookup and dotted-decimal addresses.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/sockets.h"
#include "platform/threads/threads.h"

namespace net {
namespace {

// saved_errno matters only for EAI_SYSTEM, where the resolver leaves the cause in errno.
int FromResolver(int rc, int saved_errno) {
  switch (rc) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      // An unknown name is kept apart from a name that exists but has no IPv4 address.
      return rc == EAI_NONAME ? WSAHOST_NOT_FOUND : WSANO_DATA;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_MEMORY: return WSAENOBUFS;
    case EAI_SYSTEM: return FromErrno(saved_errno);
    default: return WSANO_RECOVERY;
  }
}

// Result of one lookup; shared with the resolving thread, which may outlive a
// stopped worker.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  int error = 0;
  std::vector<Address> addresses;
};

// IPv4 only, or (both) every IPv6 and IPv4 address in the resolver's order.
void Resolve(const std::string& name, bool both, Lookup* out) {
  addrinfo hints{};
  hints.ai_family = both ? AF_UNSPEC : AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
  const int saved_errno = errno;
  std::vector<Address> found;
  int error = 0;
  if (rc != 0) {
    error = FromResolver(rc, saved_errno);
  } else {
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
      if (entry->ai_addr == nullptr) continue;
      Address a;
      if (entry->ai_family == AF_INET) {
        a = Address::V4(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
      } else if (entry->ai_family == AF_INET6 && both) {
        const auto* sa = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
        a.family = Family::V6;
        std::memcpy(a.bytes.data(), &sa->sin6_addr, 16);
        a.scope_id = sa->sin6_scope_id;
      } else {
        continue;
      }
      bool seen = false;
      for (const Address& f : found) seen = seen || f.SameHost(a);
      if (!seen) found.push_back(a);
    }
    if (found.empty()) error = WSANO_DATA;
  }
  if (list) freeaddrinfo(list);
  std::lock_guard<std::mutex> lock(out->mutex);
  out->error = error;
  out->addresses = std::move(found);
  out->done = true;
  out->done_cv.notify_all();
}

// Runs the lookup; false with LastError set when it found nothing.
bool RunLookup(const std::string& name, bool both, std::vector<Address>* addresses) {
  if (name.empty() || name.find('\0') != std::string::npos) {
    SetLastError(WSAHOST_NOT_FOUND);
    return false;
  }
  auto lookup = std::make_shared<Lookup>();
  if (!threads::IsWorkerThread()) {
    Resolve(name, both, lookup.get());
  } else {
    // The resolver cannot be interrupted, so it runs on a thread of its own while
    // the worker waits in a stop-aware wait.
    try {
      std::thread([name, both, lookup] { Resolve(name, both, lookup.get()); }).detach();
    } catch (const std::system_error&) {
      Resolve(name, both, lookup.get());
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    threads::WaitFor(lock, lookup->done_cv, [&] { return lookup->done; });
  }
  std::lock_guard<std::mutex> lock(lookup->mutex);
  if (lookup->error != 0) {
    SetLastError(lookup->error);
    return false;
  }
  if (addresses) *addresses = lookup->addresses;
  return true;
}

}  // namespace

int GetHostName(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    SetLastError(WSAEFAULT);
    return kSocketError;
  }
  char name[256] = {};
  // The last byte is held back and stays zero, so a cut-off name is still terminated.
  if (gethostname(name, sizeof name - 1) != 0) {
    SetLastError(FromErrno(errno));
    return kSocketError;
  }
  const std::size_t len = std::strlen(name);
  // A name is not truncated: "host" needs 5 bytes, and a size of 4 fails with buffer untouched.
  if (len + 1 > static_cast<std::size_t>(size)) {
    SetLastError(WSAEFAULT);
    return kSocketError;
  }
  std::memcpy(buffer, name, len + 1);
  return 0;
}

bool LookupHost(const std::string& name, std::uint32_t* addr) {
  std::vector<Address> found;
  if (!RunLookup(name, false, &found)) return false;
  if (addr) *addr = found.front().v4();
  return true;
}

bool LookupHostAddresses(const std::string& name, std::vector<Address>* addresses) {
  Address literal;
  if (ParseAddress(name, &literal)) {
    if (addresses) *addresses = {literal};
    return true;
  }
  // No host name holds these: a mistyped IPv6 address is not sent to the
  // resolver as a name.
  if (name.find_first_of(":[]%") != std::string::npos) {
    SetLastError(WSAHOST_NOT_FOUND);
    return false;
  }
  return RunLookup(name, true, addresses);
}

std::uint32_t InetAddr(const std::string& dotted) {
  std::uint32_t result = 0;
  std::size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= dotted.size() || dotted[pos] != '.') return kNoAddress;
      ++pos;
    }
    std::size_t digits = 0;
    unsigned value = 0;
    // Reading up to four digits lets the check below reject "0001", and value stays at 9999 or
    // less.
    while (pos < dotted.size() && dotted[pos] >= '0' && dotted[pos] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(dotted[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return kNoAddress;
    result = (result << 8) | value;
  }
  return pos == dotted.size() ? result : kNoAddress;
}

std::string InetNtoa(std::uint32_t addr) {
  return std::to_string((addr >> 24) & 0xFF) + "." + std::to_string((addr >> 16) & 0xFF) + "." +
         std::to_string((addr >> 8) & 0xFF) + "." + std::to_string(addr & 0xFF);
}

}  // namespace net
