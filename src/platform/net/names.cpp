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
  std::uint32_t addr = 0;
};

// Works on locals and locks only to publish the result, so nobody waits on the mutex during
// getaddrinfo. The caller must keep out alive until this returns.
void Resolve(const std::string& name, Lookup* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
  // Saved at once, because a later library call may overwrite errno.
  const int saved_errno = errno;
  std::uint32_t addr = 0;
  int error = 0;
  if (rc != 0) {
    error = FromResolver(rc, saved_errno);
  } else if (list == nullptr || list->ai_addr == nullptr || list->ai_family != AF_INET) {
    error = WSANO_DATA;
  } else {
    addr = ntohl(reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
  }
  if (list) freeaddrinfo(list);
  std::lock_guard<std::mutex> lock(out->mutex);
  out->error = error;
  out->addr = addr;
  out->done = true;
  out->done_cv.notify_all();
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
  // An embedded NUL would end the name early in c_str(), and a different host would be looked up.
  if (name.empty() || name.find('\0') != std::string::npos) {
    SetLastError(WSAHOST_NOT_FOUND);
    return false;
  }
  auto lookup = std::make_shared<Lookup>();
  if (!threads::IsWorkerThread()) {
    Resolve(name, lookup.get());
  } else {
    // The resolver cannot be interrupted, so it runs on a thread of its own while
    // the worker waits in a stop-aware wait.
    try {
      // The thread holds its own copy of the name and a share of the result, so both survive if
      // the wait below is unwound.
      std::thread([name, lookup] { Resolve(name, lookup.get()); }).detach();
    } catch (const std::system_error&) {
      // No thread could be started: resolve here, and done is already true at the wait below.
      Resolve(name, lookup.get());
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    threads::WaitFor(lock, lookup->done_cv, [&] { return lookup->done; });
  }
  std::lock_guard<std::mutex> lock(lookup->mutex);
  if (lookup->error != 0) {
    SetLastError(lookup->error);
    return false;
  }
  if (addr) *addr = lookup->addr;
  return true;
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
