// The TLS client over OpenSSL: the shared client context, the handshake, and
// the peer certificate's description.
#include "platform/net/tls.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

#include "platform/net/sockets.h"
#include "platform/net/tls_stream.h"

namespace net {
namespace {

// Reads and writes go through send and recv so that a write to a connection
// the peer has closed reports an error instead of raising SIGPIPE.
// The BIO's data is the stream that owns it (the SSL object, and with it the
// BIO, goes with the stream).
int BioWrite(BIO* bio, const char* data, int len) {
  // A retry flag left from an earlier call would make a real failure look like a full send buffer,
  // so the flags are cleared first and set again only when RawWrite reports that it would block.
  BIO_clear_retry_flags(bio);
  bool retry = false;
  const int n = static_cast<detail::TlsStream*>(BIO_get_data(bio))->RawWrite(data, len, &retry);
  if (retry) BIO_set_retry_write(bio);
  return n;
}

int BioRead(BIO* bio, char* data, int len) {
  BIO_clear_retry_flags(bio);
  bool retry = false;
  const int n = static_cast<detail::TlsStream*>(BIO_get_data(bio))->RawRead(data, len, &retry);
  // SSL_get_error turns this flag into SSL_ERROR_WANT_READ, on which the callers wait and try
  // again; without it a read that merely found nothing yet would count as a failed system call.
  if (retry) BIO_set_retry_read(bio);
  return n;
}

// OpenSSL flushes the BIO during the handshake and takes 0 as a failure, so a flush must answer 1
// even though nothing is sent here. Other commands answer 0, meaning unsupported.
long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

// OpenSSL refuses reads and writes on a BIO until its init flag is set. The stream pointer comes
// later, from StartTls, before the first handshake call.
int BioCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* SocketMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "corvane socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioCtrl);
    BIO_meth_set_create(m, BioCreate);
    return m;
  }();
  return method;
}

SSL_CTX* ClientContext() {
  static SSL_CTX* ctx = [] {
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    if (!c) return c;
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    // Partial writes let SSL_write return after one record, so a send may report fewer bytes than
    // given. The moving buffer lets a retried write pass the same bytes at another address, and
    // auto retry carries a read past records without application data.
    SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                            SSL_MODE_AUTO_RETRY);
    SSL_CTX_set_default_verify_paths(c);
    // The handshake goes on whatever the check says; the caller reads the
    // result and decides (a question, a remembered certificate, or refusal).
    SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
    return c;
  }();
  return ctx;
}

std::string OpenSslText(const char* fallback) {
  // Peeking leaves the error queue as it is. The text is that of the latest error, so StartTls
  // clears the queue before the calls whose failure it wants described.
  unsigned long e = ERR_peek_last_error();
  if (e == 0) return fallback;
  const char* reason = ERR_reason_error_string(e);
  if (reason) return reason;
  char buffer[256];
  ERR_error_string_n(e, buffer, sizeof buffer);
  return buffer;
}

// An address literal of either family: checked against the certificate's IP
// addresses, and sent without brackets.
bool IsAddressLiteral(const std::string& host) { return ParseAddress(host, nullptr); }

std::string NameText(X509_NAME* name) {
  if (!name) return "";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  // Without the ESC_MSB flag, characters beyond ASCII stay readable UTF-8 instead of turning into
  // backslash escapes.
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  // The memory BIO lends its buffer, so the bytes are copied into the string before the BIO is
  // freed on return.
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len > 0 ? len : 0));
}

std::string TimeText(const ASN1_TIME* time) {
  if (!time) return "";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  ASN1_TIME_print(bio.get(), time);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len > 0 ? len : 0));
}

int FailHandshake(int s, std::string text, int code) {
  // This drops only the table's reference. StartTls still holds the stream, whose destructor frees
  // the SSL object and restores the socket's flags as StartTls returns.
  detail::RemoveTls(s);
  detail::SetTlsError(std::move(text));
  SetLastError(code);
  return kSocketError;
}

}  // namespace

