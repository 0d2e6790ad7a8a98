// The automation channel in-process: requests over its UNIX socket while this
// thread runs the loop.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threads/threads.h"
#include "platform/ui/automation.h"
#include "platform/ui/json.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

// A raw line client: requests out, answers back; events are collected apart.
class LineClient {
 public:
  explicit LineClient(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying one byte less than the array into a zeroed struct keeps the path terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      // Marks the failure for ok() and keeps the destructor from closing the descriptor a second
      // time.
      fd_ = -1;
    }
  }
  ~LineClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Sends one line and returns the next answer line ("" on time-out).
  std::string Ask(const std::string& line) {
    const std::string out = line + "\n";
    // MSG_NOSIGNAL turns writing to a closed channel into an error return; otherwise SIGPIPE would
    // end the whole test process.
    if (::send(fd_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return "";
    for (;;) {
      // The ten seconds apply to each line, so a stream of events can make the whole call last
      // longer.
      std::string l = ReadLine(10000);
      if (l.empty()) return "";
      if (l.rfind("{\"event\"", 0) == 0) {
        // Events are kept in order of arrival, but only while an answer is awaited: one that comes
        // later is collected by the next Ask.
        events.push_back(l);
        continue;
      }
      return l;
    }
  }
  // Returns the next line without its newline, or "" on time-out, end of stream or error. One read
  // may bring several lines or part of one, so the rest stays in buffer_: after "a\nb" the call
  // returns "a", and "b" waits for its newline. The time-out starts afresh with each poll.
  std::string ReadLine(int timeout_ms) {
    for (;;) {
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string l = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return l;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) return "";
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  std::vector<std::string> events;

 private:
  int fd_ = -1;
  std::string buffer_;
};

class AutomationTest : public UiTest {
 protected:
  void SetUp() override {
    // The base fixture comes first here and last in TearDown, so the channel exists only while the
    // user interface does.
    UiTest::SetUp();
    path_ = "/tmp/corvane-ui-test-" + std::to_string(::getpid()) + ".sock";
    std::string error;
    ASSERT_TRUE(ui::automation::Start(path_, error)) << error;
  }
  void TearDown() override {
    ui::automation::Stop();
    threads::StopWorker();
    UiTest::TearDown();
  }
  // Runs the client's script on its own thread while this thread pumps.
  void Drive(const std::function<void(LineClient&)>& script) {
    // Written by the client thread and polled by the pumping one, hence atomic.
    std::atomic<bool> done{false};
    std::thread t([&] {
      LineClient c(path_);
      // A failed ASSERT returns from this lambda only. The script is then skipped and done stays
      // false.
      ASSERT_TRUE(c.ok());
      script(c);
      done = true;
    });
    // The channel needs this thread's loop to answer, so a plain join here would leave the script
    // waiting. After the join the script's results can be read without a lock, and its captured
    // locals are still alive.
    PumpUntil([&] { return done.load(); }, 30000);
    t.join();
  }
  std::string path_;
};

ui::json::Value ParseOk(const std::string& line) {
  std::string error;
  auto v = ui::json::Parse(line, error);
  EXPECT_TRUE(v.has_value()) << line;
  // An empty value lets the test go on to its own checks after the failure has been recorded.
  return v ? *v : ui::json::Value{};
}

// The control object of id inside the window object of handle in a state.
const ui::json::Value* Control(const ui::json::Value& state, Hwnd w, int id) {
  // The result points into state, so the caller must keep that value alive. Null means there is no
  // such window or control. Each window needs a "handle" and "controls", and each control an "id",
  // since those are used without a null check.
  const auto* windows = state.Get("windows");
  if (windows == nullptr) return nullptr;
  for (const auto& win : windows->array) {
    // JSON numbers are held as doubles, so handles and ids are cast back before comparing.
    if (static_cast<Hwnd>(win.Get("handle")->number) != w) continue;
    for (const auto& c : win.Get("controls")->array) {
      if (static_cast<int>(c.Get("id")->number) == id) return &c;
    }
  }
  return nullptr;
}

TEST_F(AutomationTest, StateShowsTemplateAndPixelRectanglesTextsAndHidesPasswords) {
  Hwnd d = MakeDialog();
  // Registers the name under which the state reports this dialog and by which requests can address
  // it.
  ui::SetWellKnownWindow("main_dialog", d);
  ui::SetDlgItemText(d, kPassword, L"secret");
  ui::ListBoxAdd(d, kList, L"dir");
  ui::ListBoxSetSelected(d, kList, 0, true);
  std::string state;
  Drive([&](LineClient& c) { state = c.Ask(R"({"op":"state"})"); });
  auto v = ParseOk(state);
  ASSERT_NE(v.Get("ok"), nullptr) << state;
  EXPECT_EQ(static_cast<Hwnd>(v.Get("main_dialog")->number), d);
  const auto* edit = Control(v, d, kEdit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Get("text")->text, "start");
  // Template rectangle 4,14,84,26 in dialog units; 8 x 16 base units.
  std::vector<double> units, pixels;
  for (const auto& x : edit->Get("units")->array) units.push_back(x.number);
  for (const auto& x : edit->Get("pixels")->array) pixels.push_back(x.number);
  EXPECT_EQ(units, (std::vector<double>{4, 14, 84, 26}));
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With 8 x 16 both factors are 2, so 4,14,84,26 becomes 8,28,168,52.
  EXPECT_EQ(pixels, (std::vector<double>{8, 28, 168, 52}));
  const auto* pw = Control(v, d, kPassword);
  ASSERT_NE(pw, nullptr);
  // One asterisk per character, so the length of "secret" still shows.
  EXPECT_EQ(pw->Get("text")->text, "******");
  // Searches the whole answer, so the password may not turn up in another field either.
  EXPECT_EQ(state.find("secret"), std::string::npos);
  const auto* list = Control(v, d, kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Get("items")->array.at(0).text, "dir");
  EXPECT_EQ(list->Get("selected")->array.at(0).number, 0);
}

// Sends one request per kind of user action, then compares the notifications the dialog procedure
// received, in order, with those the actions should cause.
TEST_F(AutomationTest, InputOpsCauseTheUsersNotifications) {
  Hwnd d = MakeDialog();
  ui::SetWellKnownWindow("main_dialog", d);
  ui::ListBoxAdd(d, kList, L"a");
  ui::ListBoxAdd(d, kList, L"b");
  ui::ListViewInsertColumn(d, kView, 0, L"Name", 90, ui::Align::Left);
  ui::ListViewInsertColumn(d, kView, 1, L"Size", 50, ui::Align::Right);
  ui::ListViewInsertItem(d, kView, 0, L"f1", 0);
  ui::ListViewInsertItem(d, kView, 1, L"f2", 1);
  std::vector<std::string> answers;
  Drive([&](LineClient& c) {
    for (const char* req : {
             R"({"op":"type","window":"main_dialog","id":11,"text":"héllo"})",
             R"({"op":"select","window":"main_dialog","id":13,"items":[0,1]})",
             R"({"op":"select","window":"main_dialog","id":15,"items":[1]})",
             R"({"op":"double_click","window":"main_dialog","id":15,"item":0})",
             R"({"op":"column_click","window":"main_dialog","id":15,"column":1})",
             R"({"op":"command","window":"main_dialog","id":18})",
             R"({"op":"command","window":"main_dialog","id":21})",
             R"({"op":"focus_lost","window":"main_dialog","id":11})",
             R"({"op":"close","window":"main_dialog"})",
             R"({"op":"wait_idle","timeout_ms":10000})",
         }) {
      answers.push_back(c.Ask(req));
    }
  });
  // Compares the start only, because the wait_idle answer carries a further field after "ok".
  for (const auto& a : answers) EXPECT_EQ(a.rfind("{\"ok\":true", 0), 0u) << a;
  // The é travels as UTF-8 in the request and has to arrive as the single character U+00E9.
  EXPECT_EQ(ui::GetDlgItemText(d, kEdit), L"h\u00e9llo");
  EXPECT_TRUE(ui::EditGetModified(d, kEdit));
  EXPECT_EQ(ui::ListBoxSelCount(d, kList), 2);
  // The select request had put the mark on row 1, so the double click must have moved it.
  EXPECT_EQ(ui::ListViewSelectionMark(d, kView), 0);  // the double click's row
  EXPECT_EQ(ui::IsDlgButtonChecked(d, kCheck), 1);
  EXPECT_EQ(ui::IsDlgButtonChecked(d, kRadioB), 1);
  // Clicking one radio button has to clear the other one of its group.
  EXPECT_EQ(ui::IsDlgButtonChecked(d, kRadioA), 0);
  // Selecting two list box items gives a single LBN_SELCHANGE. The double click on row 0 reports
  // itself but no second LVN_ITEMCHANGED, although the row differs from the selected one.
  const std::vector<Seen> expected = {
      {ui::WM_COMMAND, kEdit, static_cast<int>(ui::EN_CHANGE)},
      {ui::WM_COMMAND, kList, static_cast<int>(ui::LBN_SELCHANGE)},
      {ui::WM_NOTIFY, kView, ui::LVN_ITEMCHANGED, 1},
      {ui::WM_NOTIFY, kView, ui::NM_DBLCLK, 0},
      {ui::WM_NOTIFY, kView, ui::LVN_COLUMNCLICK, 1},
      {ui::WM_COMMAND, kCheck, static_cast<int>(ui::BN_CLICKED)},
      {ui::WM_COMMAND, kRadioB, static_cast<int>(ui::BN_CLICKED)},
      {ui::WM_COMMAND, kEdit, static_cast<int>(ui::EN_KILLFOCUS)},
      {ui::WM_CLOSE, 0, 0},
  };
  std::vector<Seen> got;
  for (const auto& s : recorder.Seen_()) {
    // Drops the opening message, timer ticks and IDCANCEL commands, which aren't part of the
    // sequence being compared.
    if (s.msg != ui::WM_INITDIALOG && s.msg != ui::WM_TIMER && !(s.msg == ui::WM_COMMAND && s.id == ui::IDCANCEL)) got.push_back(s);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(AutomationTest, KeyGoesThroughTheMessageLoop) {
  Hwnd d = MakeDialog();
  std::atomic<bool> done{false};
  std::string answer;
  // Drive isn't used because its pumping would hide the messages; this test has to run the loop
  // itself to look at them.
  std::thread t([&] {
    LineClient c(path_);
    // Builds the request around the numeric handle, showing that a window can be given by number
    // as well as by name. Key 13 is VK_RETURN.
    answer = c.Ask(R"({"op":"key","window":)" + std::to_string(d) + R"(,"id":11,"vk":13})");
    done = true;
  });
  // A loop of the program's own that looks at each message before dispatch.
  bool saw_enter = false;
  ui::RegisterClass({L"PUMP", [](Hwnd h, unsigned m, ui::WParam w, ui::LParam l) { return ui::DefWindowProc(h, m, w, l); }});
  Hwnd pump = ui::CreateWindow(L"PUMP", L"pump");
  // GetMessage blocks while the queue is empty. The 5 ms timer keeps it returning, so that done
  // and the deadline are looked at again.
  ui::SetTimer(pump, 1, 5);
  ui::Message m;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Needs both the answer and the key message, as either may come first.
  while (!(done && saw_enter) && std::chrono::steady_clock::now() < deadline && ui::GetMessage(m)) {
    // The message has to be addressed to the edit control itself, not to the dialog that holds it.
    if (m.msg == ui::WM_KEYDOWN && m.wparam == ui::VK_RETURN && m.window == ui::GetDlgItem(d, kEdit)) saw_enter = true;
    ui::DispatchMessage(m);
  }
  t.join();
  EXPECT_EQ(answer, R"({"ok":true})");
  EXPECT_TRUE(saw_enter);
}

TEST_F(AutomationTest, MalformedRequestsGetAnErrorAndChangeNothing) {
  Hwnd d = MakeDialog();
  ui::SetWellKnownWindow("main_dialog", d);
  ui::ListBoxAdd(d, kList, L"a");
  // The disabled button and the hidden check box are the targets of two requests below, which must
  // be refused just as a user couldn't click there.
  ui::EnableDlgItem(d, kButton, false);
  ui::ShowDlgItem(d, kCheck, false);
  // Goes from broken JSON through wrong fields to well-formed requests that don't fit the dialog.
  // The list box has one item, so index 5 is out of range and 0.5 is no index at all. Near the end
  // come a repeated key, a lone surrogate, which stands for no character, and nesting that is too
  // deep.
  const char* bad[] = {
      "not json",
      "{\"op\":\"state\"",                                                   // cut short
      "[1,2]",                                                               // not an object
      "{\"op\":7}",                                                          // op not a string
      "{}",                                                                  // no op
      "{\"op\":\"explode\"}",                                                // unknown op
      "{\"op\":\"type\",\"window\":\"main_dialog\",\"id\":11}",              // no text
      "{\"op\":\"type\",\"window\":\"main_dialog\",\"id\":\"11\",\"text\":\"x\"}",
      "{\"op\":\"type\",\"window\":\"nowhere\",\"id\":11,\"text\":\"x\"}",
      "{\"op\":\"type\",\"window\":999999,\"id\":11,\"text\":\"x\"}",
      "{\"op\":\"type\",\"window\":\"main_dialog\",\"id\":13,\"text\":\"x\"}",  // a list box
      "{\"op\":\"type\",\"window\":\"main_dialog\",\"id\":11,\"text\":\"x\",\"text\":\"y\"}",
      "{\"op\":\"select\",\"window\":\"main_dialog\",\"id\":13,\"items\":[5]}",
      "{\"op\":\"select\",\"window\":\"main_dialog\",\"id\":13,\"items\":[0.5]}",
      "{\"op\":\"select\",\"window\":\"main_dialog\",\"id\":14,\"items\":[0,1]}",
      "{\"op\":\"command\",\"window\":\"main_dialog\",\"id\":23}",             // disabled
      "{\"op\":\"command\",\"window\":\"main_dialog\",\"id\":18}",             // hidden
      "{\"op\":\"column_click\",\"window\":\"main_dialog\",\"id\":15,\"column\":4}",
      "{\"op\":\"scroll\",\"window\":\"main_dialog\",\"id\":0,\"code\":1}",     // no dialog bar
      "{\"op\":\"key\",\"window\":\"main_dialog\",\"id\":11,\"vk\":100000}",
      "{\"op\":\"wait_idle\",\"timeout_ms\":-1}",
      "{\"op\":\"type\",\"window\":\"main_dialog\",\"id\":11,\"text\":\"\\ud800\"}",
      "{\"a\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
  };
  std::string before, after;
  std::vector<std::string> answers;
  Drive([&](LineClient& c) {
    before = c.Ask(R"({"op":"state"})");
    for (const char* b : bad) answers.push_back(c.Ask(b));
    // Lets work a bad request might have queued finish before the second state is taken, and shows
    // that the channel still serves valid requests.
    answers.push_back(c.Ask(R"({"op":"wait_idle","timeout_ms":10000})"));
    after = c.Ask(R"({"op":"state"})");
  });
  // One answer per bad request plus the one for wait_idle, which is therefore at the back.
  ASSERT_EQ(answers.size(), std::size(bad) + 1);
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    EXPECT_EQ(answers[i].rfind("{\"error\":", 0), 0u) << bad[i] << " -> " << answers[i];
  }
  EXPECT_EQ(answers.back().rfind("{\"ok\":true", 0), 0u) << answers.back();
  // Compares the two states as text, so a change in any reported field fails the test.
  EXPECT_EQ(before, after);
  // Only the initial dialog message reached the procedure.
  for (const auto& s : recorder.Seen_()) EXPECT_TRUE(s.msg == ui::WM_INITDIALOG || s.msg == ui::WM_TIMER) << s.msg;
}

// A request with several problems is answered with the first: an unknown op
// before anything else, then the window, then the op's fields in order.
TEST_F(AutomationTest, ARequestIsAnsweredWithItsFirstProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"op":"explode"})", R"({"error":"unknown op \"explode\""})"},
      {R"({"op":"explode","id":"x"})", R"({"error":"unknown op \"explode\""})"},
      {R"({"op":"close"})", R"({"error":"missing \"window\""})"},
      {R"({"op":"type","id":"11"})", R"({"error":"missing \"window\""})"},
      {R"({"op":"type","window":"top","id":"11"})",
       R"({"error":"\"window\" must be a handle or \"main_window\", \"main_dialog\" or \"active\""})"},
      {R"({"op":"type","window":1})", R"({"error":"missing \"id\""})"},
      {R"({"op":"type","window":1,"id":"11","text":3})", R"({"error":"\"id\" must be an integer"})"},
      {R"({"op":"type","window":1,"id":11,"text":3})", R"({"error":"\"text\" must be a string"})"},
      {R"({"op":"select","window":1,"id":13,"items":3})", R"({"error":"\"items\" must be an array of integers"})"},
      {R"({"op":"select","window":1,"id":13,"items":[1,"a"]})",
       R"({"error":"\"items\" must be an array of integers"})"},
      {R"({"op":"scroll","window":1})", R"({"error":"missing \"code\""})"},
      {R"({"op":"scroll","window":1,"code":-2})", R"({"error":"\"code\" must not be negative"})"},
      {R"({"op":"scroll","window":1,"id":"x","code":-2})", R"({"error":"\"id\" must be an integer"})"},
      {R"({"op":"adornment","window":1})", R"({"error":"missing \"which\""})"},
      {R"({"op":"adornment","window":1,"which":"zoom"})",
       R"({"error":"\"which\" must be \"help\", \"ok\" or \"close\""})"},
      {R"({"op":"wait_idle","timeout_ms":"5"})", R"({"error":"\"timeout_ms\" must be an integer"})"},
      {R"({"op":"wait_idle","timeout_ms":-1})", R"({"error":"\"timeout_ms\" must not be negative"})"},
      {R"({"op":"close","window":999999})", R"({"error":"no such window: 999999"})"},
  };
  std::vector<std::string> answers;
  Drive([&](LineClient& c) {
    for (const auto& [request, answer] : cases) answers.push_back(c.Ask(request));
  });
  ASSERT_EQ(answers.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(answers[i], cases[i].second) << cases[i].first;
}

