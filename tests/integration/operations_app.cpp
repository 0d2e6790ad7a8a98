// The operations tests' App: reading the automation state (main dialog, active
// window, controls), setting options, connecting, lists and selections,
// prompts and questions, the log; and the file helpers of the tree tests.
#include "operations_app.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "platform/ui/json.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/loopback_address.h"

namespace opsint {
namespace {

using ui::json::Value;

// The result points into state's own array, so it is valid only while the caller keeps that state
// alive. A missing field and a handle that no listed window has both give nullptr.
const Value* MainDialog(const Value& state) {
  const Value* handle = state.Get("main_dialog");
  const Value* windows = state.Get("windows");
  if (handle == nullptr || windows == nullptr) return nullptr;
  for (const Value& w : windows->array) {
    const Value* h = w.Get("handle");
    if (h != nullptr && h->number == handle->number) return &w;
  }
  return nullptr;
}

// A handle of 0 means that no window is active and gives nullptr before the search. As with
// MainDialog, the pointer lives no longer than state.
const Value* ActiveWindow(const Value& state) {
  const Value* handle = state.Get("active");
  const Value* windows = state.Get("windows");
  if (handle == nullptr || windows == nullptr || handle->number == 0) return nullptr;
  for (const Value& w : windows->array) {
    const Value* h = w.Get("handle");
    if (h != nullptr && h->number == handle->number) return &w;
  }
  return nullptr;
}

const Value* Control(const Value& window, int id) {
  const Value* controls = window.Get("controls");
  if (controls == nullptr) return nullptr;
  for (const Value& c : controls->array) {
    const Value* cid = c.Get("id");
    if (cid != nullptr && static_cast<int>(cid->number) == id) return &c;
  }
  return nullptr;
}

// Whether control id of window (nullptr: no window) is there and enabled.
bool EnabledIn(const Value* window, int id) {
  const Value* c = window == nullptr ? nullptr : Control(*window, id);
  const Value* e = c == nullptr ? nullptr : c->Get("enabled");
  return e != nullptr && e->boolean;
}

}  // namespace

// The dialogue is queued before the server starts, and the server starts before port() is read for
// the logon. The ASSERT macros return from this function only, so a test that must not go on after
// a failure has to check for it itself.
void StartAndConnect(App& app, ftptest::ScriptedFtpServer& server, ftptest::Dialogue d,
                     const std::vector<int>& toggles) {
  server.AddSession(std::move(d));
  server.Start();
  ASSERT_TRUE(app.Start());
  // Passive mode is pressed here for each caller, so toggles names only the further boxes. Each id
  // is sent as one press, not as a wanted state, so kPassiveMode should not be listed again.
  std::vector<int> all{kPassiveMode};
  all.insert(all.end(), toggles.begin(), toggles.end());
  ASSERT_TRUE(app.SetOptions(all));
  ASSERT_TRUE(app.Connect(server.port(), "u", "p")) << app.LogTail();
}

void PyftpdlibAppTest::SetUp() {
  std::string why;
  server_ = ftptest::StartPyftpdlib(&why, nullptr, ftptest::OwnLoopbackAddress());
  // Without the server the test is skipped with the reason, not failed. Code after this may
  // therefore use server_ without a null check.
  if (!server_) GTEST_SKIP() << why;
  // Connect fills in the logon dialog from app_.host, so the server's own loopback address has to
  // be set before StartAndConnect.
  app_.host = server_->address;
}

void PyftpdlibAppTest::StartAndConnect(const std::vector<int>& toggles, const std::string& dir,
                                       const std::string& viewer) {
  ASSERT_TRUE(app_.Start());
  std::vector<int> all{kPassiveMode};
  all.insert(all.end(), toggles.begin(), toggles.end());
  ASSERT_TRUE(app_.SetOptions(all, viewer));
  ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, dir)) << app_.LogTail();
}

