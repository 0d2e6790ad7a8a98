// List views in report view: columns, rows with item data, texts supplied on
// request, multiple selection, the selection mark and sorting.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {

using namespace detail;

namespace {

// Gives null for a missing control and for one of another kind alike, so callers need a single
// test. Call it with the kernel lock held and use the pointer only under that lock.
Window* View(Hwnd dlg, int id) {
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->control == ControlKind::ListView ? w : nullptr;
}

bool InRange(const Window& w, int index) { return index >= 0 && static_cast<std::size_t>(index) < w.rows.size(); }

}  // namespace

// A position past the end appends: with two columns, column 9 is inserted at 2 and 2 is returned.
// Gives -1 for a missing view or a negative column.
int ListViewInsertColumn(Hwnd dlg, int id, int column, std::wstring_view header, int width, Align align) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || column < 0) return -1;
  const std::size_t at = std::min(static_cast<std::size_t>(column), w->columns.size());
  w->columns.insert(w->columns.begin() + static_cast<long>(at), {std::wstring(header), width, align, false});
  MarkDirty(*w, kChangeItems);
  return static_cast<int>(at);
}

void ListViewSetColumnWidth(Hwnd dlg, int id, int column, int width) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || column < 0 || static_cast<std::size_t>(column) >= w->columns.size()) return;
  width = std::max(width, 0);
  if (w->columns[static_cast<std::size_t>(column)].width == width) return;
  w->columns[static_cast<std::size_t>(column)].width = width;
  MarkDirty(*w, kChangeItems);
}

int ListViewColumnWidth(Hwnd dlg, int id, int column) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || column < 0 || static_cast<std::size_t>(column) >= w->columns.size()) return 0;
  return w->columns[static_cast<std::size_t>(column)].width;
}

int ListViewInsertItem(Hwnd dlg, int id, int index, std::wstring_view text, LParam data) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || index < 0) return -1;
  // An index past the end is cut to the row count, so the new row may land before the place asked
  // for; the returned index is the real one.
  const std::size_t at = std::min(static_cast<std::size_t>(index), w->rows.size());
  ListViewRow row;
  row.text = std::wstring(text);
  row.data = data;
  w->rows.insert(w->rows.begin() + static_cast<long>(at), std::move(row));
  // The mark is an index, so a row inserted at or before it pushes the marked row down: mark 2
  // with an insertion at 2 becomes 3. A mark of -1 (none) is below every position and stays.
  if (w->mark >= static_cast<int>(at)) ++w->mark;
  MarkDirty(*w, kChangeItems);
  return static_cast<int>(at);
}

void ListViewSetItemText(Hwnd dlg, int id, int index, int column, std::wstring_view text) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || !InRange(*w, index) || column < 0) return;
  ListViewRow& row = w->rows[index];
  if (column == 0) {
    row.text = std::wstring(text);
  } else {
    // Column 0 lives in the row's own text, column n in subtexts[n - 1]. The list grows only as
    // far as needed: setting column 3 on a fresh row makes three entries, fills the last and
    // leaves columns 1 and 2 empty.
    if (row.subtexts.size() < static_cast<std::size_t>(column)) row.subtexts.resize(column);
    row.subtexts[column - 1] = std::wstring(text);
  }
  MarkDirty(*w, kChangeItems);
}

// Changes only the column's flag. Texts already stored in the rows stay and are returned again
// once the flag is off.
void ListViewSetTextOnRequest(Hwnd dlg, int id, int column, bool on_request) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr || column < 0 || static_cast<std::size_t>(column) >= w->columns.size()) return;
  w->columns[column].on_request = on_request;
  MarkDirty(*w, kChangeItems);
}

