// The main window's command bar: menu 101, the image strip of bitmap 101, the
// Connect, Disconnect, Abort and Options buttons with tooltips, the adornments.
#pragma once

#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/types.h"

// The five buttons in bar order (a separator first).
std::vector<ui::BarButton> CommandBarButtons();
// Returns the bar, or kNoWindow when it could not be created.
ui::Hwnd CreateMainCommandBar(ui::Hwnd window);
