// Starting the help program, the viewer and other programs by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace process {

// "PegHelp.exe": opens the named help page (from the program's help folder) with
// the desktop's opener. "pword.exe": opens the device file with the desktop's
// default viewer. Any other name runs that program from PATH with the argument
// (a device path is passed as its host path), never through a shell. Returns
// false when nothing could be started; the failure reporter, when one is set,
// is told then, and also when the desktop's opener ends with a failure status
// (it may tell from any thread).
bool StartProgram(std::wstring_view program, std::wstring_view argument);

struct StartFailure {
  bool help = false;         // the help program, else the viewer or another program
  std::wstring program;      // what was run ("xdg-open" for help and the default viewer)
  std::wstring argument;     // the page or file asked for
  bool not_found = false;    // the program is not installed (or not on PATH)
  bool no_page = false;      // no such help page, or no such device file
  int status = 0;            // the opener's exit status when it ran and failed
};
using StartFailureReporter = std::function<void(const StartFailure&)>;
void SetStartFailureReporter(StartFailureReporter reporter);

}  // namespace process
