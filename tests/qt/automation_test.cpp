// The program itself with the Qt display on the offscreen platform, driven
// through its automation channel: the channel sees the Qt driver, and input
// given through it changes what the Qt driver draws.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "resources/ids.h"

namespace {

class Program {
 public:
  explicit Program(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::create_directories(dir / "root");
    const std::string sock = (dir / "auto.sock").string();
    pid_ = fork();
    if (pid_ == 0) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
      setenv("CORVANE_REGISTRY", (dir / "reg.reg").c_str(), 1);
      const std::string automation = "--automation=" + sock;
      execl(CORVANE_BINARY, CORVANE_BINARY, automation.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 600 && fd_ < 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        fd_ = fd;
      } else {
        close(fd);
      }
    }
  }
  ~Program() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }
  bool Connected() const { return fd_ >= 0; }
  // The answer line of one request (events are skipped).
  std::string Ask(const std::string& request) {
    const std::string line = request + "\n";
    if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    for (;;) {
      std::string answer = ReadLine();
      if (answer.empty() || answer.rfind("{\"event\"", 0) != 0) return answer;
    }
  }
  // The exit code, or -1 when it does not end within the time.
  int WaitExit(int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

 private:
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(fd_, &c, 1) == 1) {
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
};

TEST(QtProgram, TheAutomationChannelDrivesTheProgramWhileTheQtDriverDrawsIt) {
  Program app(std::filesystem::temp_directory_path() / ("corvane_qt_" + std::to_string(getpid())));
  ASSERT_TRUE(app.Connected());
  ASSERT_EQ(app.Ask(R"({"op":"wait_idle","timeout_ms":20000})").rfind("{\"ok\":true", 0), 0u);
  const std::string state = app.Ask(R"({"op":"state"})");
  EXPECT_NE(state.find("\"driver\":\"qt\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"template\":\"102\""), std::string::npos);

  // Options opens DLG_OPTIONS on screen; closing it through the channel ends it.
  EXPECT_EQ(app.Ask(R"({"op":"command","window":"main_dialog","id":)" + std::to_string(IDC_OPTIONS) + R"(})").rfind("{\"ok\":true", 0), 0u);
  const std::string with_options = app.Ask(R"({"op":"state"})");
  EXPECT_NE(with_options.find("DLG_OPTIONS"), std::string::npos);
  EXPECT_EQ(app.Ask(R"({"op":"close","window":"active"})").rfind("{\"ok\":true", 0), 0u);
  app.Ask(R"({"op":"wait_idle","timeout_ms":20000})");
  EXPECT_EQ(app.Ask(R"({"op":"state"})").find("DLG_OPTIONS"), std::string::npos);

  // Close ends the program in its shutdown order, with exit code 0.
  EXPECT_EQ(app.Ask(R"({"op":"command","window":"main_dialog","id":)" + std::to_string(IDC_CLOSE) + R"(})").rfind("{\"ok\":true", 0), 0u);
  EXPECT_EQ(app.WaitExit(60), 0);
}

}  // namespace