// Takes the worker through three phases: busy, blocked in a prompt, and ended. A prompt counts as
// idle because nothing more happens until somebody answers it, and "modal" tells the two idle
// cases apart.
TEST_F(AutomationTest, WaitIdleWaitsForTheWorkerAndCountsAnOpenPromptAsIdle) {
  std::atomic<bool> release{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    while (!release) threads::Sleep(5);
    // Called on the worker, which stays in here until the prompt is answered.
    ui::MessageBox(ui::kNoWindow, L"Question", L"Corvane", ui::MB_YESNO | ui::MB_ICONQUESTION);
  }));
  std::string busy, idle, answered, final_idle, box_state;
  Drive([&](LineClient& c) {
    // release is still false, so the worker can't finish within the 50 ms and the time-out is
    // certain.
    busy = c.Ask(R"({"op":"wait_idle","timeout_ms":50})");
    release = true;
    idle = c.Ask(R"({"op":"wait_idle","timeout_ms":10000})");
    box_state = c.Ask(R"({"op":"state"})");
    // "active" addresses the open prompt without knowing its handle; 6 is IDYES.
    answered = c.Ask(R"({"op":"command","window":"active","id":6})");
    final_idle = c.Ask(R"({"op":"wait_idle","timeout_ms":10000})");
  });
  EXPECT_NE(box_state.find(R"("kind":"message_box")"), std::string::npos) << box_state;
  // The flags given to MessageBox come back as names: MB_ICONQUESTION as "question", MB_YESNO as
  // "yes_no".
  EXPECT_NE(box_state.find(R"("icon":"question","buttons":"yes_no")"), std::string::npos) << box_state;
  EXPECT_EQ(busy, R"({"error":"timeout"})");
  EXPECT_EQ(idle, R"({"ok":true,"modal":true})");
  EXPECT_EQ(answered, R"({"ok":true})");
  EXPECT_EQ(final_idle, R"({"ok":true,"modal":false})");
}

