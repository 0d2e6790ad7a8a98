// The connection and firewall dialogs end to end through the automation
// channel: the session list, Save and Delete, Anonymous Login, the Timeout rule,
// Connect against pyftpdlib and a connection through each firewall method
// against the scripted server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"
#include "support/real_servers.h"
#include "support/scripted_ftp_server.h"

namespace {

using shellapp::App;
using shellapp::Count;
using ui::json::Value;

// Eight hex digits, as a dword in a .reg file is written: port 21 becomes 00000015.
std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Registry lines of one saved session.
std::vector<std::string> SessionLines(const std::string& name, const std::string& host,
                                      const std::vector<std::string>& extra = {}) {
  // The blank line sets the key off from the section before it. The extra lines follow the header,
  // so they become values of this session.
  std::vector<std::string> lines = {"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\" + name + "]",
                                    "\"Host\"=\"" + host + "\""};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

// Puts several sessions' lines end to end for a single StartWith call.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The texts of a list control. An entry may be a plain string or an object with a "text" field; a
// missing control or list gives an empty result.
std::vector<std::string> Items(App& app, unsigned window, int id) {
  std::vector<std::string> items;
  auto c = app.Control(window, id);
  const Value* list = c ? c->Get("items") : nullptr;
  if (list != nullptr)
    for (const Value& v : list->array) items.push_back(v.type == Value::Type::String ? v.text : v.Get("text")->text);
  return items;
}

// One numeric field of a control. A missing control or field gives -100, which none of the tests
// expect, so it shows up as a failed comparison.
int Number(App& app, unsigned window, int id, const char* field) {
  auto c = app.Control(window, id);
  const Value* v = c ? c->Get(field) : nullptr;
  return v ? static_cast<int>(v->number) : -100;
}

// Points the registry code at the program's file and reads one value of a session. When the value
// cannot be read, the test is marked failed and a default Value comes back, so the caller's own
// check still runs.
registry::Value StoredValue(const std::filesystem::path& file, const std::wstring& session, const wchar_t* name) {
  registry::SetFile(file);
  registry::Value v;
  EXPECT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane\\" + session, name, &v), registry::ERROR_SUCCESS)
      << "no value";
  return v;
}

class SettingsConnectTest : public ::testing::Test {
 protected:
  static bool Answer(const std::string& answer) {
    EXPECT_TRUE(App::Ok(answer)) << answer;
    return App::Ok(answer);
  }
  unsigned OpenHost() {
    EXPECT_TRUE(Answer(app.Command("main_dialog", IDC_CONNECT)));
    unsigned dlg = app.WaitForModal("DLG_HOST");
    EXPECT_NE(dlg, 0u) << app.Dump();
    return dlg;
  }
  std::string W(unsigned h) { return std::to_string(h); }
  bool Select(unsigned w, int id, int item) {
    return Answer(app.Request(R"({"op":"select","window":)" + W(w) + R"(,"id":)" + std::to_string(id) +
                               R"(,"items":[)" + std::to_string(item) + "]}"));
  }
  App app;
};

TEST_F(SettingsConnectTest, SessionListSaveDeleteAndTheResetValues) {
  ASSERT_TRUE(app.StartWith(Join({SessionLines("beta", "127.0.0.2"), SessionLines("Alpha", "127.0.0.1"),
                                  SessionLines("gamma", "127.0.0.3",
                                               {"\"GateUserID\"=\"fw\"", "\"GateType\"=dword:00000002",
                                                "\"Timeout\"=dword:0000001e"})})))
      << app.Dump();
  unsigned dlg = OpenHost();
  ASSERT_NE(dlg, 0u);
  // While the dialog is open: Connect and the bar's Connect and Options are off.
  EXPECT_FALSE(app.Enabled(app.MainDialog(), IDC_CONNECT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_OPTIONS));
  EXPECT_EQ(Items(app, dlg, 105), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(Items(app, dlg, 107).size(), 18u);

  // A stored session, then a new name: the reset values at once.
  ASSERT_TRUE(Select(dlg, IDC_HOST_SESSION, 2));
  EXPECT_EQ(app.Text(dlg, IDC_HOST_HOST), "127.0.0.3");
  EXPECT_EQ(app.Text(dlg, IDC_HOST_TIMEOUT), "30");
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_SESSION, "fresh")));
  EXPECT_EQ(app.Text(dlg, IDC_HOST_HOST), "");
  EXPECT_EQ(app.Text(dlg, IDC_HOST_TIMEOUT), "65");
  EXPECT_EQ(app.Text(dlg, IDC_HOST_RETRIES), "0");
  EXPECT_EQ(app.Text(dlg, IDC_HOST_PORT), "21");
  EXPECT_EQ(Number(app, dlg, 107, "current"), 0);

  // Saving it with Use Firewall shows gamma's firewall user and method still.
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_HOST, "127.0.0.4")));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_USE_GATEWAY)));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_SAVE)));
  unsigned gw = app.WaitForModal("DLG_GATEWAY");
  ASSERT_NE(gw, 0u) << app.Dump();
  EXPECT_EQ(app.Text(gw, IDC_HOST_UID), "fw");
  EXPECT_EQ(app.Text(gw, IDC_HOST_HOST), "");
  EXPECT_EQ(Number(app, gw, 110, "current"), 2);
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"close","window":)" + W(gw) + "}")));
  ASSERT_NE(app.WaitForModal("DLG_HOST"), 0u);
  EXPECT_EQ(Items(app, dlg, 105), (std::vector<std::string>{"Alpha", "beta", "fresh", "gamma"}));

  // Save under a listed name in another letter case adds no entry.
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_SESSION, "ALPHA")));
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_HOST, "127.0.0.8")));
  EXPECT_EQ(Number(app, dlg, 114, "check"), 0) << "Alpha is shown, without a firewall";
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_SAVE)));
  EXPECT_EQ(Items(app, dlg, 105).size(), 4u);

  // Delete of the last entry selects the first and shows it.
  ASSERT_TRUE(Select(dlg, IDC_HOST_SESSION, 3));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_DELETE)));
  EXPECT_EQ(Items(app, dlg, 105), (std::vector<std::string>{"Alpha", "beta", "fresh"}));
  EXPECT_EQ(Number(app, dlg, 105, "current"), 0);
  EXPECT_EQ(app.Text(dlg, IDC_HOST_SESSION), "Alpha");
  EXPECT_EQ(app.Text(dlg, IDC_HOST_HOST), "127.0.0.8");

  // Cancel while not connected: the not-connected state.
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), ui::IDCANCEL)));
  ASSERT_TRUE(app.WaitIdle());
  const unsigned main = app.MainDialog();
  EXPECT_TRUE(app.Enabled(main, IDC_CONNECT));
  EXPECT_FALSE(app.Enabled(main, IDC_DISCONNECT));
  EXPECT_FALSE(app.Enabled(main, IDC_ABORT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_OPTIONS));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_DISCONNECT));

  ASSERT_EQ(app.Close(), 0);
  registry::SetFile(app.RegistryFile());
  EXPECT_FALSE(registry::KeyExists(L"Software\\Brenlow\\Corvane\\gamma"));
  EXPECT_EQ(StoredValue(app.RegistryFile(), L"fresh", L"UseGateway").dword, 1u);
  EXPECT_EQ(StoredValue(app.RegistryFile(), L"alpha", L"Host").text, L"127.0.0.8");
}

