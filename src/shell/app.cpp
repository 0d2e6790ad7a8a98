#include "shell/app.h"

ui::Hwnd main_window = ui::kNoWindow;
ui::Hwnd main_dialog = ui::kNoWindow;
ui::Hwnd command_bar = ui::kNoWindow;
std::wstring saved_command_line;
bool debug_window_requested = false;

std::vector<char> transfer_buffer;
std::vector<wchar_t> reply_text_buffer;
std::vector<char> message_text_buffer;
std::vector<char> command_line_buffer;

void AllocateWorkingBuffers() {
  transfer_buffer.assign(kTransferBufferBytes, 0);
  reply_text_buffer.assign(kReplyTextBufferChars, 0);
  message_text_buffer.assign(kMessageTextBufferBytes, 0);
  command_line_buffer.assign(kCommandLineBufferBytes, 0);
}

void FreeWorkingBuffers() {
  // Assigning an empty vector releases the storage (clear alone would keep it).
  transfer_buffer = {};
  reply_text_buffer = {};
  message_text_buffer = {};
  command_line_buffer = {};
}
