#include "script/script.h"

// FIXME: the script runner is not written yet: reading the script file line by
// line, the GET, PUT, CONNECT, DISCONNECT, CD, LCD, QUIT, RASDIAL and RASHANGUP
// commands with their workers, and the file-open dialog of "&Script...". Until
// then no script ever runs, so every entry point is a safe no-op.

bool script_running = false;

bool OpenScript(std::wstring_view command_line) {
  (void)command_line;
  return false;
}

void ChooseScript(ui::Hwnd owner) { (void)owner; }

void RunScriptStep() {}
