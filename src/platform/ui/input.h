// User input delivered into the kernel, exactly as a user's input would arrive,
// with the notifications it causes. User-interface thread only; the display
// drivers and the automation channel are the callers. Every function checks that
// the window (and control) exists and takes input (enabled, visible) and returns
// an error text for input that cannot be given (empty when done); nothing
// changes on an error.
//
// The state change happens first, then the notification is sent (the key is
// posted, so it passes through the message loop). A send runs window procedures
// and may pump a nested loop (a dialog opened by the handler); callers must
// re-check their windows after these return.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui::input {

// A click on a button (check boxes toggle, auto radio buttons check and clear
// their group) or any WM_COMMAND (id, code) sent to the window as a click does.
std::string Command(Hwnd window, int id, unsigned code);
// Sets an edit's (or a combo box edit's) text and modified flag, then sends
// EN_CHANGE (CBN_EDITCHANGE for a combo box).
std::string Type(Hwnd window, int id, std::wstring_view text);
// List box: sets the selection (and the current item) and sends LBN_SELCHANGE.
// List view: sets the selected rows and the selection mark, sends
// LVN_ITEMCHANGED. Combo box: selects the one item and sends CBN_SELCHANGE.
std::string Select(Hwnd window, int id, const std::vector<int>& items);
// List box: LBN_DBLCLK; list view: NM_DBLCLK on the row (-1: none).
std::string DoubleClick(Hwnd window, int id, int item);
std::string ColumnClick(Hwnd window, int id, int column);
// A drag from the list box or list view from_id dropped on control to_id of
// the same window (0: on no control). The window is asked with WM_QUERYDROP;
// when it takes the drop, WM_DROP is sent, otherwise the answer is "the drop is
// refused" and nothing happens.
std::string Drag(Hwnd window, int from_id, int to_id);
// Whether the window would take that drop now (WM_QUERYDROP); false for a drag
// that could not be given. Changes nothing: drivers show it while the user drags.
bool DropAllowed(Hwnd window, int from_id, int to_id);
// A key press: WM_KEYDOWN posted to the control (or the window itself when id
// is 0), so it passes through the message loop as a user's key does.
std::string Key(Hwnd window, int id, unsigned vk);
// A typed character (control characters too: Ctrl+A is 1, Ctrl+C is 3): WM_CHAR
// sent to the control (or the window itself when id is 0).
std::string Char(Hwnd window, int id, unsigned ch);
// The control loses the focus: EN_KILLFOCUS to its dialog.
std::string FocusLost(Hwnd window, int id);
// WM_CLOSE to the window.
std::string Close(Hwnd window);
// The window manager resized a resizable top-level window (whole window,
// command bar included; kept at least the window's least size): WM_SIZE with
// the new client size (width low, height high word of the second parameter).
// The same size again does nothing. Taken while a modal window is open too.
std::string Resized(Hwnd window, int cx, int cy);
// The window manager moved a top-level window to (x, y) on the screen: its
// dialogs in windows of their own move along; WM_MOVE.
std::string Moved(Hwnd window, int x, int y);
// WM_VSCROLL (code, pos) from a scroll bar control id, or id 0 for the dialog's
// own scroll bar.
std::string Scroll(Hwnd window, int id, unsigned code, int pos);
// Opens a command bar popup: WM_INITMENUPOPUP (index) to the bar's owner.
std::string Menu(Hwnd window, int popup);
// Chooses a menu item (WM_COMMAND to the owner), refused when greyed.
std::string MenuItem(Hwnd window, int command);
// Presses a command bar button (refused in the empty state).
std::string BarButton(Hwnd window, int command);
// Adornments: "help" (WM_HELP), "ok" (WM_COMMAND 1) or "close" (WM_CLOSE).
std::string Adornment(Hwnd window, std::string_view which);

// Called once, on this thread, when the next input has been taken and just
// before its notification is sent (the automation channel answers then, so a
// modal window opened by the handler does not hold the answer back).
void SetAcceptedHook(std::function<void()> hook);

}  // namespace ui::input
