// User input: state changes a user's action makes at once, and the
// notifications it causes, posted to the loop as the platform delivers them.
#include "platform/ui/input.h"

#include <algorithm>
#include <set>

#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui::input {

using namespace detail;

namespace {

thread_local std::function<void()> accepted_hook;

// The hook is moved out and cleared before it runs, so it fires once per setting. It may set a new
// one, and input given later by a handler does not fire it again.
void Accepted() {
  if (accepted_hook) {
    auto hook = std::move(accepted_hook);
    accepted_hook = nullptr;
    hook();
  }
}

// Finds the target window and, for id != 0, the control; both must exist and
// take input (enabled, visible, the dialog not disabled by a modal window).
std::string Target(Hwnd window, int id, Window** dlg_out, Window** ctl_out) {
  // Callers hold the kernel lock, and the pointers handed back are for use only while they do. An
  // empty string means success, any other is the reason for refusal.
  Window* d = Find(window);
  if (d == nullptr) return "no such window";
  if (!d->enabled) return "window is disabled";
  *dlg_out = d;
  *ctl_out = nullptr;
  // Id 0 means the window itself and leaves the control null, so a caller that needs a control
  // must test for that.
  if (id == 0) return {};
  Window* c = FindControl(window, id);
  if (c == nullptr) return text::ToUtf8(text::Format(L"no control %d", id));
  if (!c->enabled) return text::ToUtf8(text::Format(L"control %d is disabled", id));
  if (!c->visible) return text::ToUtf8(text::Format(L"control %d is hidden", id));
  *ctl_out = c;
  return {};
}

// The input is taken: tells the caller (the automation channel answers now,
// before a handler can open a modal window), then the notification is sent.
void SendCommand(Hwnd dlg, int id, unsigned code, Hwnd from) {
  // Runs without the kernel lock, which the callers release first, since the window procedure may
  // call back into the kernel.
  Accepted();
  SendMessage(dlg, WM_COMMAND, MakeWParam(static_cast<unsigned>(id), code), static_cast<LParam>(from));
}

// The notification is passed by value and its address is sent, so it lives until SendMessage
// returns. A handler must copy what it wants to keep.
void SendNotify(Hwnd dlg, Notify n) {
  Accepted();
  SendMessage(dlg, WM_NOTIFY, static_cast<WParam>(n.id), reinterpret_cast<LParam>(&n));
}

}  // namespace

std::string Command(Hwnd window, int id, unsigned code) {
  Hwnd from = kNoWindow;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    // Asked with id 0 on purpose: an id that names no control is no error here, and its command
    // goes out with no sender.
    if (auto e = Target(window, 0, &d, &c); !e.empty()) return e;
    // A command for an id that names a control is a click on that control.
    c = id != 0 ? FindControl(window, id) : nullptr;
    if (c != nullptr) {
      if (!c->enabled) return text::ToUtf8(text::Format(L"control %d is disabled", id));
      if (!c->visible) return text::ToUtf8(text::Format(L"control %d is hidden", id));
      from = c->handle;
      // Other codes change no state and are only passed on.
      if (code == BN_CLICKED) {
        if (c->control == ControlKind::CheckBox) {
          c->check = c->check ? 0 : 1;
          MarkDirty(*c, kChangeState);
        } else if (c->control == ControlKind::ThreeState) {
          // Goes round 0, 1, 2 and back to 0.
          c->check = (c->check + 1) % 3;
          MarkDirty(*c, kChangeState);
        } else if (c->control == ControlKind::AutoRadioButton) {
          // Checks this one and clears the others of its group.
          auto& kids = d->children;
          // The group is the run of children around the clicked one, found by widening first and
          // last from its position. With children A (kGroup), B, C, D (kGroup), a click on C
          // starts at 2; first goes down to 0 and last stays at 2, as D begins the next group. A
          // and B are cleared and C is checked.
          auto at = std::find(kids.begin(), kids.end(), c->handle) - kids.begin();
          long first = at, last = at;
          // Tests the child at first itself, so the one that carries kGroup belongs to the group
          // it starts.
          while (first > 0) {
            Window* w = Find(kids[first]);
            if (w != nullptr && (w->style & kGroup)) break;
            --first;
          }
          // Looks one child ahead, so the next group's first child stays out.
          while (last + 1 < static_cast<long>(kids.size())) {
            Window* w = Find(kids[last + 1]);
            if (w == nullptr || (w->style & kGroup)) break;
            ++last;
          }
          for (long i = first; i <= last; ++i) {
            Window* w = Find(kids[i]);
            // Controls of other kinds inside the run keep their state. Clicking the button that is
            // already checked leaves it checked.
            if (w != nullptr && w->control == ControlKind::AutoRadioButton) {
              w->check = w == c ? 1 : 0;
              MarkDirty(*w, kChangeState);
            }
          }
        }
      }
    }
  }
  // The check state is already updated when the handler runs, so it can read the new value. The
  // sender travels as a handle because the pointers are not used once the lock is gone.
  SendCommand(window, id, code, from);
  return {};
}

