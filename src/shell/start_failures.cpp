// The log line for help or a viewer that could not start (what to install for
// xdg-open), logged on the user-interface thread with the exclamation sound.
#include "shell/start_failures.h"

#include "log/log.h"
#include "platform/text/format.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

// Words a failed start as one log line and delivers it with a sound. The tests run from the most
// specific cause to the least, so a missing page or file wins over a missing program, and the last
// line catches what is left. The reporter builds the text at once and hands only that to the
// user-interface thread.
std::wstring StartFailureText(const process::StartFailure& f) {
  const std::wstring what = f.help ? text::Format(L"Cannot open the help page %s", f.argument)
                                   : text::Format(L"Cannot view %s", f.argument);
  const bool opener = f.program == L"xdg-open";
  if (f.no_page) return what + (f.help ? L": the page is not installed" : L": no such file");
  if (f.not_found && opener) return what + L": xdg-open was not found; install xdg-utils";
  if (f.not_found) return what + text::Format(L": the program %s was not found", f.program);
  // A status of 0 or less falls through to the general line below.
  if (f.status > 0 && opener) {
    return what + text::Format(L": xdg-open failed (status %d); install xdg-utils and %s", f.status,
                               f.help ? L"a web browser" : L"a program that shows this kind of file");
  }
  return what + text::Format(L": %s could not be started", f.program);
}

void InstallStartFailureReporter() {
  process::SetStartFailureReporter([](const process::StartFailure& f) {
    // The finished line is captured by value, so the queued call does not depend on the reference
    // f.
    ui::RunOnUiThread([line = StartFailureText(f)] {
      LogText(line);
      ui::MessageBeep(ui::Beep::Exclamation);
    });
  });
}

void RemoveStartFailureReporter() { process::SetStartFailureReporter({}); }
