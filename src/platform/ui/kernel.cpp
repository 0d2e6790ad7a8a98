// Windows and classes: creation, destruction, texts, states and geometry.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/automation.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/window.h"

namespace ui {
namespace detail {

// Holds the one table of windows that the kernel works on, with the calls that create, change,
// query and destroy them. A caller names a window by handle; under the kernel mutex the handle is
// looked up, the record changed and its dirty bits merged, and the driver is woken when another
// thread than the user-interface one made the change. The mutex is not recursive, so the lookup
// and marking helpers expect it held, while Destroy takes it itself and window procedures, event
// notices and echo writers run without it.
Kernel& K() {
  static Kernel kernel;
  return kernel;
}

// The pointer is good only while the lock is held, since Destroy on another thread may free the
// record. A window marked destroying counts as missing.
Window* Find(Hwnd h) {
  auto& k = K();
  auto it = k.windows.find(h);
  return it == k.windows.end() || it->second->destroying ? nullptr : it->second.get();
}

Window* FindControl(Hwnd dlg, int id) {
  Window* d = Find(dlg);
  if (d == nullptr) return nullptr;
  // A worker showing a byte count asks for the same control many thousand
  // times a second: the last answer is tried first.
  if (auto it = d->control_by_id.find(id); it != d->control_by_id.end()) {
    Window* w = Find(it->second);
    if (w != nullptr && w->parent == dlg && w->kind == WindowKind::Control && w->id == id) return w;
  }
  // With duplicate ids the first child in list order wins. A miss is not remembered, so each
  // request for an absent id walks the children again.
  for (Hwnd c : d->children) {
    Window* w = Find(c);
    if (w != nullptr && w->kind == WindowKind::Control && w->id == id) {
      d->control_by_id[id] = c;
      return w;
    }
  }
  return nullptr;
}

void MarkDirty(Window& w, unsigned what) {
  auto& k = K();
  // Bits add up per handle: a text change followed by a state change leaves one entry with both
  // set.
  k.dirty[w.handle] |= what;
  // One wake per batch of a worker's changes: the user-interface thread clears
  // the flag when it takes the batch. Its own changes need no wake; it takes
  // them before it waits.
  if (OnUiThread()) {
    k.ui_dirty = true;
  } else if (!k.wake_pending.exchange(true)) {
    CurrentDriver().Wake();
  }
}

// The user-interface thread is the first thread other than the worker that
// creates a window or runs the loop. The worker never becomes it: its calls
// wait for the user-interface thread instead.
void NoteUiThread() {
  auto& k = K();
  if (!k.ui_thread_set && !threads::IsWorkerThread()) {
    k.ui_thread = std::this_thread::get_id();
    k.ui_thread_set = true;
  }
}

bool OnUiThread() {
  auto& k = K();
  // Until a thread has been recorded, any thread but a worker counts as the user-interface thread
  // here, while IsUiThread answers false.
  if (!k.ui_thread_set) return !threads::IsWorkerThread();
  return k.ui_thread == std::this_thread::get_id();
}

Hwnd NewHandle() { return K().next_handle++; }

void WakeDriver() { CurrentDriver().Wake(); }

// Width and height are scaled on their own, so equal units give equal pixels at any position. With
// base.cx 7, a width of 1 at left 1 runs from 1 to 2, while scaling the right edge itself would
// give 3.
Rect UnitsToPixels(Size base, Rect u) {
  Rect r;
  r.left = u.left * base.cx / 4;
  r.top = u.top * base.cy / 8;
  r.right = r.left + u.Width() * base.cx / 4;
  r.bottom = r.top + u.Height() * base.cy / 8;
  return r;
}

// Works in stages because no procedure may run under the lock: copy what is needed, destroy the
// owned windows, send WM_DESTROY, then lock again and erase the record.
bool Destroy(Hwnd h) {
  auto& k = K();
  std::vector<Hwnd> children;
  bool is_top = false;
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(h);
    if (w == nullptr) return false;
    children = w->children;
    is_top = w->kind != WindowKind::Control;
  }
  // Owned top-level windows go first, as the platform does.
  std::vector<Hwnd> owned;
  {
    std::lock_guard lock(k.mutex);
    // The handles are gathered first, since each nested Destroy takes the mutex itself and edits
    // top_level.
    for (Hwnd t : k.top_level) {
      Window* o = Find(t);
      if (o != nullptr && o->parent == h) owned.push_back(t);
    }
  }
  for (Hwnd o : owned) Destroy(o);
  Deliver(h, WM_DESTROY, 0, 0);
  {
    std::lock_guard lock(k.mutex);
    // Looked up again, because the earlier pointer may have been freed while the lock was
    // released.
    Window* w = Find(h);
    if (w == nullptr) return true;  // destroyed by its own WM_DESTROY
    w->destroying = true;
    // A modal window destroyed before it was answered ends its run with 0, so that its waiter
    // wakes; a result already set stands.
    if (w->modal) EndRunLocked(*w->modal, 0);
    // Children leave the table without a WM_DESTROY or change record of their own.
    for (Hwnd c : children) {
      k.windows.erase(c);
      k.dirty.erase(c);
    }
    if (Window* p = Find(w->parent); p != nullptr && w->kind == WindowKind::Control) {
      std::erase(p->children, h);
    }
    std::erase(k.top_level, h);
    std::erase_if(k.timers, [h](const Timer& t) { return t.window == h; });
    if (k.focus == h || std::find(children.begin(), children.end(), k.focus) != children.end()) k.focus = kNoWindow;
    for (auto& [name, wk] : k.well_known) {
      if (wk == h) wk = kNoWindow;
    }
    // Frees the record, so w must not be used below this line.
    k.windows.erase(h);
    k.dirty.erase(h);
    k.changes.push_back({h, kChangeDestroyed});
    // MarkDirty needs a live window, so its rule of one wake per batch is repeated here.
    if (!OnUiThread() && !k.wake_pending.exchange(true)) CurrentDriver().Wake();
  }
  if (is_top) NotifyWindowEvent("close", h);
  return true;
}

}  // namespace detail