TEST_F(SettingsConnectTest, AnonymousLoginAsksForTheAddressOnceAndTimeoutsAreKeptInRange) {
  ASSERT_TRUE(app.Start()) << app.Dump();  // no e-mail address stored
  ASSERT_TRUE(app.WaitIdle());
  unsigned dlg = OpenHost();
  ASSERT_NE(dlg, 0u);
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_SESSION, "anon")));
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_HOST, "127.0.0.1")));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_ANONYMOUS)));
  unsigned prompt = app.WaitForModal("DLG_INPUT");
  ASSERT_NE(prompt, 0u) << app.Dump();
  EXPECT_EQ(app.Text(prompt, IDC_PROMPT_TEXT), "Enter your email address:");
  ASSERT_TRUE(App::Ok(app.Type(W(prompt), IDC_PROMPT_ANSWER, "me@example.test")));
  ASSERT_TRUE(App::Ok(app.Command(W(prompt), ui::IDOK)));
  ASSERT_EQ(app.WaitForModal("DLG_HOST"), dlg);
  EXPECT_EQ(app.Text(dlg, IDC_HOST_UID), "anonymous");
  EXPECT_EQ(Number(app, dlg, 109, "length"), static_cast<int>(std::string("me@example.test").size()));
  // Cleared and ticked again: no second question.
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_ANONYMOUS)));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_ANONYMOUS)));
  EXPECT_EQ(app.Active(), dlg);

  struct Case {
    const char* name;
    const char* typed;
    unsigned stored;
  } cases[] = {{"t100", "100", 65}, {"t0", "0", 65}, {"t30", "30", 30}};
  for (const auto& c : cases) {
    ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_SESSION, c.name)));
    ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_HOST, "127.0.0.1")));
    ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_TIMEOUT, c.typed)));
    ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_SAVE)));
  }
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), ui::IDCANCEL)));
  ASSERT_EQ(app.Close(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoredValue(app.RegistryFile(), std::wstring(c.name, c.name + strlen(c.name)), L"Timeout").dword,
              c.stored);
  }
  registry::SetFile(app.RegistryFile());
  registry::Value mail;
  ASSERT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"MailAddr", &mail), registry::ERROR_SUCCESS);
  EXPECT_EQ(mail.text, L"me@example.test");
}

