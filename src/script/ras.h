// Dial-up connections brought up and taken down by scripts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/ui/types.h"
#include "state/connection_state.h"

// The state the last notification reported; -1 after a failure and before a
// dial's first notification.
extern long last_ras_state;

// Starts dialling a phone-book entry: 0 when dialling has started (the outcome
// arrives as WM_RASDIALEVENT), else an error code: 602 while a connection is
// active (that connection stays up).
unsigned long RasDialEntry(const std::wstring& entry, const std::wstring& user, const std::wstring& password);
// Hangs up the connection this program dialled, if any (script and shutdown).
void RasHangUpEntry();
// WM_RASDIALEVENT: wparam the connection state, lparam the error code.
void OnRasDialEvent(ui::WParam wparam, ui::LParam lparam);
// The dial's time-out timer; true when timer_id is it.
bool RasTimerFired(unsigned timer_id);

// The log line of a state (error 0), and the text of an error code (empty
// when it has none of its own).
std::wstring RasStateText(long state);
std::wstring RasErrorText(unsigned long error);