using namespace detail;

bool RegisterClass(const WindowClass& cls) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  NoteUiThread();
  // A name already registered is refused and the first registration stays.
  if (cls.name.empty() || !cls.proc || k.classes.count(cls.name)) return false;
  k.classes[cls.name] = cls;
  return true;
}

bool UnregisterClass(std::wstring_view name) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  for (auto& [h, w] : k.windows) {
    if (w->class_name == name && !w->destroying) return false;  // still in use
  }
  return k.classes.erase(std::wstring(name)) > 0;
}

Hwnd CreateWindow(std::wstring_view class_name, std::wstring_view title, Hwnd owner) {
  threads::CheckStop();
  auto& k = K();
  Hwnd h;
  {
    std::lock_guard lock(k.mutex);
    NoteUiThread();
    auto it = k.classes.find(std::wstring(class_name));
    if (it == k.classes.end()) return kNoWindow;
    if (owner != kNoWindow && Find(owner) == nullptr) return kNoWindow;
    auto w = std::make_unique<Window>();
    h = NewHandle();
    w->handle = h;
    w->kind = WindowKind::TopLevel;
    w->parent = owner;
    w->class_name = it->second.name;
    w->proc = std::make_shared<WndProc>(it->second.proc);
    w->text = std::wstring(title);
    w->icon = it->second.icon;
    Size screen = CurrentDriver().ScreenSize();
    w->pixels = {0, 0, screen.cx, screen.cy};
    k.windows[h] = std::move(w);
    k.top_level.push_back(h);
    k.changes.push_back({h, kChangeCreated});
  }
  // The window is in the table and the lock released by now, so the procedure can use its own
  // handle during WM_CREATE.
  NotifyWindowEvent("open", h);
  // An answer of -1 refuses the creation. The window still goes through Destroy, so its procedure
  // gets WM_DESTROY and the "open" event is followed by a "close".
  if (Deliver(h, WM_CREATE, 0, 0) == -1) {
    Destroy(h);
    return kNoWindow;
  }
  // The procedure may have destroyed the window during WM_CREATE without answering -1.
  return IsWindow(h) ? h : kNoWindow;
}

