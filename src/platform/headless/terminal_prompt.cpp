// Terminal answers for modal windows of the headless driver.
#include "platform/headless/terminal_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace headless {
namespace {

std::mutex terminal_mutex;  // one question at a time

void Say(const std::wstring& text) {
  const std::string s = text::ToUtf8(text);
  [[maybe_unused]] auto n = ::write(STDERR_FILENO, s.data(), s.size());
}

// Reads a line from standard input, without echo when hidden. False at end.
bool ReadLine(bool hidden, std::string& out) {
  termios old{};
  const bool restore = hidden && ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (restore) {
    termios quiet = old;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  out.clear();
  bool got = false;
  char c;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n <= 0) break;
    got = true;
    if (c == '\n') break;
    if (c != '\r') out += c;
  }
  if (restore) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    Say(L"\n");
  }
  return got;
}

// Runs an answer on the user-interface thread and waits until it has run (it
// may open a window of its own, which another question then asks about).
void Apply(std::function<void()> answer) {
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  ui::RunOnUiThread([answer = std::move(answer), done] {
    answer();
    std::lock_guard lock(done->mutex);
    done->done = true;
    done->cv.notify_all();
  });
  std::unique_lock lock(done->mutex);
  done->cv.wait(lock, [&] { return done->done; });
}

// One line from the terminal, asked with question; one question at a time.
// False at the end of input.
bool Question(const std::wstring& question, bool hidden, std::string& line) {
  std::lock_guard lock(terminal_mutex);
  Say(question);
  return ReadLine(hidden, line);
}

std::wstring Numbered(const std::vector<ui::ItemSnapshot>& items) {
  std::wstring out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += (i == 0 ? L" " : L", ") + std::to_wstring(i + 1) + L"=" + items[i].text;
  }
  return out;
}

// A number from 1 to count, as an item index; -1 for anything else.
int ItemNumber(const std::string& line, std::size_t count) {
  if (line.empty() || line.size() > 6) return -1;
  int n = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && static_cast<std::size_t>(n) <= count ? n - 1 : -1;
}

bool Yes(const std::string& line) { return !line.empty() && (line[0] == 'y' || line[0] == 'Y'); }
bool No(const std::string& line) { return !line.empty() && (line[0] == 'n' || line[0] == 'N'); }

bool Askable(const ui::WindowSnapshot& c) {
  if (!c.visible || !c.enabled) return false;
  switch (c.control) {
    case ui::ControlKind::Edit:
    case ui::ControlKind::ComboBox:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::ThreeState:
    case ui::ControlKind::AutoRadioButton:
      return true;
    default:
      return false;
  }
}

