// The debug window and the log file in the running program, through the
// automation channel: "-d" shows the window with the start-up lines, the
// File menu's Message Log shows it without "-d", a server's refusal appears in
// it, and --log-file keeps a session's lines with time stamps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "operations_app.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ui::json::Value;

constexpr int kMessageLogItem = CMD_MENU_LOG;

bool Ok(const std::string& answer) { return corvane_test::AutomationClient::Ok(answer); }

struct Drawn {
  int y;
  std::string text;
};

// The debug window of the state: its handle (0 when there is none), whether it
// is shown, and the lines drawn in it.
struct DebugView {
  unsigned handle = 0;
  bool visible = false;
  std::string title;
  std::vector<Drawn> lines;
};

DebugView FindDebugWindow(App& app) {
  DebugView view;
  auto state = app.client.RequestValue(R"({"op":"state"})");
  if (!state || state->Get("windows") == nullptr) return view;
  for (const Value& w : state->Get("windows")->array) {
    const Value* cls = w.Get("class");
    if (cls == nullptr || cls->text != "WSDBUGWNDCLASS") continue;
    view.handle = static_cast<unsigned>(w.Get("handle")->number);
    view.visible = w.Get("visible")->boolean;
    view.title = w.Get("title")->text;
    if (const Value* painted = w.Get("painted")) {
      for (const Value& t : painted->Get("texts")->array) {
        view.lines.push_back({static_cast<int>(t.Get("y")->number), t.Get("text")->text});
      }
    }
  }
  return view;
}

bool Holds(const DebugView& view, const std::string& part) {
  for (const Drawn& d : view.lines) {
    if (d.text.find(part) != std::string::npos) return true;
  }
  return false;
}

Dialogue ConnectDialogue(const std::string& password, const std::vector<std::string>& listing) {
  Dialogue d;
  ftptest::AddLogon(d, "u", password);
  ftptest::AddFirstListing(d, "/srv", " LIST PASV PWD RETR STOR", listing);
  return d;
}

TEST(DebugWindowApp, WithDashDTheWindowIsShownWithTheStartUpLinesWithoutItThereIsNone) {
  App with;
  ASSERT_TRUE(with.client.Start({"-d"}));
  ASSERT_TRUE(with.WaitIdle());
  DebugView view = FindDebugWindow(with);
  ASSERT_NE(view.handle, 0u) << with.client.State();
  EXPECT_EQ(view.title, "CORVANE Debug");
  EXPECT_TRUE(view.visible);
  ASSERT_GE(view.lines.size(), 3u) << with.client.State();
  EXPECT_EQ(view.lines[0].text.rfind("Local Hostname: ", 0), 0u);
  EXPECT_EQ(view.lines[0].y, 0);
  EXPECT_EQ(view.lines[1].y, 20);
  EXPECT_TRUE(Holds(view, "Corvane version 1.0.8 (CE)"));
  EXPECT_EQ(with.client.Close(), 0);

  App without;
  ASSERT_TRUE(without.Start());
  ASSERT_TRUE(without.WaitIdle());
  EXPECT_EQ(FindDebugWindow(without).handle, 0u);
  EXPECT_EQ(without.client.Close(), 0);
}

