// Dialogs from templates: modeless creation, modal runs with their nested loop
// (callable from any thread), EndDialog and dialog units.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui {
namespace detail {

bool NextMessage(Message& out, std::shared_ptr<Notify>& notify, const std::function<bool()>& until);

Hwnd BuildDialog(const DialogTemplate& tpl, Hwnd owner, DlgProc proc, WindowKind kind,
                 const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  Hwnd h;
  Hwnd first_focus = kNoWindow;
  {
    std::lock_guard lock(k.mutex);
    NoteUiThread();
    if (owner != kNoWindow && Find(owner) == nullptr) return kNoWindow;
    auto d = std::make_unique<Window>();
    h = NewHandle();
    d->handle = h;
    d->kind = kind;
    d->parent = owner;
    d->template_name = std::string(tpl.name);
    d->text = std::wstring(tpl.caption);
    d->style = tpl.style;
    d->visible = true;
    d->base = CurrentDriver().BaseUnits();
    d->units = {tpl.x, tpl.y, tpl.x + tpl.cx, tpl.y + tpl.cy};
    d->pixels = UnitsToPixels(d->base, d->units);
    if (tpl.style & kCenter) {
      const Size screen = CurrentDriver().ScreenSize();
      const int cx = d->pixels.Width(), cy = d->pixels.Height();
      const int x = std::max(0, (screen.cx - cx) / 2), y = std::max(0, (screen.cy - cy) / 2);
      d->pixels = {x, y, x + cx, y + cy};
    }
    if (proc) d->dlg_proc = std::make_shared<DlgProc>(std::move(proc));
    d->modal = run;
    for (const ControlTemplate& c : tpl.controls) {
      auto w = std::make_unique<Window>();
      w->handle = NewHandle();
      w->kind = WindowKind::Control;
      w->parent = h;
      w->id = c.id;
      w->control = c.kind;
      w->style = c.style;
      w->text = std::wstring(c.text);
      w->visible = (c.style & kVisible) != 0;
      w->enabled = (c.style & kDisabled) == 0;
      w->units = {c.x, c.y, c.x + c.cx, c.y + c.cy};
      w->pixels = UnitsToPixels(d->base, w->units);
      if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::ListBox || c.kind == ControlKind::ListView ||
          c.kind == ControlKind::Static || c.kind == ControlKind::GroupBox || c.kind == ControlKind::ScrollBar) {
        if (c.kind != ControlKind::Static && c.kind != ControlKind::GroupBox && c.kind != ControlKind::ScrollBar) {
          w->text = c.kind == ControlKind::ComboBox ? std::wstring() : w->text;
        }
      }
      if (c.kind == ControlKind::ScrollBar) w->has_scroll = true;
      if (first_focus == kNoWindow && w->visible && w->enabled && (c.style & kTabStop)) first_focus = w->handle;
      d->children.push_back(w->handle);
      k.changes.push_back({w->handle, kChangeCreated});
      k.windows[w->handle] = std::move(w);
    }
    k.windows[h] = std::move(d);
    k.top_level.push_back(h);
    k.changes.push_back({h, kChangeCreated});
  }
  NotifyWindowEvent("open", h);
  // WM_INITDIALOG: a nonzero result asks for the default focus.
  if (Deliver(h, WM_INITDIALOG, first_focus, 0) != 0 && first_focus != kNoWindow && IsWindow(first_focus)) {
    SetFocus(first_focus);
  }
  return IsWindow(h) ? h : kNoWindow;
}

