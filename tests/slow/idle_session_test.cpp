// Sessions left idle for minutes against pyftpdlib ending sessions after 90
// idle seconds: with the default keep-alive (60 s) the session lives through 3
// minutes; with a keep-alive slower than the server's limit the server ends
// the session and the next NOOP shows it as not connected. Minutes long: label
// "slow", started first and run beside the rest of the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "integration/shell_app.h"
#include "resources/ids.h"
#include "support/real_servers.h"

namespace {

using shellapp::App;
using shellapp::CountContaining;

constexpr int kConnect = IDC_CONNECT;
constexpr int kDisconnect = IDC_DISCONNECT;
constexpr unsigned kServerIdleSeconds = 90;
// pyftpdlib's answer to NOOP.
constexpr const char* kNoopReply = "200 I successfully did nothing";

std::unique_ptr<ftptest::RealServer> StartServer(std::string* why) {
  return ftptest::StartPyftpdlib(why, nullptr, "127.0.0.1", kServerIdleSeconds);
}

TEST(IdleSessionTest, AnIdleSessionStaysConnectedThroughThreeMinutes) {
  std::string why;
  auto server = StartServer(&why);
  if (!server) GTEST_SKIP() << why;
  App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();  // KeepAlive at its default, 60
  ASSERT_TRUE(app.Connect("127.0.0.1", server->port, server->user, server->password)) << app.Dump();
  const unsigned dialog = app.MainDialog();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(185)) {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ASSERT_TRUE(app.Enabled(dialog, kDisconnect)) << app.Dump();
  }
  ASSERT_TRUE(app.WaitIdle());
  const auto lines = app.LogLines();
  // NOOPs at about 60, 120 and 180 seconds, each answered.
  EXPECT_GE(CountContaining(lines, kNoopReply), 3) << app.Dump();
  EXPECT_EQ(CountContaining(lines, "Connection closed by the server"), 0) << app.Dump();
  EXPECT_EQ(CountContaining(lines, "timed out"), 0) << app.Dump();
  EXPECT_TRUE(app.Enabled(dialog, kDisconnect)) << app.Dump();
  EXPECT_FALSE(app.Enabled(dialog, kConnect));
}

TEST(IdleSessionTest, ASessionTheServerEndedIsShownAsNotConnectedAtTheNextNoop) {
  std::string why;
  auto server = StartServer(&why);
  if (!server) GTEST_SKIP() << why;
  App app;
  // A NOOP only after 120 idle seconds: the server has ended the session at 90.
  ASSERT_TRUE(app.StartWith({"\"KeepAlive\"=dword:00000078"})) << app.Dump();
  ASSERT_TRUE(app.Connect("127.0.0.1", server->port, server->user, server->password)) << app.Dump();
  const unsigned dialog = app.MainDialog();
  EXPECT_TRUE(app.WaitEnabled(dialog, kConnect, 150 * 1000)) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_FALSE(app.Enabled(dialog, kDisconnect)) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), kNoopReply), 0) << app.Dump();
}

}  // namespace
