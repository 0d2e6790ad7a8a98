// The table of socket error texts, and "error %u" in a buffer per thread for
// any other code.
#include "log/socket_errors.h"

#include <string>

#include "platform/text/format.h"

namespace {

// Maps an error number to a text by searching a constant table from the front and formatting the
// number itself when no entry matches. A listed code yields a pointer to a string literal, valid
// for the whole run on every thread.
struct ErrorText {
  int code;
  const wchar_t* text;
};

// Codes are compared for equality, so the entries need no particular order; of two entries with
// the same code, the first would win.
constexpr ErrorText kErrorTexts[] = {
    {10004, L"Blocking call cancelled"},
    {10022, L"app version not supported by DLL"},
    {10024, L"no file descriptors available"},
    {10035, L"socket marked as non-blocking and SO_LINGER set not 0"},
    {10036, L"Blocking operation in progress"},
    {10038, L"descriptor is not a socket"},
    {10041, L"protocol wrong type for this socket"},
    {10043, L"specified protocol not supported"},
    {10044, L"socket type not supported for address family"},
    {10047, L"address family not supported"},
    {10048, L"address already in use"},
    {10049, L"address not available"},
    {10050, L"Network subsystem failed"},
    {10053, L"connection aborted"},
    {10054, L"connection reset"},
    {10055, L"no buffer space available"},
    {10057, L"not connected"},
    {10060, L"connection timed out"},
    {10061, L"connection refused"},
    {10064, L"host down"},
    {10065, L"host unreachable"},
    {10091, L"WinSock not present or not responding"},
    {10092, L"version of WinSock not supported"},
    {10093, L"WSA Startup not initialized"},
    {11001, L"Authoritive: Host not found"},
    {11002, L"Non-authoritive: host not found or server failure"},
    {11003, L"Non-recoverable: refused or not implemented"},
    {11004, L"Valid name, no data record for type"},
    {12001, L"TLS handshake failed"},
    {12002, L"TLS protocol error"},
    {12003, L"connection ended without TLS close_notify"},
};

// One buffer per thread, so the worker and the user-interface thread never
// overwrite each other's text.
thread_local std::wstring unknown_text;

}  // namespace

const wchar_t* SocketErrorText(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // Code 10013 has no entry and gives "error 10013"; the cast makes a negative code print as a
  // large positive number, -1 as 4294967295.
  unknown_text = text::Format(L"error %u", static_cast<unsigned>(code));
  // The pointer outlives this call because the string is thread-local; it dies with the thread.
  return unknown_text.c_str();
}
