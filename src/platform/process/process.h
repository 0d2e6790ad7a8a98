// Starting the help program, the viewer and other programs by name.
#pragma once

#include <string_view>

namespace process {

// "PegHelp.exe": opens the named help page (from the program's help folder) with
// the desktop's opener. "pword.exe": opens the device file with the desktop's
// default viewer. Any other name runs that program from PATH with the argument
// (a device path is passed as its host path), never through a shell. Returns
// false when nothing could be started; callers report nothing.
bool StartProgram(std::wstring_view program, std::wstring_view argument);

}  // namespace process
