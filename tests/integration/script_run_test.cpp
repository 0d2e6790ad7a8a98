// Scripts run with an automation channel: a step waits for an operation the
// user started, and the program stays open at the end of the script.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "shell_app.h"
#include "support/scripted_ftp_server.h"

namespace {

using ftptest::Dialogue;
using shellapp::App;
using shellapp::CountContaining;

Dialogue LoggedIn() {
  Dialogue d;
  d.Reply("220 ready").Expect("USER joe").Reply("331 password please").ExpectMatch("PASS .*").Reply("230 in");
  d.Expect("PWD").Reply("257 \"/\" is the current directory").Expect("HELP").Reply("214 help ok");
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 here").AcceptData().DataClose().Reply("226 done");
  return d;
}

std::vector<std::string> SessionLines(int port) {
  char hex[16];
  std::snprintf(hex, sizeof(hex), "%08x", port);
  return {"\"UserFlags\"=dword:000001a0", "",
          "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\s]", "\"Host\"=\"127.0.0.1\"", "\"Uid\"=\"joe\"",
          "\"Type\"=dword:0000177a", std::string("\"FtpPort\"=dword:") + hex};
}

std::string WriteScript(App& app, const std::string& text) {
  const std::string path = (app.Dir() / "script.txt").string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ScriptRunTest, AStepWaitsForTheOperationTheUserStarted) {
  // The dial takes a while; meanwhile the user re-lists the remote side (Enter
  // in its pattern box) against a server slow to answer. The CD after the dial
  // must wait for that listing to end.
  ftptest::ScriptedFtpServer server;
  Dialogue d = LoggedIn();
  d.Expect("PWD").Reply("257 \"/\" is the current directory");
  d.Expect("PASV").Pasv().Expect("LIST").Delay(2500).Reply("150 here").AcceptData().DataClose().Reply("226 done");
  d.Expect("CWD /sub").Reply("250 ok").Expect("PWD").Reply("257 \"/sub\" is the current directory");
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 here").AcceptData().DataClose().Reply("226 done");
  server.AddSession(d);
  server.Start();
  App app;
  const std::filesystem::path dial = app.Dir() / "dial.txt";
  std::ofstream(dial) << "entry Slow\nstate 0 1\nstate 8192 1500\n";
  const std::string script = WriteScript(app, "CONNECT s joe pw\nRASDIAL Slow\nCD /sub\n");
  ASSERT_TRUE(app.StartWith(SessionLines(server.port()), {"--dialup-simulation=" + dial.string(), script}))
      << app.Dump();
  ASSERT_TRUE(app.WaitForLog("RAS - Open Port", 20000)) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"key","window":"main_dialog","id":2192,"vk":13})"))) << app.Dump();
  ASSERT_TRUE(app.WaitForLog("Script ended: 3 lines run, 0 failed", 20000)) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), "Cannot start the remote operation thread"), 0) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), "Currently busy"), 0) << app.Dump();
  server.Stop();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << app.Dump();
  EXPECT_TRUE(app.Running());
}

}  // namespace