LResult RunModal(const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  Hwnd owner = kNoWindow;
  bool disabled_owner = false;
  {
    std::lock_guard lock(k.mutex);
    k.modals.push_back(run);
    Window* d = Find(run->window);
    if (d != nullptr && d->parent != kNoWindow) {
      Window* o = Find(d->parent);
      if (o != nullptr && o->enabled) {
        o->enabled = false;
        disabled_owner = true;
        owner = o->handle;
        MarkDirty(*o, kChangeState);
      }
    }
  }
  CurrentDriver().ModalStarted(run->window);
  bool quit = false;
  Message msg;
  std::shared_ptr<Notify> notify;
  for (;;) {
    const bool got = NextMessage(msg, notify, [&] { return run->ended; });
    if (!got) {
      if (msg.msg == WM_QUIT && !run->ended) {
        // The quit ends the modal run and is posted again for the outer loop.
        quit = true;
        std::lock_guard lock(k.mutex);
        run->ended = true;
        run->result = IDCANCEL;
      }
      break;
    }
    Deliver(msg.window, msg.msg, msg.wparam, msg.lparam);
    notify.reset();
  }
  {
    std::lock_guard lock(k.mutex);
    std::erase(k.modals, run);
    if (disabled_owner) {
      if (Window* o = Find(owner)) {
        o->enabled = true;
        MarkDirty(*o, kChangeState);
      }
    }
  }
  CurrentDriver().ModalEnded(run->window);
  Destroy(run->window);
  if (quit) PostQuitMessage(K().quit_code);
  return run->result;
}

// Shows a built dialog modally; the caller is on the user-interface thread.
LResult ShowModal(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build,
                  const std::shared_ptr<ModalRun>& run) {
  {
    std::lock_guard lock(K().mutex);
    if (run->abandoned) return IDCANCEL;
  }
  Hwnd h = build(run);
  if (h == kNoWindow) return -1;
  {
    std::lock_guard lock(K().mutex);
    run->window = h;
  }
  return RunModal(run);
}

// Runs a modal window from any thread. From a worker the run happens on the
// user-interface thread; a stop request ends the window as cancelled (with any
// modal window opened above it) and unwinds the worker once the window's
// procedure is no longer running, so it never runs after its caller is gone.
LResult ModalFromAnyThread(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build) {
  threads::CheckStop();
  auto run = std::make_shared<ModalRun>();
  if (!CanPrompt()) {
    // Nobody could answer: cancelled at once, without showing anything.
    return -2;
  }
  try {
    return CallOnUiThread([build, run] { return ShowModal(build, run); });
  } catch (const threads::WorkerStopped&) {
    auto& k = K();
    std::unique_lock lock(k.mutex);
    run->abandoned = true;
    bool above = false;
    for (auto& m : k.modals) {
      if (m == run) above = true;
      if (above && !m->ended) {
        m->ended = true;
        m->result = IDCANCEL;
      }
    }
    run->ended = true;
    lock.unlock();
    WakeDriver();
    lock.lock();
    k.cv.wait(lock, [&] { return run->in_proc == 0; });
    throw;
  }
}

}  // namespace detail

using namespace detail;

Hwnd CreateDialog(const DialogTemplate& tpl, Hwnd owner, DlgProc proc) {
  threads::CheckStop();
  return BuildDialog(tpl, owner, std::move(proc), WindowKind::Dialog, nullptr);
}

LResult DialogBox(const DialogTemplate& tpl, Hwnd owner, DlgProc proc) {
  LResult r = ModalFromAnyThread([&tpl, owner, proc](const std::shared_ptr<ModalRun>& run) {
    return BuildDialog(tpl, owner, proc, WindowKind::Dialog, run);
  });
  return r == -2 ? 0 : r;  // could not be answered: as cancelled
}

void EndDialog(Hwnd dlg, LResult result) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(dlg);
    if (w == nullptr) return;
    if (w->modal) {
      if (!w->modal->ended) {
        w->modal->ended = true;
        w->modal->result = result;
      }
      w->visible = false;
      MarkDirty(*w, kChangeState);
      goto woken;
    }
  }
  // A modeless dialog ends by being destroyed.
  Destroy(dlg);
  return;
woken:
  WakeDriver();
}

Rect DialogUnitsToPixels(Hwnd dlg, Rect units) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Find(dlg);
  return UnitsToPixels(w != nullptr ? w->base : CurrentDriver().BaseUnits(), units);
}

}  // namespace ui
