// Combo boxes: an edit with a sorted drop-down list, or a drop-down list only.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"

namespace ui {

using namespace detail;

namespace {

// The caller must hold the kernel lock, and may use the pointer only while it does. An id that
// belongs to another kind of control gives null, like a missing one.
Window* Combo(Hwnd dlg, int id) {
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->control == ControlKind::ComboBox ? w : nullptr;
}

// With three items, 0 to 2 pass; -1 and 3 do not.
bool InRange(const Window& w, int index) { return index >= 0 && static_cast<std::size_t>(index) < w.items.size(); }

}  // namespace

int ComboAdd(Hwnd dlg, int id, std::wstring_view text) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr) return -1;
  // InsertItemText chooses the place, so the returned index need not be the last one.
  std::size_t at = InsertItemText(*w, text);
  MarkDirty(*w, kChangeItems);
  return static_cast<int>(at);
}

void ComboReset(Hwnd dlg, int id) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr) return;
  // The list, the selection and the edit text go together; an index kept from the old list would
  // point at nothing.
  w->items.clear();
  w->current = -1;
  w->text.clear();
  MarkDirty(*w, kChangeItems | kChangeText);
}

int ComboCount(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  return w == nullptr ? 0 : static_cast<int>(w->items.size());
}

std::wstring ComboText(Hwnd dlg, int id, int index) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  return w == nullptr || !InRange(*w, index) ? std::wstring() : w->items[index];
}

int ComboCurrent(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  // The stored index is checked again, so one that no longer fits the list reads as no selection.
  return w == nullptr || !InRange(*w, w->current) ? -1 : w->current;
}

void ComboSetCurrent(Hwnd dlg, int id, int index) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr) return;
  if (!InRange(*w, index)) {
    // Out of range clears the selection (and the edit text), as the platform does.
    w->current = -1;
    w->text.clear();
  } else {
    w->current = index;
    // The edit text follows the selection, which is why both change flags are set below.
    w->text = w->items[index];
  }
  MarkDirty(*w, kChangeItems | kChangeText);
}

int ComboFindExact(Hwnd dlg, int id, std::wstring_view text) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr) return -1;
  for (std::size_t i = 0; i < w->items.size(); ++i) {
    // Compares whole texts without regard to case and returns the first match: "ab" finds "AB" but
    // not "abc".
    if (CompareNoCase(w->items[i], text) == 0) return static_cast<int>(i);
  }
  return -1;
}

void ComboDelete(Hwnd dlg, int id, int index) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr || !InRange(*w, index)) return;
  w->items.erase(w->items.begin() + index);
  // Keeps the selection on the same item. With 3 selected, deleting 1 moves it to 2, deleting 3
  // clears it to -1, and deleting 5 leaves it. The edit text stays in each case.
  if (w->current == index) {
    w->current = -1;
  } else if (w->current > index) {
    --w->current;
  }
  MarkDirty(*w, kChangeItems);
}

void ComboSetLimit(Hwnd dlg, int id, int max_chars) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Combo(dlg, id);
  if (w == nullptr) return;
  // A negative limit is stored as 0. Text already present is not shortened here.
  w->limit = max_chars < 0 ? 0 : max_chars;
}

}  // namespace ui
