// The process-wide application state.
#include "state/app.h"

// Defines the process-wide windows, command line and paths, starting with no window and empty
// text.
ui::Hwnd main_window = ui::kNoWindow;
ui::Hwnd main_dialog = ui::kNoWindow;
ui::Hwnd command_bar = ui::kNoWindow;
std::wstring saved_command_line;
bool debug_window_requested = false;
std::wstring listing_file_path;
std::wstring view_file_path;