int StartTls(int s, const std::string& host, int resume_from, int timeout_ms) {
  ERR_clear_error();
  SSL_CTX* ctx = ClientContext();
  const int flags = fcntl(s, F_GETFL);
  if (!ctx || flags < 0) {
    detail::SetTlsError(ctx ? "not a socket" : OpenSslText("no TLS context"));
    SetLastError(TLS_HANDSHAKE_FAILED);
    return kSocketError;
  }
  SSL* ssl = SSL_new(ctx);
  if (!ssl) {
    detail::SetTlsError(OpenSslText("out of memory"));
    SetLastError(TLS_HANDSHAKE_FAILED);
    return kSocketError;
  }
  fcntl(s, F_SETFL, flags | O_NONBLOCK);
  auto stream = std::make_shared<detail::TlsStream>(ssl, s, flags);
  BIO* bio = BIO_new(SocketMethod());
  BIO_set_data(bio, stream.get());
  SSL_set_bio(ssl, bio, bio);
  if (IsAddressLiteral(host)) {
    Address literal;
    ParseAddress(host, &literal);
    literal.scope_id = 0;
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), AddressText(literal).c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, host.c_str());
    SSL_set1_host(ssl, host.c_str());
  }
  if (resume_from >= 0) {
    if (auto control = detail::FindTls(resume_from)) {
      if (SSL_SESSION* session = SSL_get1_session(control->ssl())) {
        SSL_set_session(ssl, session);
        SSL_SESSION_free(session);
      }
    }
  }
  // In the table before the first wait: a stop request that unwinds the caller
  // leaves a socket whose Close still frees the TLS state.
  detail::AddTls(s, stream);

  const unsigned long start = threads::TickCount();
  for (;;) {
    ERR_clear_error();
    const int r = SSL_connect(ssl);
    if (r == 1) return 0;
    const int err = SSL_get_error(ssl, r);
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
      if (err == SSL_ERROR_SYSCALL && ERR_peek_last_error() == 0)
        return FailHandshake(s, errno != 0 ? "connection reset" : "connection closed by the server",
                             TLS_HANDSHAKE_FAILED);
      return FailHandshake(s, OpenSslText("protocol error"), TLS_HANDSHAKE_FAILED);
    }
    int left = -1;
    if (timeout_ms >= 0) {
      const unsigned long spent = threads::TickCount() - start;
      if (spent >= static_cast<unsigned long>(timeout_ms))
        return FailHandshake(s, "timed out", TLS_HANDSHAKE_FAILED);
      left = timeout_ms - static_cast<int>(spent);
    }
    const threads::Wait wait = err == SSL_ERROR_WANT_READ ? threads::WaitReadable(s, left)
                                                          : threads::WaitWritable(s, left);
    if (wait == threads::Wait::TimedOut) return FailHandshake(s, "timed out", TLS_HANDSHAKE_FAILED);
    if (wait == threads::Wait::Error) return FailHandshake(s, "socket closed", TLS_HANDSHAKE_FAILED);
  }
}

// Does nothing on a plain socket. Switching on also marks the stream as bulk for good, so a close
// that does not discard awaits the peer's end even after coalescing is off again.
void SetTlsCoalescing(int s, bool on) {
  if (auto stream = detail::FindTls(s)) stream->SetCoalescing(on);
}

// Testing the counter first spares plain sockets the table lock. The answer is already true while
// the handshake is running.
bool IsTls(int s) { return detail::tls_streams.load(std::memory_order_relaxed) > 0 && detail::FindTls(s); }

bool TlsResumed(int s) {
  auto stream = detail::FindTls(s);
  return stream && SSL_session_reused(stream->ssl()) == 1;
}

std::string TlsDescription(int s) {
  auto stream = detail::FindTls(s);
  if (!stream) return "";
  std::string text = SSL_get_version(stream->ssl());
  if (const char* cipher = SSL_get_cipher_name(stream->ssl())) text += std::string(" ") + cipher;
  return text;
}

bool PeerCertificate(int s, CertificateInfo* info) {
  auto stream = detail::FindTls(s);
  if (!stream) return false;
  // The certificate is borrowed from the SSL object; the shared pointer above keeps it valid even
  // if the socket leaves the table meanwhile.
  X509* cert = SSL_get0_peer_certificate(stream->ssl());
  if (!cert) return false;
  info->subject = NameText(X509_get_subject_name(cert));
  info->issuer = NameText(X509_get_issuer_name(cert));
  info->not_before = TimeText(X509_get0_notBefore(cert));
  info->not_after = TimeText(X509_get0_notAfter(cert));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  info->sha256.clear();
  // Each byte gives two digits, high half first: 0xA7 becomes "A7". The 32 bytes make 95
  // characters with colons; if the digest fails, the string stays empty.
  if (X509_digest(cert, EVP_sha256(), digest, &len) == 1) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < len; ++i) {
      if (i) info->sha256.push_back(':');
      info->sha256.push_back(kHex[digest[i] >> 4]);
      info->sha256.push_back(kHex[digest[i] & 15]);
    }
  }
  // Covers the chain and the name or address set in StartTls. OpenSSL also reports X509_V_OK when
  // there is no certificate, so the null check above has to come first.
  const long result = SSL_get_verify_result(stream->ssl());
  info->verified = result == X509_V_OK;
  info->problem = info->verified ? "" : X509_verify_cert_error_string(result);
  return true;
}

threads::Wait WaitReadable(int s, int timeout_ms) {
  std::shared_ptr<detail::TlsStream> stream;
  if (detail::tls_streams.load(std::memory_order_relaxed) > 0) stream = detail::FindTls(s);
  if (!stream) return threads::WaitReadable(s, timeout_ms);
  const unsigned long start = threads::TickCount();
  for (;;) {
    // Sends held bytes first, then takes in whatever records have arrived. It is also true at the
    // end of the connection or on a failure, which the next Recv then reports.
    if (stream->ReadableNow()) return threads::Wait::Ready;
    int left = -1;
    if (timeout_ms >= 0) {
      const unsigned long spent = threads::TickCount() - start;
      if (spent >= static_cast<unsigned long>(timeout_ms)) return threads::Wait::TimedOut;
      left = timeout_ms - static_cast<int>(spent);
    }
    const threads::Wait wait = threads::WaitReadable(s, left);
    // Ready means only that raw bytes arrived, perhaps part of a record or a session ticket, so
    // the loop checks again for data with the time that is left.
    if (wait != threads::Wait::Ready) return wait;
  }
}

}  // namespace net
