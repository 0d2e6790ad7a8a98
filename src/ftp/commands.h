// The command layer: every command goes through SendCommand, which logs it (the
// password masked), sends it and reads the whole reply.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/format.h"

// Formatted commands hold at most this many characters, narrowed ones bytes:
// the command line buffer less its CR LF, room for the long paths and 255-byte
// names of real servers.
constexpr std::size_t kCommandFormatLimit = 4094;
constexpr std::size_t kCommandByteLimit = 4094;

// Sends command (without line end) on skt and reads the reply. Returns the reply
// class: -1 unreadable, 0 no valid reply or not sent, 1..5, or 550. A command
// that holds CR or LF, or is longer than kCommandByteLimit, is refused with a log
// line and not sent (0).
int SendCommand(int skt, std::wstring_view command);
// How many commands SendCommand has sent that may change the server's files or
// what a name refers to (all but those that only ask or set up a transfer:
// TYPE, SIZE, MDTM, MLST, PASV, EPSV, PORT, EPRT, REST, RETR, LIST, MLSD, NLST,
// PWD, NOOP). While it stays the same, a size the server gave still holds.
unsigned long ChangingCommandsSent();
// Sends an already formatted command, refusing one longer than
// kCommandFormatLimit characters.
int SendFormattedCommand(int skt, std::wstring_view command);
// printf-style variant: the arguments are formatted once, never the result.
template <class... A>
int SendCommandF(int skt, std::wstring_view format, const A&... args) {
  return SendFormattedCommand(skt, text::Format(format, args...));
}

// Directory and file commands. Each returns last_reply_code / 100; DoMkd returns
// 550 for the code 550. The X form is tried only after the code 500.
int DoCwd(int skt, std::wstring_view dir);
int DoPwd(int skt);
int DoPasv(int skt);
int DoMkd(int skt, std::wstring_view dir);
int DoRmd(int skt, std::wstring_view dir);
int DoDele(int skt, std::wstring_view name);
// Reads the reply to an aborted transfer and logs "Got abort response = 550 ".
int ReadAbortReply(int skt);
