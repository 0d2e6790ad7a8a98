// Start-up and shutdown seen through the automation channel on standard input
// and output: the main window with its command bar, the main dialog's 40
// controls at their template positions, the identity log lines, and the two
// ways to end the program (command IDC_CLOSE, the close request) with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/text/encoding.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "startup_child.h"

namespace {

using startuptest::Child;
using startuptest::Sandbox;
using ui::json::Value;

// Longer than the 20000 ms given to wait_idle, so the program's own answer about a timeout can
// arrive before the test stops listening.
constexpr int kTimeout = 30000;

// A missing value becomes a number no test expects, so the comparison fails with a message instead
// of following a null pointer. Text does the same with "<missing>".
int Int(const Value* v) { return v ? static_cast<int>(v->number) : -99999; }
std::string Text(const Value* v) { return v ? v->text : std::string("<missing>"); }

// Returns the first window whose key has the wanted text, or null. The pointer leads into state,
// so state must outlive it.
const Value* FindWindow(const Value& state, const std::string& key, const std::string& wanted) {
  const Value* windows = state.Get("windows");
  if (windows == nullptr) return nullptr;
  for (const Value& w : windows->array) {
    if (Text(w.Get(key.c_str())) == wanted) return &w;
  }
  return nullptr;
}

// Runs the real program as a child process and talks to it in lines of JSON. Requests go out
// through Child::Send, and Answer collects the log events that arrive ahead of each reply.
class StartupAutomation : public ::testing::Test {
 protected:
  // Starts the program and waits until it is idle (the main dialog exists).
  void Start(std::vector<std::string> more = {}) {
    // The channel option goes in front of the test's own arguments, which therefore stay last on
    // the command line.
    more.insert(more.begin(), "--automation=-");
    child_ = std::make_unique<Child>(box_.Args(more), true);
    ASSERT_TRUE(child_->started());
    child_->Send(R"({"op":"wait_idle","timeout_ms":20000})");
    std::optional<Value> idle = child_->Answer(kTimeout);
    ASSERT_TRUE(idle.has_value());
    ASSERT_EQ(idle->Get("error"), nullptr) << Text(idle->Get("error"));
  }
  // Besides the windows, this brings in the log events sent before the answer. If no answer comes
  // the test is marked as failed but goes on with an empty value.
  Value State() {
    child_->Send(R"({"op":"state"})");
    std::optional<Value> state = child_->Answer(kTimeout);
    EXPECT_TRUE(state.has_value());
    return state.value_or(Value{});
  }
  // Searches only the lines Answer has collected so far, so a test calls State first. The text
  // must stand at the start of a line.
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : child_->log_lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Declared before child_ and so destroyed after it: the program is ended before its directory is
  // removed.
  Sandbox box_;
  std::unique_ptr<Child> child_;
};

TEST_F(StartupAutomation, StateShowsMainWindowCommandBarAndMainDialogAtTemplatePositions) {
  Start();
  Value state = State();

  const Value* window = FindWindow(state, "class", "CORVANE");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window->Get("title")), "Corvane");

  const Value* bar = window->Get("command_bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Int(bar->Get("id")), 1);
  struct Button {
    int command, image;
    bool enabled;
    const char* tooltip;
  } buttons[] = {{IDC_CONNECT, 0, true, "Connect"}, {IDC_DISCONNECT, 1, false, "Disconnect"}, {IDC_ABORT, 3, false, "Abort"},
                 {IDC_OPTIONS, 2, true, "Options"}};
  const Value* got = bar->Get("buttons");
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->array.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Int(got->array[i].Get("command")), buttons[i].command);
    EXPECT_EQ(Int(got->array[i].Get("image")), buttons[i].image);
    EXPECT_EQ(got->array[i].Get("enabled")->boolean, buttons[i].enabled) << buttons[i].command;
    EXPECT_EQ(Text(got->array[i].Get("tooltip")), buttons[i].tooltip);
  }
  const Value* menu = bar->Get("menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->array.size(), 2u);
  EXPECT_EQ(Text(menu->array[0].Get("text")), "&File");
  EXPECT_EQ(Text(menu->array[1].Get("text")), "&Help");
  const Value* adornments = bar->Get("adornments");
  ASSERT_NE(adornments, nullptr);
  EXPECT_TRUE(adornments->Get("help")->boolean);
  EXPECT_TRUE(adornments->Get("ok")->boolean);

  const Value* dialog = FindWindow(state, "template", "102");
  ASSERT_NE(dialog, nullptr) << "a 640x480 screen gives the large template";
  EXPECT_EQ(Text(dialog->Get("title")), "Corvane - Brenlow");
  const Value* controls = dialog->Get("controls");
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->array.size(), resources::kDlgMain102.controls.size());
  std::map<int, const Value*> by_id;
  for (const Value& c : controls->array) by_id[Int(c.Get("id"))] = &c;
  for (const ui::ControlTemplate& t : resources::kDlgMain102.controls) {
    SCOPED_TRACE(t.id);
    ASSERT_EQ(by_id.count(t.id), 1u);
    const Value& c = *by_id[t.id];
    const Value* units = c.Get("units");
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->array.size(), 4u);
    EXPECT_EQ(Int(&units->array[0]), t.x);
    EXPECT_EQ(Int(&units->array[1]), t.y);
    EXPECT_EQ(Int(&units->array[2]), t.x + t.cx);
    EXPECT_EQ(Int(&units->array[3]), t.y + t.cy);
    // Captions stay as the template has them; the empty lines are the
    // program's to fill.
    if (!t.text.empty()) {
      EXPECT_EQ(Text(c.Get("text")), text::ToUtf8(t.text));
    }
  }
}

