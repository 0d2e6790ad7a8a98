// One TLS connection's reads, writes and close_notify, and the table of the
// sockets that carry TLS.
#include "platform/net/tls_stream.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"

namespace net::detail {
namespace {

// The longest the close_notify may wait for room in the send buffer, and for
// a discarding close (Abort, Disconnect, Close run it on the user-interface
// thread, which must answer at once).
constexpr int kCloseNotifyWaitMs = 2000;
constexpr int kUiCloseNotifyWaitMs = 200;
// Records read and dropped after close_notify, so that nothing unread makes
// the close reset the connection.
constexpr int kDrainReads = 64;
// After a bulk upload, how long the peer's own close_notify (or its end of the
// connection) is awaited on the worker.
constexpr int kPeerCloseWaitMs = 10000;
// Held records go out once they reach this much.
constexpr std::size_t kCoalesceBytes = 256 * 1024;
// Gathered sends become records of the largest size TLS allows.
constexpr std::size_t kRecordBytes = 16 * 1024;

std::mutex table_lock;
std::unordered_map<int, std::shared_ptr<TlsStream>>& Table() {
  static auto* table = new std::unordered_map<int, std::shared_ptr<TlsStream>>();
  return *table;
}

}  // namespace

thread_local std::string t_tls_error;

std::atomic<int> tls_streams{0};

void SetTlsError(std::string text) { t_tls_error = std::move(text); }

std::shared_ptr<TlsStream> FindTls(int fd) {
  if (tls_streams.load(std::memory_order_relaxed) == 0) return nullptr;
  std::lock_guard<std::mutex> hold(table_lock);
  auto it = Table().find(fd);
  return it == Table().end() ? nullptr : it->second;
}

void AddTls(int fd, std::shared_ptr<TlsStream> stream) {
  std::lock_guard<std::mutex> hold(table_lock);
  if (Table().insert_or_assign(fd, std::move(stream)).second) ++tls_streams;
}

void RemoveTls(int fd) {
  std::shared_ptr<TlsStream> gone;
  {
    std::lock_guard<std::mutex> hold(table_lock);
    auto it = Table().find(fd);
    if (it == Table().end()) return;
    gone = std::move(it->second);
    Table().erase(it);
    --tls_streams;
  }
}

TlsStream::TlsStream(SSL* ssl, int fd, int saved_flags) : ssl_(ssl), fd_(fd), saved_flags_(saved_flags) {}

TlsStream::~TlsStream() {
  SSL_free(ssl_);
  fcntl(fd_, F_SETFL, saved_flags_);
}

int TlsStream::RawWrite(const char* data, int len, bool* retry) {
  *retry = false;
  if (coalesce_) {
    held_.append(data, static_cast<std::size_t>(len));
    return len;
  }
  ssize_t n;
  do n = send(fd_, data, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) *retry = true;
  return static_cast<int>(n);
}

int TlsStream::RawRead(char* data, int len, bool* retry) {
  *retry = false;
  ssize_t n;
  do n = recv(fd_, data, static_cast<size_t>(len), MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) *retry = true;
  // The end of the stream leaves errno at 0, which the caller reads as EOF.
  if (n == 0) errno = 0;
  return static_cast<int>(n);
}

bool TlsStream::Flush(int wait_ms) {
  std::size_t sent = 0;
  const unsigned long start = threads::TickCount();
  bool ok = true;
  while (sent < held_.size()) {
    const ssize_t n = send(fd_, held_.data() + sent, held_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      SetLastError(FromErrno(errno));
      ok = false;
      break;
    }
    int left = -1;
    if (wait_ms >= 0) {
      const unsigned long spent = threads::TickCount() - start;
      if (spent >= static_cast<unsigned long>(wait_ms)) {
        SetLastError(WSAETIMEDOUT);
        ok = false;
        break;
      }
      left = wait_ms - static_cast<int>(spent);
    }
    // Cleared first: a stop request unwinds from the wait with nothing held
    // twice.
    held_.erase(0, sent);
    sent = 0;
    if (threads::WaitWritable(fd_, left) != threads::Wait::Ready) {
      SetLastError(WSAETIMEDOUT);
      ok = false;
      break;
    }
  }
  held_.clear();
  return ok;
}

void TlsStream::SetCoalescing(bool on) {
  if (!on) SendHeld();
  coalesce_ = on;
  if (on) bulk_sent_ = true;
}

bool TlsStream::Retry(int ret, bool* want_write) {
  const int saved_errno = errno;
  const int err = SSL_get_error(ssl_, ret);
  switch (err) {
    case SSL_ERROR_WANT_READ:
      *want_write = false;
      return true;
    case SSL_ERROR_WANT_WRITE:
      *want_write = true;
      return true;
    case SSL_ERROR_SYSCALL:
      if (ERR_peek_last_error() == 0) {
        if (saved_errno != 0) {
          SetLastError(FromErrno(saved_errno));
        } else {
          SetTlsError("connection ended without close_notify");
          SetLastError(TLS_NO_CLOSE_NOTIFY);
        }
        return false;
      }
      [[fallthrough]];
    default: {
      const unsigned long e = ERR_peek_last_error();
      if (ERR_GET_REASON(e) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        SetTlsError("connection ended without close_notify");
        SetLastError(TLS_NO_CLOSE_NOTIFY);
      } else {
        const char* reason = ERR_reason_error_string(e);
        SetTlsError(reason ? reason : "protocol error");
        SetLastError(TLS_PROTOCOL_ERROR);
      }
      return false;
    }
  }
}

int TlsStream::Send(const void* data, int len) {
  if (len < 0) {
    SetLastError(WSAEINVAL);
    return kSocketError;
  }
  if (len == 0) return 0;
  if (coalesce_) {
    gathered_.append(static_cast<const char*>(data), static_cast<std::size_t>(len));
    if (gathered_.size() >= kRecordBytes && !WriteGathered()) return kSocketError;
    return len;
  }
  return WriteRecord(data, len);
}

bool TlsStream::WriteGathered() {
  std::size_t done = 0;
  bool ok = true;
  while (done < gathered_.size()) {
    const int piece = static_cast<int>(std::min(gathered_.size() - done, kRecordBytes));
    const int n = WriteRecord(gathered_.data() + done, piece);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  gathered_.clear();
  return ok;
}

bool TlsStream::SendHeld() {
  if (!gathered_.empty() && !WriteGathered()) return false;
  return held_.empty() || Flush();
}

int TlsStream::WriteRecord(const void* data, int len) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int n = SSL_write(ssl_, data, len);
    if (n > 0) {
      if (held_.size() >= kCoalesceBytes && !Flush()) return kSocketError;
      return n;
    }
    if (SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN) {
      SetLastError(WSAECONNRESET);
      return kSocketError;
    }
    bool want_write = false;
    if (!Retry(n, &want_write)) return kSocketError;
    const threads::Wait wait = want_write ? threads::WaitWritable(fd_, -1) : threads::WaitReadable(fd_, -1);
    if (wait == threads::Wait::Error) {
      SetLastError(WSAEBADF);
      return kSocketError;
    }
  }
}