// The typed text replaces the whole content of the edit; it is not added to what was there.
std::string Type(Hwnd window, int id, std::wstring_view typed) {
  unsigned code;
  Hwnd from;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    // Id 0 passes Target with a null control and is refused here.
    if (c == nullptr || (c->control != ControlKind::Edit && c->control != ControlKind::ComboBox)) {
      return "not an edit";
    }
    if (c->control == ControlKind::ComboBox && (c->style & kDropDownList)) return "a drop-down list has no edit";
    if (c->style & kReadOnly) return "the edit is read-only";
    // Works on a copy that is cut to what fits: with a limit of 5, "abcdefg" becomes "abcde". A
    // limit of 0 cuts nothing.
    std::wstring t(typed);
    // A user cannot type past the limit; a password field without horizontal
    // scrolling also stops at its width.
    if (c->limit > 0 && t.size() > static_cast<std::size_t>(c->limit)) t.resize(c->limit);
    if ((c->style & kPassword) && !(c->style & kAutoHScroll)) {
      // MeasureText is called with the kernel lock held, which works only because a driver must
      // not call into the kernel from it.
      const int width = c->pixels.Width();
      while (!t.empty() && CurrentDriver().MeasureText(t) > width) t.pop_back();
    }
    c->text = std::move(t);
    c->modified = true;
    MarkDirty(*c, kChangeText | kChangeState);
    // Picks the change notification that belongs to the kind of control; it is sent even when the
    // new text equals the old.
    code = c->control == ControlKind::ComboBox ? CBN_EDITCHANGE : EN_CHANGE;
    from = c->handle;
  }
  SendCommand(window, id, code, from);
  return {};
}

namespace {

// A notification decided under the lock and sent after it.
struct Pending {
  bool is_notify = false;
  unsigned code = 0;  // WM_COMMAND code
  Hwnd from = kNoWindow;
  // Filled only when is_notify is set; otherwise code and from describe a WM_COMMAND.
  Notify notify;
};

void SendPending(Hwnd window, int id, const Pending& p) {
  if (p.is_notify) {
    SendNotify(window, p.notify);
  } else {
    SendCommand(window, id, p.code, p.from);
  }
}

}  // namespace

