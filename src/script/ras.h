// Dial-up connections brought up and taken down by scripts.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ui/types.h"

// The dial-up connection being dialled or open, 0 for none. Written on the
// user-interface thread; the worker reads it to pace its sends.
extern std::atomic<std::uintptr_t> ras_connection;

// WM_RASDIALEVENT: a progress or error notification of the dial-up service.
void OnRasDialEvent(ui::WParam wparam, ui::LParam lparam);
// Hangs up the dial-up connection a script opened, if any (shutdown).
void RasHangUpEntry();
