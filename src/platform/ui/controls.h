// Controls, addressed by dialog and control id. Any thread; see window.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

Hwnd GetDlgItem(Hwnd dlg, int id);
int GetDlgCtrlId(Hwnd control);  // 0 when not a control

// Text of any control (static, button, edit, combo box edit part).
void SetDlgItemText(Hwnd dlg, int id, std::wstring_view text);
// At most max_chars characters are returned.
std::wstring GetDlgItemText(Hwnd dlg, int id, std::size_t max_chars = static_cast<std::size_t>(-1));
void EnableDlgItem(Hwnd dlg, int id, bool enable);
bool IsDlgItemEnabled(Hwnd dlg, int id);
void ShowDlgItem(Hwnd dlg, int id, bool show);
bool IsDlgItemVisible(Hwnd dlg, int id);
void SetFocus(Hwnd control);
Hwnd GetFocus();

// Buttons: 0 unchecked, 1 checked, 2 grey (three-state only).
void CheckDlgButton(Hwnd dlg, int id, int state);
int IsDlgButtonChecked(Hwnd dlg, int id);

// Edits.
void EditSetLimit(Hwnd dlg, int id, int max_chars);
void EditSetModified(Hwnd dlg, int id, bool modified);
bool EditGetModified(Hwnd dlg, int id);

// List boxes. Indexes from 0; -1 for none.
int ListBoxAdd(Hwnd dlg, int id, std::wstring_view text);  // sorted insert for sorted boxes; returns index
void ListBoxReset(Hwnd dlg, int id);
int ListBoxCount(Hwnd dlg, int id);
std::wstring ListBoxText(Hwnd dlg, int id, int index);
bool ListBoxIsSelected(Hwnd dlg, int id, int index);
void ListBoxSetSelected(Hwnd dlg, int id, int index, bool selected);  // index -1: all
std::vector<int> ListBoxSelection(Hwnd dlg, int id);
int ListBoxSelCount(Hwnd dlg, int id);
int ListBoxCurrent(Hwnd dlg, int id);  // caret / current item
void ListBoxSetCurrent(Hwnd dlg, int id, int index);
void ListBoxSetHorizontalExtent(Hwnd dlg, int id, int pixels);
int ListBoxHorizontalExtent(Hwnd dlg, int id);
// Width in pixels of a text in the control's font (for horizontal extents).
int MeasureText(Hwnd dlg, int id, std::wstring_view text);

// List views in report view. Item data is the owner's; the kernel never frees it.
enum class Align { Left, Right, Center };
int ListViewInsertColumn(Hwnd dlg, int id, int column, std::wstring_view header, int width, Align align);
void ListViewSetColumnWidth(Hwnd dlg, int id, int column, int width);
int ListViewColumnWidth(Hwnd dlg, int id, int column);  // 0 when there is no such column
// Item text for column 0; sub-item columns whose text is "supplied on request"
// are asked from the parent with WM_NOTIFY LVN_GETDISPINFO.
int ListViewInsertItem(Hwnd dlg, int id, int index, std::wstring_view text, LParam data);
void ListViewSetItemText(Hwnd dlg, int id, int index, int column, std::wstring_view text);
void ListViewSetTextOnRequest(Hwnd dlg, int id, int column, bool on_request);
std::wstring ListViewItemText(Hwnd dlg, int id, int index, int column);  // asks the parent if on request
void ListViewDeleteAll(Hwnd dlg, int id);
int ListViewCount(Hwnd dlg, int id);
LParam ListViewItemData(Hwnd dlg, int id, int index);
bool ListViewIsSelected(Hwnd dlg, int id, int index);
void ListViewSetSelected(Hwnd dlg, int id, int index, bool selected);  // index -1: all
int ListViewNextSelected(Hwnd dlg, int id, int after);  // first selected index > after; -1 none
int ListViewSelCount(Hwnd dlg, int id);
int ListViewSelectionMark(Hwnd dlg, int id);
void ListViewSetSelectionMark(Hwnd dlg, int id, int index);
// Sorts the items with a comparison of their item data (<0, 0, >0).
using ListViewCompare = std::function<int(LParam a, LParam b)>;
void ListViewSort(Hwnd dlg, int id, const ListViewCompare& compare);

// Notification record of WM_NOTIFY (lparam points to it).
struct Notify {
  Hwnd from = kNoWindow;
  int id = 0;
  int code = 0;
  int item = -1;        // row
  int column = -1;      // sub-item / clicked column
  LParam item_data = 0;
  std::wstring* text = nullptr;  // LVN_GETDISPINFO: the text to fill in
};

// Combo boxes (edit with drop-down, or drop-down list).
int ComboAdd(Hwnd dlg, int id, std::wstring_view text);  // sorted insert when sorted; returns index
void ComboReset(Hwnd dlg, int id);
int ComboCount(Hwnd dlg, int id);
std::wstring ComboText(Hwnd dlg, int id, int index);
int ComboCurrent(Hwnd dlg, int id);
void ComboSetCurrent(Hwnd dlg, int id, int index);  // also sets the edit text
int ComboFindExact(Hwnd dlg, int id, std::wstring_view text);  // case-insensitive; -1 none
void ComboDelete(Hwnd dlg, int id, int index);
void ComboSetLimit(Hwnd dlg, int id, int max_chars);

// Scroll bars: a scroll-bar control (dlg, id) or, with id 0, the dialog's own
// vertical scroll bar.
void SetScrollRange(Hwnd dlg, int id, int min, int max, bool redraw);
void SetScrollPos(Hwnd dlg, int id, int pos, bool redraw);
int GetScrollPos(Hwnd dlg, int id);

// Progress bars: a position in a range (0..100 until set); the bar's text is
// its window text (SetDlgItemText).
void ProgressSetRange(Hwnd dlg, int id, int min, int max);
void ProgressSetPos(Hwnd dlg, int id, int pos);
int ProgressPos(Hwnd dlg, int id);

}  // namespace ui
