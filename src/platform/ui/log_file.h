// The log file (--log-file=FILE): every line the message log keeps, appended
// with an ISO 8601 time stamp (UTC, milliseconds), one write per line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

// Opens FILE for appending, creating it with mode 0600. Refuses what is not a
// regular file (a FIFO, a directory). False with a message naming the file and
// the reason.
bool OpenLogFile(const std::filesystem::path& file, std::string& error);
void CloseLogFile();
bool LogFileOpen();
// Appends "2026-12-18T23:10:06.123Z text\n". A line feed or carriage return
// inside the text is written as "\n" or "\r", so that a line stays one line.
// Any thread; a failed write closes the file (and says so on standard error once).
void WriteLogFileLine(std::wstring_view text);

}  // namespace ui
