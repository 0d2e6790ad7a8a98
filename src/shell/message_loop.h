// The user-interface thread's message loop.
#pragma once

// Runs until the quit message; returns its exit code. Enter in the local pattern
// box re-lists the local directory; Enter in the remote pattern box starts the
// remote re-listing worker unless busy. The key is passed on
// to the box in both cases.
int RunMessageLoop();
