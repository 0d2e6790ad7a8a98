// Starting pyftpdlib and vsftpd on a free loopback port (plain, explicit or
// implicit TLS), waiting for their own greeting, and stopping them with their
// work directories.
#include "support/real_servers.h"

#include "support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <sys/time.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace ftptest {
namespace {

namespace fs = std::filesystem;

constexpr int kStartTimeoutMs = 10000;

fs::path MakeWorkDir(const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / ("corvane-" + name + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return fs::path(buffer.data());
}

// The server's output goes to stdout_fd or, without one, to its log, like its
// errors: a server left running never holds the test's output open.
pid_t Spawn(const std::vector<std::string>& argv, int stdout_fd, const fs::path& log) {
  const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log_fd < 0) return -1;
  const pid_t pid = corvane_test::SpawnChild(argv, nullptr, -1, stdout_fd >= 0 ? stdout_fd : log_fd, log_fd);
  close(log_fd);
  return pid;
}

// The loopback address asked for ("::1", or an IPv4 one such as 127.0.0.1) and a port.
struct Loopback {
  sockaddr_storage sa{};
  socklen_t len = 0;
  Loopback(const std::string& address, std::uint16_t port) {
    if (address == "::1") {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&sa);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      v6->sin6_port = htons(port);
      len = sizeof *v6;
    } else {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&sa);
      v4->sin_family = AF_INET;
      if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) != 1) v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      v4->sin_port = htons(port);
      len = sizeof *v4;
    }
  }
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&sa); }
  std::uint16_t port() const {
    return ntohs(sa.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(sa).sin6_port
                                          : reinterpret_cast<const sockaddr_in&>(sa).sin_port);
  }
};

