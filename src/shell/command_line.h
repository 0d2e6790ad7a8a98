// The program's own command line: a script file name and the debug switch.
#pragma once

#include <string>
#include <string_view>

struct ProgramCommandLine {
  std::wstring script_name;  // empty: no script
  bool debug = false;        // "-d": the debug window
};

// A whole-word "-d" (bounded by spaces or the ends of the line) anywhere in the
// line asks for the debug window and is taken out, with one space beside it;
// the rest, as it stands, names the script.
ProgramCommandLine SplitCommandLine(std::wstring_view command_line);
