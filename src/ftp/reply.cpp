// The reply reader: one line per ReadReplyLine, one whole reply per GetReply.
// A whole reply is bounded: Timeout in total and kReplySizeLimit bytes, so a
// reply that never ends or trickles in fails instead of holding the caller.
#include <cstdlib>

#include "ftp/connection.h"
#include "ftp/reply_input.h"
#include "ftp/reply_timeout.h"
#include "log/log.h"
#include "platform/threads/threads.h"

namespace {

// Bytes taken by the lines of the reply being read, and whether its deadline
// ended a wait (GetReply's bookkeeping, per thread like the deadline itself).
thread_local std::size_t reply_bytes = 0;
thread_local bool reply_over_deadline = false;

void StripLineEnd(std::wstring& line) {
  while (line.size() > 2 && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L' '))
    line.pop_back();
}

// The final line of a reply: a code 100..599 without "-" in the fourth place.
bool IsFinalLine(int code, const std::wstring& line) {
  return code >= 100 && code <= 599 && !(line.size() > 3 && line[3] == L'-');
}

}  // namespace

int ReplyCode(std::wstring_view line) {
  char digits[4] = {};
  for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
    wchar_t c = line[i];
    digits[i] = c > 0 && c < 128 ? static_cast<char>(c) : 'x';
  }
  return std::atoi(digits);
}

void NoteServerClosed() {
  if (!control_closed.exchange(true)) LogText(L"Connection closed by the server");
}

bool ReadLineOrClose(int skt, ControlLine* line, int* code) {
  LineStatus status = ReadControlLine(skt, line);
  reply_bytes += line->bytes;
  if (line->over_deadline) reply_over_deadline = true;
  if (status == LineStatus::Closed) {
    StopReplyTimer();
    NoteServerClosed();
  }
  if (status != LineStatus::Read) return false;
  *code = ReplyCode(line->text);
  // 421: the server is closing the connection.
  if (*code == 421 && !abort_requested && IsFinalLine(*code, line->text)) NoteServerClosed();
  StripLineEnd(line->text);
  return true;
}

int ReadReplyLine(int skt) {
  if (skt == -1) return 0;
  ++in_command;
  StopReplyTimer();
  abort_requested = false;
  reply_text.clear();

  ControlLine line;
  int code = 0;
  const bool read = ReadLineOrClose(skt, &line, &code);
  reply_text = std::move(line.text);
  if (!read) {
    --in_command;
    return -1;
  }
  StopReplyTimer();
  if (abort_requested) code = 421;
  if (IsFinalLine(code, reply_text)) reply_pending = false;
  --in_command;
  return code;
}

int GetReply(int skt) {
  if (skt == -1) return 0;
  ++in_command;
  reply_bytes = 0;
  reply_over_deadline = false;
  SetReplyDeadline(threads::TickCount() + static_cast<unsigned long>(ReplyTimeoutMs()));
  bool first = true;
  bool failed = false;
  for (;;) {
    int code = ReadReplyLine(skt);
    if (reply_bytes > 0 && reply_over_deadline) {
      LogPrint(L"Reply not complete within %u seconds, given up", ReplyTimeoutMs() / 1000);
      failed = true;
      break;
    }
    if (code == -1) {
      failed = first;
      break;
    }
    bool continuation = (code >= 1 && code <= 99) || code > 599 ||
                        (reply_text.size() > 3 && reply_text[3] == L'-');
    if (!reply_text.empty()) LogText(reply_text);
    if (reply_lines != nullptr) reply_lines->push_back(reply_text);
    if (abort_requested) {
      last_reply_code = 421;
      code = 421;
      continuation = false;
    }
    if ((first || last_reply_code == 0) && code >= 100 && code <= 599) last_reply_code = code;
    bool more = continuation || (!first && last_reply_code > 0 && code != last_reply_code);
    first = false;
    if (!more) break;
    if (reply_bytes > kReplySizeLimit) {
      LogPrint(L"Reply longer than %u bytes, given up", static_cast<unsigned>(kReplySizeLimit));
      failed = true;
      break;
    }
  }
  SetReplyDeadline(0);
  --in_command;
  if (failed) return -1;
  // After a preliminary reply the final one is still to come.
  reply_pending = last_reply_code / 100 == 1;
  if (last_reply_code == 550) return 550;
  if (last_reply_code >= 100 && last_reply_code <= 599) return last_reply_code / 100;
  return 0;
}
