// For tests of the kernel and of window procedures: forgets every window,
// class, queued message, timer and well-known name without calling any
// procedure, and lets the next caller become the user-interface thread. Call
// it only when no worker runs.
#pragma once

namespace ui {

void ResetKernelForTests();

}  // namespace ui