// The choice replaces the previous selection. Every check comes before the first change, so a
// refused call leaves the control as it was.
std::string Select(Hwnd window, int id, const std::vector<int>& chosen) {
  Pending p;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    if (c == nullptr) return "no control";
    // The set drops duplicates, so {2, 2} counts as one item in a single-selection list. It also
    // loses the order, which is why the caret is taken from chosen.
    const std::set<int> picked(chosen.begin(), chosen.end());
    auto check_range = [&](std::size_t n) -> std::string {
      for (int i : picked) {
        if (i < 0 || static_cast<std::size_t>(i) >= n) return text::ToUtf8(text::Format(L"no item %d", i));
      }
      return {};
    };
    p.from = c->handle;
    switch (c->control) {
      case ControlKind::ListBox: {
        if (auto e = check_range(c->items.size()); !e.empty()) return e;
        if (picked.size() > 1 && !(c->style & kExtendedSel)) return "the list box takes one item";
        // Each flag is written, also the ones that go off: {0, 2} in a list of four gives on, off,
        // on, off.
        for (std::size_t i = 0; i < c->items.size(); ++i) c->item_selected[i] = picked.count(static_cast<int>(i)) > 0;
        // An empty choice clears the flags but leaves the caret where it was.
        if (!chosen.empty()) c->current = chosen.back();
        MarkDirty(*c, kChangeItems);
        p.code = LBN_SELCHANGE;
        break;
      }
      case ControlKind::ListView: {
        if (auto e = check_range(c->rows.size()); !e.empty()) return e;
        if (picked.size() > 1 && (c->style & kSingleSel)) return "the list view takes one row";
        for (std::size_t i = 0; i < c->rows.size(); ++i) c->rows[i].selected = picked.count(static_cast<int>(i)) > 0;
        if (!chosen.empty()) c->mark = chosen.back();
        MarkDirty(*c, kChangeItems);
        p.is_notify = true;
        // Names the last row chosen, or -1 when the selection was cleared. One notification stands
        // for the whole change, so a handler has to read the selected rows for the rest.
        p.notify = {c->handle, id, LVN_ITEMCHANGED, chosen.empty() ? -1 : chosen.back(), -1, 0, nullptr};
        break;
      }
      case ControlKind::ComboBox: {
        if (auto e = check_range(c->items.size()); !e.empty()) return e;
        // An empty choice is refused as well, so the set has exactly one element below.
        if (picked.size() != 1) return "a combo box takes one item";
        c->current = *picked.begin();
        // The text follows the selection here, before CBN_SELCHANGE, so a handler reads the new
        // item.
        c->text = c->items[c->current];
        MarkDirty(*c, kChangeItems | kChangeText);
        p.code = CBN_SELCHANGE;
        break;
      }
      default:
        return "not a list";
    }
  }
  SendPending(window, id, p);
  return {};
}

// A negative item is a double-click on no item: the selection stays as it is, but the notification
// is still sent.
std::string DoubleClick(Hwnd window, int id, int item) {
  Pending p;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    if (c == nullptr) return "no control";
    p.from = c->handle;
    if (c->control == ControlKind::ListBox) {
      if (item >= 0) {
        if (static_cast<std::size_t>(item) >= c->items.size()) return "no such item";
        // The first click of the two selects the item.
        if (!(c->style & kExtendedSel)) std::fill(c->item_selected.begin(), c->item_selected.end(), false);
        // In an extended-selection list box the other selected items stay selected.
        c->item_selected[item] = true;
        c->current = item;
        MarkDirty(*c, kChangeItems);
      }
      p.code = LBN_DBLCLK;
    } else if (c->control == ControlKind::ListView) {
      LParam data = 0;
      if (item >= 0) {
        if (static_cast<std::size_t>(item) >= c->rows.size()) return "no such row";
        // Unlike the list box, the other rows are cleared whatever the style.
        for (auto& r : c->rows) r.selected = false;
        c->rows[item].selected = true;
        c->mark = item;
        // The row's own data goes with the notification, so a handler can identify the row without
        // asking for it. It stays 0 when no row was hit.
        data = c->rows[item].data;
        MarkDirty(*c, kChangeItems);
      }
      p.is_notify = true;
      p.notify = {c->handle, id, NM_DBLCLK, item, 0, data, nullptr};
    } else {
      return "not a list";
    }
  }
  SendPending(window, id, p);
  return {};
}

std::string ColumnClick(Hwnd window, int id, int column) {
  Pending p;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    if (c == nullptr || c->control != ControlKind::ListView) return "not a list view";
    if (column < 0 || static_cast<std::size_t>(column) >= c->columns.size()) return "no such column";
    p.is_notify = true;
    // Carries -1 as the item because a header belongs to no row. Nothing is sorted or marked here;
    // the handler decides what the click does.
    p.notify = {c->handle, id, LVN_COLUMNCLICK, -1, column, 0, nullptr};
  }
  SendPending(window, id, p);
  return {};
}

namespace {

// The drag's source list and target control, both able to take input; the
// query's parameters on success.
std::string DragTarget(Hwnd window, int from_id, int to_id, WParam* wp, LParam* lp) {
  // Held only within this function, so that Drag and DropAllowed send their query without it.
  std::lock_guard lock(K().mutex);
  Window *d, *c;
  if (auto e = Target(window, from_id, &d, &c); !e.empty()) return e;
  if (c == nullptr || (c->control != ControlKind::ListBox && c->control != ControlKind::ListView)) {
    return "a drag starts from a list";
  }
  *lp = static_cast<LParam>(c->handle);
  // The second Target call overwrites c, so the source's handle must already be stored. A target
  // id of 0 skips the check and goes out as 0.
  if (to_id != 0) {
    if (auto e = Target(window, to_id, &d, &c); !e.empty()) return e;
  }
  *wp = MakeWParam(static_cast<unsigned>(from_id), static_cast<unsigned>(to_id));
  return {};
}

}  // namespace