// Answers from the stored texts under the lock, or, for a column marked on request, collects what
// the owner needs under the lock and asks it after release. A worker that kept the lock while
// waiting would block the user-interface thread as soon as the owner's handler called a function
// that takes it.
std::wstring ListViewItemText(Hwnd dlg, int id, int index, int column) {
  auto& k = K();
  Notify n;
  {
    std::lock_guard lock(k.mutex);
    Window* w = View(dlg, id);
    if (w == nullptr || !InRange(*w, index) || column < 0) return {};
    const ListViewRow& row = w->rows[index];
    const bool asked = static_cast<std::size_t>(column) < w->columns.size() && w->columns[column].on_request;
    if (!asked) {
      if (column == 0) return row.text;
      // Column is at least 1 here. With two subtexts, column 2 reads entry 1 and column 3 gives an
      // empty text.
      return static_cast<std::size_t>(column) <= row.subtexts.size() ? row.subtexts[column - 1] : std::wstring();
    }
    n = {w->handle, id, LVN_GETDISPINFO, index, column, row.data, nullptr};
  }
  // The owner fills the text (a send: from a worker it runs on the
  // user-interface thread while the worker waits).
  std::wstring text;
  // The owner writes into this local through the pointer, which is valid only during the send. If
  // nobody fills it, the result is empty.
  n.text = &text;
  SendMessage(dlg, WM_NOTIFY, static_cast<WParam>(id), reinterpret_cast<LParam>(&n));
  return text;
}

void ListViewDeleteAll(Hwnd dlg, int id) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr) return;
  w->rows.clear();
  // The mark would otherwise point at a row that is gone. The columns stay as they are.
  w->mark = -1;
  MarkDirty(*w, kChangeItems);
}

int ListViewCount(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  return w == nullptr ? 0 : static_cast<int>(w->rows.size());
}

// Gives 0 for a missing view or row, which a caller can't tell from a row whose data is 0.
LParam ListViewItemData(Hwnd dlg, int id, int index) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  return w == nullptr || !InRange(*w, index) ? 0 : w->rows[index].data;
}

bool ListViewIsSelected(Hwnd dlg, int id, int index) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  return w != nullptr && InRange(*w, index) && w->rows[index].selected;
}

void ListViewSetSelected(Hwnd dlg, int id, int index, bool selected) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr) return;
  const bool single = (w->style & kSingleSel) != 0;
  // Index -1 addresses all rows. A single-selection view ignores a request to select them all but
  // still lets them all be cleared.
  if (index == -1) {
    if (selected && single) return;
    for (auto& r : w->rows) r.selected = selected;
  } else {
    if (!InRange(*w, index)) return;
    // Clearing every row first keeps at most one selected in a single-selection view.
    if (selected && single) {
      for (auto& r : w->rows) r.selected = false;
    }
    w->rows[index].selected = selected;
  }
  MarkDirty(*w, kChangeItems);
}

int ListViewNextSelected(Hwnd dlg, int id, int after) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr) return -1;
  // Start with -1 and pass each result back in: with rows 1 and 4 selected the calls give 1, 4,
  // then -1.
  for (int i = std::max(after + 1, 0); i < static_cast<int>(w->rows.size()); ++i) {
    if (w->rows[i].selected) return i;
  }
  return -1;
}

int ListViewSelCount(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  if (w == nullptr) return 0;
  return static_cast<int>(std::count_if(w->rows.begin(), w->rows.end(), [](const ListViewRow& r) { return r.selected; }));
}

int ListViewSelectionMark(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  return w == nullptr || !InRange(*w, w->mark) ? -1 : w->mark;
}

void ListViewSetSelectionMark(Hwnd dlg, int id, int index) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = View(dlg, id);
  // -1 removes the mark; an index without a row leaves the old one. The selection is not touched.
  if (w == nullptr || (index != -1 && !InRange(*w, index))) return;
  w->mark = index;
  MarkDirty(*w, kChangeItems);
}

// Sorts a copy of the rows and puts it back under the lock. The comparison gets only the item
// data, and a negative result places its first argument earlier. Each row's texts and selected
// state move with it.
void ListViewSort(Hwnd dlg, int id, const ListViewCompare& compare) {
  threads::CheckStop();
  auto& k = K();
  std::vector<ListViewRow> rows;
  {
    std::lock_guard lock(k.mutex);
    Window* w = View(dlg, id);
    if (w == nullptr) return;
    rows = w->rows;
  }
  // The comparison is the owner's code: it runs without the kernel lock. A
  // stable sort keeps equal rows in their order.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const ListViewRow& a, const ListViewRow& b) { return compare(a.data, b.data) < 0; });
  std::lock_guard lock(k.mutex);
  // The view is looked up again because the window may have been destroyed while the lock was
  // free. If the row count differs, the sorted copy is dropped and the view is left alone.
  Window* w = View(dlg, id);
  if (w == nullptr || w->rows.size() != rows.size()) return;  // changed meanwhile
  w->rows = std::move(rows);
  MarkDirty(*w, kChangeItems);
}

}  // namespace ui
