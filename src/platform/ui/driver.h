// The display-driver interface: the one seam between the window kernel and
// whatever shows its windows (the headless driver, the Qt driver).
//
// Contract
// - Every driver derives from the null driver (platform/ui/null_driver.h),
//   which does nothing sensibly for each entry point, and overrides what it
//   shows. The kernel includes no concrete driver: the program chooses one
//   (main.cpp) and installs it.
// - The kernel owns every window, control, queue and timer. A driver keeps only
//   its own handle-to-widget map; it reads what to show from the kernel through
//   the snapshot functions below and never caches kernel state as its own truth.
//   Only handles, ids and plain values cross between the two.
// - The kernel's message loop is always the outer loop (GetMessage, also the
//   nested loops of modal dialogs and message boxes). When the queue is empty the
//   kernel calls Driver::WaitForWork on the user-interface thread; the driver
//   processes its own events there (Qt: QEventLoop::processEvents) until Wake is
//   called, the time-out passes or it has fed input to the kernel.
// - Wake may be called from any thread, with or without the kernel lock held: it
//   must not block and must not call back into the kernel (Qt: post one custom
//   event; headless: notify a condition variable).
// - Changes are coalesced: the kernel records changed windows and, on the
//   user-interface thread before it waits (and never under its lock), hands the
//   list to Driver::Update. Created and destroyed windows are reported there too,
//   in order. A window changed from a worker makes the kernel call Wake once, so
//   the user-interface thread gets to Update soon; the worker never waits for it.
//   A worker's further changes join that batch, which is handed over at most
//   every 20 ms (a byte count changes thousands of times a second).
// - Input goes back into the kernel only through the functions of
//   platform/ui/input.h, called on the user-interface thread (they run window
//   procedures). Input for a window that no longer exists is dropped by them.
//   Input given inside WaitForWork may open a modal window, whose nested loop
//   calls WaitForWork again: the driver must allow that re-entry (Qt: nested
//   processEvents is fine).
// - Update: for a created window build its widget from GetWindowSnapshot (its
//   controls are reported as created too); for a destroyed one drop it; for any
//   other change read the snapshot again. Creations and destructions come
//   first, in order (a window made and gone within one batch has both
//   entries), then one entry per changed window that still exists.
// - Modal windows (dialogs run by DialogBox, message boxes, the file-open
//   dialog) are ordinary kernel windows whose snapshot says modal; the driver is
//   told with ModalStarted / ModalEnded so it can present them as it likes, and
//   answers them with input like any other window. Answering is optional: the
//   automation channel may answer them instead.
// - MeasureText, BaseUnits and GetTextMetrics may be called from any thread;
//   they must be thread-safe and must not call into the kernel.
// - A window that paints itself has a painted frame (platform/ui/paint.h,
//   GetPaintedFrame): an Update entry with kChangePainted means a new one. The
//   driver draws it on the class background, clipped by the client area, and
//   may draw it again whenever it likes (its own exposes); it never asks the
//   window to paint.
// - Images (a command bar's image strip, window icons) are named by id; the
//   driver reads their pixels from the kernel's image table
//   (platform/ui/images.h), which the program fills at start-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/paint.h"
#include "platform/ui/types.h"

namespace ui {

enum class Beep;

// What changed about a window since the last Update (bit set).
enum WindowChangeBits : unsigned {
  kChangeCreated = 1u << 0,
  kChangeDestroyed = 1u << 1,
  kChangeText = 1u << 2,      // title or control text
  kChangeState = 1u << 3,     // enabled, visible, check, focus, modified
  kChangeGeometry = 1u << 4,  // position or size
  kChangeItems = 1u << 5,     // list, list view, combo contents or selection
  kChangeScroll = 1u << 6,
  kChangeBar = 1u << 7,       // command bar buttons or menu items
};
struct WindowChange {
  Hwnd window = kNoWindow;
  unsigned what = 0;  // WindowChangeBits
};

struct Size {
  int cx = 0, cy = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // Short name for logs and the automation state ("headless", "qt").
  virtual std::string Name() const = 0;

  // Run-loop hooks (see the contract above).
  virtual void Wake() = 0;
  // timeout_ms < 0: no limit. Returns when woken, timed out or after input.
  virtual void WaitForWork(int timeout_ms) = 0;
  virtual void Update(const std::vector<WindowChange>& changes) = 0;

  // Presentation of modal windows (user-interface thread).
  virtual void ModalStarted(Hwnd window) = 0;
  virtual void ModalEnded(Hwnd window) = 0;
  // False when nobody can answer a prompt through this driver (headless with no
  // terminal). The automation channel is asked separately by the kernel.
  virtual bool CanAnswerPrompts() const = 0;

