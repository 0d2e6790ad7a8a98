// The program's entry: start-up in its fixed order, the message loop, shutdown.
#pragma once

#include <string_view>

// The command line is the program's own (the platform options already removed).
// There is never a previous instance on this platform; it is kept for the order
// of the start-up steps. Returns the exit code.
int ProgramMain(int instance, int previous_instance, std::wstring_view command_line, bool show);

// Exit codes of the start-up failures.
constexpr int kExitSocketStartup = 3;
constexpr int kExitRegisterClass = -1;
constexpr int kExitCreateWindow = 2;

// Writes "Local Hostname: %s", "Local Address: %s" (or the "gethostbyname"
// error line) and "Corvane version %s" to the message log.
void LogIdentityLines();
// The saved command line from the program's command line; a line longer than
// 259 characters is refused (empty), never cut.
std::wstring SaveCommandLine(std::wstring_view command_line);
