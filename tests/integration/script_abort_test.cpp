// Abort, Disconnect or Close during a script's GET of a large file served
// slowly: the script ends with a log line, "&Script..." is enabled again and
// the next command works.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;
using shellapp::Count;
using shellapp::CountContaining;

constexpr int kMenuScript = CMD_MENU_SCRIPT;

// pyftpdlib moving 64 KiB a second; killed by the destructor.
class SlowServer {
 public:
  explicit SlowServer(const std::filesystem::path& root) {
    if (system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") != 0) return;
    int out[2];
    if (pipe(out) != 0) return;
    const std::string script = std::string(CORVANE_SOURCE_DIR) + "/tests/script/slow_ftpd.py";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 2);
      close(out[0]);
      execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), "joe", "pw", "65536", nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~SlowServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Starts the program on a script whose third line GETs a 4 MiB file from a
// slow server and waits until that GET is under way. False when pyftpdlib is
// missing (*skip set) or the GET never got going.
bool StartSlowGet(App& app, std::unique_ptr<SlowServer>& server, bool* skip) {
  const std::filesystem::path served = app.Dir() / "served";
  std::filesystem::create_directories(served);
  std::ofstream(served / "big.bin", std::ios::binary) << std::string(4 << 20, 'b');
  server = std::make_unique<SlowServer>(served);
  *skip = server->port() == 0;
  if (*skip) return false;
  char hex[16];
  std::snprintf(hex, sizeof(hex), "%08x", server->port());
  std::filesystem::create_directories(app.Root() / "Inbox");
  const std::string script = (app.Dir() / "script.txt").string();
  std::ofstream(script) << "LCD \\Inbox\nCONNECT s joe pw\nGET big.bin\nLCD \\nowhere\n";
  {
    std::ofstream reg(app.RegistryFile());
    reg << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
        << "\"MailAddr\"=\"tester@example.invalid\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\s]\n"
        << "\"Host\"=\"127.0.0.1\"\n\"Uid\"=\"joe\"\n\"FtpPort\"=dword:" << hex << "\n";
  }
  // Not StartWith: the program is not idle while its script runs.
  if (!app.Start({script})) return false;
  // The transfer runs: Abort enabled and the received-bytes count beyond the
  // login's listing.
  for (int i = 0; i < 2000; ++i) {
    const std::string bytes = app.Text(app.MainDialog(), IDC_RECEIVED_BYTES);
    if (app.Enabled(app.MainDialog(), IDC_ABORT) && !bytes.empty() && bytes.size() < 12 &&
        std::all_of(bytes.begin(), bytes.end(), ::isdigit) && std::stol(bytes) > 100000) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ScriptAbortTest, AbortDuringAScriptGetEndsTheScript) {
  App app;
  std::unique_ptr<SlowServer> server;
  bool skip = false;
  const bool started = StartSlowGet(app, server, &skip);
  if (skip) GTEST_SKIP() << "pyftpdlib is not available";
  ASSERT_TRUE(started) << app.Dump();
  EXPECT_FALSE(app.MenuItemEnabledAfterOpening(kMenuScript));
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + R"(})"))) << app.Dump();
  ASSERT_TRUE(app.WaitForLog("Script stopped at line 3 (GET big.bin): the operation was aborted")) << app.Dump();
  ASSERT_TRUE(app.WaitForLog("Remote Operation Aborted")) << app.Dump();
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  EXPECT_TRUE(app.MenuItemEnabledAfterOpening(kMenuScript));
  EXPECT_EQ(Count(app.LogLines(), "Script ended: 3 lines run, 1 failed"), 1) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), "Script line 4"), 0) << app.Dump();
  EXPECT_TRUE(app.Running());
  // The next command works: Disconnect logs out.
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_DISCONNECT)));
  ASSERT_TRUE(app.WaitForLog("221")) << app.Dump();
  EXPECT_EQ(app.Close(20000), 0);
}


TEST(ScriptAbortTest, DisconnectOrCloseDuringAScriptGetEndsTheScript) {
  struct Case {
    int command;
    const char* why;
    bool closes;
  };
  for (const Case& c : {Case{IDC_DISCONNECT, "disconnected", false}, Case{IDC_CLOSE, "the program is closing", true}}) {
    SCOPED_TRACE(c.why);
    App app;
    std::unique_ptr<SlowServer> server;
    bool skip = false;
    const bool started = StartSlowGet(app, server, &skip);
    if (skip) GTEST_SKIP() << "pyftpdlib is not available";
    ASSERT_TRUE(started) << app.Dump();
    ASSERT_TRUE(App::Ok(app.Command("main_dialog", c.command))) << app.Dump();
    ASSERT_TRUE(app.WaitForLog(std::string("Script stopped at line 3 (GET big.bin): ") + c.why)) << app.Dump();
    if (c.closes) {
      EXPECT_EQ(app.WaitExit(20000), 0);
      continue;
    }
    ASSERT_TRUE(app.WaitIdle()) << app.Dump();
    EXPECT_TRUE(app.MenuItemEnabledAfterOpening(kMenuScript));
    EXPECT_TRUE(app.Enabled(app.MainDialog(), IDC_CONNECT)) << app.Dump();  // Connect works again
    EXPECT_EQ(CountContaining(app.LogLines(), "Script line 4"), 0) << app.Dump();
    EXPECT_EQ(app.Close(20000), 0);
  }
}

}  // namespace