// Connect against a real server: the login, the initial directory, the
// listing, the title and the buttons; then Connect again while connected.
class SettingsRealConnectTest : public SettingsConnectTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsRealConnectTest, ConnectLogsInEntersTheInitialDirectoryAndLists) {
  std::string why;
  auto server = GetParam() == "vsftpd" ? ftptest::StartVsftpd(&why) : ftptest::StartPyftpdlib(&why);
  if (!server) GTEST_SKIP() << why;
  // The initial directory: a directory below the one that takes uploads.
  const std::string dir = (server->upload_dir == "/" ? "" : server->upload_dir) + "/inner";
  std::filesystem::create_directories(server->upload_host_dir / "inner");
  std::ofstream(server->upload_host_dir / "inner" / "inside.txt") << "hello\n";
  std::ofstream(server->upload_host_dir / "outside.txt") << "top\n";

  ASSERT_TRUE(app.StartWith(SessionLines("real", "127.0.0.1",
                                         {"\"Uid\"=\"" + server->user + "\"", "\"Dir\"=\"" + dir + "\"",
                                          "\"FtpPort\"=dword:" + Hex(server->port),
                                          "\"Timeout\"=dword:00000064"})))
      << app.Dump();
  unsigned dlg = OpenHost();
  ASSERT_NE(dlg, 0u);
  ASSERT_TRUE(Select(dlg, IDC_HOST_SESSION, 0));
  EXPECT_EQ(app.Text(dlg, IDC_HOST_TIMEOUT), "100");  // shown as stored; used and saved as 65
  ASSERT_TRUE(App::Ok(app.Type(W(dlg), IDC_HOST_PWD, server->password)));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), ui::IDOK)));
  ASSERT_TRUE(app.WaitIdle(30000)) << app.Dump();

  const auto log = app.LogLines();
  EXPECT_EQ(Count(log, "CWD " + dir), 1) << app.Dump();
  const unsigned main = app.MainDialog();
  EXPECT_EQ(app.Title(app.MainWindow()), "127.0.0.1");
  ASSERT_EQ(app.RowCount(main, IDC_REMOTE_FILES), 1) << app.Dump();
  auto files = app.Control(main, IDC_REMOTE_FILES);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->Get("rows")->array.at(0).array.at(0).text, "inside.txt");
  EXPECT_FALSE(app.Enabled(main, IDC_CONNECT));
  EXPECT_TRUE(app.Enabled(main, IDC_DISCONNECT));
  EXPECT_FALSE(app.Enabled(main, IDC_ABORT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_DISCONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_OPTIONS));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_ABORT));
  EXPECT_EQ(StoredValue(app.RegistryFile(), L"real", L"Timeout").dword, 65u);

  // Connect while connected: "Already connected" in IDC_STATUS_TOP and no dialog. The
  // button is disabled now; the menu item (not re-greyed until its popup
  // opens) still sends the command, as a keyboard choice would.
  const std::size_t mark = app.LogLines().size();
  ASSERT_TRUE(Answer(app.Request(R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(IDC_CONNECT) + R"(})")));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_EQ(app.Text(main, IDC_STATUS_TOP), "Already connected");
  EXPECT_EQ(app.Active(), 0u);
  EXPECT_TRUE(app.LogSince(mark).empty()) << app.Dump();
  EXPECT_EQ(app.Close(), 0);
}

