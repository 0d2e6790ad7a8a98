// Passive mode: PASV, its address list, and the connect.
#include <cstdlib>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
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

bool OpenPassiveData(int ctrl) {
  std::uint32_t addr = 0;
  std::uint16_t port = 0;
  if (DoPasv(ctrl) != 2 || !ParsePasvReply(reply_text, &addr, &port)) {
    LogText(L"PASV command error from host");
    return false;
  }
  // The data connection goes to the server we are logged in to, whatever
  // address the reply names: a reply must not send our data elsewhere, and a
  // server behind NAT names an address we cannot reach.
  std::uint32_t server_addr = 0;
  std::uint16_t server_port = 0;
  if (net::GetPeerName(ctrl, &server_addr, &server_port) == 0 && server_addr != addr) {
    LogPrint(L"PASV reply names %s; connecting to the server's address %s instead",
             net::InetNtoa(addr), net::InetNtoa(server_addr));
    addr = server_addr;
  }
  ArmReplyTimer();
  data_skt = ConnectData(addr, port);
  StopReplyTimer();
  if (data_skt == -1) {
    PlayFailureSound();
    return false;
  }
  return true;
}
