// Message beeps: played by the display driver; the automation channel reports
// them as events.
#include "platform/ui/automation.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace ui {

void MessageBeep(Beep kind) {
  CurrentDriver().MessageBeep(kind);
  automation::BeepEvent(kind == Beep::Information ? "information" : "exclamation");
}

}  // namespace ui
