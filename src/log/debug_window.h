// The debug window: a plain scrolling text window that paints the debug line
// store (class WSDBUGWNDCLASS, title "CORVANE Debug").
#pragma once

#include "platform/ui/types.h"

// The window paints at most once a display frame.
constexpr unsigned kDebugFrameMs = 16;

// Registers the class, creates the window hidden; 1 (0 when it could not be
// created). A second call keeps the window there is.
int CreateDebugWindow(int instance);
// The menu item "Message Log" (and "-d"): creates the window when needed and
// shows it.
void OpenDebugWindow();
// Shutdown: destroys the window, so that its class can be unregistered.
void DestroyDebugWindow();
ui::Hwnd DebugWindow();

ui::LResult DebugWndProc(ui::Hwnd window, unsigned msg, ui::WParam wparam, ui::LParam lparam);