// A missing modal window ends the check at once with the log's tail, while a wrong text is only
// recorded. The window is left open, so the test still has to answer or cancel it.
void PyftpdlibAppTest::ExpectModal(const std::string& text) {
  bool modal = false;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal) << "no prompt or question for: " << text << "\n" << app_.LogTail();
  EXPECT_EQ(app_.ActiveText(), text);
}

// True only once the version line is in the log, so a test does not begin on a program that is
// still starting up.
bool App::Start() { return client.Start() && client.WaitForLog("Corvane version 1.0.8 (CE)"); }

// An open modal window does not make this fail: the call returns true and reports the window
// through modal. When there is no usable answer, *modal keeps its old value, which is why callers
// set it to false first.
bool App::WaitIdle(int timeout_ms, bool* modal) {
  // The client waits 5 seconds longer than the program was told to, so that the program's own
  // answer at its time limit can still arrive: 10000 ms in the request means 15000 ms here.
  auto v = client.RequestValue(R"({"op":"wait_idle","timeout_ms":)" + std::to_string(timeout_ms) + "}",
                               timeout_ms + 5000);
  if (!v || v->Get("ok") == nullptr) return false;
  if (modal != nullptr) {
    const Value* m = v->Get("modal");
    *modal = m != nullptr && m->boolean;
  }
  return true;
}

bool App::SetOptions(const std::vector<int>& toggles, const std::string& viewer) {
  // Callers see only true or false, so the failing step and the program's answer are recorded
  // here.
  auto ok = [](const std::string& answer, const char* step) {
    if (corvane_test::AutomationClient::Ok(answer)) return true;
    ADD_FAILURE() << "options dialog, " << step << ": " << answer;
    return false;
  };
  if (!Command(IDC_OPTIONS)) return false;
  bool modal = false;
  // The requests below go to the "active" window. Without a modal window open they would reach
  // some other window, so this stops first.
  if (!WaitIdle(10000, &modal) || !modal) return false;
  for (int id : toggles) {
    if (!ok(client.Command("active", id), "check box")) return false;
  }
  if (!viewer.empty() && !ok(client.Type("active", kViewerField, viewer), "viewer")) return false;
  // Typed on each call, whatever the arguments are, so tests that set options run with the same
  // bytes per send.
  if (!ok(client.Type("active", kTransSizeField, "4096"), "bytes per send")) return false;
  if (!ok(client.Command("active", ui::IDOK), "OK")) return false;
  return WaitIdle(10000);
}

bool App::Connect(std::uint16_t port, const std::string& user, const std::string& password,
                  const std::string& initial_dir) {
  if (!Command(IDC_CONNECT)) return false;
  bool modal = false;
  if (!WaitIdle(10000, &modal) || !modal) return false;
  if (!client.SubmitLogon("active", {host, port, user, password, initial_dir})) return false;
  // The same flag is read with the opposite meaning now: the logon dialog had to be open before,
  // and a window still open after the submit counts as a failed connect.
  if (!WaitIdle(30000, &modal) || modal) return false;
  // The login is judged by the main dialog: the connection counts as made when the Disconnect
  // button is enabled.
  return Enabled(IDC_DISCONNECT);
}

// Gives the first column's text for each entry. Each row or item adds exactly one string, even an
// empty one, so an index in the result is the item's position in the list; Positions and Select
// rely on that. A missing control gives an empty list, just as an empty control does.
std::vector<std::string> App::Items(int id) {
  std::vector<std::string> out;
  auto state = client.RequestValue(R"({"op":"state"})");
  if (!state) return out;
  const Value* dlg = MainDialog(*state);
  const Value* c = dlg == nullptr ? nullptr : Control(*dlg, id);
  if (c == nullptr) return out;
  if (const Value* rows = c->Get("rows")) {
    for (const Value& row : rows->array) {
      const Value* texts = row.Get("texts");
      // A row may come as an object with "texts", as a plain array, or as a single value. The
      // tests for emptiness keep array[0] from being read where there is none.
      if (texts != nullptr && !texts->array.empty()) {
        out.push_back(texts->array[0].text);
      } else if (row.type == Value::Type::Array && !row.array.empty()) {
        out.push_back(row.array[0].text);
      } else {
        out.push_back(row.text);
      }
    }
  } else if (const Value* items = c->Get("items")) {
    for (const Value& item : items->array) {
      const Value* t = item.Get("text");
      out.push_back(t != nullptr ? t->text : item.text);
    }
  }
  return out;
}

