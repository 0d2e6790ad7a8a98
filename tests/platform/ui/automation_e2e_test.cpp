// The automation channel end to end: the real program, headless, over its
// UNIX socket (through the test client) and over standard input and output.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "automation_client.h"

// POSIX leaves this declaration to the program; it hands the test's environment on to the child.
extern char** environ;

namespace {

TEST(AutomationEndToEnd, SocketChannelAnswersStateRefusesMalformedRequestsAndCloses) {
  corvane_test::AutomationClient app;
  ASSERT_TRUE(app.Start()) << app.Stderr();
  ASSERT_TRUE(app.WaitForLog("Corvane version 1.0.8 (CE)")) << app.Stderr();
  ASSERT_TRUE(app.WaitIdle());
  auto state = app.RequestValue(R"({"op":"state"})");
  ASSERT_TRUE(state.has_value());
  ASSERT_NE(state->Get("ok"), nullptr);
  // A handle of 0 would mean that the window doesn't exist.
  EXPECT_NE(state->Get("main_window")->number, 0);
  EXPECT_NE(state->Get("main_dialog")->number, 0);
  // The request is six bytes long, at offsets 0 to 5, so the input ends at offset 6.
  EXPECT_EQ(app.Request("{\"op\":"), R"({"error":"malformed request: unexpected end at offset 6"})");
  // rfind with position 0 matches only at the start, which makes it a prefix test.
  EXPECT_EQ(app.Request(R"({"op":"close","window":"nowhere"})").rfind("{\"error\":", 0), 0u);
  // Closing the main window is also what ends the program, with exit code 0.
  EXPECT_TRUE(app.Ok(app.Request(R"({"op":"close","window":"main_window"})")));
  EXPECT_EQ(app.WaitExit(), 0) << app.Stderr();
}

TEST(AutomationEndToEnd, StandardChannelKeepsStandardOutputForItsLinesAndEndsAtEndOfInput) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("corvane-e2e-stdio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  std::string root = "--root=" + (dir / "device").string(), reg = "--registry=" + (dir / "reg.reg").string();
  std::vector<std::string> args = {CORVANE_BINARY, "--headless", "--automation=-", root, reg};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change or go away before the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  // If the child kept its copy of the write end, its standard input would never reach end of file
  // and it would not close.
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  // The last line isn't JSON, to show that a bad request gets an answer and doesn't break the
  // channel.
  const std::string requests = "{\"op\":\"wait_idle\",\"timeout_ms\":5000}\n{\"op\":\"state\"}\nnonsense\n";
  ASSERT_EQ(::write(in[1], requests.data(), requests.size()), static_cast<ssize_t>(requests.size()));
  ::close(in[1]);  // end of input: the program closes
  std::string output;
  char buf[65536];
  // Reads until no process holds the write end, which is why the parent closed its own copy above.
  // Reading before waitpid keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::istringstream lines(output);
  std::vector<std::string> answers;
  bool version_event = false;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("{", 0), 0u) << "not a channel line: " << line;
    if (line.find("Corvane version 1.0.8 (CE)") != std::string::npos) version_event = true;
    // Events can come between answers, so they are taken out first; the rest must match the three
    // requests in order.
    if (line.rfind("{\"event\"", 0) != 0) answers.push_back(line);
  }
  EXPECT_TRUE(version_event);
  ASSERT_EQ(answers.size(), 3u) << output;
  EXPECT_EQ(answers[0].rfind("{\"ok\":true", 0), 0u);
  EXPECT_EQ(answers[1].rfind("{\"ok\":true,\"driver\":\"headless\"", 0), 0u);
  EXPECT_EQ(answers[2].rfind("{\"error\":\"malformed request", 0), 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