TEST_F(AutomationTest, WaitIdleKeepsItsTimeOutWhileTheUiThreadIsBusy) {
  std::string busy, later;
  std::atomic<bool> release{false};
  Drive([&](LineClient& c) {
    // Occupies the thread that runs the loop until release is set. The call has to return without
    // waiting for the function, since the same script sets release further down.
    ui::RunOnUiThread([&] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const auto start = std::chrono::steady_clock::now();
    // The loop can't run now, so the time-out has to be kept without its help.
    busy = c.Ask(R"({"op":"wait_idle","timeout_ms":100})");
    const auto took = std::chrono::steady_clock::now() - start;
    // Far above the 100 ms asked for, to allow for a slow machine, yet below the ten seconds after
    // which Ask gives up.
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    release = true;
    // Succeeds only once the blocking function has returned, so release is no longer in use when
    // the test's locals go.
    later = c.Ask(R"({"op":"wait_idle","timeout_ms":10000})");
  });
  EXPECT_EQ(busy, R"({"error":"timeout"})");
  EXPECT_EQ(later, R"({"ok":true,"modal":false})");
}

TEST_F(AutomationTest, LogLinesAndWindowsAreEvents) {
  std::vector<std::string> events;
  Drive([&](LineClient& c) {
    // An answered request shows that the channel is serving this client before the first event is
    // caused.
    c.Ask(R"({"op":"state"})");
    ui::EmitLogLine(L"Connected to 127.0.0.1");
    ui::RunOnUiThread([] { ui::CreateDialog(kTestDialog, ui::kNoWindow, nullptr); });
    // Waits for the dialog to open; the events that arrive ahead of this answer end up in
    // c.events.
    c.Ask(R"({"op":"wait_idle","timeout_ms":10000})");
    for (const auto& e : c.events) {
      // Other windows may cause events too, so only log lines and those naming the test template
      // are kept.
      if (e.find("\"log\"") != std::string::npos || e.find("TEST") != std::string::npos) events.push_back(e);
    }
  });
  ASSERT_GE(events.size(), 2u);
  // The log line was emitted before the dialog was requested, and the events must keep that order.
  EXPECT_EQ(events[0], R"({"event":"log","text":"Connected to 127.0.0.1"})");
  EXPECT_NE(events[1].find(R"("op":"open")"), std::string::npos) << events[1];
  EXPECT_NE(events[1].find(R"("template":"TEST")"), std::string::npos) << events[1];
}

}  // namespace
}  // namespace uitest
