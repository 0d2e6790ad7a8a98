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

bool InOwnWindowLocked(const Window& w) {
  if (w.kind == WindowKind::TopLevel) return true;
  if (w.kind != WindowKind::Dialog && w.kind != WindowKind::MessageBox && w.kind != WindowKind::FileOpen) return false;
  // A modeless dialog of a top-level window is that window's client area.
  const Window* o = Find(w.parent);
  return w.modal != nullptr || o == nullptr || o->kind != WindowKind::TopLevel;
}

const Window* OwnerFrameLocked(Hwnd owner) {
  for (Window* w = Find(owner); w != nullptr; w = Find(w->parent)) {
    if (InOwnWindowLocked(*w)) return w;
  }
  return nullptr;
}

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
      // Over the window it belongs to, at its present size and place; a
      // window of no owner, over the screen.
      const Size screen = CurrentDriver().ScreenSize();
      Rect area{0, 0, screen.cx, screen.cy};
      if (const Window* o = OwnerFrameLocked(owner)) {
        area = o->pixels;
        const bool inside = run == nullptr && o->handle == owner && o->kind == WindowKind::TopLevel;
        if (inside) area = {0, 0, area.Width(), area.Height()};  // its client area holds the dialog
      }
      const int cx = d->pixels.Width(), cy = d->pixels.Height();
      const int x = area.left + std::max(0, (area.Width() - cx) / 2);
      const int y = area.top + std::max(0, (area.Height() - cy) / 2);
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

namespace {

// Disables the owner of a run's window while it is open (lock held); returns
// the owner it disabled, or none when the owner was disabled already.
Hwnd DisableOwnerLocked(const ModalRun& run) {
  Window* d = Find(run.window);
  if (d == nullptr || d->parent == kNoWindow) return kNoWindow;
  Window* o = Find(d->parent);
  if (o == nullptr || !o->enabled) return kNoWindow;
  o->enabled = false;
  MarkDirty(*o, kChangeState);
  return o->handle;
}

void EnableOwnerLocked(Hwnd owner) {
  if (Window* o = Find(owner)) {
    o->enabled = true;
    MarkDirty(*o, kChangeState);
  }
}

// True when run, or a run it was opened from, belongs to a stopped worker.
bool AbandonedLocked(const ModalRun* run) {
  for (; run != nullptr; run = run->opener.get()) {
    if (run->abandoned) return true;
  }
  return false;
}

bool OpenedFromLocked(const ModalRun* run, const ModalRun* from) {
  for (; run != nullptr; run = run->opener.get()) {
    if (run == from) return true;
  }
  return false;
}

// A worker's stop: its run and every run opened from it (a prompt opened by
// its dialog's procedure) end as cancelled and are hidden at once; their
// procedures are not called again. Windows the user opened otherwise stay.
void AbandonLocked(const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  run->abandoned = true;
  EndRunLocked(*run, IDCANCEL);
  const auto modals = k.modals;  // ending a run may take it off the list
  for (auto& m : modals) {
    if (m == run || !OpenedFromLocked(m.get(), run.get())) continue;
    m->abandoned = true;
    EndRunLocked(*m, IDCANCEL);
    if (Window* w = Find(m->window)) {
      w->visible = false;
      MarkDirty(*w, kChangeState);
    }
  }
  if (Window* w = Find(run->window)) {
    w->visible = false;
    MarkDirty(*w, kChangeState);
  }
}

// Opens a worker's modal window on the user-interface thread. Returns 0 when it
// is open, -1 when it could not be built or its worker is gone.
LResult OpenWorkerModal(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build,
                        const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    if (run->abandoned) return -1;
  }
  // WM_INITDIALOG runs inside the build and may open windows of its own.
  const Hwnd h = build(run);
  if (h == kNoWindow) return -1;
  bool gone, ended;
  {
    std::lock_guard lock(k.mutex);
    run->window = h;
    gone = run->abandoned;
    ended = run->ended;  // EndDialog in WM_INITDIALOG
    if (!gone) {
      run->open = true;
      if (!ended) {
        k.modals.push_back(run);
        run->disabled_owner = DisableOwnerLocked(*run);
      }
    }
  }
  if (gone) {
    Destroy(h);
    return -1;
  }
  if (!ended) CurrentDriver().ModalStarted(h);
  return 0;
}