int TlsStream::Recv(void* data, int len) {
  if (len < 0) {
    SetLastError(WSAEINVAL);
    return kSocketError;
  }
  if (len == 0) return 0;
  if (!SendHeld()) return kSocketError;
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int n = SSL_read(ssl_, data, len);
    if (n > 0) return n;
    if (SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN) return 0;
    bool want_write = false;
    if (!Retry(n, &want_write)) return kSocketError;
    const threads::Wait wait = want_write ? threads::WaitWritable(fd_, -1) : threads::WaitReadable(fd_, -1);
    if (wait == threads::Wait::Error) {
      SetLastError(WSAEBADF);
      return kSocketError;
    }
  }
}

bool TlsStream::ReadableNow() {
  // A read must never wait for an answer to bytes still held here.
  if (!SendHeld()) return true;
  if (SSL_pending(ssl_) > 0) return true;
  ERR_clear_error();
  errno = 0;
  char byte = 0;
  const int n = SSL_peek(ssl_, &byte, 1);
  if (n > 0) return true;
  const int err = SSL_get_error(ssl_, n);
  // Anything but "nothing yet" is for the next read to report.
  return err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE;
}

int TlsStream::Pending() {
  if (SSL_pending(ssl_) > 0 || ReadableNow()) return SSL_pending(ssl_);
  return 0;
}

void TlsStream::SendCloseNotify() {
  if (close_sent_) return;
  close_sent_ = true;
  // A close that keeps unsent bytes waits as long as the held bytes take on
  // the worker (a stop wakes it) and briefly elsewhere. A discarding close
  // (Abort, Disconnect, the end of a receive) drops them, and close_notify
  // gets a brief moment only.
  const bool worker = threads::IsWorkerThread();
  const int notify_wait = discard_ ? kUiCloseNotifyWaitMs : kCloseNotifyWaitMs;
  if (discard_) {
    gathered_.clear();
    held_.clear();
    bulk_sent_ = false;
  }
  // Gathered bytes become records while coalescing still holds them back.
  if (!gathered_.empty() && !WriteGathered()) return;
  coalesce_ = false;
  if (!held_.empty() && !Flush(worker ? -1 : kCloseNotifyWaitMs)) return;
  const unsigned long start = threads::TickCount();
  for (;;) {
    ERR_clear_error();
    const int r = SSL_shutdown(ssl_);
    if (r >= 0) break;
    const int err = SSL_get_error(ssl_, r);
    if (err != SSL_ERROR_WANT_WRITE) break;
    const unsigned long spent = threads::TickCount() - start;
    if (spent >= static_cast<unsigned long>(notify_wait)) break;
    if (threads::WaitWritable(fd_, notify_wait - static_cast<int>(spent)) != threads::Wait::Ready) break;
  }
  char sink[4096];
  if (bulk_sent_) {
    // The last bytes of an upload may still be on their way: a close with
    // anything unread would reset the connection and lose them. So the end of
    // the stream goes out after close_notify, and what the peer still sends is
    // read until its close_notify or its end of the connection.
    ::shutdown(fd_, SHUT_WR);
    const int peer_wait = worker ? kPeerCloseWaitMs : kCloseNotifyWaitMs;
    const unsigned long waited = threads::TickCount();
    for (;;) {
      ERR_clear_error();
      const int r = SSL_read(ssl_, sink, sizeof sink);
      if (r > 0) continue;
      if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_READ) break;
      const unsigned long spent = threads::TickCount() - waited;
      if (spent >= static_cast<unsigned long>(peer_wait)) break;
      if (threads::WaitReadable(fd_, peer_wait - static_cast<int>(spent)) != threads::Wait::Ready) break;
    }
  } else {
    for (int i = 0; i < kDrainReads; ++i) {
      ERR_clear_error();
      if (SSL_read(ssl_, sink, sizeof sink) <= 0) break;
    }
  }
  ERR_clear_error();
}

}  // namespace net::detail

namespace net {
std::string TlsErrorText() { return detail::t_tls_error; }
}  // namespace net
