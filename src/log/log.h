// The message log: the one channel for progress, protocol detail and failures.
// A line goes to the status history (two status lines at the foot of the main
// dialog) and to the debug line store. Both threads may log at once.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/format.h"

// A formatted line is at most this many characters.
constexpr std::size_t kLogLineMax = 255;

// The add step: drops a line beginning with "[" unless the Verbose option is on,
// enters it in the status history and the debug line store, shows it in the
// status lines and hands it to the platform (headless echo, automation events).
// A text holding "\n" is one line.
void AddLogLine(std::wstring_view text);
// A text as it is ("%" needs no escaping).
void LogText(std::wstring_view text);
// printf-style (text::Format); the formatted line is cut to 255 characters.
template <class... A>
void LogPrint(std::wstring_view format, const A&... args) {
  std::wstring line = text::Format(format, args...);
  if (line.size() > kLogLineMax) line.resize(kLogLineMax);
  AddLogLine(line);
}
// "%s: %s" with the operation's name and the socket error text of the code; an
// empty name writes the error text alone.
void LogError(std::wstring_view operation, int code);

// Pages the status history by one line (-1 back, +1 forward); the status scroll bar.
void ScrollStatusHistory(int step);
// Paints the status lines from the history: the lines logged before the main
// dialog existed (the identity lines) show once it does.
void ShowStatusLines();
// Frees the debug line store (shutdown).
void ReleaseLog();
