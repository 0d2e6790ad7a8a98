// The program run headless from a terminal (a pseudo-terminal): Auto Connect
// opens the connection dialog, whose every field is asked on the terminal with
// its current value; Enter at every question keeps the saved session, which
// then logs in and lists, and is stored unchanged at the close (SIGTERM).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/registry/registry.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace {

namespace fs = std::filesystem;

// Runs the program as a child process on the slave side of a pseudo-terminal and plays the person
// at the master side. A reader thread gathers all output, the test waits for a question in it
// before it types, and a scripted server checks the commands that follow. The registry file is
// written before Start and read back only after Stop has seen the child exit.
class TerminalRun {
 public:
  TerminalRun() {
    // mkdtemp fills in the X characters in place, so the template must be a writable array.
    char tmpl[] = "/tmp/corvane-pty-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    fs::create_directories(dir_ / "root");
  }
  // A child that Stop has already collected has pid_ -1 and is left alone. The reader is joined
  // before the master closes, as it may still be polling it.
  ~TerminalRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    fs::remove_all(dir_);
  }
  fs::path Registry() const { return dir_ / "registry.reg"; }

  bool Start() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    const std::string slave_name = ::ptsname(master_);
    // Built before the fork, so the child needs only their pointers when it calls exec.
    const std::string root = "--root=" + (dir_ / "root").string(), reg = "--registry=" + Registry().string();
    pid_ = ::fork();
    // setsid detaches the child from the tester's terminal, and the slave becomes its standard
    // input, output and error. Exit status 127 means that the program could not be started.
    if (pid_ == 0) {
      ::setsid();
      const int slave = ::open(slave_name.c_str(), O_RDWR);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::execl(CORVANE_BINARY, CORVANE_BINARY, "--headless", root.c_str(), reg.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Reads all the time, not just when the test waits: a full terminal buffer would block the
    // program in its writes.
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // On Linux, reading the master fails once no process holds the slave open, which ends the
        // thread after the program has gone.
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        output_.append(buf, static_cast<std::size_t>(n));
      }
    });
    return pid_ > 0;
  }
  void Write(const std::string& s) { ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  // Searches everything since the start, so text that came before the call counts as well.
  bool WaitOutput(const std::string& text, int timeout_ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Polls for 500 * 20 ms = 10 s. A normal exit gives its status and death by a signal 128 plus
  // its number, so an unhandled SIGTERM (15) gives 143. On -1 pid_ is kept, and the destructor
  // kills the child.
  int Stop(int sig) {
    ::kill(pid_, sig);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  fs::path dir_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

TEST(HeadlessTerminalAppTest, EnterAtEveryQuestionKeepsTheSavedSession) {
  ftptest::Dialogue d;
  ftptest::AddLogon(d);
  ftptest::AddFirstListing(d, "/srv", " LIST PASV PWD", {ftptest::UnixFile("kept.txt", 3)});
  ftptest::ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();

  TerminalRun run;
  char port[16];
  std::snprintf(port, sizeof port, "%08x", static_cast<unsigned>(server.port()));
  const std::string session_lines = std::string("\"Host\"=\"127.0.0.1\"\n\"Uid\"=\"u\"\n\"Pwd\"=\"70\"\n") +
                                    "\"SavePW\"=dword:00000001\n\"Timeout\"=dword:0000001e\n\"FtpPort\"=dword:" + port +
                                    "\n\"Retries\"=dword:00000002\n";
  std::ofstream(run.Registry()) << "Windows Registry Editor Version 5.00\n\n"
                                << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
                                << "\"Session\"=\"home\"\n\"AutoStart\"=dword:00000001\n"
                                << "\"UserFlags\"=dword:00000120\n\n"  // Sort by Name and Passive Mode
                                << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\home]\n"
                                << session_lines;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitOutput("[Connection Properties]")) << run.Output();
  // The first questions show the stored values.
  ASSERT_TRUE(run.WaitOutput("Session: [home]")) << run.Output();
  run.Write("\n");
  ASSERT_TRUE(run.WaitOutput("Host: [127.0.0.1]")) << run.Output();
  // Enter at every further question (more than there are).
  for (int i = 0; i < 16; ++i) run.Write("\n");
  ASSERT_TRUE(run.WaitOutput("226 Directory send OK.", 30000)) << run.Output();
  const std::string out = run.Output();
  const std::string shown_values[] = {"UserID: [u]", "Passwd: [hidden]", "Timeout: [30]", "Retries: [2]",
                                      "FTP Port: [" + std::to_string(server.port()) + "]", "Save Password [x] y/n"};
  for (const std::string& shown : shown_values) {
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
  }
  EXPECT_EQ(run.Stop(SIGTERM), 0) << run.Output();

  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  registry::SetFile(run.Registry());
  const std::wstring key = L"Software\\Brenlow\\Corvane\\home";
  registry::Value v;
  ASSERT_EQ(registry::QueryValue(key, L"Host", &v), registry::ERROR_SUCCESS);
  EXPECT_EQ(v.text, L"127.0.0.1");
  ASSERT_EQ(registry::QueryValue(key, L"Uid", &v), registry::ERROR_SUCCESS);
  EXPECT_EQ(v.text, L"u");
  ASSERT_EQ(registry::QueryValue(key, L"Pwd", &v), registry::ERROR_SUCCESS);
  EXPECT_EQ(v.text, L"70");
  ASSERT_EQ(registry::QueryValue(key, L"FtpPort", &v), registry::ERROR_SUCCESS);
  EXPECT_EQ(v.dword, server.port());
  ASSERT_EQ(registry::QueryValue(key, L"Retries", &v), registry::ERROR_SUCCESS);
  EXPECT_EQ(v.dword, 2u);
}

}  // namespace
