// The main window's size and place on the desktop, kept beside the program
// options ("WindowLeft", "WindowTop", "WindowWidth", "WindowHeight").
#pragma once

#include "platform/ui/types.h"

// The least size of the large-screen main window: the screen the templates
// were drawn for.
inline constexpr int kTemplateScreenWidth = 640;
inline constexpr int kTemplateScreenHeight = 480;

// The stored placement. Each part is there only when stored and sensible;
// nonsense is logged and left out.
struct WindowPlacement {
  bool has_position = false;
  int left = 0, top = 0;
  bool has_size = false;
  int width = 0, height = 0;
};
WindowPlacement LoadWindowPlacement();
// Stores the window's present size and place (only what changed is written).
void SaveWindowPlacement(const ui::Rect& window);
