// Dial-up connections brought up and taken down by scripts.
#pragma once

#include "platform/ui/types.h"

// WM_RASDIALEVENT: a progress or error notification of the dial-up service.
void OnRasDialEvent(ui::WParam wparam, ui::LParam lparam);
// Hangs up the dial-up connection a script opened, if any (shutdown).
void RasHangUpEntry();
