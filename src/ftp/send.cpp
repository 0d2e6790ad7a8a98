// Handing bytes to the network: pieces of TransSize; data sends are paced on
// slow links, command lines never (a pause after USER or PWD protects no link).
#include <algorithm>
#include <atomic>
#include <cstring>

#include "ftp/connection.h"
#include "ftp/trans_size.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "state/connection_state.h"

namespace {

constexpr int kPacingPieceLimit = 512;
constexpr int kPacingPauseMs = 100;

// Why data sends are paced (a dial-up line or small pieces give the link time
// between sends), or nullptr when they are not.
const wchar_t* PacingReason(int trans_size) {
  if (trans_size < kPacingPieceLimit)
    return L"Sends are paced: the transmission size is below 512 (Options)";
  if (ras_connection.load(std::memory_order_relaxed) != 0)
    return L"Sends are paced: a dial-up connection is open";
  return nullptr;
}

// The first paced send of a run says why, once.
std::atomic<bool> pacing_told{false};

// Pieces of at most trans_size, each followed by a pause when paced.
int SendPieces(int skt, const char* bytes, int count, int trans_size, bool paced) {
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

// The command line buffer; one command is sent at a time (in_command).
char command_line[kCommandLineLimit];

bool HoldsLineBreak(std::string_view command) {
  return command.find_first_of("\r\n") != std::string_view::npos;
}

bool HoldsNul(std::string_view command) { return command.find('\0') != std::string_view::npos; }

}  // namespace

int SendAll(int skt, const char* bytes, int count) {
  if (count <= 0) return 0;
  const int trans_size = EffectiveTransSize();
  const wchar_t* reason = PacingReason(trans_size);
  if (reason != nullptr && !pacing_told.exchange(true)) LogText(reason);
  return SendPieces(skt, bytes, count, trans_size, reason != nullptr);
}

void ForgetPacingNotice() { pacing_told = false; }

int SendLine(int skt, std::string_view command) {
  if (skt == -1) return -1;
  if (HoldsLineBreak(command)) {
    LogText(L"Command refused: it holds a line break");
    return -1;
  }
  if (HoldsNul(command)) {
    LogText(L"Command refused: it holds a NUL");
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
  // What the server sent since the last reply belongs to no command sent now.
  ReadLateReplies(skt);
  if (control_closed) {
    LogText(L"Not connected");
    --in_command;
    return -1;
  }
  std::memcpy(command_line, command.data(), command.size());
  command_line[command.size()] = '\r';
  command_line[command.size() + 1] = '\n';
  int result = SendPieces(skt, command_line, static_cast<int>(command.size() + 2),
                          EffectiveTransSize(), false);
  reply_pending = true;
  --in_command;
  return result;
}