std::string Drag(Hwnd window, int from_id, int to_id) {
  WParam wp = 0;
  LParam lp = 0;
  if (auto e = DragTarget(window, from_id, to_id, &wp, &lp); !e.empty()) return e;
  // The window decides first. A refusal returns before Accepted, so the hook does not report an
  // input that was turned down.
  if (SendMessage(window, WM_QUERYDROP, wp, lp) == 0) return "the drop is refused";
  Accepted();
  SendMessage(window, WM_DROP, wp, lp);
  return {};
}

// Asks the same question as Drag but never drops and never runs the accepted hook. Any failure to
// find the source or target counts as not allowed.
bool DropAllowed(Hwnd window, int from_id, int to_id) {
  WParam wp = 0;
  LParam lp = 0;
  if (!DragTarget(window, from_id, to_id, &wp, &lp).empty()) return false;
  return SendMessage(window, WM_QUERYDROP, wp, lp) != 0;
}

std::string Key(Hwnd window, int id, unsigned vk) {
  Hwnd target;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    // Key codes 1 to 0xFE pass.
    if (vk == 0 || vk > 0xFE) return "no such key";
    target = c != nullptr ? c->handle : d->handle;
    // Focus moves to the target along with the key; with id 0 that is the window itself.
    K().focus = target;
  }
  // Keys pass through the loop, as the program's own loop must see them.
  Accepted();
  // Posted, so Key returns before the key is handled, and down must be queued ahead of up.
  PostMessage(target, WM_KEYDOWN, vk, 0);
  PostMessage(target, WM_KEYUP, vk, 0);
  return {};
}

std::string Char(Hwnd window, int id, unsigned ch) {
  Hwnd target;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    // Takes one 16-bit unit; a character above 0xFFFF is refused, not split.
    if (ch == 0 || ch > 0xFFFF) return "no such character";
    target = c != nullptr ? c->handle : d->handle;
  }
  Accepted();
  // Sent directly, so it is handled by the time Char returns, unlike a key. The focus is not moved
  // either.
  SendMessage(target, WM_CHAR, ch, 0);
  return {};
}

std::string FocusLost(Hwnd window, int id) {
  Hwnd from;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    if (c == nullptr || c->control != ControlKind::Edit) return "not an edit";
    from = c->handle;
    // Cleared only if this edit still has it; a control that has taken the focus meanwhile keeps
    // it.
    if (K().focus == from) K().focus = kNoWindow;
  }
  SendCommand(window, id, EN_KILLFOCUS, from);
  return {};
}

std::string Close(Hwnd window) {
  {
    std::lock_guard lock(K().mutex);
    Window* d = Find(window);
    // Dialogs, message boxes and top-level windows can be closed; controls and command bars
    // cannot.
    if (d == nullptr || d->kind == WindowKind::Control || d->kind == WindowKind::CommandBar) return "no such window";
    // A window disabled by a modal window above it takes no close either.
    if (!d->enabled) return "window is disabled";
  }
  Accepted();
  // Nothing is destroyed here: the window procedure decides what a close does.
  SendMessage(window, WM_CLOSE, 0, 0);
  return {};
}

namespace {

// Keeps the low 16 bits of each value: 240 and 320 give 0x014000F0. A negative one wraps, so -5
// becomes 0xFFFB and the receiver has to read the half as signed. Converting to unsigned first
// keeps the shift off negative numbers.
LParam PackPair(int lo, int hi) {
  return static_cast<LParam>((static_cast<unsigned>(lo) & 0xFFFF) | ((static_cast<unsigned>(hi) & 0xFFFF) << 16));
}

}  // namespace

