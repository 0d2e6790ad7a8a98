// The kernel's own state: every window and control, the queue, the timers. Only
// the kernel's sources include this. Everything here is guarded by Kernel::mutex;
// no window procedure is ever called while it is held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/driver.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint_state.h"
#include "platform/ui/types.h"
#include "platform/ui/window.h"

namespace ui::detail {

struct ListViewRow {
  std::wstring text;                  // column 0
  std::vector<std::wstring> subtexts;  // columns 1.. when stored
  LParam data = 0;
  bool selected = false;
};
struct ListViewColumn {
  std::wstring header;
  int width = 0;
  Align align = Align::Left;
  bool on_request = false;
};

// A modal run: a dialog, message box or file-open dialog shown by DialogBox.
//
// A run asked for on the user-interface thread has a nested loop there. A run
// asked for by a worker has none: its window is opened on the user-interface
// thread, answered by whatever loop runs there, and the worker waits for its
// end itself, so a window opened later on the user-interface thread never holds
// back the worker's answer.
struct ModalRun {
  Hwnd window = kNoWindow;
  bool ended = false;
  LResult result = 0;
  bool abandoned = false;  // its worker was stopped: the procedure is not called again
  bool for_worker = false;
  // The run whose procedure was running on the user-interface thread when this
  // one was opened; a worker's stop ends every run opened from its own.
  std::shared_ptr<ModalRun> opener;
  // A worker's run: open (window shown, listed in Kernel::modals) and closed.
  bool open = false;
  bool released = false;  // ended: no longer listed as modal, its owner enabled again
  bool closed = false;    // its window destroyed
  Hwnd disabled_owner = kNoWindow;  // the owner this run disabled
};

struct Window {
  Hwnd handle = kNoWindow;
  WindowKind kind = WindowKind::TopLevel;
  Hwnd parent = kNoWindow;
  std::wstring class_name;
  std::string template_name;
  std::shared_ptr<WndProc> proc;     // top-level windows
  std::shared_ptr<DlgProc> dlg_proc;  // dialogs
  std::wstring text;
  bool enabled = true;
  bool visible = true;
  int icon = 0;
  Rect pixels;
  Rect units;
  Size base{8, 16};  // dialog base units
  // Top-level windows: resizable by the user down to min_size; placement counts
  // the program's own moves and sizes (the window manager's are not counted).
  bool resizable = false;
  Size min_size;
  unsigned placement = 0;
  std::vector<Hwnd> children;
  // Dialogs: control ids found before, checked on every use (ids never change
  // and handles are never reused, so a stale entry only costs a new search).
  std::unordered_map<int, Hwnd> control_by_id;
  std::shared_ptr<ModalRun> modal;
  bool destroying = false;
  std::unique_ptr<PaintState> paint;  // windows that paint themselves

  // Controls.
  int id = 0;
  ControlKind control = ControlKind::Static;
  std::uint32_t style = 0;
  int check = 0;
  bool modified = false;
  int limit = 0;
  std::vector<std::wstring> items;
  std::vector<bool> item_selected;
  int current = -1;
  int extent = 0;
  std::vector<ListViewColumn> columns;
  std::vector<ListViewRow> rows;
  int mark = -1;
  bool has_scroll = false;
  int scroll_min = 0, scroll_max = 100, scroll_pos = 0;

  // Message boxes.
  unsigned mb_flags = 0;

