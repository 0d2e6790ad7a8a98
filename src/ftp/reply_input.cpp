// The control connection's input buffer: bounded waits, receives into the buffer
// and the lines handed to the reply reader.
#include "ftp/reply_input.h"

#include <algorithm>
#include <cstring>

#include "ftp/connection.h"
#include "ftp/reply_timeout.h"
#include "ftp/wire_text.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"

namespace {

constexpr std::size_t kInputSize = 4096;

struct ControlInput {
  int skt = -1;
  char bytes[kInputSize];
  std::size_t begin = 0;
  std::size_t end = 0;
};
// Used by the worker, and by the user-interface thread only after the worker
// has stopped, like ctrl_skt itself.
ControlInput input;

thread_local unsigned long reply_deadline = 0;
thread_local unsigned long thread_deadline = 0;

void Attach(int skt) {
  if (input.skt == skt) return;
  input.skt = skt;
  input.begin = input.end = 0;
}

// Milliseconds the next wait may take; *by_deadline tells whether a deadline
// rather than Timeout sets it.
int WaitMs(bool* by_deadline) {
  long ms = ReplyTimeoutMs();
  *by_deadline = false;
  const unsigned long now = threads::TickCount();
  for (unsigned long deadline : {reply_deadline, thread_deadline}) {
    if (deadline == 0) continue;
    long left = deadline > now ? static_cast<long>(deadline - now) : 0;
    if (left <= ms) {
      ms = left;
      *by_deadline = true;
    }
  }
  return static_cast<int>(ms);
}

enum class Fill { Got, Closed, TimedOut, Failed };

// One receive call into the free part of the buffer, after a bounded wait.
Fill FillInput(int skt, bool* by_deadline) {
  threads::CheckStop();
  if (input.begin == input.end) input.begin = input.end = 0;
  if (input.end == kInputSize) {
    std::memmove(input.bytes, input.bytes + input.begin, input.end - input.begin);
    input.end -= input.begin;
    input.begin = 0;
  }
  const int wait_ms = WaitMs(by_deadline);
  ArmReplyTimer();
  // A deadline that has passed ends the read even while bytes keep coming:
  // an endless reply must not hold the reader.
  threads::Wait wait = wait_ms > 0 ? net::WaitReadable(skt, wait_ms) : threads::Wait::TimedOut;
  if (wait == threads::Wait::TimedOut) return Fill::TimedOut;
  StopReplyTimer();
  if (wait == threads::Wait::Error) return Fill::Failed;
  int got = net::Recv(skt, input.bytes + input.end, static_cast<int>(kInputSize - input.end));
  if (got < 0) return Fill::Failed;
  if (got == 0) return Fill::Closed;
  input.end += static_cast<std::size_t>(got);
  return Fill::Got;
}

}  // namespace

void SetReplyDeadline(unsigned long tick) { reply_deadline = tick; }

ReplyWaitBound::ReplyWaitBound(int ms) : outer_(thread_deadline) {
  unsigned long mine = threads::TickCount() + static_cast<unsigned long>(ms);
  thread_deadline = outer_ != 0 && outer_ < mine ? outer_ : mine;
}

ReplyWaitBound::~ReplyWaitBound() { thread_deadline = outer_; }

bool ControlInputWaiting(int skt) {
  if (skt == -1) return false;
  Attach(skt);
  if (input.begin < input.end) return true;
  // End of file counts too: it must be read to be seen. On a TLS connection
  // only records that carry data count.
  return net::WaitReadable(skt, 0) != threads::Wait::TimedOut;
}

void ForgetControlInput(int skt) {
  if (input.skt == skt) {
    input.skt = -1;
    input.begin = input.end = 0;
  }
}

LineStatus ReadControlLine(int skt, ControlLine* line) {
  Attach(skt);
  line->text.clear();
  line->bytes = 0;
  line->over_deadline = false;
  bool by_deadline = false;
  if (input.begin == input.end) {
    Fill fill = FillInput(skt, &by_deadline);
    if (fill == Fill::TimedOut) {
      line->over_deadline = by_deadline;
      LogError(L"ioctl time out", net::WSAETIMEDOUT);
      return LineStatus::TimedOut;
    }
    if (fill == Fill::Failed) {
      LogError(L"socket recv (peek)", net::LastError());
      return LineStatus::Failed;
    }
    if (fill == Fill::Closed) return LineStatus::Closed;
  }
  // The line's bytes become text once they are all there, so a character's
  // bytes split across two receives are decoded together.
  std::string raw;
  for (;;) {
    const std::size_t room = static_cast<std::size_t>(kReplyLineLimit) - line->bytes;
    const std::size_t available = std::min(input.end - input.begin, room);
    const char* from = input.bytes + input.begin;
    const void* lf = std::memchr(from, '\n', available);
    const std::size_t take = lf ? static_cast<const char*>(lf) - from + 1 : available;
    raw.append(from, take);
    input.begin += take;
    line->bytes += take;
    if (lf || line->bytes >= static_cast<std::size_t>(kReplyLineLimit)) break;
    // The rest of the line is late: wait for it as for a reply, no longer.
    Fill fill = FillInput(skt, &by_deadline);
    if (fill == Fill::TimedOut) {
      StopReplyTimer();
      line->over_deadline = by_deadline;
      LogError(L"ioctl time out", net::WSAETIMEDOUT);
      break;
    }
    if (fill != Fill::Got) break;
  }
  line->text = FromWire(raw);
  return LineStatus::Read;
}
