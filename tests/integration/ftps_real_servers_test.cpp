// The engine with TLS against real servers: vsftpd (require_ssl_reuse on) and
// pyftpdlib's TLS handler, both requiring TLS on every connection, explicit and
// implicit, active and passive. The servers' certificate is signed by a test
// authority that the process trusts through SSL_CERT_FILE, so the logins here
// need no question.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/text/encoding.h"
#include "platform/threads/threads.h"
#include "shell/abort.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/loopback_address.h"
#include "support/engine_session.h"
#include "support/kept_log.h"
#include "support/real_servers.h"
#include "support/test_certificates.h"

namespace {

namespace fs = std::filesystem;

// Runs logins, listings and transfers over TLS and compares files by SHA-256 at both ends. The
// engine keeps its state in process-wide globals (the sockets, `connected`, `in_command`, the
// session profile and the options), so a test first starts a server, points the file root at a
// temporary directory and resets these globals, and only then connects. The certificates are made
// once and shared by the tests, while each test has its own server. The wire test puts a recording
// relay between client and server; the firewall and wrong-name tests fill in the session profile
// themselves instead of using the common fixture.
class TlsLogKeeper : public ftptest::KeptLog {
 public:
  TlsLogKeeper() : KeptLog("ftps-integration", 300) {}
};

// Lets the sha256sum tool do the hashing and reads the first word it prints. A failure gives a
// text with the path in it, so a missing file never equals a digest, and two missing files at
// different paths do not equal each other either.
std::string Sha256(const fs::path& file) {
  std::string command = "sha256sum '" + file.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // 64 hex digits and the terminating zero; the width in the scan format must stay one below this
  // size.
  char digest[65] = {};
  if (!pipe || std::fscanf(pipe.get(), "%64s", digest) != 1) return "unreadable " + file.string();
  return digest;
}

// The same seed and size give the same bytes. Size 0 still leaves an empty file, because opening
// the stream creates it.
void WriteRandomFile(const fs::path& file, std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::ofstream out(file, std::ios::binary);
  std::vector<std::uint64_t> block(8192);
  std::size_t left = size;
  while (left > 0) {
    for (auto& word : block) word = random();
    // A block is 8192 * 8 = 65536 bytes, and the last piece may be shorter: 100000 bytes go out as
    // 65536 and then 34464.
    std::size_t n = std::min(left, block.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// One authority and one server certificate for the whole process: the TLS
// client reads its trust store once.
struct Certificates {
  fs::path dir;
  // The tests take an empty path as the sign that no certificate could be made, and skip with the
  // text in `why`.
  fs::path server_pem;
  std::string address;  // this process's own loopback address, named in the certificate too
  std::string why;
};

// The first call makes the files, later calls return the same ones. It has to come before the
// first TLS login of the process, since SSL_CERT_FILE must be set by the time the trust store is
// read.
const Certificates& TestCertificates() {
  static Certificates certs = [] {
    Certificates c;
    c.dir = fs::temp_directory_path() / ("corvane-ftps-certs-" + std::to_string(getpid()));
    fs::create_directories(c.dir);
    ftptest::TestAuthority ca;
    c.address = ftptest::OwnLoopbackAddress();
    // The server certificate is tried only once the authority exists, and the environment changes
    // only when both were made. The certificate names two addresses because the fixture's servers
    // stand on the process's own address, while the wire and firewall tests connect to 127.0.0.1.
    if (ftptest::MakeAuthority(c.dir, &ca, &c.why) &&
        ftptest::MakeServerCertificate(c.dir, "localhost", "DNS:localhost,IP:127.0.0.1,IP:" + c.address, &ca,
                                       &c.server_pem, &c.why)) {
      setenv("SSL_CERT_FILE", ca.cert.c_str(), 1);
    }
    // Lets a server process running under another account reach the certificate; unlike the
    // creation mode, chmod is not narrowed by the umask.
    chmod(c.dir.c_str(), 0755);
    return c;
  }();
  return certs;
}

struct Case {
  std::string server;  // "pyftpdlib" or "vsftpd"
  bool implicit;
  bool passive;
};

class FtpsRealServerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The log driver and the sockets are set up once for this fixture and the one derived from it,
    // not once per test.
    static bool installed = false;
    if (!installed) {
      installed = true;
      ui::InstallDriver(std::make_unique<TlsLogKeeper>());
      net::Startup(1, 1);
    }
    const Certificates& certs = TestCertificates();
    if (certs.server_pem.empty()) GTEST_SKIP() << certs.why;
    // Aborts need a transfer still running when the stop comes.
    const bool slow = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                          .find("Abort") != std::string::npos;
    ftptest::ServerTls tls{certs.server_pem, GetParam().implicit, slow ? 16u << 20 : 0u};
    std::string why;
    const std::string address = OwnAddress() ? certs.address : "127.0.0.1";
    server_ = GetParam().server == "vsftpd" ? ftptest::StartVsftpd(&why, &tls, address)
                                            : ftptest::StartPyftpdlib(&why, &tls, address);
    if (!server_) GTEST_SKIP() << why;

    // The name depends only on the process, so successive tests use the same directory; what an
    // earlier one left is removed first.
    root_ = fs::temp_directory_path() / ("corvane-ftpsint-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "src");
    fs::create_directories(root_ / "got");
    // The engine writes a fetched listing into Temp under the file root, where the listing test
    // reads it.
    fs::create_directories(root_ / "Temp");
    files::SetRoot(root_);

    // The reset comes before the lines below, which set this case's own values on top of it.
    ftptest::ResetEngineFor(*server_);
    session_profile.Host = text::Widen(server_->address);
    session_profile.Security = GetParam().implicit ? kSecurityImplicit : kSecurityExplicit;
    program_options.TransSize = 4096;
    program_options.passive_mode = GetParam().passive ? 1 : 0;
    in_command = 0;
    TlsLogKeeper::Clear();
  }

  // GoogleTest calls this after a skipped SetUp too, so the server may be null and the root empty
  // here. The session ends before the server is stopped, while there is still a peer to talk to.
  void TearDown() override {
    ftptest::EndEngineSession();
    server_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The server lives on a loopback address of its own: a data connection
  // another test's server makes late cannot reach this test's transfers.
  virtual bool OwnAddress() const { return true; }

  void Login() {
    ctrl_skt = DoConnect(text::Widen(server_->address));
    ASSERT_NE(ctrl_skt, -1) << TlsLogKeeper::Tail();
    // A login that quietly fell back to plain FTP would pass the check above; this one catches it.
    ASSERT_TRUE(net::IsTls(ctrl_skt));
    if (server_->upload_dir != "/") {
      ASSERT_EQ(DoCwd(ctrl_skt, text::Widen(server_->upload_dir)), 2) << TlsLogKeeper::Tail();
    }
  }

  std::unique_ptr<ftptest::RealServer> server_;
  fs::path root_;
};

TEST_P(FtpsRealServerTest, LogsInListsAndMovesFilesByteIdentical) {
  Login();
  EXPECT_TRUE(TlsLogKeeper::Has(L"certificate verified: ")) << TlsLogKeeper::Tail();

  // No data at all, less than one 4096-byte send, and 8 MiB, which is 2048 full sends.
  for (std::size_t size : {std::size_t{0}, std::size_t{1025}, std::size_t{8u << 20}}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string name = "f" + std::to_string(size) + ".bin";
    const std::wstring wname = text::Widen(name);
    WriteRandomFile(root_ / "src" / name, size, static_cast<unsigned>(size) + 7);
    const std::string want = Sha256(root_ / "src" / name);
    TlsLogKeeper::Clear();
    // Engine paths are relative to the file root, so "\src\" is `root_ / "src"`. The file goes up
    // from there and comes back into "\got\", which leaves the source untouched for the
    // comparison.
    ASSERT_EQ(DoPut(ctrl_skt, L"\\src\\", L"STOR " + wname, wname, L'I'), 2) << TlsLogKeeper::Tail();
    EXPECT_EQ(Sha256(server_->upload_host_dir / name), want) << TlsLogKeeper::Tail();
    ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"RETR " + wname, wname, wname, L'I'), 2) << TlsLogKeeper::Tail();
    EXPECT_EQ(Sha256(root_ / "got" / name), want) << TlsLogKeeper::Tail();
    // The return value alone is not enough: the log, cleared for this size, must also hold no line
    // starting with "recv: ".
    EXPECT_FALSE(TlsLogKeeper::Has(L"recv: ")) << TlsLogKeeper::Tail();
    // Both sockets must be given up after each pair of transfers, whichever side opened the data
    // connection.
    EXPECT_EQ(data_skt, -1);
    EXPECT_EQ(listen_skt, -1);
  }

  // The listing comes through TLS as well and names what was sent.
  ASSERT_EQ(FetchListing(ctrl_skt, L"LIST"), 2) << TlsLogKeeper::Tail();
  std::ifstream listing(root_ / "Temp" / "CorvaneDIR.tmp.txt");
  std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("f1025.bin"), std::string::npos) << text;
  // 8388608 is 8u << 20, the largest size sent above.
  EXPECT_NE(text.find("f8388608.bin"), std::string::npos) << text;
}

// Cuts a receive in the middle and then uses the same control connection for another one. The
// files are written straight into the server's directory, so no upload has to succeed first.
TEST_P(FtpsRealServerTest, AbortedReceiveLeavesTheConnectionReadyForTheNext) {
  const std::string name = "big.bin";
  WriteRandomFile(server_->upload_host_dir / name, 64u << 20, 3);
  WriteRandomFile(server_->upload_host_dir / "small.bin", 100000, 4);
  // The files belong to the test process; read permission for others lets vsftpd serve them from a
  // different account.
  if (GetParam().server == "vsftpd") {
    fs::permissions(server_->upload_host_dir / name, fs::perms::others_read, fs::perm_options::add);
    fs::permissions(server_->upload_host_dir / "small.bin", fs::perms::others_read, fs::perm_options::add);
  }
  Login();
  // The receive blocks until it ends, so it runs on a worker while this thread watches the file
  // grow. Its result is dropped, since it is not meant to finish.
  ASSERT_TRUE(threads::StartWorker(
      [] { DoGet(ctrl_skt, L"\\got\\", L"RETR big.bin", L"big.bin", L"big.bin", L'I'); }));
  // Counts a file that does not exist yet as 0 bytes, so the polling may start before the worker
  // has created it.
  auto on_disk = [this] {
    std::error_code ec;
    const auto size = fs::file_size(root_ / "got" / "big.bin", ec);
    return ec ? 0 : size;
  };
  // Waits at most about 30 seconds (3000 * 10 ms) for 4 MiB, which proves that data is flowing
  // while most of the 64 MiB is still to come.
  for (int i = 0; i < 3000 && on_disk() < (4u << 20); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(on_disk(), 4u << 20) << TlsLogKeeper::Tail();
  threads::StopWorker();  // as Abort does: the worker unwinds at its TLS wait
  // The stopped worker leaves its data socket open; closing it is the job of `EndCutTransfer`,
  // which is what the test goes on to check.
  ASSERT_NE(data_skt, -1) << TlsLogKeeper::Tail();
  EndCutTransfer();
  // The receive was cut before its normal end, so the flag is put back by hand before the next
  // command.
  in_command = 0;
  EXPECT_EQ(data_skt, -1);
  // A full-size file would mean that the receive had finished before the stop and nothing was cut.
  EXPECT_LT(on_disk(), 64u << 20);

  TlsLogKeeper::Clear();
  // No new login here: a reply left over from the cut transfer would be taken for the answer to
  // one of these commands and spoil the result.
  ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"RETR small.bin", L"small.bin", L"small.bin", L'I'), 2)
      << TlsLogKeeper::Tail();
  EXPECT_EQ(Sha256(root_ / "got" / "small.bin"), Sha256(server_->upload_host_dir / "small.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FtpsRealServerTest,
    ::testing::Values(Case{"pyftpdlib", false, false}, Case{"pyftpdlib", false, true},
                      Case{"pyftpdlib", true, false}, Case{"pyftpdlib", true, true},
                      Case{"vsftpd", false, false}, Case{"vsftpd", false, true},
                      Case{"vsftpd", true, false}, Case{"vsftpd", true, true}),
    [](const auto& info) {
      // Gives names such as "vsftpdImplicitPassive"; GoogleTest needs them unique and made of
      // letters, digits and underscores.
      return info.param.server + (info.param.implicit ? "Implicit" : "Explicit") +
             (info.param.passive ? "Passive" : "Active");
    });

// Relays one control connection to the server and records every byte the
// client sent: what anybody on the wire would see.
class RecordingRelay {
 public:
  // Port 0 lets the system pick a free port, which getsockname then reads back. The socket already
  // listens when the constructor returns, so a client may connect to `port()` at once. The thread
  // starts last, when the members it uses are ready.
  explicit RecordingRelay(std::uint16_t server_port) : server_port_(server_port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listener_, 1);
    socklen_t len = sizeof sa;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // The thread notices the flag within one 50 ms poll. It is joined before the listener is closed,
  // so `Run` never polls a closed descriptor.
  ~RecordingRelay() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::uint16_t port() const { return port_; }
  // Returns a copy under the lock, because the relay thread may still be appending.
  std::string Sent() {
    std::lock_guard<std::mutex> hold(lock_);
    return sent_;
  }

 private:
  void Run() {
    pollfd p{listener_, POLLIN, 0};
    // The short timeout lets the destructor end the thread even if no client ever connects.
    while (!stop_ && poll(&p, 1, 50) <= 0) {}
    if (stop_) return;
    int client = accept(listener_, nullptr, nullptr);
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(server_port_);
    if (connect(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
      // Hang-ups and errors show in `revents` as well; the receive then returns 0 or less and the
      // loop ends, closing both sides.
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      char buffer[16384];
      while (!stop_) {
        if (poll(fds, 2, 50) <= 0) continue;
        if (fds[0].revents) {
          ssize_t n = recv(client, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          {
            // Recorded before it is passed on, so a command the server has already answered is
            // certain to be in the record. The lock covers the append only, not the send.
            std::lock_guard<std::mutex> hold(lock_);
            sent_.append(buffer, static_cast<std::size_t>(n));
          }
          // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and end
          // the whole test process.
          send(server, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        }
        if (fds[1].revents) {
          ssize_t n = recv(server, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          send(client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        }
      }
    }
    close(server);
    close(client);
  }

  std::uint16_t server_port_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::string sent_;
};

class FtpsWireTest : public FtpsRealServerTest {
 protected:
  // The relay stands on 127.0.0.1 and passes on to the server there.
  bool OwnAddress() const override { return false; }
};

// The control connection as seen on the wire: with TLS the logon cannot be
// read there; without it, the same relay shows it (so the capture works).
TEST_P(FtpsWireTest, NoLogonInTheClearWithTls) {
  // TLS has to come first: the plain pass changes the session's security setting and nothing sets
  // it back within the loop.
  for (bool tls : {true, false}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    if (!tls) {
      // The same server, asked for plain FTP: it refuses the logon, but the
      // capture shows what was sent.
      session_profile.Security = kSecurityNone;
    }
    // A new relay for each pass starts with an empty record, so the plain logon cannot mix with
    // the TLS bytes.
    RecordingRelay relay(server_->port);
    session_profile.FtpPort = relay.port();
    TlsLogKeeper::Clear();
    ctrl_skt = DoConnect(L"127.0.0.1");
    if (tls) {
      ASSERT_NE(ctrl_skt, -1) << TlsLogKeeper::Tail();
      // The listing needs a completed logon, so the record covers a working session and not just a
      // handshake.
      ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"LIST", L"l.txt", L"l.txt", L'A'), 2) << TlsLogKeeper::Tail();
      SendCommand(ctrl_skt, L"QUIT");
    }
    ctrl_skt = CloseSocket(ctrl_skt);
    connected = false;
    const std::string wire = relay.Sent();
    if (tls) {
      // Searching backwards from position 0 can match only at the start: the first bytes sent must
      // be the request for TLS.
      EXPECT_EQ(wire.rfind("AUTH TLS\r\n", 0), 0u) << wire.substr(0, 40);
      EXPECT_EQ(wire.find("PASS"), std::string::npos);
      EXPECT_EQ(wire.find("USER"), std::string::npos);
      EXPECT_EQ(wire.find(server_->password), std::string::npos);
    } else {
      // Only USER is looked for, since the server may refuse before the client gets as far as
      // PASS.
      EXPECT_NE(wire.find("USER " + server_->user + "\r\n"), std::string::npos) << wire;
    }
  }
}

// Explicit cases only, because AUTH TLS is expected in the clear at the start. Passive mode suits
// a relay that carries just the control connection: the client opens its data connections itself.
INSTANTIATE_TEST_SUITE_P(Servers, FtpsWireTest,
                         ::testing::Values(Case{"pyftpdlib", false, true}, Case{"vsftpd", false, true}),
                         [](const auto& info) { return info.param.server; });

// The firewall logons over explicit TLS: pyftpdlib plays the firewall in front
// of itself and answers USER and PASS only through TLS, so every row fails if
// the client spoke with the firewall in the clear or skipped its logon.
struct FirewallCase {
  std::string name;
  std::int32_t gate_type;
  std::string firewall;  // the server's firewall mode, see pyftpd_server.py
  std::wstring reached;  // the firewall's reply once it has the destination
};

class FtpsFirewallTest : public ::testing::TestWithParam<FirewallCase> {};

// Uses none of the common fixture, so it resets the engine's globals, logs out and removes its
// directory in its own body.
TEST_P(FtpsFirewallTest, LogsOnThroughTheFirewallListsAndReceivesByteIdentical) {
  ui::InstallDriver(std::make_unique<TlsLogKeeper>());
  net::Startup(1, 1);
  const Certificates& certs = TestCertificates();
  if (certs.server_pem.empty()) GTEST_SKIP() << certs.why;
  ftptest::ServerTls tls{certs.server_pem, false, 0, GetParam().firewall};
  std::string why;
  auto server = ftptest::StartPyftpdlib(&why, &tls);
  if (!server) GTEST_SKIP() << why;
  const fs::path root = fs::temp_directory_path() / ("corvane-ftpsfw-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "got");
  fs::create_directories(root / "Temp");
  files::SetRoot(root);
  WriteRandomFile(server->upload_host_dir / "fw.bin", 300000, 11);

  // Starts from default values so that nothing of an earlier test's session, such as its host or
  // security choice, carries over.
  session_profile = SessionProfile{};
  session_profile.UseGateway = 1;
  // The connection goes to `GateHost` on the server's port, while the address given to `DoConnect`
  // is just the destination to pass on.
  session_profile.GateHost = L"127.0.0.1";
  session_profile.GateType = GetParam().gate_type;
  session_profile.GateUserID = L"fw";
  session_profile.GatePassword = L"fw-pass";
  session_profile.FtpPort = server->port;
  session_profile.Uid = text::Widen(server->user);
  session_profile.Pwd = text::Widen(server->password);
  session_profile.Security = kSecurityExplicit;
  session_profile.Timeout = 30;
  program_options = ProgramOptions{};
  program_options.passive_mode = 1;
  ctrl_skt = data_skt = listen_skt = -1;
  connected = false;
  in_command = 0;
  TlsLogKeeper::Clear();

  // The destination is only named to the firewall, never connected to.
  ctrl_skt = DoConnect(L"127.0.0.9");
  ASSERT_NE(ctrl_skt, -1) << TlsLogKeeper::Tail();
  EXPECT_TRUE(net::IsTls(ctrl_skt));
  // Shows that the destination really reached the firewall, which a successful login alone would
  // not prove.
  EXPECT_TRUE(TlsLogKeeper::Has(GetParam().reached)) << TlsLogKeeper::Tail();

  ASSERT_EQ(FetchListing(ctrl_skt, L"LIST"), 2) << TlsLogKeeper::Tail();
  std::ifstream listing(root / "Temp" / "CorvaneDIR.tmp.txt");
  std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("fw.bin"), std::string::npos) << text;
  ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"RETR fw.bin", L"fw.bin", L"fw.bin", L'I'), 2)
      << TlsLogKeeper::Tail();
  EXPECT_EQ(Sha256(root / "got" / "fw.bin"), Sha256(server->upload_host_dir / "fw.bin"));

  SendCommand(ctrl_skt, L"QUIT");
  ctrl_skt = CloseSocket(ctrl_skt);
  connected = false;
  // The session is closed before the server stops, and the files go last, when neither side uses
  // them.
  server.reset();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// The address in the mode and in the expected reply must be the one given to `DoConnect`. The
// replies differ by method: 331 asks for the password after USER, 200 simply accepts the SITE
// command.
INSTANTIATE_TEST_SUITE_P(Methods, FtpsFirewallTest,
                         ::testing::Values(FirewallCase{"UserWithNoLogon", 2, "user:127.0.0.9",
                                                        L"331 Connected to 127.0.0.9"},
                                           FirewallCase{"Site", 0, "site:127.0.0.9",
                                                        L"200 Connected to 127.0.0.9"}),
                         [](const auto& info) { return info.param.name; });

// A certificate the trust store vouches for, but for another name, is refused
// when nobody can be asked.
TEST(FtpsCertificateTest, CertificateForAnotherHostIsRefused) {
  ui::InstallDriver(std::make_unique<TlsLogKeeper>());
  net::Startup(1, 1);
  const Certificates& certs = TestCertificates();
  if (certs.server_pem.empty()) GTEST_SKIP() << certs.why;
  // The authority made by `TestCertificates` signs this certificate too, so the chain is trusted
  // and the name is the sole reason left to refuse it.
  ftptest::TestAuthority ca{certs.dir / "ca.crt", certs.dir / "ca.key"};
  fs::path pem;
  std::string why;
  ASSERT_TRUE(ftptest::MakeServerCertificate(certs.dir, "other", "DNS:other.invalid", &ca, &pem, &why)) << why;
  ftptest::ServerTls tls{pem, false};
  auto server = ftptest::StartPyftpdlib(&why, &tls);
  if (!server) GTEST_SKIP() << why;
  session_profile = SessionProfile{};
  session_profile.FtpPort = server->port;
  session_profile.Uid = text::Widen(server->user);
  session_profile.Pwd = text::Widen(server->password);
  session_profile.Security = kSecurityExplicit;
  session_profile.Timeout = 20;
  ctrl_skt = data_skt = listen_skt = -1;
  connected = false;
  in_command = 0;
  TlsLogKeeper::Clear();
  EXPECT_EQ(DoConnect(L"127.0.0.1"), -1);
  EXPECT_TRUE(TlsLogKeeper::Has(L"certificate not verified: IP address mismatch")) << TlsLogKeeper::Tail();
  EXPECT_TRUE(TlsLogKeeper::Has(L"certificate refused: ")) << TlsLogKeeper::Tail();
  // The refusal must come before the logon: no user name may have been sent to a server whose
  // certificate was not accepted.
  EXPECT_FALSE(TlsLogKeeper::Has(L"USER ")) << TlsLogKeeper::Tail();
}

}  // namespace
