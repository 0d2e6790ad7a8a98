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
  // Sends close_notify once (bounded wait) and drains what arrived unread.
  void SendCloseNotify();

 private:
  // Maps a failed SSL call; true when the caller should wait and retry, with
  // *want_write telling which way.
  bool Retry(int ret, bool* want_write);

  SSL* ssl_;
  int fd_;
  int saved_flags_;
  bool close_sent_ = false;
};

extern std::atomic<int> tls_streams;  // how many exist: the plain path's fast test
std::shared_ptr<TlsStream> FindTls(int fd);
void AddTls(int fd, std::shared_ptr<TlsStream> stream);
void RemoveTls(int fd);

// The failure detail of the calling thread's last TLS call.
void SetTlsError(std::string text);

}  // namespace net::detail