// ChgDir with two local directories selected logs exactly one line, so each
// press adds one line to the log: once 20 are in view, every press moves each
// drawn line up by one line (20 pixels) and the newest is drawn at the bottom.
// Then the window's own scroll bar on those 30 lines.
TEST(DebugWindowApp, EachOneLineStepScrollsTheViewByOneLine) {
  App app;
  fs::create_directories(app.Device() / "first");
  fs::create_directories(app.Device() / "second");
  ASSERT_TRUE(app.client.Start({"-d"}));
  ASSERT_TRUE(app.WaitIdle());
  ASSERT_TRUE(app.SelectNames(IDC_LOCAL_DIRS, {"first", "second"}));
  const std::string refusal = "Only 1 directory can be selected for the chgdir operation.";
  const unsigned handle = FindDebugWindow(app).handle;
  ASSERT_NE(handle, 0u);
  auto scroll_pos = [&]() {
    auto state = app.client.RequestValue(R"({"op":"state"})");
    for (const Value& w : state->Get("windows")->array) {
      if (static_cast<unsigned>(w.Get("handle")->number) == handle) return static_cast<int>(w.Get("scroll")->Get("pos")->number);
    }
    return -1;
  };

  DebugView before = FindDebugWindow(app);
  while (app.Log().size() < 30) {
    const std::size_t count = app.Log().size();
    ASSERT_TRUE(app.Command(IDC_LOCAL_CHDIR));
    ASSERT_TRUE(app.WaitIdle());
    // The line's event may come just after the answer; once it is here, the
    // window's repaint it asked for is done when the program is idle again.
    for (int wait = 0; wait < 1000 && app.Log().size() <= count; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(app.WaitIdle());
    const std::vector<std::string> log = app.Log();
    ASSERT_EQ(log.size(), count + 1) << app.LogTail();
    ASSERT_EQ(log.back(), refusal);
    const DebugView view = FindDebugWindow(app);
    if (log.size() > 20) {
      const int first = static_cast<int>(log.size()) - 20;
      EXPECT_EQ(scroll_pos(), first);
      ASSERT_EQ(view.lines.size(), 20u) << app.client.State();
      for (int row = 0; row < 20; ++row) {
        EXPECT_EQ(view.lines[row].y, row * 20);
        EXPECT_EQ(view.lines[row].text, log[first + row]) << "row " << row;
      }
      if (before.lines.size() == 20) {
        // What was drawn one line lower before this press.
        for (int row = 0; row < 19; ++row) EXPECT_EQ(view.lines[row].text, before.lines[row + 1].text);
      }
    }
    before = view;
  }

  const std::vector<std::string> log = app.Log();
  auto scroll = [&](int code, int pos) {
    ASSERT_TRUE(Ok(app.client.Request(R"({"op":"scroll","window":)" + std::to_string(handle) + R"(,"code":)" +
                                       std::to_string(code) + R"(,"pos":)" + std::to_string(pos) + "}")));
    ASSERT_TRUE(app.WaitIdle());
  };
  // The thumb at 7: lines 7..26 from the top.
  scroll(4, 7);
  DebugView view = FindDebugWindow(app);
  EXPECT_EQ(scroll_pos(), 7);
  ASSERT_EQ(view.lines.size(), 20u);
  EXPECT_EQ(view.lines.front().text, log[7]);
  EXPECT_EQ(view.lines.back().text, log[26]);
  // Thumb at 25 (5 lines left), page down: past the end, nothing drawn;
  // line up: the last line alone at the top.
  scroll(4, 25);
  EXPECT_EQ(FindDebugWindow(app).lines.size(), 5u);
  scroll(3, 0);
  EXPECT_EQ(scroll_pos(), 30);
  EXPECT_TRUE(FindDebugWindow(app).lines.empty());
  scroll(0, 0);
  EXPECT_EQ(scroll_pos(), 29);
  view = FindDebugWindow(app);
  ASSERT_EQ(view.lines.size(), 1u);
  EXPECT_EQ(view.lines[0].y, 0);
  EXPECT_EQ(view.lines[0].text, log.back());
  // A thumb past the end stops at the count of lines.
  scroll(4, 999);
  EXPECT_EQ(scroll_pos(), 30);
}

TEST(DebugWindowApp, MessageLogShowsTheWindowWithoutDashDAndTheServersRefusalIsInIt) {
  ScriptedFtpServer server;
  Dialogue d = ConnectDialogue("p", {});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("STOR up.txt").Reply("550 up.txt: Permission denied.");
  d.AwaitClose();
  server.AddSession(std::move(d));
  server.Start();
  App app;
  WriteBytes(app.Device() / "up.txt", "upload");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.SetOptions({kPassiveMode}));

  const std::string item = R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(kMessageLogItem) + "}";
  ASSERT_TRUE(Ok(app.client.Request(item)));
  ASSERT_TRUE(app.WaitIdle());
  DebugView view = FindDebugWindow(app);
  ASSERT_NE(view.handle, 0u);
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(Holds(view, "Corvane version 1.0.8 (CE)"));

  // Escape hides it; the menu item shows the same window again.
  ASSERT_TRUE(Ok(app.client.Request(R"({"op":"key","window":)" + std::to_string(view.handle) + R"(,"vk":27})")));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_FALSE(FindDebugWindow(app).visible);
  ASSERT_TRUE(Ok(app.client.Request(item)));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_TRUE(FindDebugWindow(app).visible);
  EXPECT_EQ(FindDebugWindow(app).handle, view.handle);

  ASSERT_TRUE(app.Connect(server.port(), "u", "p")) << app.LogTail();
  ASSERT_TRUE(app.SelectNames(IDC_LOCAL_FILES, {"up.txt"}));
  ASSERT_TRUE(app.Command(IDC_SEND));
  ASSERT_TRUE(app.WaitIdle()) << app.LogTail();
  EXPECT_TRUE(app.Logged("550 up.txt: Permission denied.")) << app.LogTail();
  view = FindDebugWindow(app);
  EXPECT_TRUE(Holds(view, "550 up.txt: Permission denied.")) << app.LogTail();
  // The view follows the log: the newest line is the last one drawn.
  ASSERT_FALSE(view.lines.empty());
  EXPECT_EQ(view.lines.back().text, app.Log().back()) << app.client.State();
}

