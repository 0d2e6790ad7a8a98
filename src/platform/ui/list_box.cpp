// List boxes: sorted or in insertion order, single or extended selection, the
// current item and the horizontal extent.
#include <algorithm>
#include <cwctype>

#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"

namespace ui {
namespace detail {

// The list box's own order: letters compared without regard to case.
int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  // Only the common length is compared letter by letter; if that matches, the shorter text comes
  // first. So "ab" equals "AB" and sorts before "ABC".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wint_t x = std::towlower(static_cast<wint_t>(a[i]));
    const wint_t y = std::towlower(static_cast<wint_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t InsertItemText(Window& w, std::wstring_view text) {
  std::size_t at = w.items.size();
  if (w.style & kSorted) {
    // Takes the place after any equal items, so equal texts keep the order in which they were
    // added: "b" put into "a", "B", "c" lands at index 2. The search relies on the items being in
    // CompareNoCase order already.
    auto it = std::upper_bound(w.items.begin(), w.items.end(), text,
                               [](std::wstring_view t, const std::wstring& item) { return CompareNoCase(t, item) < 0; });
    at = static_cast<std::size_t>(it - w.items.begin());
  }
  w.items.insert(w.items.begin() + static_cast<long>(at), std::wstring(text));
  // With item 2 current, an insertion at 1 or 2 makes it 3 and one at 3 leaves it. A current of
  // -1, meaning none, is never moved.
  if (w.current >= static_cast<int>(at)) ++w.current;
  return at;
}

}  // namespace detail

using namespace detail;

namespace {

// Needs the kernel lock. A control of another kind under this id counts as missing.
Window* ListBox(Hwnd dlg, int id) {
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->control == ControlKind::ListBox ? w : nullptr;
}

bool InRange(const Window& w, int index) { return index >= 0 && static_cast<std::size_t>(index) < w.items.size(); }

}  // namespace

int ListBoxAdd(Hwnd dlg, int id, std::wstring_view text) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  if (w == nullptr) return -1;
  std::size_t at = InsertItemText(*w, text);
  // item_selected runs parallel to items, and InsertItemText does not touch it. Without an
  // insertion at the same index the selection would slip to other texts, and readers that check an
  // index against items alone could run past its end.
  w->item_selected.insert(w->item_selected.begin() + static_cast<long>(at), false);
  MarkDirty(*w, kChangeItems);
  return static_cast<int>(at);
}

void ListBoxReset(Hwnd dlg, int id) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  if (w == nullptr) return;
  w->items.clear();
  w->item_selected.clear();
  w->current = -1;
  // The extent goes too, so a caller that refills the box has to set it again.
  w->extent = 0;
  MarkDirty(*w, kChangeItems);
}

int ListBoxCount(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  return w == nullptr ? 0 : static_cast<int>(w->items.size());
}

std::wstring ListBoxText(Hwnd dlg, int id, int index) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  return w == nullptr || !InRange(*w, index) ? std::wstring() : w->items[index];
}

bool ListBoxIsSelected(Hwnd dlg, int id, int index) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  return w != nullptr && InRange(*w, index) && w->item_selected[index];
}

void ListBoxSetSelected(Hwnd dlg, int id, int index, bool selected) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  if (w == nullptr) return;
  const bool multiple = (w->style & kExtendedSel) != 0;
  if (index == -1) {
    // All items: only a multiple-selection box can select them all.
    if (selected && !multiple) return;
    // Clearing with -1 works in either kind of box. The current item stays where it was.
    std::fill(w->item_selected.begin(), w->item_selected.end(), selected);
  } else {
    if (!InRange(*w, index)) return;
    // A single-selection box drops its old selection first: with item 0 selected, selecting 2
    // leaves only 2.
    if (selected && !multiple) std::fill(w->item_selected.begin(), w->item_selected.end(), false);
    w->item_selected[index] = selected;
    // Deselecting an item does not move the current one.
    if (selected) w->current = index;
  }
  MarkDirty(*w, kChangeItems);
}

std::vector<int> ListBoxSelection(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  std::vector<int> out;
  Window* w = ListBox(dlg, id);
  if (w == nullptr) return out;
  for (std::size_t i = 0; i < w->items.size(); ++i) {
    if (w->item_selected[i]) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Takes no lock here, because ListBoxSelection locks the same non-recursive mutex.
int ListBoxSelCount(Hwnd dlg, int id) { return static_cast<int>(ListBoxSelection(dlg, id).size()); }

int ListBoxCurrent(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  return w == nullptr || !InRange(*w, w->current) ? -1 : w->current;
}

void ListBoxSetCurrent(Hwnd dlg, int id, int index) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  if (w == nullptr || (index != -1 && !InRange(*w, index))) return;
  // Moves the current item only; the selection flags stay as they are, even in a single-selection
  // box. An index of -1 leaves no item current.
  w->current = index;
  MarkDirty(*w, kChangeItems);
}

void ListBoxSetHorizontalExtent(Hwnd dlg, int id, int pixels) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  if (w == nullptr) return;
  // A negative extent is stored as 0.
  w->extent = pixels < 0 ? 0 : pixels;
  MarkDirty(*w, kChangeScroll);
}

int ListBoxHorizontalExtent(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = ListBox(dlg, id);
  return w == nullptr ? 0 : w->extent;
}

}  // namespace ui
