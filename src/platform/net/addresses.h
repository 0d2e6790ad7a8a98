// Socket addresses of either family (IPv4 or IPv6) with a port, their text
// forms, and the parsing of an address as a user types it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

enum class Family { V4, V6 };

struct Address {
  Family family = Family::V4;
  // IPv4: the first four bytes; IPv6: all sixteen. Network byte order.
  std::array<std::uint8_t, 16> bytes{};
  std::uint32_t scope_id = 0;  // IPv6 only: the interface of a link-local address
  std::uint16_t port = 0;      // host byte order

  static Address V4(std::uint32_t addr, std::uint16_t port = 0);  // addr in host byte order
  std::uint32_t v4() const;  // host byte order (IPv4 only)
  // The same host: family, address bytes and scope; the port is not compared.
  bool SameHost(const Address& other) const;
};

// An address literal: dotted IPv4 (exactly four decimal parts, as InetAddr
// takes them) or IPv6 (RFC 4291 text, optionally with "%scope"), either one
// optionally in square brackets. False for anything else, host names included.
bool ParseAddress(std::string_view text, Address* out);
// The address without brackets or port: "127.0.0.1", "::1".
std::string AddressText(const Address& address);
// A typed host with the square brackets of an IPv6 literal ("[::1]") removed;
// any other text unchanged.
std::string_view StripBrackets(std::string_view host);

}  // namespace net