std::string App::Text(int id) {
  auto state = client.RequestValue(R"({"op":"state"})");
  if (!state) return {};
  const Value* dlg = MainDialog(*state);
  const Value* c = dlg == nullptr ? nullptr : Control(*dlg, id);
  const Value* t = c == nullptr ? nullptr : c->Get("text");
  return t == nullptr ? std::string() : t->text;
}

bool App::Enabled(int id) {
  auto state = client.RequestValue(R"({"op":"state"})");
  return state && EnabledIn(MainDialog(*state), id);
}

bool App::ActiveEnabled(int id) {
  auto state = client.RequestValue(R"({"op":"state"})");
  return state && EnabledIn(ActiveWindow(*state), id);
}

// Returns -2 when no mark could be read, whether the state, the dialog, the control or the field
// is missing. Otherwise the program's value is passed on unchanged.
int App::SelectionMark(int id) {
  auto state = client.RequestValue(R"({"op":"state"})");
  if (!state) return -2;
  const Value* dlg = MainDialog(*state);
  const Value* c = dlg == nullptr ? nullptr : Control(*dlg, id);
  const Value* m = c == nullptr ? nullptr : c->Get("selection_mark");
  return m == nullptr ? -2 : static_cast<int>(m->number);
}

bool App::Visible(int id) {
  auto state = client.RequestValue(R"({"op":"state"})");
  if (!state) return false;
  const Value* dlg = MainDialog(*state);
  const Value* c = dlg == nullptr ? nullptr : Control(*dlg, id);
  const Value* e = c == nullptr ? nullptr : c->Get("visible");
  return e != nullptr && e->boolean;
}

// The result follows the order of names, not of the list: with items a, b, c the names c, a give
// 2, 0. A name that occurs twice in the list gives its first position.
std::vector<int> App::Positions(int id, const std::vector<std::string>& names) {
  std::vector<std::string> items = Items(id);
  std::vector<int> out;
  for (const std::string& name : names) {
    auto it = std::find(items.begin(), items.end(), name);
    EXPECT_NE(it, items.end()) << name << " is not in list " << id;
    // EXPECT_NE does not leave the function, so a missing name is skipped here and the result is
    // shorter than names.
    if (it != items.end()) out.push_back(static_cast<int>(it - items.begin()));
  }
  return out;
}

bool App::Select(int id, const std::vector<int>& items) {
  std::string list;
  // Positions 0 and 2 become "0,2"; no positions leave the array empty in the request.
  for (int i : items) list += (list.empty() ? "" : ",") + std::to_string(i);
  return corvane_test::AutomationClient::Ok(client.Request(
      R"({"op":"select","window":"main_dialog","id":)" + std::to_string(id) + R"(,"items":[)" + list + "]}"));
}

bool App::Command(int id) { return corvane_test::AutomationClient::Ok(client.Command("main_dialog", id)); }

bool App::DoubleClick(int id, int item) {
  return corvane_test::AutomationClient::Ok(client.Request(R"({"op":"double_click","window":"main_dialog","id":)" +
                                                           std::to_string(id) + R"(,"item":)" +
                                                           std::to_string(item) + "}"));
}

// Looks for the prompt's text control first, then for the first static control with some text, and
// last takes the window title. A prompt control whose text is empty still decides the result, as
// the later steps are not reached.
std::string App::ActiveText() {
  auto state = client.RequestValue(R"({"op":"state"})");
  if (!state) return {};
  const Value* w = ActiveWindow(*state);
  if (w == nullptr) return {};
  if (const Value* c = Control(*w, IDC_PROMPT_TEXT)) {
    if (const Value* t = c->Get("text")) return t->text;
  }
  const Value* controls = w->Get("controls");
  if (controls != nullptr) {
    for (const Value& c : controls->array) {
      const Value* kind = c.Get("kind");
      const Value* text = c.Get("text");
      if (kind != nullptr && kind->text == "static" && text != nullptr && !text->text.empty()) return text->text;
    }
  }
  const Value* t = w->Get("title");
  return t == nullptr ? std::string() : t->text;
}