  // Screen: the main window's area (its client area is this less the command
  // bar). Dialog base units of the font (pixels per 4 x 8 dialog units).
  virtual Size ScreenSize() const = 0;
  virtual Size BaseUnits() const = 0;
  virtual int MeasureText(std::wstring_view text) const = 0;
  // The metrics of the font windows paint with; any thread, like MeasureText.
  virtual TextMetrics GetTextMetrics() const { return {BaseUnits().cy, 0}; }

  virtual void MessageBeep(Beep kind) = 0;

  // A kept log line and a new text of the echo control (see platform.h). The
  // headless driver writes them to standard output.
  virtual void LogLine(std::wstring_view text) = 0;
  virtual void EchoText(std::wstring_view text) = 0;
};

// Installs the driver (before the first window is created). The kernel owns it
// until ShutdownDriver. Without one, the kernel runs on a null driver of its
// own (in-process tests).
void InstallDriver(std::unique_ptr<Driver> driver);
void ShutdownDriver();
Driver& CurrentDriver();

// ---- Snapshots: what a driver (and the automation channel) reads -------------

enum class WindowKind { TopLevel, Dialog, MessageBox, FileOpen, Control, CommandBar };

struct ListViewColumnSnapshot {
  std::wstring header;
  int width = 0;
  int align = 0;  // Align
};
struct ListViewRowSnapshot {
  std::vector<std::wstring> texts;  // every column (texts on request are asked for)
  bool selected = false;
};
struct ItemSnapshot {
  std::wstring text;
  bool selected = false;
};
struct MenuItemSnapshot {
  std::wstring text;
  int command = 0;
  bool enabled = true;
};
struct MenuPopupSnapshot {
  std::wstring text;
  std::vector<MenuItemSnapshot> items;
};
struct BarButtonSnapshot {
  int image = -1;
  int command = 0;
  bool enabled = true;
  std::wstring tooltip;
};

struct WindowSnapshot {
  Hwnd window = kNoWindow;
  WindowKind kind = WindowKind::TopLevel;
  Hwnd parent = kNoWindow;  // a control's dialog; a window's owner
  std::wstring class_name;  // top-level windows
  std::string template_name;  // dialogs from templates ("102", "DLG_HOST")
  std::wstring text;          // title, caption or control text
  bool enabled = true;
  bool visible = true;
  bool modal = false;
  int icon = 0;
  Rect pixels;      // relative to the parent's client area
  Rect units;       // template rectangle in dialog units (dialogs, controls)
  Rect client;      // client area size
  // Top-level windows: the user may resize it down to min_size. placement
  // changes only when the program moves or sizes the window: a driver puts the
  // window where pixels says then (and when it first shows it), never on a
  // change that reports the window manager's own move or resize back.
  bool resizable = false;
  Size min_size;
  unsigned placement = 0;
  // Controls.
  int id = 0;
  ControlKind control = ControlKind::Static;
  std::uint32_t style = 0;
  bool focused = false;
  int check = 0;
  bool modified = false;
  int text_limit = 0;  // 0: none
  std::vector<ItemSnapshot> items;  // list box, combo box
  int current = -1;                  // list box caret, combo selection
  int horizontal_extent = 0;
  std::vector<ListViewColumnSnapshot> columns;
  std::vector<ListViewRowSnapshot> rows;
  int selection_mark = -1;
  int scroll_min = 0, scroll_max = 0, scroll_pos = 0;  // scroll bar, progress bar or dialog's own
  bool has_scroll = false;
  // Message boxes.
  unsigned message_box_flags = 0;
  // Command bar.
  std::vector<MenuPopupSnapshot> menu;
  std::vector<BarButtonSnapshot> buttons;
  int bar_bitmap = 0;  // the image strip's id in the image table (0: none)
  int bar_height = 0;
  bool adornment_help = false, adornment_ok = false;
  // Children in template order (dialogs, top-level windows).
  std::vector<Hwnd> children;
};

// Fills a snapshot of a live window; false when it does not exist. Safe from any
// thread. Texts supplied on request are asked from the owner (a send) only when
// called on the user-interface thread; elsewhere they are left empty.
bool GetWindowSnapshot(Hwnd window, WindowSnapshot& out);
// Top-level windows (including modal dialogs and message boxes) in creation order.
std::vector<Hwnd> TopLevelWindows();
// The modal windows open now, innermost last.
std::vector<Hwnd> ModalWindows();

}  // namespace ui
