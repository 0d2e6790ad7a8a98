#include "script/ras.h"

std::atomic<std::uintptr_t> ras_connection{0};

// FIXME: dialling is not written yet: RasDial with the main window as notifier,
// the progress and error texts of each notification, and the hang-up of the
// connection a script opened. No connection is ever opened until then, so there
// is nothing to report and nothing to hang up.

void OnRasDialEvent(ui::WParam wparam, ui::LParam lparam) {
  (void)wparam;
  (void)lparam;
}

void RasHangUpEntry() {}
