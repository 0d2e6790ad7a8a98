// Script files named on the command line or chosen from the menu.
#pragma once

#include <string_view>

#include "platform/ui/types.h"

// True while a script runs.
extern bool script_running;

// Opens the script named by the command line and runs its first step. Returns
// false when the command line names no script or it cannot be opened.
bool OpenScript(std::wstring_view command_line);
// Menu "&Script...": chooses a script file and runs it.
void ChooseScript(ui::Hwnd owner);
// WM_SCRIPTSTEP: runs the next line of the running script.
void RunScriptStep();
