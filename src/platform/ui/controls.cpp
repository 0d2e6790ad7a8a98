// Common control state: texts, enabled and visible states, check states, edits,
// the focus, and the default handling of keys in a modal dialog.
#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {
namespace detail {

// Returns 0 for a message it does not act on. Must be called without the kernel lock, since it
// takes the lock itself and then calls functions that may run the program's own handlers.
LResult ControlDefault(Hwnd h, unsigned msg, WParam wp, LParam) {
  if (msg == WM_CHAR && wp == 1) {  // Ctrl+A: a list view of many rows selects them all
    Hwnd dlg = kNoWindow;
    int id = 0;
    {
      // The lock covers only the lookup. The parent and id are copied out because w must not be
      // used once the lock is released.
      std::lock_guard lock(K().mutex);
      Window* w = Find(h);
      if (w == nullptr || w->control != ControlKind::ListView || (w->style & kSingleSel) != 0) return 0;
      dlg = w->parent;
      id = w->id;
    }
    // Index -1 addresses all the rows.
    ListViewSetSelected(dlg, id, -1, true);
    return 1;
  }
  if (msg != WM_KEYDOWN) return 0;
  Hwnd dlg;
  // Used when the dialog has no default button. If it has several, the last one in child order
  // decides.
  int def_id = IDOK;
  {
    auto& k = K();
    std::lock_guard lock(k.mutex);
    Window* w = Find(h);
    if (w == nullptr) return 0;
    Window* d = Find(w->parent);
    // Enter and Escape act on modal dialogs only; a modeless dialog's owner
    // loop decides what they mean.
    if (d == nullptr || !d->modal) return 0;
    dlg = d->handle;
    for (Hwnd c : d->children) {
      Window* b = Find(c);
      if (b != nullptr && b->control == ControlKind::DefPushButton) def_id = b->id;
    }
  }
  // Sent after the lock is released, because the dialog's handler will call functions that take
  // it. The dialog sees the same message as for a click on its default button.
  if (wp == VK_RETURN) return SendMessage(dlg, WM_COMMAND, MakeWParam(def_id, BN_CLICKED), 0);
  if (wp == VK_ESCAPE) return SendMessage(dlg, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
  return 0;
}

}  // namespace detail

using namespace detail;

Hwnd GetDlgItem(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  return w == nullptr ? kNoWindow : w->handle;
}

int GetDlgCtrlId(Hwnd control) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(control);
  // Windows that are not controls give 0, even if they carry an id, as a command bar does.
  return w == nullptr || w->kind != WindowKind::Control ? 0 : w->id;
}

void SetDlgItemText(Hwnd dlg, int id, std::wstring_view text) {
  Hwnd c = GetDlgItem(dlg, id);
  if (c != kNoWindow) {
    SetWindowText(c, text);
  } else {
    // With no control to change, the stop check is made here, so a thread that keeps updating a
    // dialog that is gone still reaches it.
    threads::CheckStop();
  }
}

std::wstring GetDlgItemText(Hwnd dlg, int id, std::size_t max_chars) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  if (w == nullptr) return {};
  // Cuts the text at max_chars without counting a terminator: "hello" with 3 gives "hel". A larger
  // limit returns it whole.
  return w->text.substr(0, max_chars);
}

void EnableDlgItem(Hwnd dlg, int id, bool enable) {
  Hwnd c = GetDlgItem(dlg, id);
  if (c != kNoWindow) EnableWindow(c, enable);
  else threads::CheckStop();
}

bool IsDlgItemEnabled(Hwnd dlg, int id) {
  Hwnd c = GetDlgItem(dlg, id);
  // A missing control counts as disabled.
  return c != kNoWindow && IsWindowEnabled(c);
}

void ShowDlgItem(Hwnd dlg, int id, bool show) {
  Hwnd c = GetDlgItem(dlg, id);
  if (c != kNoWindow) ShowWindow(c, show);
  else threads::CheckStop();
}

bool IsDlgItemVisible(Hwnd dlg, int id) {
  Hwnd c = GetDlgItem(dlg, id);
  return c != kNoWindow && IsWindowVisible(c);
}

void SetFocus(Hwnd control) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  // The control losing the focus and the one gaining it both look different afterwards, so both
  // are marked. An unknown handle leaves no control focused.
  if (Window* old = Find(k.focus)) MarkDirty(*old, kChangeState);
  Window* w = Find(control);
  k.focus = w == nullptr ? kNoWindow : control;
  if (w != nullptr) MarkDirty(*w, kChangeState);
}

Hwnd GetFocus() {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  // The stored handle can outlast its window, so it is looked up before it is returned.
  return Find(k.focus) == nullptr ? kNoWindow : k.focus;
}

void CheckDlgButton(Hwnd dlg, int id, int state) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  if (w == nullptr) return;
  // State 2 is kept for a three-state box only; elsewhere, and for values out of range, anything
  // but 0 becomes 1. So 2 on a plain check box gives 1, and so does 7 or -1.
  if (state < 0 || state > 2 || (state == 2 && w->control != ControlKind::ThreeState)) state = state ? 1 : 0;
  if (w->check == state) return;
  w->check = state;
  MarkDirty(*w, kChangeState);
}

int IsDlgButtonChecked(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  return w == nullptr ? 0 : w->check;
}

void EditSetLimit(Hwnd dlg, int id, int max_chars) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  if (w == nullptr) return;
  // A negative limit becomes 0. Nothing is marked for redrawing, as the text itself does not
  // change.
  w->limit = max_chars < 0 ? 0 : max_chars;
}

void EditSetModified(Hwnd dlg, int id, bool modified) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  // Setting the flag to the value it already has marks nothing.
  if (w == nullptr || w->modified == modified) return;
  w->modified = modified;
  MarkDirty(*w, kChangeState);
}

bool EditGetModified(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->modified;
}

// The first two arguments are ignored: the width depends on the text and the current driver alone.
int MeasureText(Hwnd, int, std::wstring_view text) { return CurrentDriver().MeasureText(text); }

}  // namespace ui