  // Command bars.
  std::vector<MenuPopup> menu;
  std::map<int, bool> menu_enabled;
  std::vector<BarButton> buttons;
  int bitmap = 0, bitmap_count = 0;
  bool help = false, ok = false, close = false;
  int bar_height = 0;
};

struct QueueItem {
  Message msg;
  std::function<void()> task;        // a task instead of a message
  std::shared_ptr<Notify> notify;    // owned WM_NOTIFY record (input)
};

struct SendRecord {
  Message msg;
  std::function<LResult()> call;  // a call instead of a message
  std::shared_ptr<Notify> notify;
  LResult result = 0;
  bool started = false;
  bool done = false;
  bool abandoned = false;
};

struct Timer {
  Hwnd window;
  unsigned id;
  unsigned period_ms;
  unsigned long next_due;
};

struct Kernel {
  std::mutex mutex;
  std::condition_variable cv;  // send replies, modal results
  // Signalled whenever the program may have become idle: the user-interface
  // thread going to sleep in its loop, or the worker ending.
  std::condition_variable idle_cv;
  bool ui_waiting = false;  // the user-interface thread sleeps in its loop
  // While it sleeps: the tick it wakes at by itself, unless it sleeps until woken.
  unsigned long ui_wakes_at = 0;
  bool ui_sleeps_until_woken = false;
  std::unordered_map<Hwnd, std::unique_ptr<Window>> windows;
  std::vector<Hwnd> top_level;  // creation order
  std::vector<std::shared_ptr<ModalRun>> modals;  // innermost last
  Hwnd next_handle = 0x100;
  std::map<std::wstring, WindowClass> classes;  // case-sensitive names
  std::deque<QueueItem> queue;
  std::deque<std::shared_ptr<SendRecord>> sends;
  std::vector<Timer> timers;
  std::map<Hwnd, unsigned> dirty;
  std::vector<WindowChange> changes;  // created/destroyed, in order
  std::atomic<bool> wake_pending{false};
  bool ui_dirty = false;          // some of the dirty windows changed on the UI thread
  unsigned long last_update = 0;  // tick of the last Update
  unsigned long last_handover = 0;  // tick of the last Update that carried changes
  std::thread::id ui_thread;
  bool ui_thread_set = false;
  Hwnd focus = kNoWindow;
  std::map<std::string, Hwnd, std::less<>> well_known;
  int echo_control = 0;
  int quit_code = 0;
  bool quit_posted = false;
};

Kernel& K();

// With the lock held.
Window* Find(Hwnd h);
Window* FindControl(Hwnd dlg, int id);
void MarkDirty(Window& w, unsigned what);
void NoteUiThread();
bool OnUiThread();
Hwnd NewHandle();

// Without the lock: wakes the driver.
void WakeDriver();

// Calls a window's procedure (or a control's default handling) on the
// user-interface thread. No lock held.
LResult Deliver(Hwnd w, unsigned msg, WParam wp, LParam lp);
// Posts a notification that owns its Notify record.
bool PostNotify(Hwnd dlg, const Notify& n);
// Default processing of a control (keys into a modal dialog).
LResult ControlDefault(Hwnd w, unsigned msg, WParam wp, LParam lp);
// Builds a window from a template (lock not held; takes it). Returns the dialog.
Hwnd BuildDialog(const DialogTemplate& tpl, Hwnd owner, DlgProc proc, WindowKind kind,
                 const std::shared_ptr<ModalRun>& run);
// Runs a modal window from any thread (see dialogs.cpp); -2 when nobody could
// answer it.
LResult ModalFromAnyThread(const std::function<Hwnd(const std::shared_ptr<ModalRun>&)>& build);
// Destroys a window and its children; sends WM_DESTROY first.
bool Destroy(Hwnd w);
// Runs a modal window on the user-interface thread until it ends.
LResult RunModal(const std::shared_ptr<ModalRun>& run);
// The modal run whose procedure the user-interface thread is running now
// (innermost), or none.
std::shared_ptr<ModalRun> CurrentRun();
// Ends a run with a result unless it has ended (lock held); wakes its waiter.
void EndRunLocked(ModalRun& run, LResult result);
// At the quit: every run a worker waits for ends as cancelled (lock held).
void EndWorkerModalsLocked();
// A worker's run that has ended stops being modal at once (lock held): it
// leaves Kernel::modals, its owner is enabled again and its window hidden, so
// the user-interface thread takes input for the owner before the worker has
// woken to destroy the window.
void ReleaseWorkerRunLocked(ModalRun& run);
// Runs fn on the user-interface thread and waits; from a worker the wait wakes on
// a stop request, calling on_stop (with the lock held) before unwinding.
LResult CallOnUiThread(const std::function<LResult()>& fn);

// Top-level window events for the automation channel (no lock held).
void NotifyWindowEvent(const char* op, Hwnd w);

// The sorted list boxes' and combo boxes' order (case-insensitive).
int CompareNoCase(std::wstring_view a, std::wstring_view b);
// Inserts an item text of a list box or combo box (in letter order when the box
// is sorted, else at the end), keeps the current item on its entry and returns
// the new item's index. Under the kernel lock.
std::size_t InsertItemText(Window& w, std::wstring_view text);

// A window the display shows as a window of its own (a top-level window, a
// modal dialog, a dialog owned by another dialog), not inside its owner.
bool InOwnWindowLocked(const Window& w);
// The nearest window of its own that holds owner, or none (lock held).
const Window* OwnerFrameLocked(Hwnd owner);

// Pixel rectangle of a dialog-unit rectangle for a window's base units.
Rect UnitsToPixels(Size base, Rect units);

}  // namespace ui::detail
