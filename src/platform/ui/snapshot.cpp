// Snapshots of windows for the display drivers and the automation channel.
#include "platform/ui/driver.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {

using namespace detail;

namespace {

// Copies window state out of the kernel into plain snapshot values, so that readers can use them
// without holding the kernel mutex. Fill does the copying and needs that mutex held, because it
// reads the focus and looks up child windows. GetWindowSnapshot calls it under the lock, then
// releases the lock before asking a list view's owner for texts supplied on request. The two
// listing functions return handles only, and a window may be gone by the time its handle is used.
void Fill(const Window& w, WindowSnapshot& s) {
  auto& k = K();
  s.window = w.handle;
  s.kind = w.kind;
  s.parent = w.parent;
  s.class_name = w.class_name;
  s.template_name = w.template_name;
  s.text = w.text;
  s.enabled = w.enabled;
  s.visible = w.visible;
  s.modal = w.modal != nullptr;
  s.icon = w.icon;
  s.pixels = w.pixels;
  s.units = w.units;
  s.resizable = w.resizable;
  s.min_size = w.min_size;
  s.placement = w.placement;
  s.id = w.id;
  s.control = w.control;
  s.style = w.style;
  s.focused = k.focus == w.handle;
  s.check = w.check;
  s.modified = w.modified;
  s.text_limit = w.limit;
  s.items.clear();
  for (std::size_t i = 0; i < w.items.size(); ++i) {
    // item_selected may be shorter than items; an entry past its end counts as not selected.
    s.items.push_back({w.items[i], i < w.item_selected.size() && w.item_selected[i]});
  }
  s.current = w.current;
  s.horizontal_extent = w.extent;
  s.columns.clear();
  for (const auto& c : w.columns) s.columns.push_back({c.header, c.width, static_cast<int>(c.align)});
  s.rows.clear();
  for (const auto& r : w.rows) {
    ListViewRowSnapshot row;
    row.selected = r.selected;
    row.texts.push_back(r.text);
    for (std::size_t c = 1; c < std::max<std::size_t>(w.columns.size(), 1); ++c) {
      // Column c takes subtexts[c - 1], since column 0 is the row's own text. With three columns
      // and one subtext, the third cell is an empty string. On-request cells also start empty and
      // may be filled in later by GetWindowSnapshot.
      row.texts.push_back(c <= r.subtexts.size() && !w.columns[c].on_request ? r.subtexts[c - 1] : std::wstring());
    }
    s.rows.push_back(std::move(row));
  }
  s.selection_mark = w.mark;
  s.has_scroll = w.has_scroll;
  s.scroll_min = w.scroll_min;
  s.scroll_max = w.scroll_max;
  s.scroll_pos = w.scroll_pos;
  s.message_box_flags = w.mb_flags;
  s.menu.clear();
  for (const auto& p : w.menu) {
    MenuPopupSnapshot ps;
    ps.text = p.text;
    for (const auto& item : p.items) {
      auto it = w.menu_enabled.find(item.command);
      // A command with no entry in menu_enabled counts as enabled.
      ps.items.push_back({item.text, item.command, it == w.menu_enabled.end() || it->second});
    }
    s.menu.push_back(std::move(ps));
  }
  s.buttons.clear();
  for (const auto& b : w.buttons) s.buttons.push_back({b.image, b.command, b.enabled, b.tooltip});
  s.bar_bitmap = w.bitmap;
  s.bar_height = w.bar_height;
  s.adornment_help = w.help;
  s.adornment_ok = w.ok;
  s.children = w.children;
  int bar = 0;
  for (Hwnd c : w.children) {
    Window* b = Find(c);
    if (b != nullptr && b->kind == WindowKind::CommandBar) bar = b->bar_height;
  }
  // The command bar takes its height from the client area: 320 pixels less a bar of 26 leaves 294.
  // A bar taller than the window gives 0, not a negative height.
  s.client = {0, 0, w.pixels.Width(), std::max(0, w.pixels.Height() - bar)};
}

}  // namespace

bool GetWindowSnapshot(Hwnd window, WindowSnapshot& out) {
  auto& k = K();
  std::vector<std::pair<int, int>> asked;  // (row, column) texts to ask for
  Hwnd parent;
  int id;
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(window);
    if (w == nullptr) return false;
    Fill(*w, out);
    parent = w->parent;
    id = w->id;
    // Only the user-interface thread goes on to ask for texts; on any other thread the on-request
    // cells stay empty.
    if (!OnUiThread() || w->control != ControlKind::ListView || w->kind != WindowKind::Control) return true;
    for (std::size_t c = 0; c < w->columns.size(); ++c) {
      if (!w->columns[c].on_request) continue;
      // The cells are only noted here, because the owner's code may call back into kernel
      // functions that take this same non-recursive mutex.
      for (std::size_t r = 0; r < w->rows.size(); ++r) asked.push_back({static_cast<int>(r), static_cast<int>(c)});
    }
  }
  // Texts supplied on request: the owner is asked as the view would ask it.
  for (auto [r, c] : asked) {
    if (static_cast<std::size_t>(r) < out.rows.size() && static_cast<std::size_t>(c) < out.rows[r].texts.size()) {
      out.rows[r].texts[c] = ListViewItemText(parent, id, r, c);
    }
  }
  return true;
}

std::vector<Hwnd> TopLevelWindows() {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  std::vector<Hwnd> out;
  for (Hwnd h : k.top_level) {
    // Handles that Find no longer returns are left out, so the list may be shorter than top_level.
    if (Find(h) != nullptr) out.push_back(h);
  }
  return out;
}

std::vector<Hwnd> ModalWindows() {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  std::vector<Hwnd> out;
  // A window that has ended is no longer modal, though a worker's may stay for
  // a moment until its worker closes it.
  for (const auto& m : k.modals) {
    if (!m->ended && m->window != kNoWindow && Find(m->window) != nullptr) out.push_back(m->window);
  }
  return out;
}

}  // namespace ui