// The worker's reply reader logs every line of a 20,000-line greeting while
// the window is shown: the program answers wait_idle soon after the last line
// and the window ends on the log's last line. (A whole reply is bounded to
// 1 MiB, so a greeting cannot be much longer; see the script burst below.)
TEST(DebugWindowApp, ABurstOfLinesFromTheWorkerLeavesTheProgramResponsive) {
  constexpr int kLines = 20000;
  std::vector<std::string> greeting;
  greeting.reserve(kLines);
  for (int n = 1; n < kLines; ++n) greeting.push_back("220-greeting line " + std::to_string(n));
  greeting.push_back("220 scripted server");
  Dialogue d;
  d.ReplyLines(greeting).Expect("USER u").Reply("331 Password required.");
  d.Expect("PASS p").Reply("530 Login incorrect.");
  d.AwaitClose();
  ScriptedFtpServer server;
  server.AddSession(std::move(d));
  server.Start();
  App app;
  ASSERT_TRUE(app.client.Start({"-d"}));
  ASSERT_TRUE(app.client.WaitForLog("Corvane version 1.0.8 (CE)"));
  ASSERT_TRUE(app.SetOptions({kPassiveMode}));
  // Connect through its dialog, without waiting for the login (refused: the
  // burst is what counts).
  ASSERT_TRUE(app.Command(IDC_CONNECT));
  bool modal = false;
  ASSERT_TRUE(app.WaitIdle(10000, &modal) && modal);
  ASSERT_TRUE(app.client.SubmitLogon("active", {"127.0.0.1", server.port(), "u", "p", {}}));
  ASSERT_TRUE(app.client.WaitForLog("220 scripted server", 120000));
  const auto burst_end = std::chrono::steady_clock::now();
  ASSERT_TRUE(app.WaitIdle(10000));
  const auto idle = std::chrono::steady_clock::now();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(idle - burst_end).count(), 1000);
  const DebugView view = FindDebugWindow(app);
  ASSERT_EQ(view.lines.size(), 20u) << app.LogTail();
  EXPECT_EQ(view.lines.back().text, app.Log().back());
  EXPECT_EQ(view.lines.back().y, 380);
}