// Without a name function the runs are numbered: /0 is pyftpdlib and /1 is vsftpd.
INSTANTIATE_TEST_SUITE_P(Servers, SettingsRealConnectTest, ::testing::Values("pyftpdlib", "vsftpd"));

struct FirewallCase {
  const char* name;
  // Serves both as the position to select in the method list and as the GateType value expected in
  // the registry.
  int gate_type;
  std::vector<std::string> firewall_steps;  // commands the firewall must get first
};

class SettingsFirewallTest : public SettingsConnectTest, public ::testing::WithParamInterface<FirewallCase> {};

// The scripted server plays the firewall; the destination 127.0.0.9 is only
// named to it, never connected to.
TEST_P(SettingsFirewallTest, ConnectThroughTheFirewallMethod) {
  const FirewallCase& c = GetParam();
  ftptest::Dialogue d;
  d.Reply("220 firewall ready");
  if (c.gate_type == 0) {
    d.Expect("USER fw").Reply("331 password").Expect("PASS fwpw").Reply("230 firewall ok");
    d.Expect("SITE 127.0.0.9").Reply("220 destination ready");
  } else if (c.gate_type == 1) {
    d.Expect("OPEN 127.0.0.9").Reply("220 destination ready");
  } else {
    d.Expect("USER 127.0.0.9").Reply("220 destination ready");
  }
  d.Expect("USER bob").Reply("331 password").Expect("PASS pw").Reply("230 logged in");
  ftptest::ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();

  ASSERT_TRUE(app.StartWith()) << app.Dump();
  unsigned dlg = OpenHost();
  ASSERT_NE(dlg, 0u);
  const std::pair<int, std::string> fields[] = {{105, "fwtest"}, {106, "127.0.0.9"}, {108, "bob"},
                                                {109, "pw"},     {110, ""},           {116, std::to_string(server.port())}};
  for (const auto& [id, text] : fields) ASSERT_TRUE(App::Ok(app.Type(W(dlg), id, text))) << id;
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), IDC_HOST_USE_GATEWAY)));
  ASSERT_TRUE(App::Ok(app.Command(W(dlg), ui::IDOK)));
  unsigned gw = app.WaitForModal("DLG_GATEWAY");
  ASSERT_NE(gw, 0u) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Type(W(gw), IDC_HOST_HOST, "127.0.0.1")));
  ASSERT_TRUE(App::Ok(app.Type(W(gw), IDC_HOST_UID, "fw")));
  ASSERT_TRUE(App::Ok(app.Type(W(gw), IDC_HOST_PWD, "fwpw")));
  ASSERT_TRUE(Select(gw, IDC_GATE_TYPE, c.gate_type));
  ASSERT_TRUE(App::Ok(app.Command(W(gw), ui::IDOK)));
  ASSERT_TRUE(app.WaitIdle(30000)) << app.Dump();

  std::vector<std::string> commands = server.Commands();
  std::vector<std::string> expected = c.firewall_steps;
  expected.insert(expected.end(), {"USER bob", "PASS pw"});
  ASSERT_GE(commands.size(), expected.size()) << app.Dump();
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(app.Title(app.MainWindow()), "127.0.0.9");
  EXPECT_TRUE(app.Enabled(app.MainDialog(), IDC_DISCONNECT));
  EXPECT_EQ(app.Close(), 0);
  EXPECT_EQ(StoredValue(app.RegistryFile(), L"fwtest", L"GateType").dword, static_cast<unsigned>(c.gate_type));
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Methods, SettingsFirewallTest,
                         ::testing::Values(FirewallCase{"Site", 0, {"USER fw", "PASS fwpw", "SITE 127.0.0.9"}},
                                           FirewallCase{"ProxyOpen", 1, {"OPEN 127.0.0.9"}},
                                           FirewallCase{"UserNoLogon", 2, {"USER 127.0.0.9"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