// A port that was free a moment ago on the address.
std::uint16_t FreePort(const std::string& address) {
  Loopback where(address, 0);
  int s = socket(where.sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bind(s, where.get(), where.len);
  socklen_t len = sizeof where.sa;
  getsockname(s, where.get(), &len);
  close(s);
  return where.port();
}

// A socket connected to the port on the address, or -1.
int ConnectTo(const std::string& address, std::uint16_t port) {
  Loopback where(address, port);
  int s = socket(where.sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s >= 0 && connect(s, where.get(), where.len) == 0) return s;
  if (s >= 0) close(s);
  return -1;
}

// True when a greeting line is "220" followed by banner (when one is given).
bool IsOurGreeting(const std::string& line, const std::string& banner) {
  return line.rfind("220", 0) == 0 && (banner.empty() || line.find(banner) != std::string::npos);
}

// True once a connection to the port is greeted with "220" and the banner.
bool AnswersWith220(const std::string& address, std::uint16_t port, const std::string& banner) {
  int s = ConnectTo(address, port);
  bool ok = false;
  if (s >= 0) {
    std::string line;
    pollfd p{s, POLLIN, 0};
    char c;
    while (line.size() < 512 && line.find('\n') == std::string::npos && poll(&p, 1, 2000) > 0 &&
           recv(s, &c, 1, 0) == 1)
      line.push_back(c);
    ok = IsOurGreeting(line, banner);
    send(s, "QUIT\r\n", 6, MSG_NOSIGNAL);
    close(s);
  }
  return ok;
}

// True once a TLS handshake on the port succeeds and the greeting that follows
// is "220" (an implicit TLS server greets only after the handshake): whatever
// else might listen on a port that was free a moment ago does not pass.
bool GreetsThroughTls(const std::string& address, std::uint16_t port, const std::string& banner) {
  bool ok = false;
  // OpenSSL writes with write(): a peer that has gone must not raise SIGPIPE
  // in the test process. Blocked here, and a pending one taken back.
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const int s = ConnectTo(address, port);
  if (s >= 0) {
    timeval limit{2, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, s);
    if (SSL_connect(ssl) == 1) {
      std::string line;
      char c;
      while (line.size() < 512 && line.find('\n') == std::string::npos && SSL_read(ssl, &c, 1) == 1)
        line.push_back(c);
      ok = IsOurGreeting(line, banner);
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    close(s);
  }
  const timespec none{0, 0};
  while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {}
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok;
}

// True once the server greets with the banner; false when it ends first (it
// could not listen) or stays silent for the start time-out.
bool WaitForGreeting(RealServer& server, bool implicit_tls = false, const std::string& banner = "") {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (implicit_tls ? GreetsThroughTls(server.address, server.port, banner)
                     : AnswersWith220(server.address, server.port, banner))
      return true;
    int status = 0;
    if (waitpid(server.pid, &status, WNOHANG) == server.pid) {
      server.pid = -1;  // reaped: never signalled again
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

}  // namespace

RealServer::~RealServer() {
  // The whole group: a forking server's session processes go with it.
  if (pid > 0) corvane_test::EndChildGroup(pid, SIGTERM, 5000);
  std::error_code ignored;
  if (!work_dir.empty()) fs::remove_all(work_dir, ignored);
}

std::unique_ptr<RealServer> StartPyftpdlib(std::string* why, const ServerTls* tls,
                                           const std::string& address, unsigned idle_timeout_s) {
  const std::string python = "/usr/bin/python3";
  const fs::path script = fs::path(CORVANE_SOURCE_DIR) / "tests/support/pyftpd_server.py";
  if (access(python.c_str(), X_OK) != 0) {
    *why = "pyftpdlib: /usr/bin/python3 is missing";
    return nullptr;
  }
  if (system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") != 0) {
    *why = "pyftpdlib: the python3-pyftpdlib module is not installed";
    return nullptr;
  }
  auto server = std::make_unique<RealServer>();
  server->name = "pyftpdlib";
  server->address = address;
  server->work_dir = MakeWorkDir("pyftpd");
  server->upload_host_dir = server->work_dir / "root";
  fs::create_directories(server->upload_host_dir);
  server->user = "corvane";
  server->password = "corvane-test";
  server->upload_dir = "/";

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    *why = "pyftpdlib: no pipe";
    return nullptr;
  }
  std::vector<std::string> argv = {python, script.string(), "--address=" + address};
  if (idle_timeout_s > 0) argv.push_back("--idle-timeout=" + std::to_string(idle_timeout_s));
  for (const std::string& arg : {server->upload_host_dir.string(), server->user, server->password})
    argv.push_back(arg);
  if (tls) {
    if (system("/usr/bin/python3 -c 'import OpenSSL' >/dev/null 2>&1") != 0) {
      *why = "pyftpdlib: TLS needs the python3-openssl module";
      return nullptr;
    }
    argv.push_back(tls->pem.string());
    argv.push_back(tls->implicit ? "implicit" : "explicit");
    if (tls->max_rate || !tls->firewall.empty()) argv.push_back(std::to_string(tls->max_rate));
    if (!tls->firewall.empty()) argv.push_back(tls->firewall);
  }
  server->pid = Spawn(argv, out[1], server->work_dir / "server.log");
  close(out[1]);
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (server->pid > 0 && line.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(out[0], &c, 1) != 1) break;
    line.push_back(c);
  }
  close(out[0]);
  server->port = static_cast<std::uint16_t>(std::atoi(line.c_str()));
  if (server->pid <= 0 || server->port == 0 || !WaitForGreeting(*server, tls && tls->implicit)) {
    *why = "pyftpdlib did not start: " + ReadText(server->work_dir / "server.log");
    return nullptr;
  }
  return server;
}

std::unique_ptr<RealServer> StartVsftpd(std::string* why, const ServerTls* tls,
                                        const std::string& address) {
  const std::string binary = "/usr/sbin/vsftpd";
  if (access(binary.c_str(), X_OK) != 0) {
    *why = "vsftpd: /usr/sbin/vsftpd is missing";
    return nullptr;
  }
  if (geteuid() != 0) {
    *why = "vsftpd: needs root to run standalone";
    return nullptr;
  }
  passwd* ftp_user = getpwnam("ftp");
  if (!ftp_user) {
    *why = "vsftpd: no \"ftp\" user for anonymous logins";
    return nullptr;
  }
  auto server = std::make_unique<RealServer>();
  server->name = "vsftpd";
  server->address = address;
  server->work_dir = MakeWorkDir("vsftpd");
  const fs::path anon = server->work_dir / "anon";
  const fs::path empty = server->work_dir / "empty";
  server->upload_host_dir = anon / "pub";
  fs::create_directories(server->upload_host_dir);
  fs::create_directories(empty);
  chmod(server->work_dir.c_str(), 0755);
  chmod(anon.c_str(), 0555);
  chmod(empty.c_str(), 0555);
  chown(server->upload_host_dir.c_str(), ftp_user->pw_uid, ftp_user->pw_gid);
  chmod(server->upload_host_dir.c_str(), 0755);
  server->user = "anonymous";
  server->password = "corvane@example.invalid";
  server->upload_dir = "/pub";
  // The port was free a moment ago only: another test's server may take it
  // first, and then this vsftpd cannot listen while the other one greets. The
  // banner names this start, so only our own server counts, and a lost port
  // is chosen again.
  std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
  std::string log;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (server->pid > 0) {
      corvane_test::EndChildGroup(server->pid, SIGKILL, 0);
      server->pid = -1;
    }
    server->port = FreePort(address);
    const std::string banner = "Corvane test server " + std::to_string(getpid()) + "-" +
                               std::to_string(server->port) + "-" + std::to_string(random());
    const unsigned pasv_min = 40000 + random() % 20000;
    const fs::path config = server->work_dir / "vsftpd.conf";
    {
      std::ofstream out(config);
      // vsftpd listens on IPv4 or on IPv6, never both in one process.
      if (address == "::1")
        out << "listen=NO\nlisten_ipv6=YES\nlisten_address6=::1\n";
      else
        out << "listen=YES\nlisten_ipv6=NO\nlisten_address=" << address << "\n";
      out
          << "listen_port=" << server->port << "\n"
          << "background=NO\n"
          << "ftpd_banner=" << banner << "\n"
          << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=NO\n"
          << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
          << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
          << "anon_root=" << anon.string() << "\n"
          << "ftp_username=ftp\n"
          << "secure_chroot_dir=" << empty.string() << "\n"
          << "pasv_enable=YES\nport_enable=YES\nconnect_from_port_20=NO\n"
          << "pasv_min_port=" << pasv_min << "\npasv_max_port=" << pasv_min + 99 << "\n"
          << "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
          << "xferlog_enable=NO\nuse_localtime=NO\n"
          << "vsftpd_log_file=" << (server->work_dir / "vsftpd.log").string() << "\n";
      if (tls) {
        // require_ssl_reuse stays at its default (on).
        out << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
            << "ssl_ciphers=HIGH\nrsa_cert_file=" << tls->pem.string() << "\n"
            << "rsa_private_key_file=" << tls->pem.string() << "\n"
            << "implicit_ssl=" << (tls->implicit ? "YES" : "NO") << "\n"
            << "anon_max_rate=" << tls->max_rate << "\n";
      }
    }
    chown(config.c_str(), 0, 0);
    chmod(config.c_str(), 0600);
    server->pid = Spawn({binary, config.string()}, -1, server->work_dir / "server.log");
    if (server->pid > 0 && WaitForGreeting(*server, tls && tls->implicit, banner)) return server;
    log = ReadText(server->work_dir / "server.log");
  }
  *why = "vsftpd did not start: " + log;
  return nullptr;
}

bool LoopbackV6Available(std::string* why) {
  Loopback where("::1", 0);
  const int s = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound = s >= 0 && bind(s, where.get(), where.len) == 0;
  if (!bound && why) *why = std::string("IPv6 loopback: cannot bind a socket to ::1 here: ") + std::strerror(errno);
  if (s >= 0) close(s);
  return bound;
}

}  // namespace ftptest