std::string Resized(Hwnd window, int cx, int cy) {
  Size client;
  {
    std::lock_guard lock(K().mutex);
    Window* w = Find(window);
    if (w == nullptr || w->kind != WindowKind::TopLevel) return "no such window";
    if (!w->resizable) return "the window is not resizable";
    if (cx <= 0 || cy <= 0) return "no such size";
    // A size below the minimum is raised, not refused, and the comparison below uses the raised
    // size. Asking for 150 when the minimum and the present width are 200 is therefore no change
    // in width.
    cx = std::max(cx, w->min_size.cx);
    cy = std::max(cy, w->min_size.cy);
    // An unchanged size counts as success but sends no WM_SIZE and leaves the accepted hook unrun.
    if (cx == w->pixels.Width() && cy == w->pixels.Height()) return {};
    w->pixels.right = w->pixels.left + cx;
    w->pixels.bottom = w->pixels.top + cy;
    MarkDirty(*w, kChangeGeometry);
    int bar = 0;
    for (Hwnd c : w->children) {
      Window* b = Find(c);
      if (b == nullptr || b->kind != WindowKind::CommandBar) continue;
      b->pixels.right = b->pixels.left + cx;  // the bar spans the window
      bar = b->bar_height;
      MarkDirty(*b, kChangeGeometry);
    }
    // WM_SIZE carries the client area, not the window: 480 x 640 with a bar of 26 gives 480 x 614.
    // A window lower than its bar gets height 0, not a negative one.
    client = {cx, std::max(0, cy - bar)};
  }
  Accepted();
  SendMessage(window, WM_SIZE, 0, PackPair(client.cx, client.cy));
  return {};
}

std::string Moved(Hwnd window, int x, int y) {
  {
    auto& k = K();
    std::lock_guard lock(k.mutex);
    Window* w = Find(window);
    if (w == nullptr || w->kind != WindowKind::TopLevel) return "no such window";
    // Taken before anything moves, because the dialogs are shifted by this distance while the
    // window itself is set to x and y at the end.
    const int dx = x - w->pixels.left, dy = y - w->pixels.top;
    if (dx == 0 && dy == 0) return {};
    // Its dialogs in windows of their own move along, as the display shows
    // them over the window they belong to.
    for (auto& [h, d] : k.windows) {
      if (h == window || !InOwnWindowLocked(*d)) continue;
      // Climbs the chain of owners until it meets the moved window or runs out. A dialog owned by
      // another dialog of this window therefore moves too, while those of other windows are
      // skipped.
      const Window* owner = OwnerFrameLocked(d->parent);
      for (; owner != nullptr && owner->handle != window; owner = OwnerFrameLocked(owner->parent)) {
      }
      if (owner == nullptr) continue;
      // All four edges shift by the same amount, so the size stays.
      d->pixels = {d->pixels.left + dx, d->pixels.top + dy, d->pixels.right + dx, d->pixels.bottom + dy};
      MarkDirty(*d, kChangeGeometry);
    }
    // The new rectangle is built in full from the old width and height before it is assigned.
    w->pixels = {x, y, x + w->pixels.Width(), y + w->pixels.Height()};
    MarkDirty(*w, kChangeGeometry);
  }
  Accepted();
  SendMessage(window, WM_MOVE, 0, PackPair(x, y));
  return {};
}

// With an id the scroll bar control is the sender; with id 0 the window's own scroll bar is meant
// and the sender is kNoWindow.
std::string Scroll(Hwnd window, int id, unsigned code, int pos) {
  Hwnd from = kNoWindow;
  {
    std::lock_guard lock(K().mutex);
    Window *d, *c;
    if (auto e = Target(window, id, &d, &c); !e.empty()) return e;
    // The code is unsigned, so the upper bound is the only one to test.
    if (code > SB_ENDSCROLL) return "no such scroll code";
    if (c != nullptr) {
      if (c->control != ControlKind::ScrollBar) return "not a scroll bar";
      from = c->handle;
    } else if (!d->has_scroll) {
      return "the window has no scroll bar";
    }
  }
  Accepted();
  // The stored scroll position is not changed here; pos is only reported to the handler.
  SendMessage(window, WM_VSCROLL, MakeWParam(code, static_cast<unsigned>(pos)), static_cast<LParam>(from));
  return {};
}