bool App::AnswerPrompt(const std::string& text) {
  // OK is pressed only if the typing succeeded; otherwise the prompt stays open. Nothing here
  // waits for the effect, so callers follow with WaitIdle.
  return corvane_test::AutomationClient::Ok(client.Type("active", IDC_PROMPT_ANSWER, text)) &&
         corvane_test::AutomationClient::Ok(client.Command("active", ui::IDOK));
}

bool App::CancelPrompt() { return corvane_test::AutomationClient::Ok(client.Command("active", ui::IDCANCEL)); }
bool App::AnswerYes() { return corvane_test::AutomationClient::Ok(client.Command("active", 6)); }
bool App::AnswerNo() { return corvane_test::AutomationClient::Ok(client.Command("active", 7)); }

bool App::Logged(const std::string& line) { return FindLog(line) >= 0; }

std::string App::LogTail(std::size_t count) {
  std::vector<std::string> lines = Log();
  std::string out;
  // The comparison comes before the subtraction because the sizes are unsigned: 50 lines with a
  // count of 20 start at 30, while 5 lines start at 0 instead of wrapping round.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
    out += lines[i] + "\n";
  }
  return out;
}

int App::CountLogged(const std::string& line) {
  std::vector<std::string> lines = Log();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Matches a part of a line, where FindLog wants the whole line. Passing the last hit plus one as
// from finds the next one, which lets a test check the order of lines; a negative from counts as
// 0.
int App::FindLogHolding(const std::string& part, int from) {
  std::vector<std::string> lines = Log();
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
  }
  return -1;
}

int App::FindLog(const std::string& line, int from) {
  std::vector<std::string> lines = Log();
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)] == line) return i;
  }
  return -1;
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The unnamed stream is closed at the end of this statement, so the bytes are written out before
  // the function returns. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// cares must check for existence separately.
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  // The standard fixes this generator's output, so a size and seed give the same bytes in each
  // run.
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

std::vector<std::pair<std::string, std::string>> TreeFiles(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  // A missing directory gives the same empty result as one without files. Empty subdirectories
  // leave no entry either, since only regular files are collected.
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) {
      out.emplace_back(std::filesystem::relative(e.path(), dir).generic_string(), ReadBytes(e.path()));
    }
  }
  // Directory iteration has no fixed order, and TreeDifference needs both its lists sorted by
  // path.
  std::sort(out.begin(), out.end());
  return out;
}

// Walks both sorted lists side by side and describes the first difference, or returns an empty
// string when they agree. With got a, c and want a, b, the first pair matches, then b sorts before
// c and is reported as missing.
std::string TreeDifference(const std::vector<std::pair<std::string, std::string>>& got,
                           const std::vector<std::pair<std::string, std::string>>& want) {
  std::size_t g = 0, w = 0;
  while (g < got.size() || w < want.size()) {
    // When want is used up, the loop condition guarantees that got still has an entry, so got[g]
    // is in range.
    if (w == want.size() || (g < got.size() && got[g].first < want[w].first))
      return "unexpected file " + got[g].first;
    if (g == got.size() || want[w].first < got[g].first) return "missing file " + want[w].first;
    const std::string& a = got[g].second;
    const std::string& b = want[w].second;
    if (a != b) {
      std::size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      // If one content is the beginning of the other, the offset is the shorter length: "abc"
      // against "abcd" reads 3 bytes, not 4, first difference at offset 3.
      return got[g].first + ": " + std::to_string(a.size()) + " bytes, not " + std::to_string(b.size()) +
             "; first difference at offset " + std::to_string(at);
    }
    ++g;
    ++w;
  }
  return "";
}

}  // namespace opsint
