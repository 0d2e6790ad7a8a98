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

// The four working buffers, allocated at start and freed at the very end.
constexpr std::size_t kTransferBufferBytes = 4096;
constexpr std::size_t kReplyTextBufferChars = 4096;  // 8192 bytes of wide text
constexpr std::size_t kMessageTextBufferBytes = 8192;
constexpr std::size_t kCommandLineBufferBytes = 4096;
extern std::vector<char> transfer_buffer;
extern std::vector<wchar_t> reply_text_buffer;
extern std::vector<char> message_text_buffer;
extern std::vector<char> command_line_buffer;
void AllocateWorkingBuffers();
void FreeWorkingBuffers();

// Program-defined window messages and commands.
enum : unsigned {
  WM_CREATEMAINDLG = 1124,
  WM_SCRIPTSTEP = 1125,
  WM_RASDIALEVENT = 0xCCCD,
};
enum : int { CMD_SHOW_TXTYPE = 8100 };
