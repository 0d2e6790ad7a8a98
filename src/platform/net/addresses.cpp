// Address literals of both families and their text forms.
#include "platform/net/addresses.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/net/sockets.h"

namespace net {

Address Address::V4(std::uint32_t addr, std::uint16_t port) {
  Address a;
  a.family = Family::V4;
  a.bytes[0] = static_cast<std::uint8_t>(addr >> 24);
  a.bytes[1] = static_cast<std::uint8_t>(addr >> 16);
  a.bytes[2] = static_cast<std::uint8_t>(addr >> 8);
  a.bytes[3] = static_cast<std::uint8_t>(addr);
  a.port = port;
  return a;
}

std::uint32_t Address::v4() const {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

bool Address::SameHost(const Address& other) const {
  if (family != other.family) return false;
  if (family == Family::V4) return v4() == other.v4();
  return bytes == other.bytes && scope_id == other.scope_id;
}

std::string_view StripBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

bool ParseAddress(std::string_view text, Address* out) {
  const std::string_view bare = StripBrackets(text);
  if (bare.empty() || bare.find('\0') != std::string_view::npos) return false;
  const std::string literal(bare);
  const std::uint32_t v4 = InetAddr(literal);
  if (v4 != kNoAddress) {
    if (out) *out = Address::V4(v4);
    return true;
  }
  if (literal.find(':') == std::string::npos) return false;
  // The resolver with numeric hosts only: it reads a "%scope" suffix as well.
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* list = nullptr;
  if (getaddrinfo(literal.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  const auto* sa = reinterpret_cast<const sockaddr_in6*>(list->ai_addr);
  Address a;
  a.family = Family::V6;
  std::memcpy(a.bytes.data(), &sa->sin6_addr, 16);
  a.scope_id = sa->sin6_scope_id;
  freeaddrinfo(list);
  if (out) *out = a;
  return true;
}

std::string AddressText(const Address& address) {
  if (address.family == Family::V4) return InetNtoa(address.v4());
  char text[INET6_ADDRSTRLEN] = {};
  in6_addr raw{};
  std::memcpy(&raw, address.bytes.data(), 16);
  if (inet_ntop(AF_INET6, &raw, text, sizeof text) == nullptr) return "?";
  std::string result(text);
  if (address.scope_id != 0) {
    char name[IF_NAMESIZE] = {};
    result += '%';
    result += if_indextoname(address.scope_id, name) ? std::string(name) : std::to_string(address.scope_id);
  }
  return result;
}

}  // namespace net
