// Passive mode: PASV (IPv4) or EPSV (IPv6, or a server that refuses PASV), the
// reply's port, and the connect to the control connection's peer.
#include <cstdlib>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/features.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"

bool ParsePasvReply(std::wstring_view text, std::uint32_t* addr, std::uint16_t* port) {
  std::size_t open = text.find(L'(');
  if (open == std::wstring_view::npos) return false;
  unsigned values[6] = {};
  std::size_t pos = open + 1;
  for (int n = 0; pos <= text.size(); ++n) {
    std::size_t end = text.find_first_of(L",)", pos);
    if (end == std::wstring_view::npos) end = text.size();
    if (n < 6) {
      std::string digits;
      for (std::size_t i = pos; i < end && digits.size() < 32; ++i)
        digits.push_back(text[i] > 0 && text[i] < 128 ? static_cast<char>(text[i]) : 'x');
      values[n] = static_cast<unsigned>(std::atoi(digits.c_str())) % 256;
    }
    if (end == text.size() || text[end] == L')') break;
    pos = end + 1;
  }
  *addr = (values[0] << 24) | (values[1] << 16) | (values[2] << 8) | values[3];
  *port = static_cast<std::uint16_t>((values[4] << 8) | values[5]);
  return true;
}

bool ParseEpsvReply(std::wstring_view text, std::uint16_t* port, std::wstring_view* why) {
  auto fail = [why](std::wstring_view reason) {
    if (why) *why = reason;
    return false;
  };
  const std::size_t open = text.find(L'(');
  if (open == std::wstring_view::npos) return fail(L"no \"(\"");
  std::wstring_view rest = text.substr(open + 1);
  // "(<d><d><d>port<d>)": the delimiter is any printable character but a digit.
  if (rest.empty() || rest[0] < 33 || rest[0] > 126 || (rest[0] >= L'0' && rest[0] <= L'9'))
    return fail(L"no delimiter");
  const wchar_t d = rest[0];
  if (rest.size() < 3 || rest[1] != d || rest[2] != d) return fail(L"it names a protocol or an address");
  std::size_t pos = 3;
  unsigned long value = 0;
  std::size_t digits = 0;
  while (pos < rest.size() && rest[pos] >= L'0' && rest[pos] <= L'9') {
    if (++digits > 5) return fail(L"the port is out of range");
    value = value * 10 + static_cast<unsigned long>(rest[pos] - L'0');
    ++pos;
  }
  if (digits == 0) return fail(L"no port");
  if (pos + 1 >= rest.size() || rest[pos] != d || rest[pos + 1] != L')') return fail(L"no closing delimiter");
  if (value == 0 || value > 65535) return fail(L"the port is out of range");
  *port = static_cast<std::uint16_t>(value);
  return true;
}

namespace {

// PASV and its reply's port; the address is the server's own (*server) when it
// is known. False after the error line; *refused when the server does not know
// PASV (500 or 502), so that EPSV may stand in for it.
bool PasvAddress(int ctrl, const net::Address* server, net::Address* target, bool* refused) {
  std::uint32_t addr = 0;
  std::uint16_t port = 0;
  if (DoPasv(ctrl) != 2 || !ParsePasvReply(reply_text, &addr, &port)) {
    *refused = (last_reply_code == 500 || last_reply_code == 502) && !abort_requested && !control_closed;
    if (!*refused) LogText(L"PASV command error from host");
    return false;
  }
  *target = net::Address::V4(addr, port);
  // The data connection goes to the server we are logged in to, whatever
  // address the reply names: a reply must not send our data elsewhere, and a
  // server behind NAT names an address we cannot reach.
  if (server != nullptr && !server->SameHost(*target)) {
    LogPrint(L"PASV reply names %s; connecting to the server's address %s instead",
             net::InetNtoa(addr), net::AddressText(*server));
    *target = *server;
    target->port = port;
  }
  return true;
}

// EPSV: its reply carries only a port, taken with the server's address.
bool EpsvAddress(int ctrl, const net::Address* server, net::Address* target) {
  if (SendCommand(ctrl, L"EPSV") != 2) {
    LogText(L"EPSV command error from host");
    return false;
  }
  std::uint16_t port = 0;
  std::wstring_view why;
  if (!ParseEpsvReply(reply_text, &port, &why)) {
    LogPrint(L"EPSV reply not understood (%s): transfer failed", why);
    return false;
  }
  if (server == nullptr) {
    LogText(L"EPSV: the server's address is not known: transfer failed");
    return false;
  }
  *target = *server;
  target->port = port;
  return true;
}

}  // namespace

bool OpenPassiveData(int ctrl) {
  net::Address server;
  const bool know_server = net::GetPeerName(ctrl, &server) == 0;
  const net::Address* peer = know_server ? &server : nullptr;
  net::Address target;
  // IPv4 servers get PASV as ever; PASV cannot carry an IPv6 address.
  bool extended = pasv_refused || (know_server && server.family == net::Family::V6);
  if (!extended) {
    bool refused = false;
    if (!PasvAddress(ctrl, peer, &target, &refused)) {
      if (!refused) return false;
      LogPrint(L"The server refused PASV (%d): trying EPSV", last_reply_code);
      pasv_refused = true;
      extended = true;
    }
  }
  if (extended && !EpsvAddress(ctrl, peer, &target)) return false;
  ArmReplyTimer();
  data_skt = ConnectData(target);
  StopReplyTimer();
  if (data_skt == -1) {
    PlayFailureSound();
    return false;
  }
  return true;
}