namespace {

// The command bar of a window (or the bar itself).
Window* BarOf(Hwnd window) {
  // Needs the kernel lock, like the pointer it returns. Null means the window does not exist or
  // has no bar among its children.
  Window* w = Find(window);
  if (w == nullptr) return nullptr;
  if (w->kind == WindowKind::CommandBar) return w;
  for (Hwnd c : w->children) {
    Window* b = Find(c);
    if (b != nullptr && b->kind == WindowKind::CommandBar) return b;
  }
  return nullptr;
}

}  // namespace

std::string Menu(Hwnd window, int popup) {
  Hwnd owner;
  {
    std::lock_guard lock(K().mutex);
    Window* b = BarOf(window);
    if (b == nullptr) return "no command bar";
    // Going through the bar's parent gives the same owner whether the caller named the window or
    // the bar. The owner's enabled state decides, so a bar takes no input while its window is
    // disabled.
    Window* o = Find(b->parent);
    if (o == nullptr || !o->enabled) return "window is disabled";
    if (popup < 0 || static_cast<std::size_t>(popup) >= b->menu.size()) return "no such menu";
    owner = o->handle;
  }
  // The owner recomputes the items before the popup shows.
  Accepted();
  // Returns after the owner has handled the message. Choosing an item is a separate call to
  // MenuItem.
  SendMessage(owner, WM_INITMENUPOPUP, static_cast<WParam>(popup), 0);
  return {};
}

std::string MenuItem(Hwnd window, int command) {
  Hwnd owner;
  {
    std::lock_guard lock(K().mutex);
    Window* b = BarOf(window);
    if (b == nullptr) return "no command bar";
    Window* o = Find(b->parent);
    if (o == nullptr || !o->enabled) return "window is disabled";
    // Looked up by command across the whole bar, without naming a popup. The state is the one last
    // stored, so an owner that sets it in WM_INITMENUPOPUP must get Menu first.
    auto it = b->menu_enabled.find(command);
    if (it == b->menu_enabled.end()) return "no such menu item";
    if (!it->second) return "menu item is greyed";
    owner = o->handle;
  }
  Accepted();
  // Goes out with code 0 and no sender, where a bar button sends BN_CLICKED.
  SendMessage(owner, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
  return {};
}

std::string BarButton(Hwnd window, int command) {
  Hwnd owner;
  {
    std::lock_guard lock(K().mutex);
    Window* b = BarOf(window);
    if (b == nullptr) return "no command bar";
    Window* o = Find(b->parent);
    if (o == nullptr || !o->enabled) return "window is disabled";
    auto it = std::find_if(b->buttons.begin(), b->buttons.end(),
                           [&](const ui::BarButton& x) { return x.command == command && x.image >= 0; });
    // An entry with a negative image is passed over even when its command matches, so it cannot be
    // pressed.
    if (it == b->buttons.end()) return "no such button";
    if (!it->enabled) return "button is empty";
    owner = o->handle;
  }
  Accepted();
  SendMessage(owner, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), BN_CLICKED), 0);
  return {};
}

std::string Adornment(Hwnd window, std::string_view which) {
  Hwnd owner;
  {
    std::lock_guard lock(K().mutex);
    Window* b = BarOf(window);
    if (b == nullptr) return "no command bar";
    Window* o = Find(b->parent);
    if (o == nullptr || !o->enabled) return "window is disabled";
    if ((which == "help" && !b->help) || (which == "ok" && !b->ok) || (which == "close" && !b->close)) {
      return "no such adornment";
    }
    // Unknown names end here, which lets the last branch below stand for "close" alone.
    if (which != "help" && which != "ok" && which != "close") return "no such adornment";
    owner = o->handle;
  }
  Accepted();
  if (which == "help") {
    SendMessage(owner, WM_HELP, 0, 0);
  } else if (which == "ok") {
    // The same command as a click on a button with the id IDOK, but with no sender.
    SendMessage(owner, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
  } else {
    SendMessage(owner, WM_CLOSE, 0, 0);
  }
  return {};
}

// The hook belongs to the calling thread, so set it on the thread that then gives the input. A
// refused input does not use it up: it waits for the next accepted one unless it is replaced or
// cleared with an empty function.
void SetAcceptedHook(std::function<void()> hook) { accepted_hook = std::move(hook); }

}  // namespace ui::input
