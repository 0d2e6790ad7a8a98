// Process-wide state of the application shell.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/types.h"

extern ui::Hwnd main_window;   // kNoWindow until created
extern ui::Hwnd main_dialog;   // kNoWindow until WM_CREATEMAINDLG, and after close
extern ui::Hwnd command_bar;
extern std::wstring saved_command_line;  // at most 259 characters
extern bool debug_window_requested;

constexpr std::size_t kCommandLineMax = 259;
// The version text of the identity line and the About box.
constexpr const wchar_t* kVersionText = L"1.0.8 (CE)";
