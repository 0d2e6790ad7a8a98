// The main window's size and place between runs: restored at start-up, noted
// when the window manager changes them, stored when the main dialog closes.
#pragma once

#include "platform/ui/types.h"

// After the layout is chosen: the large-screen window takes its stored place,
// and its stored size unless --screen gave the first size; then it may be
// resized (AllowMainWindowResize).
void RestoreMainWindowPlace(ui::Hwnd window);
// The window manager moved or resized the window (WM_MOVE, WM_SIZE).
void NoteMainWindowPlaced();
// Stores the place and size when they were restored or changed in this run.
void SaveMainWindowPlace();
