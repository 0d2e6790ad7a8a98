// BSD sockets reporting the handheld socket library's error numbers (100xx for
// socket errors, 110xx for resolver failures). The library's own calls take IPv4
// addresses in host byte order; the Address forms take either family. Ports are
// in host byte order. Blocking calls wait through threads:: waits, so
// they wake on a worker stop request. A socket that carries TLS (tls.h) keeps
// its number: Send, Recv, BytesReadable, Shutdown and Close then go through TLS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/addresses.h"

namespace net {

constexpr int kInvalidSocket = -1;
constexpr int kSocketError = -1;
constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;

// Error numbers.
enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEDESTADDRREQ = 10039,
  WSAEMSGSIZE = 10040,
  WSAEPROTOTYPE = 10041,
  WSAENOPROTOOPT = 10042,
  WSAEPROTONOSUPPORT = 10043,
  WSAESOCKTNOSUPPORT = 10044,
  WSAEOPNOTSUPP = 10045,
  WSAEPFNOSUPPORT = 10046,
  WSAEAFNOSUPPORT = 10047,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAENETRESET = 10052,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETOOMANYREFS = 10059,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAELOOP = 10062,
  WSAENAMETOOLONG = 10063,
  WSAEHOSTDOWN = 10064,
  WSAEHOSTUNREACH = 10065,
  WSASYSNOTREADY = 10091,
  WSAVERNOTSUPPORTED = 10092,
  WSANOTINITIALISED = 10093,
  WSASYSCALLFAILURE = 10107,  // a host failure with no closer number
  WSAHOST_NOT_FOUND = 11001,
  WSATRY_AGAIN = 11002,
  WSANO_RECOVERY = 11003,
  WSANO_DATA = 11004,
};

// Error number of the calling thread's last failed call.
int LastError();
void SetLastError(int code);
// Maps an errno value to the error numbers above.
int FromErrno(int err);

int Startup(int version_major, int version_minor);  // 0 or an error number
void Cleanup();

int Socket();  // TCP stream socket, or kInvalidSocket
int SetReuseAddress(int s, bool on);
int SetLinger(int s, bool on, int seconds);
// Urgent (out-of-band) data read in line with the ordinary data.
int SetOobInline(int s, bool on);
int Bind(int s, std::uint32_t addr, std::uint16_t port);
// Binds s to a port of the system's choosing on addr, for a listener that takes
// one short connection. When every such port is held, a port whose only holder
// is a closed connection's TIME_WAIT is taken with reuse-address. 0 or
// kSocketError.
int BindShortLived(int s, std::uint32_t addr);
int BindShortLived(int s, const Address& addr);  // either family; the port is ignored
int Listen(int s, int backlog);
// Waits for a connection (wakes on a stop request); returns the new socket.
int Accept(int s, std::uint32_t* peer_addr, std::uint16_t* peer_port);
// Connects within kConnectTimeoutMs (WSAETIMEDOUT after it); wakes on a stop
// request.
constexpr int kConnectTimeoutMs = 75000;
int Connect(int s, std::uint32_t addr, std::uint16_t port);
// On a blocking socket these wait as a blocking call would, but through
// threads:: waits, so a worker stop request wakes them. A send may take fewer
// bytes than given. A socket made non-blocking gets WSAEWOULDBLOCK instead.
int Send(int s, const void* data, int len);   // bytes sent or kSocketError
int Recv(int s, void* data, int len);          // bytes, 0 at end, kSocketError
int Shutdown(int s);                           // both directions
int Close(int s);
int BytesReadable(int s, unsigned long* count);  // the readable-byte-count query
int GetSockName(int s, std::uint32_t* addr, std::uint16_t* port);
int GetPeerName(int s, std::uint32_t* addr, std::uint16_t* port);

// The same calls for either family. An IPv4-mapped IPv6 address read from a
// socket is reported as the IPv4 address it maps.
int Socket(Family family);
int Bind(int s, const Address& address);
int Connect(int s, const Address& address);
int Accept(int s, Address* peer);
int GetSockName(int s, Address* address);
int GetPeerName(int s, Address* address);

int GetHostName(char* buffer, int size);
// First IPv4 address of a name; false with LastError set when not found. On a
// worker thread the lookup wakes on a stop request.
bool LookupHost(const std::string& name, std::uint32_t* addr);
// Every address of a name, IPv6 and IPv4, in the resolver's order of
// preference, without repeats; an address literal gives itself, and a text
// with ':', '[', ']' or '%' that is none is not looked up. False with
// LastError set when there is none. On a worker thread the lookup wakes on a
// stop request.
bool LookupHostAddresses(const std::string& name, std::vector<Address>* addresses);
// Dotted-decimal parsing (kNoAddress when not an address) and formatting.
std::uint32_t InetAddr(const std::string& dotted);
std::string InetNtoa(std::uint32_t addr);

}  // namespace net
