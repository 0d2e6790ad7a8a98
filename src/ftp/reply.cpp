// The reply reader: one line per ReadReplyLine, one whole reply per GetReply.
// Lines are read a byte per receive call so that nothing after a line feed is
// taken from the socket; the next reply stays there for the next read.
#include <cstdlib>

#include "ftp/connection.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"
#include "ftp/reply_timeout.h"

namespace {

// atoi of the first three characters.
int ReplyCode(const std::wstring& line) {
  char digits[4] = {};
  for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
    wchar_t c = line[i];
    digits[i] = c > 0 && c < 128 ? static_cast<char>(c) : 'x';
  }
  return std::atoi(digits);
}

void StripLineEnd(std::wstring& line) {
  while (line.size() > 2 && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L' '))
    line.pop_back();
}

// Waits for the first byte of a line. 1 when a byte is there, 0 when the server
// closed the connection, -1 after a failure or the time-out (logged).
int WaitForFirstByte(int skt) {
  threads::Wait wait = net::WaitReadable(skt, ReplyTimeoutMs());
  if (wait == threads::Wait::TimedOut) {
    LogError(L"ioctl time out", net::WSAETIMEDOUT);
    return -1;
  }
  unsigned long waiting = 0;
  if (wait == threads::Wait::Error || net::BytesReadable(skt, &waiting) != 0) {
    LogError(L"socket recv (peek)", net::LastError());
    return -1;
  }
  return waiting == 0 ? 0 : 1;
}

}  // namespace

int ReadReplyLine(int skt) {
  if (skt == -1) return 0;
  ++in_command;
  StopReplyTimer();
  abort_requested = false;
  reply_text.clear();
  ArmReplyTimer();

  int first = WaitForFirstByte(skt);
  if (first <= 0) {
    if (first == 0) {
      StopReplyTimer();
      LogText(L"Connection closed by the server");
    }
    --in_command;
    return -1;
  }

  StopReplyTimer();
  int read = 0;
  for (;;) {
    char byte = 0;
    if (net::Recv(skt, &byte, 1) != 1) break;
    ++read;
    reply_text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    if (byte == '\n' || read >= kReplyLineLimit) break;
    unsigned long waiting = 0;
    if (net::BytesReadable(skt, &waiting) == 0 && waiting == 0) {
      // The rest of the line is late: wait for it as for a reply, no longer.
      ArmReplyTimer();
      threads::Wait wait = net::WaitReadable(skt, ReplyTimeoutMs());
      StopReplyTimer();
      if (wait == threads::Wait::TimedOut) {
        LogError(L"ioctl time out", net::WSAETIMEDOUT);
        break;
      }
      if (wait == threads::Wait::Error) break;
    }
  }

  int code = ReplyCode(reply_text);
  if (abort_requested) code = 421;
  StripLineEnd(reply_text);
  --in_command;
  return code;
}

int GetReply(int skt) {
  if (skt == -1) return 0;
  ++in_command;
  bool first = true;
  for (;;) {
    int code = ReadReplyLine(skt);
    if (code == -1) {
      if (first) {
        --in_command;
        return -1;
      }
      break;
    }
    bool continuation = (code >= 1 && code <= 99) || code > 599 ||
                        (reply_text.size() > 3 && reply_text[3] == L'-');
    if (!reply_text.empty()) LogText(reply_text);
    if (abort_requested) {
      last_reply_code = 421;
      code = 421;
      continuation = false;
    }
    if ((first || last_reply_code == 0) && code >= 100 && code <= 599) last_reply_code = code;
    bool more = continuation || (!first && last_reply_code > 0 && code != last_reply_code);
    first = false;
    if (!more) break;
  }
  --in_command;
  if (last_reply_code == 550) return 550;
  if (last_reply_code >= 100 && last_reply_code <= 599) return last_reply_code / 100;
  return 0;
}
