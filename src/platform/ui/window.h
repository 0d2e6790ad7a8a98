// The window kernel: windows, classes, the message queue and loop, timers.
//
// Every function may be called from any thread unless it says otherwise. State
// changes take effect before the call returns; the display driver is told and
// repaints later, coalesced. A call from the worker thread after a stop has been
// requested does nothing visible and unwinds the worker (threads::WorkerStopped).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

// Classes and top-level windows.
struct WindowClass {
  std::wstring name;
  WndProc proc;
  int icon = 0;              // icon resource id
  std::uint32_t background = 0xC0C0C0;  // 0xRRGGBB
};
bool RegisterClass(const WindowClass& cls);
bool UnregisterClass(std::wstring_view name);

// Creates a top-level window; its procedure gets WM_CREATE inside this call.
// Returns kNoWindow on failure (unknown class, or WM_CREATE returned -1).
Hwnd CreateWindow(std::wstring_view class_name, std::wstring_view title, Hwnd owner = kNoWindow);
bool DestroyWindow(Hwnd w);
bool IsWindow(Hwnd w);
void SetWindowText(Hwnd w, std::wstring_view text);  // title, or a control's text
std::wstring GetWindowText(Hwnd w);
void ShowWindow(Hwnd w, bool show);
bool IsWindowVisible(Hwnd w);
void EnableWindow(Hwnd w, bool enable);
bool IsWindowEnabled(Hwnd w);
Hwnd GetParent(Hwnd w);          // a control's dialog, a dialog's owner
std::vector<Hwnd> GetChildren(Hwnd w);  // a dialog's controls in template order
void SetSmallIcon(Hwnd w, int icon_id);

// Geometry in pixels. The main window's client area is the screen size given to
// the platform (--screen), less the command bar.
Rect GetClientRect(Hwnd w);
Rect GetWindowRect(Hwnd w);  // position relative to the parent's client area
void MoveWindow(Hwnd w, int x, int y, int cx, int cy);
// Moves (and, with cx and cy not negative, sizes) many windows as one change:
// the driver sees a single update.
struct WindowMove {
  Hwnd window;
  int x, y;
  int cx = -1, cy = -1;
};
bool MoveWindows(const std::vector<WindowMove>& moves);
// A top-level window the user may resize down to min_cx x min_cy pixels (the
// window manager's resizes arrive as input::Resized, then WM_SIZE); 0 x 0
// makes it fixed again, the default.
void SetWindowMinSize(Hwnd w, int min_cx, int min_cy);

// Messages. Post queues for the user-interface thread and returns at once.
// Send calls the procedure directly on the user-interface thread; from another
// thread it queues, waits, and wakes on a stop request of the calling worker.
bool PostMessage(Hwnd w, unsigned msg, WParam wp = 0, LParam lp = 0);
LResult SendMessage(Hwnd w, unsigned msg, WParam wp = 0, LParam lp = 0);
void PostQuitMessage(int exit_code);

// The loop (user-interface thread only). GetMessage returns false on WM_QUIT,
// with the exit code in msg.wparam.
bool GetMessage(Message& msg);
LResult DispatchMessage(const Message& msg);
// Default processing: WM_CLOSE destroys the window, everything else returns 0.
LResult DefWindowProc(Hwnd w, unsigned msg, WParam wp, LParam lp);
bool IsUiThread();

// Timers: WM_TIMER with the id is posted to the window every period.
bool SetTimer(Hwnd w, unsigned id, unsigned period_ms);
bool KillTimer(Hwnd w, unsigned id);

// Sounds (message beeps) through the display driver.
enum class Beep { Information, Exclamation };
void MessageBeep(Beep kind);

}  // namespace ui
