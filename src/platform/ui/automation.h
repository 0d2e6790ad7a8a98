// The automation channel (see docs/automation.md): a client drives the program
// with one JSON object a line over a UNIX socket or standard input and output.
// Internal to the platform layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace ui::automation {

// path: a UNIX socket path to listen on (one client at a time), or "-" for
// standard input and output. False with a message when it cannot be opened.
bool Start(const std::string& path, std::string& error);
void Stop();
// True while the channel is open (a socket listening, or standard input open):
// prompts wait for the client instead of being cancelled.
bool Active();
// True when the channel uses standard output (nothing else may write there).
bool UsesStdout();

// Events. Any thread; no kernel lock held.
void LogEvent(std::wstring_view text);
void EchoEvent(std::wstring_view text);
void WindowEvent(const char* op, Hwnd window);
void BeepEvent(const char* kind);

}  // namespace ui::automation
