// A question answered after its operation has ended applies to nothing: the
// directory question of Receive stays open over Disconnect and a new Connect,
// and Yes then starts no tree receive on the new connection and leaves the
// running Connect busy until it has listed the directory.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "operations_app.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace {

using ftptest::Dialogue;
using opsint::App;

// A greeting held at the gate "greeting" waits for the test's Release.
Dialogue Login(int greeting_delay_ms, bool held = false) {
  Dialogue d;
  if (greeting_delay_ms > 0) d.Delay(greeting_delay_ms);
  if (held) d.Gate("greeting");
  ftptest::AddLogon(d);
  return d;
}

Dialogue WithListing(Dialogue d, const std::string& line) {
  ftptest::AddFirstListing(d, "/srv", " CWD LIST PASV PWD RETR", {line});
  return d;
}

// Waits until the topmost modal window is one of this template.
bool WaitForActive(corvane_test::AutomationClient& client, const std::string& template_name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    auto state = client.RequestValue(R"({"op":"state"})");
    const ui::json::Value* active = state ? state->Get("active") : nullptr;
    const ui::json::Value* windows = state ? state->Get("windows") : nullptr;
    if (active != nullptr && windows != nullptr) {
      for (const auto& w : windows->array) {
        const auto* handle = w.Get("handle");
        const auto* tpl = w.Get("template");
        if (handle != nullptr && tpl != nullptr && handle->number == active->number && tpl->text == template_name)
          return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct LateCase {
  const char* name;
  int greeting_delay_ms;  // of the second connection
  bool held = false;      // its greeting waits until the question is answered
};

class ShellLateAnswerTest : public ::testing::TestWithParam<LateCase> {};

TEST_P(ShellLateAnswerTest, YesAfterDisconnectAndConnectRunsNothingOnTheNewConnection) {
  const LateCase& c = GetParam();
  ftptest::ScriptedFtpServer server;
  server.AddSession(WithListing(Login(0), ftptest::UnixDir("tree")));
  server.AddSession(WithListing(Login(c.greeting_delay_ms, c.held), ftptest::UnixFile("new.txt", 3)));
  server.set_step_timeout_ms(30000);
  server.Start();
  App app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.SetOptions({opsint::kPassiveMode}));
  ASSERT_TRUE(app.Connect(server.port(), "u", "p")) << app.LogTail();
  ASSERT_TRUE(app.SelectNames(IDC_REMOTE_DIRS, {"tree"}));
  ASSERT_TRUE(app.Command(IDC_RECEIVE));
  bool modal = false;
  ASSERT_TRUE(app.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  ASSERT_EQ(app.ActiveText(), "Receive the directory and its contents?");

  // Disconnect and Connect from the command bar while the question is open.
  auto& client = app.client;
  const std::string disconnect = client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_DISCONNECT) + R"(})");
  ASSERT_TRUE(client.Ok(disconnect)) << disconnect;
  ASSERT_TRUE(app.WaitIdle());
  const std::string connect = client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_CONNECT) + R"(})");
  ASSERT_TRUE(client.Ok(connect)) << connect;
  ASSERT_TRUE(WaitForActive(client, "DLG_HOST")) << app.LogTail();
  ASSERT_TRUE(client.SubmitLogon("active", {"127.0.0.1", server.port(), "u", "p", ""}));
  // Yes while the new Connect runs (the slow server has not even greeted).
  ASSERT_EQ(app.ActiveText(), "Receive the directory and its contents?");
  if (c.held) ASSERT_TRUE(server.WaitGate("greeting")) << app.LogTail();
  ASSERT_TRUE(app.AnswerYes());
  server.Release("greeting");

  // The Connect finishes its listing; nothing else runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (app.Items(IDC_REMOTE_FILES) != std::vector<std::string>{"new.txt"} && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(app.Items(IDC_REMOTE_FILES), std::vector<std::string>{"new.txt"}) << app.LogTail();
  ASSERT_TRUE(app.WaitIdle(10000, &modal));
  EXPECT_FALSE(modal);
  // Idle a while longer: a tree receive started late would show by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(app.Logged("Cannot start the remote operation thread\n")) << app.LogTail();
  EXPECT_EQ(app.FindLogHolding("directories created"), -1) << "a tree receive ran\n" << app.LogTail();
  EXPECT_TRUE(app.Enabled(IDC_DISCONNECT));
  EXPECT_FALSE(app.Enabled(IDC_CONNECT));
  EXPECT_EQ(client.Close(), 0);
  ASSERT_TRUE(server.WaitDone());
  const std::vector<std::string> commands = server.Commands();
  // Session 1: login, the listing, QUIT; session 2 the same: nothing more.
  const std::vector<std::string> one = {"USER u", "PASS p", "PWD", "HELP", "SYST", "PASV", "LIST", "QUIT"};
  std::vector<std::string> expected = one;
  expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(commands, expected) << app.LogTail();
}

INSTANTIATE_TEST_SUITE_P(Servers, ShellLateAnswerTest,
                         ::testing::Values(LateCase{"Fast", 0}, LateCase{"HalfSecondGreeting", 500},
                                           LateCase{"SlowGreeting", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
