// The message log: status history, status lines and the debug line store.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/format.h"

// Writes a text as it is: each "\n"-separated line becomes one log line. Lines
// beginning with "[" are kept only when the Verbose option is on.
void LogText(std::wstring_view text);
// printf-style; the formatted text is cut to 255 characters.
template <class... A>
void LogPrint(std::wstring_view format, const A&... args) {
  std::wstring line = text::Format(format, args...);
  if (line.size() > 255) line.resize(255);
  LogText(line);
}
// "%s: %s" with the operation's name and the socket error text of the code.
void LogError(std::wstring_view operation, int code);

// Pages the status history by one line (-1 up, +1 down).
void ScrollStatusHistory(int direction);
// Frees the line stores (shutdown).
void ReleaseLog();
