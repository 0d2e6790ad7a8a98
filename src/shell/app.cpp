/*
 * Defines the shell's shared state; window handles start as kNoWindow.
 */
#include "shell/app.h"

ui::Hwnd main_window = ui::kNoWindow;
ui::Hwnd main_dialog = ui::kNoWindow;
ui::Hwnd command_bar = ui::kNoWindow;
std::wstring saved_command_line;
bool debug_window_requested = false;
