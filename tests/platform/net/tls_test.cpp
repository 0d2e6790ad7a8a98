// The TLS adapter against an in-process OpenSSL server on a socket pair:
// buffered records and the wait for data, the ends of a connection, a stop
// request during a TLS read, session resumption and the certificate read out.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"
#include "support/test_certificates.h"
#include "support/thread_state.h"

namespace {

namespace fs = std::filesystem;

using ftptest::ThreadSleeping;

class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    signal(SIGPIPE, SIG_IGN);  // the test servers write with plain write()
    dir_ = fs::temp_directory_path() / ("corvane-tls-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::string why;
    if (!ftptest::MakeServerCertificate(dir_, "localhost", "DNS:localhost,IP:127.0.0.1", nullptr, &pem_, &why))
      return;
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx_, pem_.c_str());
    SSL_CTX_use_PrivateKey_file(ctx_, pem_.c_str(), SSL_FILETYPE_PEM);
  }
  static void TearDownTestSuite() {
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void SetUp() override {
    if (!ctx_) GTEST_SKIP() << "no server certificate (openssl missing?)";
  }
  void TearDown() override {
    if (server_thread_.joinable()) server_thread_.join();
  }

  // A connected pair: the client end (returned) and a server thread that runs
  // the handshake and then body on its SSL object.
  int Serve(std::function<void(SSL*)> body) {
    int fds[2];
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds));
    server_thread_ = std::thread([fd = fds[1], body] {
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) == 1) body(ssl);
      SSL_free(ssl);
      close(fd);
    });
    return fds[0];
  }

  static inline fs::path dir_;
  static inline fs::path pem_;
  static inline SSL_CTX* ctx_ = nullptr;
  std::thread server_thread_;
};

TEST_F(TlsTest, DataLeftInsideTlsIsReadableWhileTheSocketIsQuiet) {
  std::atomic<bool> read_all{false};
  int s = Serve([&](SSL* ssl) {
    SSL_write(ssl, "220-one\r\n220 two\r\n", 18);  // one record
    while (!read_all) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SSL_shutdown(ssl);
  });
  ASSERT_EQ(0, net::StartTls(s, "localhost", -1, 5000)) << net::TlsErrorText();
  ASSERT_TRUE(net::IsTls(s));
  char byte = 0;
  ASSERT_EQ(threads::Wait::Ready, net::WaitReadable(s, 5000));
  ASSERT_EQ(1, net::Recv(s, &byte, 1));
  // The rest of the record is decrypted and waiting: no wait, and counted.
  EXPECT_EQ(threads::Wait::Ready, net::WaitReadable(s, 0));
  unsigned long waiting = 0;
  ASSERT_EQ(0, net::BytesReadable(s, &waiting));
  EXPECT_EQ(17u, waiting);
  char rest[64] = {};
  EXPECT_EQ(17, net::Recv(s, rest, sizeof rest));
  EXPECT_EQ(std::string("20-one\r\n220 two\r\n"), std::string(rest, 17));
  // Nothing more: the wait times out instead of reporting the empty buffer.
  EXPECT_EQ(threads::Wait::TimedOut, net::WaitReadable(s, 50));
  read_all = true;
  // close_notify ends the stream cleanly.
  EXPECT_EQ(threads::Wait::Ready, net::WaitReadable(s, 5000));
  EXPECT_EQ(0, net::Recv(s, rest, sizeof rest));
  EXPECT_EQ(0, net::Close(s));
  EXPECT_FALSE(net::IsTls(s));
}

TEST_F(TlsTest, AnEndWithoutCloseNotifyIsAnErrorOfItsOwn) {
  int s = Serve([](SSL* ssl) { SSL_write(ssl, "data", 4); });  // closes the socket, no close_notify
  ASSERT_EQ(0, net::StartTls(s, "localhost", -1, 5000)) << net::TlsErrorText();
  char buffer[16];
  EXPECT_EQ(4, net::Recv(s, buffer, sizeof buffer));
  EXPECT_EQ(net::kSocketError, net::Recv(s, buffer, sizeof buffer));
  EXPECT_EQ(net::TLS_NO_CLOSE_NOTIFY, net::LastError());
  net::Close(s);
}

