// The debug line store's lines and view: entering log lines, the window it
// belongs to, its scroll position and the line-down steps still owed.
#include "log/debug_line_store.h"

#include <algorithm>

#include "log/log_internal.h"

namespace {

DebugLineStore store;

}  // namespace

DebugShow EnterInDebugStore(std::wstring_view text) {
  if (store.count() >= kDebugStoreLines) store.lines.pop_front();
  store.lines.emplace_back(text);
  DebugShow show;
  show.window = store.window;
  if (show.window == ui::kNoWindow) return show;
  // A line below the visible ones scrolls the view by one. The steps already
  // asked for count as taken, so a burst that the window has not caught up
  // with yet does not scroll past the end.
  if (store.count() > store.first_visible + store.pending_line_downs + store.visible_lines) {
    ++store.pending_line_downs;
    show.scroll = true;
  }
  // The window is told once; it picks up every line logged until it refreshes.
  show.notify = !store.refresh_posted;
  store.refresh_posted = true;
  return show;
}

void ClearDebugStore() {
  store.lines.clear();
  store.lines.shrink_to_fit();
  store.first_visible = 0;
  store.pending_line_downs = 0;
}

DebugLineStore DebugLineStoreSnapshot() {
  std::lock_guard<std::mutex> hold(LogLock());
  return store;
}

void AttachDebugWindow(ui::Hwnd window) {
  std::lock_guard<std::mutex> hold(LogLock());
  store.window = window;
  store.line_height = 8;
  store.visible_lines = 20;
  // The lines logged before the window existed (the identity lines) stay, with
  // the newest of them in view.
  store.first_visible = std::max(0, store.count() - store.visible_lines);
  store.pending_line_downs = 0;
  store.refresh_posted = false;
}

void DetachDebugWindow() {
  std::lock_guard<std::mutex> hold(LogLock());
  store.window = ui::kNoWindow;
  store.pending_line_downs = 0;
  store.refresh_posted = false;
}

void SetDebugView(int first_visible, int line_height, int visible_lines) {
  std::lock_guard<std::mutex> hold(LogLock());
  store.first_visible = first_visible;
  if (line_height > 0) store.line_height = line_height;
  if (visible_lines >= 0) store.visible_lines = visible_lines;
}

int ApplyDebugLineDowns() {
  std::lock_guard<std::mutex> hold(LogLock());
  for (; store.pending_line_downs > 0; --store.pending_line_downs) {
    if (store.first_visible < store.count() - 1) ++store.first_visible;
  }
  store.refresh_posted = false;
  return store.first_visible;
}
