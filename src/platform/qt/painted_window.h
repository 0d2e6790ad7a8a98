// Windows that paint themselves: their painted frame from the kernel drawn on a
// widget, and the keys such a window takes itself.
#pragma once

#include <QWidget>

#include "platform/ui/types.h"

class QKeyEvent;

namespace qt {

// Draws the window's last painted frame into the widget's area below top (the
// command bar); nothing when the window never painted.
void DrawPaintedFrame(QWidget& widget, ui::Hwnd window, int top);
// Wheel steps (positive: away from the user) as line requests of the window's
// own scroll bar.
void ForwardPaintedWheel(ui::Hwnd window, int steps);
// The arrow and page keys as the scroll bar's requests; Escape, and the control characters of Ctrl+A and Ctrl+C, go to the kernel
// window; a copy there reaches the desktop's clipboard. False for other keys.
bool ForwardPaintedKey(ui::Hwnd window, const QKeyEvent& key);

}  // namespace qt
