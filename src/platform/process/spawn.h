// Internal to the process folder: starting a program without a shell.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace process::detail {

// Runs argv[0] (looked up in PATH unless it holds a "/") with the arguments
// as they are, standard streams on /dev/null; the child is reaped in the
// background. False when it could not be started, with the reason's errno in
// *error. on_end, when given, is called on the reaping thread with the exit
// status (-1 when a signal ended it).
bool Spawn(const std::vector<std::string>& argv, std::function<void(int)> on_end = {}, int* error = nullptr);

// The help page for a help file name ("Corvane.htc" -> "Corvane.htc.html") from
// $CORVANE_HELP_DIR, the program's help folder, the installed help folder
// (../share/corvane/help from the program's folder) or the source tree's; empty
// when there is none.
std::filesystem::path FindHelpPage(std::wstring_view name);

}  // namespace process::detail
