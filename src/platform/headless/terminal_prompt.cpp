// Terminal answers for modal windows of the headless driver.
#include "platform/headless/terminal_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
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

struct Field {
  int id;
  bool password;
  std::wstring label;
};

void Ask(ui::Hwnd window) {
  std::lock_guard lock(terminal_mutex);
  ui::WindowSnapshot s;
  if (!ui::GetWindowSnapshot(window, s)) return;
  Say(L"\n[" + s.text + L"]\n");
  std::vector<Field> fields;
  std::wstring last_label;
  int default_id = ui::IDOK;
  bool yes_no = false;
  for (ui::Hwnd c : s.children) {
    ui::WindowSnapshot cs;
    if (!ui::GetWindowSnapshot(c, cs) || !cs.visible) continue;
    if (cs.control == ui::ControlKind::Static) {
      if (s.kind == ui::WindowKind::MessageBox) Say(cs.text + L"\n");
      last_label = cs.text;
    } else if (cs.control == ui::ControlKind::Edit && cs.enabled) {
      fields.push_back({cs.id, (cs.style & ui::kPassword) != 0, last_label});
    } else if (cs.control == ui::ControlKind::DefPushButton) {
      default_id = cs.id;
    }
    if (cs.id == ui::IDYES) yes_no = true;
  }
  std::string line;
  if (s.kind == ui::WindowKind::MessageBox) {
    Say(yes_no ? L"[y/n] " : L"[Enter] ");
    if (!ReadLine(false, line)) return CancelModal(window);
    const int answer = !yes_no ? ui::IDOK : (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? ui::IDYES : ui::IDNO;
    ui::RunOnUiThread([window, answer] { ui::input::Command(window, answer, ui::BN_CLICKED); });
    return;
  }
  std::vector<std::pair<int, std::wstring>> answers;
  for (const Field& f : fields) {
    Say((f.label.empty() ? std::wstring(L"Text") : f.label) + L" ");
    // Terminal input is UTF-8; a line that is not stays byte for byte.
    if (!ReadLine(f.password, line)) return CancelModal(window);
    answers.emplace_back(f.id, text::FromUtf8(line));
  }
  ui::RunOnUiThread([window, answers, default_id] {
    for (const auto& [id, text] : answers) ui::input::Type(window, id, text);
    ui::input::Command(window, default_id, ui::BN_CLICKED);
  });
}

}  // namespace

void AskOnTerminal(ui::Hwnd window) { std::thread(Ask, window).detach(); }

void CancelModal(ui::Hwnd window) { ui::PostMessage(window, ui::WM_CLOSE, 0, 0); }

}  // namespace headless
