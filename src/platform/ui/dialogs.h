// Dialogs from templates, message boxes and the file-open dialog.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace ui {

// Modeless dialog (user-interface thread). The procedure gets WM_INITDIALOG
// inside this call. kNoWindow on failure.
Hwnd CreateDialog(const DialogTemplate& tpl, Hwnd owner, DlgProc proc);

// Modal dialog, callable from any thread: shown on the user-interface thread in a
// nested loop; the owner is disabled while it is open. Returns the EndDialog
// result; -1 when it could not be shown. From a worker whose stop is requested the
// dialog is closed and the worker unwinds.
LResult DialogBox(const DialogTemplate& tpl, Hwnd owner, DlgProc proc);
void EndDialog(Hwnd dlg, LResult result);

// Dialog units to pixels for a dialog's font (x, width: base_x / 4; y, height: base_y / 8).
Rect DialogUnitsToPixels(Hwnd dlg, Rect units);

enum MessageBoxFlags : unsigned {
  MB_OK = 0x0,
  MB_YESNO = 0x4,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONQUESTION = 0x20,
  MB_ICONERROR = 0x10,
};
// Any thread. Returns IDOK, IDYES or IDNO; IDCANCEL (or IDNO for a Yes/No box)
// when it is closed or cannot be answered.
int MessageBox(Hwnd owner, std::wstring_view text, std::wstring_view caption, unsigned flags);

// The file-open dialog. Paths are device paths ("\dir\file.txt").
struct OpenFileRequest {
  Hwnd owner = kNoWindow;
  std::wstring title;
  std::wstring filter;        // pairs "Text files|*.txt|All files|*.*"
  std::wstring initial_dir;   // device path
  bool must_exist = true;
  std::wstring result;        // device path chosen
};
bool GetOpenFileName(OpenFileRequest& request);

}  // namespace ui
