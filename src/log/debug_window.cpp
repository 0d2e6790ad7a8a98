// The debug window's class and procedure: painting, scrolling, Ctrl+A/Ctrl+C
// copying, and the About and Close commands passed on to the main dialog.
#include "log/debug_window.h"

#include <algorithm>
#include <optional>
#include <string>

#include "log/debug_line_store.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "resources/images.h"
#include "state/app.h"
#include "state/connection_state.h"

namespace {

constexpr const wchar_t* kDebugClass = L"WSDBUGWNDCLASS";
constexpr int kTextLeft = 20;
constexpr int kPageLines = 10;
// Position and size in dialog units.
constexpr ui::Rect kDebugUnits{40, 40, 240, 240};

ui::Hwnd debug_window = ui::kNoWindow;
// User-interface thread only.
bool select_all = false;

// The scroll table: the new first visible line for a request; nullopt for a
// request that does nothing.
std::optional<int> ScrolledFirst(unsigned request, int first, int count, int thumb) {
  switch (request) {
    case ui::SB_LINEUP: return first > 0 ? first - 1 : first;
    case ui::SB_LINEDOWN: return first < count - 1 ? first + 1 : first;
    case ui::SB_PAGEUP: return first > kPageLines ? first - kPageLines : 0;
    case ui::SB_PAGEDOWN: return first < count - kPageLines ? first + kPageLines : count;
    case ui::SB_THUMBPOSITION: return std::min(thumb, count);
    default: return std::nullopt;
  }
}

void Repaint(ui::Hwnd window, int first) {
  ui::SetScrollPos(window, 0, first, true);
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
}

void Paint(ui::Hwnd window) {
  // The line-down steps of the lines logged since the last paint are taken
  // here, once a display frame, and the log may tell the window again.
  ui::SetScrollPos(window, 0, ApplyDebugLineDowns(), true);
  ui::PaintStruct ps;
  ui::Hdc dc = ui::BeginPaint(window, ps);
  if (dc == ui::kNoDc) return;
  ui::SetBkMode(dc, ui::BkMode::Transparent);
  const ui::TextMetrics metrics = ui::GetTextMetrics(dc);
  const int line_height = std::max(1, metrics.height + metrics.external_leading);
  const int visible = ui::GetClientRect(window).Height() / line_height;
  const DebugLineStore store = DebugLineStoreSnapshot();
  for (int i = std::max(0, store.first_visible); i < store.count(); ++i) {
    ui::TextOut(dc, kTextLeft, (i - store.first_visible) * line_height, store.lines[i]);
  }
  ui::EndPaint(window, ps);
  SetDebugView(store.first_visible, line_height, visible);
}

// New lines from the log: a repaint, which the kernel paces to one a display
// frame; the view catches up when it paints.
void Refresh(ui::Hwnd window) {
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
}

void Scroll(ui::Hwnd window, unsigned request, int thumb) {
  const DebugLineStore store = DebugLineStoreSnapshot();
  std::optional<int> first = ScrolledFirst(request, store.first_visible, store.count(), thumb);
  if (!first) return;
  SetDebugView(*first, 0, -1);
  Repaint(window, *first);
}

std::wstring Joined(const DebugLineStore& store, int from, int to) {
  std::wstring text;
  for (int i = std::max(0, from); i < std::min(to, store.count()); ++i) {
    text += store.lines[i];
    if (text.empty() || text.back() != L'\n') text += L'\n';
  }
  return text;
}

// Ctrl+A selects the whole store for the next copy; Ctrl+C copies the
// selection, or the lines in view.
void TypedCharacter(unsigned ch) {
  if (ch == 1) {
    select_all = true;
    return;
  }
  if (ch != 3) return;
  const DebugLineStore store = DebugLineStoreSnapshot();
  if (select_all) {
    ui::SetClipboardText(Joined(store, 0, store.count()));
  } else {
    ui::SetClipboardText(Joined(store, store.first_visible, store.first_visible + store.visible_lines));
  }
  select_all = false;
}

bool CommandAllowedWhileBusy(int id) {
  return id == CMD_DISCONNECT_ALT || id == CMD_MENU_CLOSE || id == IDC_DISCONNECT || id == IDC_CLOSE;
}

}  // namespace

ui::LResult DebugWndProc(ui::Hwnd window, unsigned msg, ui::WParam wparam, ui::LParam lparam) {
  switch (msg) {
    case ui::WM_CREATE:
      AttachDebugWindow(window);
      ui::SetPaintPacing(window, kDebugFrameMs);
      ui::SetScrollRange(window, 0, 0, 100, false);
      ui::SetScrollPos(window, 0, DebugLineStoreSnapshot().first_visible, false);
      return 0;
    case ui::WM_PAINT:
      Paint(window);
      return 0;
    case ui::WM_VSCROLL:
      Scroll(window, ui::LoWord(wparam), static_cast<int>(ui::HiWord(wparam)));
      return 0;
    case WM_DEBUGREFRESH:
      Refresh(window);
      return 0;
    case ui::WM_KEYDOWN:
      if (wparam == ui::VK_ESCAPE) ui::ShowWindow(window, false);
      return 0;
    case ui::WM_CHAR:
      TypedCharacter(static_cast<unsigned>(wparam));
      return 0;
    case ui::WM_CLOSE:
      // The close box hides the window; it lives until the program ends.
      ui::ShowWindow(window, false);
      return 0;
    case ui::WM_DESTROY:
      DetachDebugWindow();
      if (debug_window == window) debug_window = ui::kNoWindow;
      return 0;
    case ui::WM_COMMAND: {
      const int id = static_cast<int>(ui::LoWord(wparam));
      if (!CommandAllowedWhileBusy(id) && in_command != 0) return 0;
      if (id == CMD_MENU_ABOUT || id == CMD_MENU_CLOSE) {
        if (main_dialog != ui::kNoWindow) return ui::SendMessage(main_dialog, msg, wparam, lparam);
        return 0;
      }
      return ui::DefWindowProc(window, msg, wparam, lparam);
    }
    default:
      return ui::DefWindowProc(window, msg, wparam, lparam);
  }
}

int CreateDebugWindow(int) {
  if (debug_window != ui::kNoWindow && ui::IsWindow(debug_window)) return 1;
  ui::WindowClass cls;
  cls.name = kDebugClass;
  cls.proc = DebugWndProc;
  cls.icon = resources::kIconSmall;
  cls.background = 0xC0C0C0;  // light grey
  ui::RegisterClass(cls);     // refused when registered before: the class is the same
  const ui::Hwnd window = ui::CreateWindow(kDebugClass, L"CORVANE Debug");
  if (window == ui::kNoWindow) return 0;
  debug_window = window;
  const ui::Size base = ui::CurrentDriver().BaseUnits();
  ui::MoveWindow(window, kDebugUnits.left * base.cx / 4, kDebugUnits.top * base.cy / 8,
                 kDebugUnits.Width() * base.cx / 4, kDebugUnits.Height() * base.cy / 8);
  ui::ShowWindow(window, false);
  // Painted once now, so that the lines logged before are there when shown.
  ui::InvalidateRect(window, true);
  return 1;
}

void OpenDebugWindow() {
  if (CreateDebugWindow(0) == 0) return;
  ui::ShowWindow(debug_window, true);
  ui::InvalidateRect(debug_window, true);
  ui::UpdateWindow(debug_window);
}

void DestroyDebugWindow() {
  if (debug_window != ui::kNoWindow) ui::DestroyWindow(debug_window);
  debug_window = ui::kNoWindow;
  select_all = false;
}

ui::Hwnd DebugWindow() { return debug_window; }