// Closes a worker's modal window once it has ended (user-interface thread;
// idempotent).
void CloseWorkerModal(const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    if (!run->open || run->closed) return;
    run->closed = true;
    ReleaseWorkerRunLocked(*run);
  }
  CurrentDriver().ModalEnded(run->window);
  Destroy(run->window);
}

// A modal window asked for by a worker (or any thread other than the
// user-interface thread): opened on the user-interface thread, waited for here. A stop request ends it (and what its procedure opened) as cancelled
// and unwinds at once, without waiting for the user-interface thread: that
// thread may be the one stopping this worker, with the window's procedure
// below it on its own stack.
LResult ModalForWorker(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build) {
  auto& k = K();
  auto run = std::make_shared<ModalRun>();
  run->for_worker = true;
  try {
    if (CallOnUiThread([build, run] { return OpenWorkerModal(build, run); }) < 0) return -1;
    {
      std::unique_lock lock(k.mutex);
      threads::WaitFor(lock, k.cv, [&] { return run->ended; });
    }
    CallOnUiThread([run] {
      CloseWorkerModal(run);
      return LResult{0};
    });
    std::lock_guard lock(k.mutex);
    return run->result;
  } catch (const threads::WorkerStopped&) {
    bool close;
    {
      std::lock_guard lock(k.mutex);
      AbandonLocked(run);
      // A window still being built is closed by its builder.
      close = run->open && !run->closed;
    }
    if (close) {
      RunOnUiThread([run] { CloseWorkerModal(run); });
    } else {
      WakeDriver();
    }
    throw;
  }
}

}  // namespace

void ReleaseWorkerRunLocked(ModalRun& run) {
  if (!run.open || run.released) return;
  run.released = true;
  std::erase_if(K().modals, [&](const std::shared_ptr<ModalRun>& m) { return m.get() == &run; });
  if (run.disabled_owner != kNoWindow) EnableOwnerLocked(run.disabled_owner);
  if (Window* w = Find(run.window)) {
    w->visible = false;
    MarkDirty(*w, kChangeState);
  }
}

LResult RunModal(const std::shared_ptr<ModalRun>& run) {
  auto& k = K();
  Hwnd owner = kNoWindow;
  {
    std::lock_guard lock(k.mutex);
    k.modals.push_back(run);
    owner = DisableOwnerLocked(*run);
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
        EndRunLocked(*run, IDCANCEL);
      }
      break;
    }
    Deliver(msg.window, msg.msg, msg.wparam, msg.lparam);
    notify.reset();
  }
  {
    std::lock_guard lock(k.mutex);
    std::erase(k.modals, run);
    if (owner != kNoWindow) EnableOwnerLocked(owner);
  }
  CurrentDriver().ModalEnded(run->window);
  Destroy(run->window);
  if (quit) PostQuitMessage(K().quit_code);
  return run->result;
}

void EndWorkerModalsLocked() {
  // Ending a worker's run takes it off the list.
  const auto modals = K().modals;
  for (const auto& m : modals) {
    if (m->for_worker) EndRunLocked(*m, IDCANCEL);
  }
}

// Runs a modal window from any thread: on the user-interface thread in a nested
// loop, from a worker without one (above). -2 when nobody could answer it, or
// when it was asked for by the procedure of a stopped worker's window.
LResult ModalFromAnyThread(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build) {
  threads::CheckStop();
  if (!CanPrompt()) {
    // Nobody could answer: cancelled at once, without showing anything.
    return -2;
  }
  bool here;
  {
    std::lock_guard lock(K().mutex);
    here = OnUiThread();
  }
  if (!here) return ModalForWorker(build);
  auto run = std::make_shared<ModalRun>();
  {
    std::lock_guard lock(K().mutex);
    NoteUiThread();
    run->opener = CurrentRun();
    if (AbandonedLocked(run->opener.get())) return -2;
  }
  const Hwnd h = build(run);
  if (h == kNoWindow) return -1;
  {
    std::lock_guard lock(K().mutex);
    run->window = h;
  }
  return RunModal(run);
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
      EndRunLocked(*w->modal, result);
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
