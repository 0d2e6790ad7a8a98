// Process-wide state of the application: its windows, its command line and its
// temporary files.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/types.h"

extern ui::Hwnd main_window;   // kNoWindow until created
extern ui::Hwnd main_dialog;   // kNoWindow until WM_CREATEMAINDLG, and after close
extern ui::Hwnd command_bar;
extern std::wstring saved_command_line;  // at most 259 characters
extern bool debug_window_requested;
// The two temporary files; set by SetupMainDialog.
extern std::wstring listing_file_path;  // "\Temp\CorvaneDIR.tmp.txt"
extern std::wstring view_file_path;     // "\Temp\CorvaneDSP.tmp.txt"

constexpr std::size_t kCommandLineMax = 259;
// The version text of the identity line and the About box.
constexpr const wchar_t* kVersionText = L"1.0.8 (CE)";
