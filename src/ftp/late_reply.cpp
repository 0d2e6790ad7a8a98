// Replies that arrive out of step: read before the next command goes out, so a
// late "226" is never taken for the answer to the command after it.
#include "ftp/connection.h"
#include "ftp/reply_input.h"
#include "log/log.h"
#include "platform/threads/threads.h"

namespace {

// The rest of a late line that is already arriving gets this long.
constexpr int kLateLineWaitMs = 500;

}  // namespace

void ReadLateReplies(int skt) {
  if (skt == -1 || control_closed) return;
  ReplyWaitBound bound(kLateLineWaitMs);
  std::size_t bytes = 0;
  while (!control_closed && bytes <= kReplySizeLimit && ControlInputWaiting(skt)) {
    ControlLine line;
    int code = 0;
    if (!ReadLineOrClose(skt, &line, &code)) break;
    bytes += line.bytes;
    LogPrint(L"Late reply (not counted): %s", line.text);
  }
}

int ReadPendingReply(int skt) {
  if (skt == -1 || !reply_pending || control_closed) return 0;
  LogText(L"Reading the reply of the interrupted command");
  const int result = GetReply(skt);
  reply_pending = false;
  return result;
}
