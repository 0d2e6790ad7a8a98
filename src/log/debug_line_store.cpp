#include "log/debug_line_store.h"

#include "log/log_internal.h"

namespace {

DebugLineStore store;

}  // namespace

DebugShow EnterInDebugStore(std::wstring_view text) {
  if (store.count() >= kDebugStoreLines) store.lines.pop_front();
  store.lines.emplace_back(text);
  DebugShow show;
  show.window = store.window;
  show.scroll = store.count() > store.first_visible + store.visible_lines;
  return show;
}

void ClearDebugStore() {
  store.lines.clear();
  store.lines.shrink_to_fit();
}

DebugLineStore DebugLineStoreSnapshot() {
  std::lock_guard<std::mutex> hold(LogLock());
  return store;
}

void AttachDebugWindow(ui::Hwnd window) {
  std::lock_guard<std::mutex> hold(LogLock());
  store.window = window;
  store.lines.clear();
  store.first_visible = 0;
  store.line_height = 8;
  store.visible_lines = 20;
}

void SetDebugView(int first_visible, int line_height, int visible_lines) {
  std::lock_guard<std::mutex> hold(LogLock());
  store.first_visible = first_visible;
  if (line_height > 0) store.line_height = line_height;
  if (visible_lines >= 0) store.visible_lines = visible_lines;
}