TEST_F(TlsTest, HandshakeWithAPlainPeerFailsWithItsOwnCode) {
  int fds[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds));
  ASSERT_EQ(26, write(fds[1], "220 plain server, no TLS\r\n", 26));
  EXPECT_EQ(net::kSocketError, net::StartTls(fds[0], "localhost", -1, 5000));
  EXPECT_EQ(net::TLS_HANDSHAKE_FAILED, net::LastError());
  EXPECT_FALSE(net::TlsErrorText().empty());
  EXPECT_FALSE(net::IsTls(fds[0]));
  close(fds[0]);
  close(fds[1]);
  // A silent peer: the handshake gives up at its time-out.
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds));
  EXPECT_EQ(net::kSocketError, net::StartTls(fds[0], "localhost", -1, 100));
  EXPECT_EQ("timed out", net::TlsErrorText());
  close(fds[0]);
  close(fds[1]);
}

TEST_F(TlsTest, StopRequestWakesATlsReadAndCloseFreesIt) {
  std::atomic<bool> stopped{false};
  int s = Serve([&](SSL*) {
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(0, net::StartTls(s, "localhost", -1, 5000)) << net::TlsErrorText();
  std::atomic<long> tid{0};
  std::atomic<bool> passed{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    tid = syscall(SYS_gettid);
    char buffer[16];
    net::Recv(s, buffer, sizeof buffer);
    passed = true;
  }));
  while (tid == 0 || !ThreadSleeping(tid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  threads::StopWorker();
  EXPECT_FALSE(passed);
  EXPECT_TRUE(net::IsTls(s)) << "the socket is left as it was, for the Abort sequence";
  EXPECT_EQ(0, net::Shutdown(s));  // close_notify, bounded
  EXPECT_EQ(0, net::Close(s));
  EXPECT_FALSE(net::IsTls(s));
  stopped = true;
}

TEST_F(TlsTest, SecondConnectionResumesTheFirstsSessionAndCertificateIsReadOut) {
  // Each server answers one message and then waits for the client's close.
  auto answer_once = [](SSL* ssl) {
    char buffer[16];
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n > 0) SSL_write(ssl, buffer, n);
    SSL_read(ssl, buffer, sizeof buffer);  // close_notify
  };
  int control = Serve(answer_once);
  ASSERT_EQ(0, net::StartTls(control, "localhost", -1, 5000)) << net::TlsErrorText();
  // A round trip takes in the session tickets that TLS 1.3 sends afterwards.
  char buffer[8];
  ASSERT_EQ(4, net::Send(control, "PBSZ", 4));
  ASSERT_EQ(4, net::Recv(control, buffer, sizeof buffer));
  net::CertificateInfo cert;
  ASSERT_TRUE(net::PeerCertificate(control, &cert));
  EXPECT_EQ(cert.sha256, ftptest::Fingerprint(pem_));
  EXPECT_EQ(cert.subject, "CN=localhost");
  EXPECT_FALSE(cert.verified);
  EXPECT_EQ(cert.problem, "self-signed certificate");
  EXPECT_FALSE(cert.not_after.empty());
  EXPECT_FALSE(net::TlsResumed(control));

  std::thread first = std::move(server_thread_);
  int data = Serve(answer_once);
  ASSERT_EQ(0, net::StartTls(data, "localhost", control, 5000)) << net::TlsErrorText();
  EXPECT_TRUE(net::TlsResumed(data));
  ASSERT_EQ(4, net::Send(data, "LIST", 4));
  ASSERT_EQ(4, net::Recv(data, buffer, sizeof buffer));
  net::CertificateInfo again;
  ASSERT_TRUE(net::PeerCertificate(data, &again));
  EXPECT_EQ(again.sha256, cert.sha256);
  EXPECT_EQ(0, net::Shutdown(data));
  net::Close(data);
  EXPECT_EQ(0, net::Shutdown(control));
  net::Close(control);
  first.join();
}

}  // namespace
