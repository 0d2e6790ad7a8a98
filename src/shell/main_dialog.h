// The main dialog: every control of the two-pane file manager and the command
// dispatcher.
#pragma once

#include <string>

#include "platform/ui/types.h"

// Control identifiers of templates 102 and 202.
enum MainDialogControl : int {
  IDC_LOCAL_HEADING = 2201,
  IDC_LOCAL_PATH = 2110,
  IDC_REMOTE_HEADING = 2200,
  IDC_REMOTE_PATH = 2210,
  IDC_LOCAL_DIRS = 2120,
  IDC_REMOTE_DIRS = 2220,
  IDC_LOCAL_FILES = 2130,
  IDC_REMOTE_FILES = 2230,
  IDC_LOCAL_CHDIR = 2140,
  IDC_LOCAL_MKDIR = 2150,
  IDC_LOCAL_RMDIR = 2160,
  IDC_LOCAL_PATTERN = 2191,
  IDC_LOCAL_VIEW = 2170,
  IDC_LOCAL_RENAME = 2180,
  IDC_LOCAL_DELETE = 2190,
  IDC_REMOTE_CHDIR = 2240,
  IDC_REMOTE_MKDIR = 2250,
  IDC_REMOTE_RMDIR = 2260,
  IDC_REMOTE_PATTERN = 2192,
  IDC_REMOTE_VIEW = 2270,
  IDC_REMOTE_RENAME = 2280,
  IDC_REMOTE_DELETE = 2290,
  IDC_RECEIVE = 2320,
  IDC_SEND = 2310,
  IDC_SENT_BYTES = 2530,
  IDC_TYPE_ASCII = 2410,
  IDC_TYPE_BINARY = 2411,
  IDC_TYPE_L8 = 2412,
  IDC_RECEIVED_BYTES = 2520,
  IDC_STATUS_FRAME = 2800,
  IDC_STATUS_TOP = 2511,
  IDC_STATUS_MIDDLE = 2510,
  IDC_STATUS_OPERATION = 2512,
  IDC_STATUS_SCROLL = 2720,
  IDC_CONNECT = 2610,
  IDC_DISCONNECT = 2620,
  IDC_ABORT = 2625,
  IDC_OPTIONS = 2635,
  IDC_ABOUT = 2640,
  IDC_CLOSE = 2650,
};

// Commands that no control of the dialog carries.
enum MainCommand : int {
  CMD_OK_ADORNMENT = 1,
  CMD_DISCONNECT_ALT = 1020,
  CMD_MENU_ABOUT = 1500,
  CMD_MENU_CONTENTS = 1510,
  CMD_MENU_CLOSE = 1600,
  CMD_MENU_LOG = 1610,  // File > Message Log: shows the debug window
  CMD_MENU_SCRIPT = 2637,
};

// The two temporary files; set by SetupMainDialog.
extern std::wstring listing_file_path;  // "\Temp\CorvaneDIR.tmp.txt"
extern std::wstring view_file_path;     // "\Temp\CorvaneDSP.tmp.txt"

ui::LResult MainDlgProc(ui::Hwnd dialog, unsigned msg, ui::WParam wparam, ui::LParam lparam);
void SetupMainDialog(ui::Hwnd dialog);