TEST_F(StartupAutomation, IdentityLinesAreLoggedInOrderAndTempExists) {
  Start();
  State();  // collects the log events sent so far
  const std::vector<std::string>& lines = child_->log_lines();
  // Gives the position of the first line that starts with the prefix, or -1, which the ASSERT_GE
  // checks below turn into a failure.
  auto index = [&](const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  int host = index("Local Hostname: ");
  int address = index("Local Address: ");
  // Either line is accepted, so the test also passes on a machine where the host's address cannot
  // be looked up.
  if (address < 0) address = index("gethostbyname: ");
  int version = index("Corvane version 1.0.8 (CE)");
  ASSERT_GE(host, 0);
  ASSERT_GE(address, 0);
  ASSERT_GE(version, 0);
  EXPECT_LT(host, address);
  EXPECT_LT(address, version);
  EXPECT_TRUE(std::filesystem::is_directory(box_.root / "Temp"));
}

// Scroll bar IDC_STATUS_SCROLL pages the status history: the two status lines always show
// two consecutive kept lines, the newer one in IDC_STATUS_MIDDLE.
TEST_F(StartupAutomation, StatusScrollBarShowsEarlierLinesInTheTwoStatusLines) {
  Start();
  State();
  std::vector<std::string> lines = child_->log_lines();
  ASSERT_GE(lines.size(), 3u);
  for (std::string& line : lines) line = line.substr(0, 80);
  const std::size_t n = lines.size();
  auto status = [&](int id) {
    Value state = State();
    const Value* dialog = FindWindow(state, "template", "102");
    if (dialog == nullptr) return std::string("<no dialog>");
    for (const Value& c : dialog->Get("controls")->array)
      if (Int(c.Get("id")) == id) return Text(c.Get("text"));
    return std::string("<no control>");
  };
  auto scroll = [&](int code) {
    child_->Send(R"({"op":"scroll","window":"main_dialog","id":)" + std::to_string(IDC_STATUS_SCROLL) + R"(,"code":)" + std::to_string(code) + "}");
    std::optional<Value> answer = child_->Answer(kTimeout);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->Get("error"), nullptr) << Text(answer->Get("error"));
  };
  scroll(0);  // line up
  EXPECT_EQ(status(IDC_STATUS_MIDDLE), lines[n - 2]);
  EXPECT_EQ(status(IDC_STATUS_TOP), lines[n - 3]);
  scroll(1);  // line down
  EXPECT_EQ(status(IDC_STATUS_MIDDLE), lines[n - 1]);
  EXPECT_EQ(status(IDC_STATUS_TOP), lines[n - 2]);
  scroll(1);  // already at the newest line: nothing changes
  EXPECT_EQ(status(IDC_STATUS_MIDDLE), lines[n - 1]);
  EXPECT_EQ(status(IDC_STATUS_TOP), lines[n - 2]);
}

TEST_F(StartupAutomation, CloseButtonAndCloseRequestEndWithExitCodeZeroAndRemoveTheTemporaryFiles) {
  const std::string requests[] = {
      R"({"op":"command","window":"main_dialog","id":)" + std::to_string(IDC_CLOSE) + R"(,"code":0})",
      R"({"op":"close","window":"main_window"})",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    Start();
    for (const char* name : {"CorvaneDIR.tmp.txt", "CorvaneDSP.tmp.txt"}) {
      std::ofstream(box_.root / "Temp" / name) << "left over";
    }
    child_->Send(request);
    EXPECT_EQ(child_->Wait(kTimeout), 0);
    EXPECT_FALSE(std::filesystem::exists(box_.root / "Temp" / "CorvaneDIR.tmp.txt"));
    EXPECT_FALSE(std::filesystem::exists(box_.root / "Temp" / "CorvaneDSP.tmp.txt"));
    child_.reset();
  }
}

