// AutomationClient: runs the corvane program headless with an automation
// channel and talks to it, for end-to-end tests.
//
//   corvane_test::AutomationClient app;
//   ASSERT_TRUE(app.Start());                    // --headless --automation=<socket>
//                                                // --root=<temp dir> --registry=<temp file>
//   ASSERT_TRUE(app.WaitForLog("Corvane version 1.0.8 (CE)"));
//   auto state = app.Request(R"({"op":"state"})");   // one answer line
//   EXPECT_TRUE(app.Ok(app.Command("main_dialog", IDC_CLOSE)));  // resources/ids.h
//   EXPECT_EQ(app.WaitExit(), 0);
//
// Start() takes extra arguments for the program (after the platform options,
// e.g. {"--screen=240x320", "script.txt"}); Root() is the device root on the
// host and RegistryFile() the registry file, both inside a temporary directory
// removed by the destructor (set keep_files to look at them afterwards). Put
// files under Root() before Start() to give the program a device directory.
//
// Requests are answered in order; Request() returns the answer line, or "" when
// none came within the time-out. Events ({"event":...}) are collected apart:
// LogLines() holds the text of every "log" event so far, Events() every event
// line. The program's standard output and error are kept in files (Stdout(),
// Stderr()). The destructor kills a program that is still running.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/json.h"
#include "resources/ids.h"

namespace corvane_test {

class AutomationClient {
 public:
  AutomationClient();
  ~AutomationClient();
  AutomationClient(const AutomationClient&) = delete;
  AutomationClient& operator=(const AutomationClient&) = delete;

  // Environment for the program (added to this process's environment).
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }

  // Starts the program and connects (waits up to timeout_ms for the socket).
  bool Start(const std::vector<std::string>& extra_args = {}, int timeout_ms = 10000);

  // One request (a JSON object text); the answer line or "" on time-out.
  std::string Request(const std::string& json, int timeout_ms = 10000);
  // The answer parsed; nullopt when it is not JSON or did not come.
  std::optional<ui::json::Value> RequestValue(const std::string& json, int timeout_ms = 10000);
  static bool Ok(const std::string& answer) { return answer.rfind("{\"ok\":true", 0) == 0; }

  // Shorthands for common requests; each returns the answer line.
  std::string State() { return Request(R"({"op":"state"})"); }
  bool WaitIdle(int timeout_ms = 10000);
  std::string Command(const std::string& window, int id, int code = 0);
  std::string Type(const std::string& window, int id, const std::string& utf8_text);
  // window: "main_window", "main_dialog", "active" or a handle in decimal.
  static std::string WindowArg(const std::string& window);

  // What a test types into the connection dialog to log on.
  struct Logon {
    std::string host = "127.0.0.1";
    int port = 21;
    std::string user, password;
    std::optional<std::string> dir;  // the initial directory; untouched when absent
  };
  // Types the logon into the connection dialog window (host, user, password,
  // directory, port, as a user would) and presses OK; false when any of it is
  // refused. Does not wait for the login.
  bool SubmitLogon(const std::string& window, const Logon& logon);

  // Events.
  std::vector<std::string> LogLines();
  std::vector<std::string> Events();
  // Waits until a log line containing text has arrived.
  bool WaitForLog(const std::string& text, int timeout_ms = 10000);
  // Waits until an event line containing text has arrived.
  bool WaitForEvent(const std::string& text, int timeout_ms = 10000);

  // Waits for the program to end and returns its exit code (128 + signal for a
  // signal); -1 when it is still running after timeout_ms (it is then killed).
  int WaitExit(int timeout_ms = 10000);
  // The end of a session: the main dialog's Close, then WaitExit's result;
  // kCloseRefused when the Close was not taken (the program is left running).
  static constexpr int kCloseRefused = -2;
  int Close(int timeout_ms = 10000);
  bool Running();
  // Sends a signal to the running program; false when none runs.
  bool Signal(int sig);

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& RegistryFile() const { return registry_; }
  const std::filesystem::path& Dir() const { return dir_; }
  std::string Stdout() const;
  std::string Stderr() const;
  bool keep_files = false;
  // The program started, and whether --headless is passed (set before Start).
  std::string binary = CORVANE_BINARY;
  bool headless = true;
  pid_t Pid() const { return pid_; }

 private:
  void ReadLoop();
  void Disconnect();

  std::filesystem::path dir_, root_, registry_, socket_;
  std::map<std::string, std::string> env_;
  pid_t pid_ = -1;
  int exit_code_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::string> answers_;
  std::vector<std::string> events_;
  std::vector<std::string> logs_;
  bool closed_ = false;
};

}  // namespace corvane_test
