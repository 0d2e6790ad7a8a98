// Answering modal windows from the terminal (headless, no automation client).
#pragma once

#include "platform/ui/types.h"

namespace headless {

// Asks on the terminal, on a thread of its own, for the window's edit fields
// (hidden input for password fields) or its buttons, then gives the answer as
// input. End of input cancels the window.
void AskOnTerminal(ui::Hwnd window);
// Closes a modal window as cancelled.
void CancelModal(ui::Hwnd window);

}  // namespace headless
