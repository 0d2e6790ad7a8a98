// Runs the FTP engine without the user interface, for bench/transfer.sh.
//
//   bench_transfer_engine get HOST PORT USER PASS REMOTE_DIR REMOTE_NAME LOCAL_FILE
//   bench_transfer_engine put HOST PORT USER PASS REMOTE_DIR LOCAL_FILE REMOTE_NAME
//       one passive binary transfer with TransSize 4096; prints
//       "bytes N seconds S" (wall clock of DoGet/DoPut alone).
//   bench_transfer_engine wait SECONDS
//       waits that long for a reply that never comes (a silent loopback
//       listener) and prints "cpu_seconds C" (user + system time of the wait).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace {

namespace fs = std::filesystem;

// RUSAGE_SELF covers all threads of the process. Seconds and microseconds are summed apart: 1 s
// user and 0 s system with 300000 and 200000 microseconds give 1.5.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Status 2 sets a wrong command line apart from a run that failed, which returns 1.
int Usage() {
  std::fprintf(stderr,
               "usage: bench_transfer_engine get|put HOST PORT USER PASS DIR A B\n"
               "       bench_transfer_engine wait SECONDS\n");
  return 2;
}

// The listener never calls accept: the system completes the connection from the backlog, so the
// client socket is connected but receives nothing, and ReadReplyLine has to wait out the timeout.
int Wait(int seconds) {
  int listener = net::Socket();
  std::uint16_t port = 0;
  if (listener < 0 || net::Bind(listener, 0x7F000001u, 0) != 0 || net::Listen(listener, 1) != 0 ||
      net::GetSockName(listener, nullptr, &port) != 0) {
    std::fprintf(stderr, "cannot listen on loopback\n");
    return 1;
  }
  int skt = net::Socket();
  if (net::Connect(skt, 0x7F000001u, port) != 0) {
    std::fprintf(stderr, "cannot connect to the silent listener\n");
    return 1;
  }
  // Has to be set before the read, since it is what limits the wait.
  session_profile.Timeout = static_cast<std::uint32_t>(seconds);
  double cpu = CpuSeconds();
  auto start = std::chrono::steady_clock::now();
  int code = ReadReplyLine(skt);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("cpu_seconds %.4f wall_seconds %.2f result %d\n", CpuSeconds() - cpu, wall, code);
  return 0;
}

// Here argv starts at HOST, two places into the program's own. The last two operands swap roles:
// get has the remote name at 5 and the local file at 6, put the reverse.
int Transfer(bool get, char** argv) {
  session_profile.Host = text::Widen(argv[0]);
  session_profile.FtpPort = static_cast<std::uint32_t>(std::atoi(argv[1]));
  session_profile.Uid = text::Widen(argv[2]);
  session_profile.Pwd = text::Widen(argv[3]);
  session_profile.Timeout = 60;
  program_options.passive_mode = 1;
  program_options.TransSize = 4096;
  const std::string remote_dir = argv[4];
  // Made absolute first because a bare "a.bin" has an empty parent path, and the parent becomes
  // the device root below. The engine then knows the file by its name alone.
  const fs::path local = fs::absolute(get ? argv[6] : argv[5]);
  const std::string remote = get ? argv[5] : argv[6];
  files::SetRoot(local.parent_path());
  const std::wstring local_name = text::Widen(local.filename().string());

  ctrl_skt = DoConnect(session_profile.Host);
  if (ctrl_skt == -1) {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }
  if (!remote_dir.empty() && DoCwd(ctrl_skt, text::Widen(remote_dir)) != 2) {
    std::fprintf(stderr, "CWD failed\n");
    return 1;
  }
  // The total is cumulative, so the bytes of this transfer are the difference from this value.
  const std::int64_t before = transfer_totals.bytes;
  auto start = std::chrono::steady_clock::now();
  int result = get ? DoGet(ctrl_skt, L"\\", L"RETR " + text::Widen(remote), local_name, local_name, L'I')
                   : DoPut(ctrl_skt, L"\\", L"STOR " + text::Widen(remote), local_name, L'I');
  // Taken before QUIT, so that neither login nor logout counts towards the time.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SendCommand(ctrl_skt, L"QUIT");
  ctrl_skt = CloseSocket(ctrl_skt);
  // Looked at only after the connection is closed, so a failed transfer also ends its session with
  // QUIT.
  if (result != 2) {
    std::fprintf(stderr, "transfer failed: %d\n", result);
    return 1;
  }
  std::printf("bytes %lld seconds %.3f\n", static_cast<long long>(transfer_totals.bytes - before), seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  net::Startup(1, 1);
  // The counts include the program name: three for wait with its seconds, nine for get or put with
  // seven operands.
  if (argc == 3 && std::string(argv[1]) == "wait") return Wait(std::atoi(argv[2]));
  if (argc == 9 && (std::string(argv[1]) == "get" || std::string(argv[1]) == "put"))
    return Transfer(std::string(argv[1]) == "get", argv + 2);
  return Usage();
}