// The script worker logs one "skipped" line for each line of a script of
// unknown commands, with the window shown: wait_idle answers soon after the
// script's last line, and the window ends on it. 20,000 lines in the suite; to
// run it with more by hand: CORVANE_BURST_LINES=200000 ctest -R AScriptsBurst
// (it prints its timing).
TEST(DebugWindowApp, AScriptsBurstOfLinesEndsWithTheLastLineInView) {
  const char* env = std::getenv("CORVANE_BURST_LINES");
  const int lines = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 20000;
  App app;
  const fs::path script = app.client.Dir() / "burst.txt";
  {
    std::ofstream out(script, std::ios::binary);
    for (int n = 0; n < lines; ++n) out << "NOPE\n";
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(app.client.Start({"-d", script.string()}));
  const std::string ended = "Script ended: " + std::to_string(lines) + " lines run, " + std::to_string(lines) + " failed";
  ASSERT_TRUE(app.client.WaitForLog(ended, std::max(120000, lines * 3)));
  const auto burst_end = std::chrono::steady_clock::now();
  ASSERT_TRUE(app.WaitIdle(10000));
  const auto idle = std::chrono::steady_clock::now();
  const auto ms = [](auto d) { return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
  std::printf("%d script lines: start to the last line %lld ms, wait_idle answered %lld ms after it\n", lines,
              ms(burst_end - start), ms(idle - burst_end));
  EXPECT_LT(ms(idle - burst_end), 1000);
  const std::vector<std::string> log = app.Log();
  EXPECT_EQ(log.back(), ended);
  EXPECT_EQ(log[log.size() - 2], "Script line " + std::to_string(lines) + " skipped: unknown command \"NOPE\"");
  const DebugView view = FindDebugWindow(app);
  ASSERT_EQ(view.lines.size(), 20u) << app.LogTail();
  EXPECT_EQ(view.lines.back().text, ended);
  EXPECT_EQ(view.lines.back().y, 380);
  EXPECT_EQ(view.lines.front().text, log[log.size() - 20]);
}

TEST(DebugWindowApp, LogFileKeepsTheSessionsLinesWithTimeStampsAndNoPassword) {
  ScriptedFtpServer server;
  Dialogue d = ConnectDialogue("s3cret-word", {ftptest::UnixFile("get.txt", 5)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  ftptest::AddRetr(d, "get.txt", "hello");
  d.AwaitClose();
  server.AddSession(std::move(d));
  server.Start();
  App app;
  const fs::path log = app.client.Dir() / "corvane.log";
  ASSERT_TRUE(app.client.Start({"--log-file=" + log.string()}));
  ASSERT_TRUE(app.client.WaitForLog("Corvane version 1.0.8 (CE)"));
  ASSERT_TRUE(app.SetOptions({kPassiveMode}));
  ASSERT_TRUE(app.Connect(server.port(), "u", "s3cret-word")) << app.LogTail();
  ASSERT_TRUE(app.SelectNames(IDC_REMOTE_FILES, {"get.txt"}));
  ASSERT_TRUE(app.Command(IDC_RECEIVE));
  ASSERT_TRUE(app.WaitIdle()) << app.LogTail();
  EXPECT_EQ(ReadBytes(app.Device() / "get.txt"), "hello");

  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Every line the log kept, in order, each behind its time stamp.
  const std::regex stamped(R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z) (.*))");
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
    texts.push_back(m[2]);
    EXPECT_EQ(line.find("s3cret-word"), std::string::npos) << line;
  }
  EXPECT_EQ(texts, app.Log());
  auto has = [&](const std::string& part) {
    for (const auto& t : texts) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("220 scripted server"));
  EXPECT_TRUE(has("PASS ******"));
  EXPECT_TRUE(has("LIST"));
  EXPECT_TRUE(has("RETR get.txt"));
}

TEST(DebugWindowApp, ALogFileThatCannotBeOpenedIsReportedAndTheProgramGoesOn) {
  App app;
  const fs::path log = app.client.Dir() / "no such dir" / "corvane.log";
  ASSERT_TRUE(app.client.Start({"--log-file=" + log.string()}));
  ASSERT_TRUE(app.client.WaitForLog("Corvane version 1.0.8 (CE)"));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_EQ(app.client.Close(), 0);
  EXPECT_NE(app.client.Stderr().find("cannot open the log file " + log.string()), std::string::npos)
      << app.client.Stderr();
  EXPECT_FALSE(fs::exists(log));
}

}  // namespace
}  // namespace opsint
