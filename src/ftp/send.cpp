// Handing bytes to the network: pieces of TransSize, paced on slow links.
#include <algorithm>
#include <cstring>

#include "ftp/connection.h"
#include "ftp/trans_size.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "script/ras.h"

namespace {

constexpr int kPacingPieceLimit = 512;
constexpr int kPacingPauseMs = 100;

// A dial-up line or small pieces: give the link time between sends.
bool SendsArePaced(int trans_size) {
  return trans_size < kPacingPieceLimit || ras_connection.load(std::memory_order_relaxed) != 0;
}

// The command line buffer; one command is sent at a time (in_command).
char command_line[kCommandLineLimit];

bool HoldsLineBreak(std::string_view command) {
  return command.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

int SendAll(int skt, const char* bytes, int count) {
  if (count <= 0) return 0;
  const int trans_size = EffectiveTransSize();
  const bool paced = SendsArePaced(trans_size);
  int sent = 0;
  while (sent < count) {
    int piece = std::min(count - sent, trans_size);
    // A send that cannot go on waits in the socket layer, which wakes on a stop
    // request (Abort); a readiness check per piece would double the system
    // calls of an upload.
    int result = net::Send(skt, bytes + sent, piece);
    int err = net::LastError();
    if (result < 0) {
      LogPrint(L"[%u] %u send %u", skt, static_cast<unsigned>(count - sent),
               static_cast<unsigned>(result));
      LogError(L"send", err);
      break;
    }
    sent += result;
    if (paced) threads::Sleep(kPacingPauseMs);
  }
  return sent;
}

int SendLine(int skt, std::string_view command) {
  if (skt == -1) return -1;
  if (HoldsLineBreak(command)) {
    LogText(L"Command refused: it holds a line break");
    return -1;
  }
  if (command.size() + 2 > sizeof(command_line)) {
    LogPrint(L"Command refused: longer than %u bytes", sizeof(command_line) - 2);
    return -1;
  }
  if (in_command != 0) {
    LogText(L"command in progress, ignored");
    return -1;
  }
  in_command = 1;
  std::memcpy(command_line, command.data(), command.size());
  command_line[command.size()] = '\r';
  command_line[command.size() + 1] = '\n';
  int result = SendAll(skt, command_line, static_cast<int>(command.size() + 2));
  --in_command;
  return result;
}