bool DestroyWindow(Hwnd w) {
  threads::CheckStop();
  return Destroy(w);
}

bool IsWindow(Hwnd w) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  return Find(w) != nullptr;
}

void SetWindowText(Hwnd h, std::wstring_view text) {
  threads::CheckStop();
  auto& k = K();
  std::wstring echo;
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(h);
    if (w == nullptr) return;
    // A text limit stops the user's typing only; the program may set more.
    std::wstring t(text);
    // Setting the same text again neither marks the window dirty nor echoes.
    if (w->text == t) return;
    w->text = std::move(t);
    MarkDirty(*w, kChangeText);
    if (w->kind != WindowKind::Control || w->id == 0 || w->id != k.echo_control) return;
    echo = w->text;
  }
  // Echoed outside the lock: the writers may block on their output.
  CurrentDriver().EchoText(echo);
  automation::EchoEvent(echo);
}

std::wstring GetWindowText(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w == nullptr ? std::wstring() : w->text;
}

void ShowWindow(Hwnd h, bool show) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  if (w == nullptr || w->visible == show) return;
  w->visible = show;
  MarkDirty(*w, kChangeState);
}

bool IsWindowVisible(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w != nullptr && w->visible;
}

void EnableWindow(Hwnd h, bool enable) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  if (w == nullptr || w->enabled == enable) return;
  w->enabled = enable;
  MarkDirty(*w, kChangeState);
}

bool IsWindowEnabled(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w != nullptr && w->enabled;
}

Hwnd GetParent(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w == nullptr ? kNoWindow : w->parent;
}

std::vector<Hwnd> GetChildren(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w == nullptr ? std::vector<Hwnd>() : w->children;
}

void SetSmallIcon(Hwnd h, int icon_id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  if (w == nullptr) return;
  w->icon = icon_id;
  MarkDirty(*w, kChangeState);
}

Rect GetClientRect(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  if (w == nullptr) return {};
  int bar = 0;
  for (Hwnd c : w->children) {
    Window* b = Find(c);
    if (b != nullptr && b->kind == WindowKind::CommandBar) bar = b->bar_height;
  }
  // The origin is 0, 0 wherever the window stands, and the command bar shortens the height: a
  // window 320 high with a bar of 26 gives 294. A bar taller than the window gives 0, not a
  // negative height.
  return {0, 0, w->pixels.Width(), std::max(0, w->pixels.Height() - bar)};
}

Rect GetWindowRect(Hwnd h) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  return w == nullptr ? Rect{} : w->pixels;
}

void MoveWindow(Hwnd h, int x, int y, int cx, int cy) {
  threads::CheckStop();
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(h);
    if (w == nullptr) return;
    w->pixels = {x, y, x + cx, y + cy};
    if (w->kind == WindowKind::TopLevel) ++w->placement;
    MarkDirty(*w, kChangeGeometry);
  }
}

bool MoveWindows(const std::vector<WindowMove>& moves) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  for (const auto& m : moves) {
    if (Find(m.window) == nullptr) return false;
  }
  for (const auto& m : moves) {
    Window* w = Find(m.window);
    const int cx = m.cx >= 0 ? m.cx : w->pixels.Width(), cy = m.cy >= 0 ? m.cy : w->pixels.Height();
    const Rect r{m.x, m.y, m.x + cx, m.y + cy};
    if (r.left == w->pixels.left && r.top == w->pixels.top && r.right == w->pixels.right &&
        r.bottom == w->pixels.bottom) {
      continue;
    }
    w->pixels = r;
    if (w->kind == WindowKind::TopLevel) ++w->placement;
    MarkDirty(*w, kChangeGeometry);
  }
  return true;
}

void SetWindowMinSize(Hwnd h, int min_cx, int min_cy) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(h);
  if (w == nullptr || w->kind != WindowKind::TopLevel) return;
  w->resizable = min_cx > 0 && min_cy > 0;
  w->min_size = w->resizable ? Size{min_cx, min_cy} : Size{};
  MarkDirty(*w, kChangeGeometry);
}

bool IsUiThread() {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  return k.ui_thread_set && k.ui_thread == std::this_thread::get_id();
}

}  // namespace ui
