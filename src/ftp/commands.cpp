// SendCommand: log, send, read the reply.
#include "ftp/commands.h"

#include "ftp/connection.h"
#include "log/log.h"
#include "platform/threads/threads.h"
#include "ftp/wire_text.h"

namespace {

bool HoldsLineBreak(std::string_view command) {
  return command.find_first_of("\r\n") != std::string_view::npos;
}

bool HoldsNul(std::string_view command) { return command.find('\0') != std::string_view::npos; }

unsigned long changing_commands_sent = 0;

// The commands that ask, or set up a transfer, without changing any file.
bool LeavesFilesAsTheyAre(std::string_view command) {
  static constexpr std::string_view kAsking[] = {"TYPE", "SIZE", "MDTM", "MLST", "PASV", "EPSV", "PORT", "EPRT",
                                                 "REST", "RETR", "LIST", "MLSD", "NLST", "PWD",  "NOOP"};
  const std::string_view verb = command.substr(0, command.find(' '));
  for (std::string_view asking : kAsking)
    if (verb == asking) return true;
  return false;
}

}  // namespace

unsigned long ChangingCommandsSent() { return changing_commands_sent; }

int SendCommand(int skt, std::wstring_view command) {
  last_reply_code = 0;
  std::string narrow = ToWire(command);
  // A name from a listing or the device must never end one command and start
  // another, nor be cut short into a different one.
  if (HoldsLineBreak(narrow)) {
    LogText(L"Command refused: it holds a line break");
    return 0;
  }
  if (HoldsNul(narrow)) {
    LogText(L"Command refused: it holds a NUL");
    return 0;
  }
  if (narrow.size() > kCommandByteLimit) {
    LogPrint(L"Command refused: longer than %u bytes", kCommandByteLimit);
    return 0;
  }
  if (narrow.compare(0, 5, "PASS ") == 0)
    LogText(L"PASS ******");
  else
    LogText(FromWire(narrow));
  if (skt == -1) {
    LogText(L"Not connected");
    return 0;
  }
  last_command_tick = threads::TickCount();
  if (!LeavesFilesAsTheyAre(narrow)) ++changing_commands_sent;
  if (SendLine(skt, narrow) == -1) return 0;
  return GetReply(skt);
}

int SendFormattedCommand(int skt, std::wstring_view command) {
  if (command.size() > kCommandFormatLimit) {
    last_reply_code = 0;
    LogPrint(L"Command refused: longer than %u characters", kCommandFormatLimit);
    return 0;
  }
  return SendCommand(skt, command);
}

int ReadAbortReply(int skt) {
  GetReply(skt);
  LogPrint(L"Got abort response = %d \n", 550);
  return 0;
}
