// The shell tests' App: the program's windows and controls read from the
// automation state, waits for a modal window or an enabled control, connecting
// through the connection dialog, and log line counts.
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace shellapp {
namespace {

// The pause between two polls of the state; the result is always true and the polling loops ignore
// it.
bool Sleep() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return true;
}

// A missing member or one that is not a number reads as 0, so callers can pass the result of Get
// unchecked. A fraction is cut off.
int IntOf(const Value* v) { return v != nullptr && v->type == Value::Type::Number ? static_cast<int>(v->number) : 0; }

}  // namespace

bool App::StartWith(const std::vector<std::string>& option_lines, const std::vector<std::string>& args) {
  {
    // The inner block closes the stream, so the file is written out before Start runs.
    std::ofstream reg(RegistryFile());
    reg << "Windows Registry Editor Version 5.00\n\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
        << "\"MailAddr\"=\"tester@example.invalid\"\n";
    // Option lines must follow the key header above, because an entry belongs to the last key
    // named before it.
    for (const auto& line : option_lines) reg << line << "\n";
  }
  return Start(args) && WaitForLog("Corvane version") && WaitIdle();
}

// Asks the program afresh on each call, so two calls in a row may see different states. A reply
// without an "ok" member counts as no state.
std::optional<Value> App::StateValue() {
  auto v = RequestValue(R"({"op":"state"})");
  if (!v || v->Get("ok") == nullptr) return std::nullopt;
  return v;
}

// Returns the entry by value, since the parsed state it was found in ends with this call.
std::optional<Value> App::Window(unsigned handle) {
  auto s = StateValue();
  if (!s) return std::nullopt;
  const Value* windows = s->Get("windows");
  if (windows == nullptr) return std::nullopt;
  for (const Value& w : windows->array) {
    if (static_cast<unsigned>(IntOf(w.Get("handle"))) == handle) return w;
  }
  return std::nullopt;
}

// 0 stands both for a state that could not be read and for one without this member.
unsigned App::MainWindow() {
  auto s = StateValue();
  return s ? static_cast<unsigned>(IntOf(s->Get("main_window"))) : 0;
}

unsigned App::MainDialog() {
  auto s = StateValue();
  return s ? static_cast<unsigned>(IntOf(s->Get("main_dialog"))) : 0;
}

unsigned App::Active() {
  auto s = StateValue();
  return s ? static_cast<unsigned>(IntOf(s->Get("active"))) : 0;
}

std::optional<Value> App::Control(unsigned window, int id) {
  auto w = Window(window);
  if (!w) return std::nullopt;
  const Value* controls = w->Get("controls");
  if (controls == nullptr) return std::nullopt;
  for (const Value& c : controls->array) {
    if (IntOf(c.Get("id")) == id) return c;
  }
  return std::nullopt;
}

// The placeholder differs from an empty title, so a failed lookup cannot pass for a window with no
// title.
std::string App::Title(unsigned window) {
  auto w = Window(window);
  const Value* t = w ? w->Get("title") : nullptr;
  return t ? t->text : "<no window>";
}

// False also covers a missing window, control or member; a false result alone does not show that
// the control exists.
bool App::Enabled(unsigned window, int id) {
  auto c = Control(window, id);
  const Value* e = c ? c->Get("enabled") : nullptr;
  return e != nullptr && e->boolean;
}

std::string App::Text(unsigned window, int id) {
  auto c = Control(window, id);
  const Value* t = c ? c->Get("text") : nullptr;
  return t ? t->text : "<no control>";
}

// Tells an empty list (0) from a control that is missing or has neither rows nor items (-1).
int App::RowCount(unsigned window, int id) {
  auto c = Control(window, id);
  if (!c) return -1;
  if (const Value* rows = c->Get("rows")) return static_cast<int>(rows->array.size());
  if (const Value* items = c->Get("items")) return static_cast<int>(items->array.size());
  return -1;
}

