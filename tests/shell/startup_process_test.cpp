// The program started as a process without an automation channel: --help,
// --version, and a headless run with no terminal, which prints the identity and
// version lines on standard output and makes "\Temp" under the device root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  int out = -1;  // the child's standard output and error
};

// Starts the program with standard input from /dev/null (no terminal).
Child Start(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    std::vector<char*> argv;
    std::string binary = CORVANE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

// Reads until the output holds every wanted text, the program ends or the time
// is up. Returns what was read.
std::string ReadUntil(int fd, const std::vector<std::string>& wanted, int timeout_ms) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool all = true;
    for (const std::string& w : wanted) all = all && got.find(w) != std::string::npos;
    if (all && !wanted.empty()) return got;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return got;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return got;
    got.append(buf, static_cast<std::size_t>(n));
  }
}

int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class StartupProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/corvane-startup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    root_ = dir_ / "device";
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> Isolated(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--root=" + root_.string(),
                                     "--registry=" + (dir_ / "registry.reg").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  fs::path dir_, root_;
};

TEST_F(StartupProcess, HelpAndVersionPrintAndExit) {
  Child help = Start({"--help"});
  std::string text = ReadUntil(help.out, {}, 10000);
  EXPECT_EQ(WaitExit(help.pid), 0);
  for (const char* option : {"--root=DIR", "--registry=FILE", "--headless", "--automation=PATH",
                             "--screen=WxH", "--help", "--version", "-d"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  close(help.out);

  Child version = Start({"--version"});
  text = ReadUntil(version.out, {}, 10000);
  EXPECT_EQ(WaitExit(version.pid), 0);
  EXPECT_EQ(text, "Corvane version 1.0.8 (CE)\n");
  close(version.out);
}

TEST_F(StartupProcess, UnknownPlatformOptionIsRefused) {
  Child run = Start({"--colour=blue"});
  std::string text = ReadUntil(run.out, {}, 10000);
  EXPECT_NE(WaitExit(run.pid), 0);
  EXPECT_NE(text.find("Usage:"), std::string::npos);
  close(run.out);
}

TEST_F(StartupProcess, HeadlessWithoutTerminalPrintsIdentityLinesAndMakesTemp) {
  Child run = Start(Isolated({}));
  ASSERT_GT(run.pid, 0);
  std::string text = ReadUntil(run.out, {"Local Hostname: ", "Corvane version 1.0.8 (CE)"}, 30000);
  kill(run.pid, SIGKILL);
  WaitExit(run.pid);
  close(run.out);
  EXPECT_NE(text.find("Local Hostname: "), std::string::npos) << text;
  // The address line, or the lookup's error line in its place.
  EXPECT_TRUE(text.find("Local Address: ") != std::string::npos ||
              text.find("gethostbyname: ") != std::string::npos)
      << text;
  EXPECT_NE(text.find("Corvane version 1.0.8 (CE)"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_directory(root_ / "Temp"));
}

}  // namespace
