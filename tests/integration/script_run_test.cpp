// Scripts run with an automation channel: a step waits for an operation the
// user started; a received file is listed only in the directory it went to;
// the program stays open at the end of the script.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/ui/messages.h"
#include "resources/ids.h"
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

bool HoldsText(const shellapp::Value& v, const std::string& text) {
  if (v.type == shellapp::Value::Type::String) return v.text == text;
  for (const auto& item : v.array) {
    if (HoldsText(item, text)) return true;
  }
  for (const auto& [key, item] : v.object) {
    if (HoldsText(item, text)) return true;
  }
  return false;
}

bool RowsHold(App& app, int id, const std::string& name) {
  auto c = app.Control(app.MainDialog(), id);
  const shellapp::Value* rows = c ? c->Get("rows") : nullptr;
  return rows != nullptr && HoldsText(*rows, name);
}

// The registry of StartWith, and the program started without waiting until it
// is idle (it is not while its script runs).
bool StartRunning(App& app, const std::vector<std::string>& lines, const std::vector<std::string>& args) {
  {
    std::ofstream reg(app.RegistryFile());
    reg << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
        << "\"MailAddr\"=\"tester@example.invalid\"\n";
    for (const auto& l : lines) reg << l << "\n";
  }
  return app.Start(args);
}

TEST(ScriptRunTest, AStepWaitsForTheOperationTheUserStarted) {
  // The dial takes a while; meanwhile the user re-lists the remote side (Enter
  // in its pattern box) against a server slow to answer. The CD after the dial
  // must wait for that listing to end.
  ftptest::ScriptedFtpServer server;
  Dialogue d = LoggedIn();
  d.Expect("PWD").Reply("257 \"/\" is the current directory");
  d.Expect("PASV").Pasv().Expect("LIST").Gate("list").Reply("150 here").AcceptData().DataClose().Reply("226 done");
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
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_PATTERN) + R"(,"vk":13})"))) << app.Dump();
  // The listing is held until the dial is through and the CD is due.
  ASSERT_TRUE(server.WaitGate("list")) << app.Dump();
  ASSERT_TRUE(app.WaitForLog("RAS - Connected", 20000)) << app.Dump();
  server.Release("list");
  ASSERT_TRUE(app.WaitForLog("Script ended: 3 lines run, 0 failed", 20000)) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), "Cannot start the remote operation thread"), 0) << app.Dump();
  EXPECT_EQ(CountContaining(app.LogLines(), "Currently busy"), 0) << app.Dump();
  server.Stop();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << app.Dump();
  EXPECT_TRUE(app.Running());
}


TEST(ScriptRunTest, AReceivedFileIsListedOnlyInTheDirectoryItWentTo) {
  ftptest::ScriptedFtpServer server;
  Dialogue d = LoggedIn();
  d.Expect("TYPE I").Reply("200 ok").Expect("PASV").Pasv().Expect("RETR here.bin").Reply("150 sending");
  d.AcceptData().DataSend("here").DataClose().Reply("226 done");
  d.Expect("PASV").Pasv().Expect("RETR late.bin").Reply("150 sending");
  d.AcceptData().Gate("late").DataSend("late").DataClose().Reply("226 done");
  server.AddSession(d);
  server.Start();
  App app;
  std::filesystem::create_directories(app.Root() / "Inbox");
  const std::string script = WriteScript(app, "LCD \\Inbox\nCONNECT s joe pw\nGET here.bin\nGET late.bin\n");
  ASSERT_TRUE(StartRunning(app, SessionLines(server.port()), {script})) << app.Dump();
  ASSERT_TRUE(server.WaitGate("late")) << app.Dump();
  // here.bin went to the directory shown and is listed there.
  EXPECT_TRUE(RowsHold(app, IDC_LOCAL_FILES, "here.bin")) << app.Dump();
  // The user moves to the root ("..", the first item) while late.bin is coming.
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"double_click","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_DIRS) + R"(,"item":0})")))
      << app.Dump();
  ASSERT_EQ(app.Text(app.MainDialog(), IDC_LOCAL_PATH).find("Inbox"), std::string::npos) << app.Dump();
  server.Release("late");
  ASSERT_TRUE(app.WaitForLog("Script ended: 4 lines run, 0 failed", 20000)) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_TRUE(std::filesystem::exists(app.Root() / "Inbox" / "late.bin"));
  EXPECT_EQ(app.Text(app.MainDialog(), IDC_LOCAL_PATH).find("Inbox"), std::string::npos) << app.Dump();
  EXPECT_FALSE(RowsHold(app, IDC_LOCAL_FILES, "late.bin")) << app.Dump();
}


TEST(ScriptRunTest, ScriptMenuChoosesAFileAndRunsIt) {
  App app;
  std::filesystem::create_directories(app.Root() / "Scripts");
  std::ofstream(app.Root() / "Scripts" / "menu run.txt") << "LCD \\Scripts\n";
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(CMD_MENU_SCRIPT) + R"(})"))) << app.Dump();
  const unsigned dialog = app.WaitForModal("FileOpen");
  ASSERT_NE(dialog, 0u) << app.Dump();
  EXPECT_EQ(app.Title(dialog), "Select Script File");
  ASSERT_TRUE(App::Ok(app.Type(std::to_string(dialog), 1152, "\\Scripts\\menu run.txt")));
  ASSERT_TRUE(App::Ok(app.Command(std::to_string(dialog), ui::IDOK)));
  ASSERT_TRUE(app.WaitForLog("Script ended: 1 lines run, 0 failed")) << app.Dump();
  EXPECT_EQ(shellapp::Count(app.LogLines(), "Script = \\Scripts\\menu run.txt "), 1) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_NE(app.Text(app.MainDialog(), IDC_LOCAL_PATH).find("Scripts"), std::string::npos) << app.Dump();
  // Over, the program stays open and the menu item is enabled again.
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(app.MenuItemEnabledAfterOpening(CMD_MENU_SCRIPT));
}

}  // namespace