// Asks about one control, showing its current value; an empty answer keeps
// it. False at the end of input.
bool AskControl(ui::Hwnd window, const ui::WindowSnapshot& c, const std::wstring& label) {
  std::string line;
  const int id = c.id;
  switch (c.control) {
    case ui::ControlKind::Edit: {
      const bool hidden = (c.style & ui::kPassword) != 0;
      const std::wstring shown = hidden ? (c.text.empty() ? L"" : L"hidden") : c.text;
      if (!Question((label.empty() ? std::wstring(L"Text") : label) + L" [" + shown + L"] ", hidden, line)) return false;
      if (line.empty()) return true;
      // Terminal input is UTF-8; a line that is not stays byte for byte.
      const std::wstring typed = text::FromUtf8KeepingBytes(line);
      Apply([window, id, typed] { ui::input::Type(window, id, typed); });
      return true;
    }
    case ui::ControlKind::ComboBox: {
      const bool editable = (c.style & ui::kDropDownList) == 0;
      const std::wstring current =
          editable ? c.text
                   : (c.current >= 0 && static_cast<std::size_t>(c.current) < c.items.size() ? c.items[c.current].text
                                                                                            : std::wstring());
      const std::wstring how = editable ? L"; a number, a name or Enter: " : L"; a number or Enter: ";
      if (!Question(label + L" [" + current + L"]" + Numbered(c.items) + how, false, line)) return false;
      if (line.empty()) return true;
      const int item = ItemNumber(line, c.items.size());
      if (item >= 0) {
        Apply([window, id, item] { ui::input::Select(window, id, {item}); });
      } else if (editable) {
        const std::wstring typed = text::FromUtf8KeepingBytes(line);
        Apply([window, id, typed] { ui::input::Type(window, id, typed); });
      } else {
        Say(L"No such entry: kept\n");
      }
      return true;
    }
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::ThreeState: {
      const wchar_t* mark = c.check == 1 ? L"x" : c.check == 2 ? L"-" : L" ";
      if (!Question(c.text + L" [" + mark + L"] y/n: ", false, line)) return false;
      const int wanted = Yes(line) ? 1 : No(line) ? 0 : c.check;
      // A click steps a check box 0, 1 (and a three-state one on to 2, then 0).
      const int states = c.control == ui::ControlKind::ThreeState ? 3 : 2;
      const int clicks = (wanted - c.check + states) % states;
      for (int i = 0; i < clicks; ++i) Apply([window, id] { ui::input::Command(window, id, ui::BN_CLICKED); });
      return true;
    }
    case ui::ControlKind::AutoRadioButton: {
      if (!Question(c.text + (c.check == 1 ? L" (*)" : L" ( )") + L" y/Enter: ", false, line)) return false;
      if (Yes(line) && c.check != 1) Apply([window, id] { ui::input::Command(window, id, ui::BN_CLICKED); });
      return true;
    }
    default:
      return true;
  }
}

void Ask(ui::Hwnd window) {
  ui::WindowSnapshot s;
  if (!ui::GetWindowSnapshot(window, s)) return;
  {
    std::lock_guard lock(terminal_mutex);
    Say(L"\n[" + s.text + L"]\n");
  }
  if (s.kind == ui::WindowKind::MessageBox) {
    bool yes_no = false;
    std::wstring body;
    for (ui::Hwnd c : s.children) {
      ui::WindowSnapshot cs;
      if (!ui::GetWindowSnapshot(c, cs) || !cs.visible) continue;
      if (cs.control == ui::ControlKind::Static) body += cs.text + L"\n";
      if (cs.id == ui::IDYES) yes_no = true;
    }
    std::string line;
    if (!Question(body + (yes_no ? L"[y/n] " : L"[Enter] "), false, line)) return CancelModal(window);
    const int answer = !yes_no ? ui::IDOK : Yes(line) ? ui::IDYES : ui::IDNO;
    ui::RunOnUiThread([window, answer] { ui::input::Command(window, answer, ui::BN_CLICKED); });
    return;
  }
  // One control at a time, each read afresh: an answer can change the others
  // (a session chosen fills the fields below it).
  for (std::size_t index = 0;; ++index) {
    if (!ui::GetWindowSnapshot(window, s) || !s.visible) return;  // ended meanwhile
    std::wstring label;
    int default_id = ui::IDOK;
    std::size_t seen = 0;
    bool asked = false;
    for (ui::Hwnd c : s.children) {
      ui::WindowSnapshot cs;
      if (!ui::GetWindowSnapshot(c, cs) || !cs.visible) continue;
      if (cs.control == ui::ControlKind::DefPushButton) default_id = cs.id;
      if (cs.control == ui::ControlKind::Static) {
        label = cs.text;
        continue;
      }
      if (asked || !Askable(cs)) continue;
      if (seen++ < index) continue;
      if (!AskControl(window, cs, label)) return CancelModal(window);
      asked = true;
    }
    if (asked) continue;
    // Every control asked: the default button.
    Apply([window, default_id] {
      if (ui::IsWindow(window)) ui::input::Command(window, default_id, ui::BN_CLICKED);
    });
    return;
  }
}

}  // namespace

void AskOnTerminal(ui::Hwnd window) { std::thread(Ask, window).detach(); }

void CancelModal(ui::Hwnd window) { ui::PostMessage(window, ui::WM_CLOSE, 0, 0); }

}  // namespace headless
