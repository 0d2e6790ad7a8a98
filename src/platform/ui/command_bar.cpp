// The command bar: menu popups with greyed items, image buttons with enabled
// and empty states, tooltips and the adornments.
#include "platform/threads/threads.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/kernel_state.h"

namespace ui {

using namespace detail;

namespace {

constexpr int kBarHeight = 26;

// The caller must hold the kernel lock. A handle of another kind of window gives null, so the
// functions below refuse it as they would an unknown one.
Window* Bar(Hwnd h) {
  Window* w = Find(h);
  return w != nullptr && w->kind == WindowKind::CommandBar ? w : nullptr;
}

}  // namespace

Hwnd CommandBarCreate(Hwnd owner, int bar_id) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* o = Find(owner);
  // A control cannot own a bar; other kinds of window can.
  if (o == nullptr || o->kind == WindowKind::Control) return kNoWindow;
  auto w = std::make_unique<Window>();
  const Hwnd h = NewHandle();
  w->handle = h;
  w->kind = WindowKind::CommandBar;
  w->parent = owner;
  w->id = bar_id;
  w->bar_height = kBarHeight;
  // Lies along the owner's top edge, as wide as the owner is at this moment.
  w->pixels = {0, 0, o->pixels.Width(), kBarHeight};
  o->children.push_back(h);
  // The table takes ownership, so w is empty from here on and only the handle is used. The owner
  // pointer stays usable because the table stores pointers, not Window objects.
  k.windows[h] = std::move(w);
  k.changes.push_back({h, kChangeCreated});
  MarkDirty(*o, kChangeGeometry);
  return h;
}

bool CommandBarInsertMenu(Hwnd bar, const Menu& menu) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr || menu.popups.empty()) return false;
  // Replaces the previous menu instead of adding to it. The enabled states are rebuilt as well, so
  // items greyed earlier start enabled again.
  w->menu = menu.popups;
  w->menu_enabled.clear();
  for (const auto& p : menu.popups) {
    for (const auto& item : p.items) {
      // States are kept by command, so two items with the same command share one. Separators have
      // command 0 and get none.
      if (item.command != 0) w->menu_enabled[item.command] = true;
    }
  }
  MarkDirty(*w, kChangeBar);
  return true;
}

bool CommandBarAddBitmap(Hwnd bar, int bitmap_id, int count) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr || count <= 0) return false;
  w->bitmap = bitmap_id;
  // Sets the upper bound for button images, so the strip must be added before the buttons that use
  // it.
  w->bitmap_count = count;
  MarkDirty(*w, kChangeBar);
  return true;
}

bool CommandBarAddButtons(Hwnd bar, const std::vector<BarButton>& buttons) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return false;
  // The whole batch is checked before any button is inserted, so a refusal leaves the bar
  // unchanged. With four images, 0 to 3 pass and 4 is refused; a separator's -1 passes too.
  for (const auto& b : buttons) {
    if (b.image >= w->bitmap_count) return false;  // no such image in the strip
  }
  w->buttons.insert(w->buttons.end(), buttons.begin(), buttons.end());
  MarkDirty(*w, kChangeBar);
  return true;
}

bool CommandBarAddAdornments(Hwnd bar, bool help, bool ok) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return false;
  w->help = help;
  w->ok = ok;
  // Set whatever the arguments are: help and OK are optional, close is not.
  w->close = true;
  MarkDirty(*w, kChangeBar);
  return true;
}

int CommandBarHeight(Hwnd bar) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  return w == nullptr ? 0 : w->bar_height;
}

void CommandBarSetButton(Hwnd bar, int command, bool enabled) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return;
  for (auto& b : w->buttons) {
    // Goes on after a match, so buttons that share a command change together. Separators are
    // passed over, and a button already in the wanted state causes no redraw mark.
    if (b.command == command && b.image >= 0 && b.enabled != enabled) {
      b.enabled = enabled;
      MarkDirty(*w, kChangeBar);
    }
  }
}

bool CommandBarButtonEnabled(Hwnd bar, int command) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return false;
  for (const auto& b : w->buttons) {
    // The first button with this command answers for it.
    if (b.command == command && b.image >= 0) return b.enabled;
  }
  return false;
}

Hwnd CommandBarOf(Hwnd owner) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* o = Find(owner);
  if (o == nullptr) return kNoWindow;
  // Returns the first bar among the children.
  for (Hwnd c : o->children) {
    if (Bar(c) != nullptr) return c;
  }
  return kNoWindow;
}

void MenuEnableItem(Hwnd bar, int command, bool enabled) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return;
  auto it = w->menu_enabled.find(command);
  // A command that is not in the menu is ignored, not added, so the map keeps to the commands of
  // the inserted menu.
  if (it == w->menu_enabled.end() || it->second == enabled) return;
  it->second = enabled;
  MarkDirty(*w, kChangeBar);
}

bool MenuItemEnabled(Hwnd bar, int command) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(bar);
  if (w == nullptr) return false;
  auto it = w->menu_enabled.find(command);
  // An unknown command counts as disabled.
  return it != w->menu_enabled.end() && it->second;
}

}  // namespace ui
