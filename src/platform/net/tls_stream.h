// Internal to the net folder: one TLS connection over a socket, and the table
// that finds it by socket number for the socket calls.
#pragma once

#include <atomic>
#include <memory>
#include <string>

typedef struct ssl_st SSL;

namespace net::detail {

// Owns the SSL object over socket fd; the socket is non-blocking while the
// stream exists (blocking behaviour comes from threads:: waits) and gets its
// flags back when the stream goes.
class TlsStream {
 public:
  TlsStream(SSL* ssl, int fd, int saved_flags);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  SSL* ssl() const { return ssl_; }
  int fd() const { return fd_; }

  // The socket calls' semantics: bytes or kSocketError with LastError set.
  int Send(const void* data, int len);
  int Recv(void* data, int len);
  // Decrypted bytes waiting, after taking in what the socket holds without
  // waiting; 0 also at the end of the connection.
  int Pending();
  // Readiness without waiting: true when data (or the end) can be read now.
  bool ReadableNow();
  // Sends close_notify once (bounded wait) and drains what arrived unread;
  // after a bulk upload it awaits the peer's close_notify (bounded).
  void SendCloseNotify();
  // With coalescing on, sends are gathered into records of 16 KiB and the
  // records of several sends leave in one system call; whatever is held goes
  // out before any read or wait, at the close, and when coalescing is switched
  // off.
  void SetCoalescing(bool on);
  // A close that discards what is unsent (zero linger): close_notify then
  // drops held bytes and waits only briefly, since the transfer was cut short
  // or has ended without anything left to send.
  void SetDiscardOnClose(bool on) { discard_ = on; }

  // The socket side of the BIO: writes (or holds) and reads raw bytes.
  int RawWrite(const char* data, int len, bool* retry);
  int RawRead(char* data, int len, bool* retry);

 private:
  // Maps a failed SSL call; true when the caller should wait and retry, with
  // *want_write telling which way.
  bool Retry(int ret, bool* want_write);
  // Sends what is held; wait_ms < 0 waits as long as it takes (a stop request
  // wakes it). False after a failure (LastError set) or the time-out; what was
  // left is dropped then.
  bool Flush(int wait_ms = -1);
  // One SSL_write (and its waits) of at most one record.
  int WriteRecord(const void* data, int len);
  // The gathered sends as full records; false after a failure.
  bool WriteGathered();
  // Gathered and held bytes out, before anything is read.
  bool SendHeld();

  SSL* ssl_;
  int fd_;
  int saved_flags_;
  bool close_sent_ = false;
  bool coalesce_ = false;
  bool discard_ = false;
  bool bulk_sent_ = false;  // coalescing was on: the close awaits the peer's
  std::string gathered_;  // sends not yet made into records
  std::string held_;      // records not yet handed to the socket
};

extern std::atomic<int> tls_streams;  // how many exist: the plain path's fast test
std::shared_ptr<TlsStream> FindTls(int fd);
void AddTls(int fd, std::shared_ptr<TlsStream> stream);
void RemoveTls(int fd);

// The failure detail of the calling thread's last TLS call.
void SetTlsError(std::string text);

}  // namespace net::detail
