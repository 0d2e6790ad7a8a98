// One TLS connection's reads, writes and close_notify, and the table of the
// sockets that carry TLS.
#include "platform/net/tls_stream.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"

namespace net::detail {
namespace {

// The longest the close_notify may wait for room in the send buffer: it runs
// on the user-interface thread too (Abort, Disconnect).
constexpr int kCloseNotifyWaitMs = 2000;
// Records read and dropped after close_notify, so that nothing unread makes
// the close reset the connection.
constexpr int kDrainReads = 64;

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
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int n = SSL_write(ssl_, data, len);
    if (n > 0) return n;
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
  const unsigned long start = threads::TickCount();
  for (;;) {
    ERR_clear_error();
    const int r = SSL_shutdown(ssl_);
    if (r >= 0) break;
    const int err = SSL_get_error(ssl_, r);
    if (err != SSL_ERROR_WANT_WRITE) break;
    const unsigned long spent = threads::TickCount() - start;
    if (spent >= static_cast<unsigned long>(kCloseNotifyWaitMs)) break;
    if (threads::WaitWritable(fd_, kCloseNotifyWaitMs - static_cast<int>(spent)) != threads::Wait::Ready)
      break;
  }
  char sink[4096];
  for (int i = 0; i < kDrainReads; ++i) {
    ERR_clear_error();
    if (SSL_read(ssl_, sink, sizeof sink) <= 0) break;
  }
  ERR_clear_error();
}

}  // namespace net::detail

namespace net {
std::string TlsErrorText() { return detail::t_tls_error; }
}  // namespace net
