// Real FTP servers for integration tests, each started on a free loopback port
// as a child process of the test and killed (by its PID) and reaped when the
// RealServer object goes away.
//
//   std::string why;
//   auto server = ftptest::StartPyftpdlib(&why);   // or StartVsftpd(&why)
//   if (!server) GTEST_SKIP() << why;
//   ... connect to server->address:server->port as server->user / server->password;
//   ... files written to server->upload_dir (a remote path) land in
//   ... server->upload_host_dir on this machine.
//
// pyftpdlib: /usr/bin/python3 with Debian's python3-pyftpdlib, user "corvane",
// the served root is upload_host_dir (remote path "/").
// vsftpd: standalone in the foreground from a generated root-owned config,
// anonymous login ("anonymous", any password) to a root-owned read-only
// anon_root whose subdirectory "pub" is writable (remote path "/pub"). Active
// and passive mode are both on; a passive port range is set. Needs root.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace ftptest {

struct RealServer {
  RealServer() = default;
  RealServer(const RealServer&) = delete;
  RealServer& operator=(const RealServer&) = delete;
  ~RealServer();  // kills the server process by its PID and waits for it

  std::string name;        // "pyftpdlib" or "vsftpd"
  std::string address;     // where it listens: an IPv4 loopback address or "::1"
  std::uint16_t port = 0;
  std::string user;
  std::string password;
  std::string upload_dir;                 // remote directory that takes uploads
  std::filesystem::path upload_host_dir;  // the same directory on this machine
  std::filesystem::path work_dir;         // configuration, logs; removed at the end
  pid_t pid = -1;
};

// TLS for a server: required on the control and the data connections, after
// AUTH TLS or (implicit) from the first byte. vsftpd keeps require_ssl_reuse on.
struct ServerTls {
  std::filesystem::path pem;  // certificate followed by its key
  bool implicit = false;
  unsigned max_rate = 0;  // bytes per second of a data connection, 0 unlimited
  // pyftpdlib only: acting as a firewall in front of itself, "user:DEST" or
  // "site:DEST" (firewall user "fw", password "fw-pass"); see pyftpd_server.py.
  std::string firewall;
};

// nullptr with the reason in *why when the server cannot be started (binary or
// module missing, not root for vsftpd, no answer within 10 s). address is an
// IPv4 loopback address (one of its own from OwnLoopbackAddress keeps a late
// data connection of another test's server out of its transfers; active-mode
// data connections come from it) or "::1" (IPv6; see LoopbackV6Available).
// idle_timeout_s (pyftpdlib): a session without a command for that long is
// ended by the server; 0 keeps the library's 300 seconds.
std::unique_ptr<RealServer> StartPyftpdlib(std::string* why, const ServerTls* tls = nullptr,
                                           const std::string& address = "127.0.0.1",
                                           unsigned idle_timeout_s = 0);
std::unique_ptr<RealServer> StartVsftpd(std::string* why, const ServerTls* tls = nullptr,
                                        const std::string& address = "127.0.0.1");
// True when a socket can be bound to ::1 on this machine; else why says so.
bool LoopbackV6Available(std::string* why);

}  // namespace ftptest