TEST_F(StartupAutomation, UnreadableRegistryIsReportedBeforeTheMainWindowAndStartUpGoesOn) {
  // Has to be in place before Start, because the program reads the registry while starting up.
  std::ofstream(box_.registry) << "not a registry file [[[\n";
  Start();  // idle with the message box open
  Value state = State();
  const Value* box = FindWindow(state, "kind", "message_box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(FindWindow(state, "class", "CORVANE"), nullptr) << "asked before the main window exists";
  std::string text;
  for (const Value& c : box->Get("controls")->array)
    if (Text(c.Get("kind")) == "static") text = Text(c.Get("text"));
  EXPECT_NE(text.find("moved to " + box_.registry.string() + ".corrupt"), std::string::npos) << text;

  // Id 1 is the OK button, sent to the active window, which is the message box. Start-up continues
  // once it closes, so a second wait_idle is needed before the main dialog can be expected.
  child_->Send(R"({"op":"command","window":"active","id":1,"code":0})");
  ASSERT_TRUE(child_->Answer(kTimeout).has_value());
  child_->Send(R"({"op":"wait_idle","timeout_ms":20000})");
  ASSERT_TRUE(child_->Answer(kTimeout).has_value());
  state = State();
  EXPECT_NE(FindWindow(state, "template", "102"), nullptr);
  EXPECT_TRUE(Logged("Corvane version 1.0.8 (CE)"));
}

// Enter in the local pattern box goes through the message loop, which re-lists
// the device directory with the box's pattern.
TEST_F(StartupAutomation, EnterInTheLocalPatternBoxRelistsTheDeviceDirectory) {
  Start();
  std::ofstream(box_.root / "fresh.txt") << "new";
  std::ofstream(box_.root / "trace.log") << "new";
  auto rows = [&] {
    std::vector<std::string> names;
    Value state = State();
    const Value* dialog = FindWindow(state, "template", "102");
    if (dialog == nullptr) return names;
    for (const Value& c : dialog->Get("controls")->array) {
      if (Int(c.Get("id")) != IDC_LOCAL_FILES) continue;
      for (const Value& row : c.Get("rows")->array) names.push_back(row.array.empty() ? "" : row.array[0].text);
    }
    return names;
  };
  auto enter = [&](const std::string& pattern) {
    child_->Send(R"({"op":"type","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_PATTERN) + R"(,"text":")" + pattern + R"("})");
    ASSERT_TRUE(child_->Answer(kTimeout).has_value());
    child_->Send(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_PATTERN) + R"(,"vk":13})");
    std::optional<Value> answer = child_->Answer(kTimeout);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->Get("error"), nullptr) << Text(answer->Get("error"));
    child_->Send(R"({"op":"wait_idle","timeout_ms":20000})");
    ASSERT_TRUE(child_->Answer(kTimeout).has_value());
  };
  std::vector<std::string> before = rows();
  EXPECT_EQ(std::count(before.begin(), before.end(), "fresh.txt"), 0);
  enter("");
  std::vector<std::string> all = rows();
  EXPECT_EQ(std::count(all.begin(), all.end(), "fresh.txt"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "trace.log"), 1);
  enter("*.log");
  EXPECT_EQ(rows(), std::vector<std::string>{"trace.log"});
}

TEST_F(StartupAutomation, AboutButtonShowsTheVersionAndHostBox) {
  Start();
  child_->Send(R"({"op":"command","window":"main_dialog","id":)" + std::to_string(IDC_ABOUT) + R"(,"code":0})");
  ASSERT_TRUE(child_->Answer(kTimeout).has_value());
  Value state = State();
  const Value* box = FindWindow(state, "kind", "message_box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Text(box->Get("title")), "About Corvane");
  std::string text;
  for (const Value& c : box->Get("controls")->array)
    if (Text(c.Get("kind")) == "static") text = Text(c.Get("text"));
  EXPECT_EQ(text.rfind("Corvane version 1.0.8 (CE)\r\n\r\n", 0), 0u) << text;
  child_->Send(R"({"op":"command","window":"active","id":1,"code":0})");
  ASSERT_TRUE(child_->Answer(kTimeout).has_value());
  EXPECT_EQ(FindWindow(State(), "kind", "message_box"), nullptr);
}

TEST_F(StartupAutomation, CommandLineLongerThan259CharactersIsIgnoredWithALogLine) {
  // The 300 characters pass the limit of 259 by themselves, however the other options are counted.
  Start({std::string(300, 'x')});
  // Collects the log events sent so far. Without it the check that "Script = " is absent could
  // pass only because the line had not been read yet.
  State();
  EXPECT_TRUE(Logged("Command line longer than 259 characters ignored"));
  EXPECT_FALSE(Logged("Script = ")) << "no script is opened from a refused line";
}

}  // namespace
