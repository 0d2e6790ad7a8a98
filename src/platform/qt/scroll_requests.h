// A Qt scroll bar's actions as the platform's scroll requests (WM_VSCROLL),
// shared by scroll-bar controls and a dialog's own scroll bar.
#pragma once

#include <QScrollBar>

#include "platform/ui/driver.h"

namespace qt {

// id 0: the dialog's own scroll bar. shown_again is re-read after each request.
void ConnectScrollRequests(QScrollBar* bar, ui::Hwnd dialog, int id, ui::Hwnd shown_again);
void ShowScroll(QScrollBar* bar, const ui::WindowSnapshot& s);

}  // namespace qt