// Looks in the main window's command bar, not among the dialog's controls, so it can differ from
// Enabled for the same id.
bool App::BarButtonEnabled(int command) {
  auto w = Window(MainWindow());
  const Value* bar = w ? w->Get("command_bar") : nullptr;
  const Value* buttons = bar ? bar->Get("buttons") : nullptr;
  if (buttons == nullptr) return false;
  for (const Value& b : buttons->array) {
    if (IntOf(b.Get("command")) == command) return b.Get("enabled") != nullptr && b.Get("enabled")->boolean;
  }
  return false;
}

// The popup request has to come before the state is read. The search then covers the items of
// every popup in that state, and the first one with the command decides.
bool App::MenuItemEnabledAfterOpening(int command) {
  if (!Ok(Request(R"({"op":"menu","window":"main_window","popup":0})"))) return false;
  auto w = Window(MainWindow());
  const Value* bar = w ? w->Get("command_bar") : nullptr;
  const Value* menu = bar ? bar->Get("menu") : nullptr;
  if (menu == nullptr) return false;
  for (const Value& popup : menu->array) {
    const Value* items = popup.Get("items");
    if (items == nullptr) continue;
    for (const Value& item : items->array) {
      if (IntOf(item.Get("command")) == command) return item.Get("enabled") != nullptr && item.Get("enabled")->boolean;
    }
  }
  return false;
}

// Returns the window's handle, or 0 on timeout. Active and Window are separate requests, so the
// modal window may close between them; the lookup then finds nothing and the loop polls again.
unsigned App::WaitForModal(const std::string& template_name, int timeout_ms) {
  // A steady clock keeps the deadline unaffected by changes to the system time. It is tested only
  // between polls, so a slow request can run past it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    unsigned active = Active();
    if (active != 0) {
      auto w = Window(active);
      const Value* t = w ? w->Get("template") : nullptr;
      if (t != nullptr && t->text == template_name) return active;
    }
    Sleep();
  }
  return 0;
}

bool App::WaitEnabled(unsigned window, int id, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (Enabled(window, id)) return true;
    Sleep();
  }
  return false;
}

// The command has to open DLG_HOST before there is anything to fill in; the handle found by the
// wait then names that dialog, as decimal text, for SubmitLogon.
bool App::StartConnect(const std::string& host, int port, const std::string& user,
                       const std::string& password) {
  if (!Ok(Command("main_dialog", IDC_CONNECT))) return false;
  unsigned dialog = WaitForModal("DLG_HOST");
  if (dialog == 0) return false;
  return SubmitLogon(std::to_string(dialog), {host, port, user, password, ""});
}

// True means that the dialog was submitted and the program became idle, not that the login
// succeeded; callers check the title or the lists for that.
bool App::Connect(const std::string& host, int port, const std::string& user, const std::string& password) {
  return StartConnect(host, port, user, password) && WaitIdle(30000);
}

std::vector<std::string> App::LogSince(std::size_t mark) {
  std::vector<std::string> all = LogLines();
  // With 7 lines a mark of 5 gives the last two; a mark of 7 or more gives none and keeps the
  // iterator below within range.
  if (mark >= all.size()) return {};
  return std::vector<std::string>(all.begin() + static_cast<long>(mark), all.end());
}

// Meant to be streamed into an assertion, where it is evaluated only if the assertion fails.
std::string App::Dump() {
  std::string out = "log:\n";
  for (const auto& l : LogLines()) out += "  " + l + "\n";
  return out + "stderr:\n" + Stderr();
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  // The whole line must match: "QUIT" does not count a line such as "221 QUIT".
  for (const auto& l : lines) n += (l == text);
  return n;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  // Counts lines, not occurrences, so a line that holds the text twice adds 1.
  for (const auto& l : lines) n += (l.find(text) != std::string::npos);
  return n;
}

}  // namespace shellapp
