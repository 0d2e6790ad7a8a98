// The user-interface thread's message loop.
#pragma once

#include "platform/ui/types.h"

// Runs until the quit message; returns its exit code. Enter in the local pattern
// box re-lists the local directory; Enter in the remote pattern box starts the
// remote re-listing worker unless busy. The key is passed on
// to the box in both cases.
int RunMessageLoop();
// The Enter key in the remote pattern box: the rules of StartWorker with the
// box as the window and 13 as the command word, running the remote re-listing.
bool StartPatternBoxWorker(ui::Hwnd pattern_box);
