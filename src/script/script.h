// Script files named on the command line or chosen from the menu.
#pragma once

#include <string_view>

#include "platform/ui/types.h"

// True while a script file is open ("&Script..." is greyed).
extern bool script_running;

// Opens a script and requests its first step. A name beginning with "\" is a
// device path, any other a file of this machine (absolute or relative to the
// current directory), opened read-only. from_command_line marks the program's
// own script: headless without an automation channel that makes a batch run,
// which closes the program when the script ends. False when the name is empty
// or the file cannot be opened.
bool OpenScript(std::wstring_view name, bool from_command_line = false);
// Menu "&Script...": chooses a script file and runs it.
void ChooseScript(ui::Hwnd owner);
// WM_SCRIPTSTEP: runs the next line when the step is the one awaited (wparam
// is the token the step was requested with); any other step is ignored.
void RunScriptStep(ui::WParam token);
// Closes the script file; no further step runs.
void CloseScript();

// The main window's timers of the script runner and the dial-up; true when the
// timer was one of them.
bool ScriptTimerFired(unsigned timer_id);
// Abort, Disconnect or Close stopped the running worker: when it was a script
// step the script ends with a log line. closing: the program is closing.
void ScriptWorkerStopped(std::wstring_view why, bool closing = false);
// The dial of a RASDIAL ended (connected, failed or timed out): the script goes
// on with its next line when it was waiting for that dial.
void ScriptDialEnded(bool connected);

// True for a batch run (see OpenScript).
bool ScriptBatchRun();
// End of a batch run, after the message loop: writes the last line (lines run
// and failed) and returns the exit status: 0 all lines ran and succeeded, 1 a
// line failed or was skipped or the script was stopped, 2 the script could not
// be opened. Without a batch run returns loop_status.
int FinishScriptBatch(int loop_status);
