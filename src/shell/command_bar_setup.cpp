/*
 * Builds the bar on one handle, menu first, then images, buttons and adornments; the button table
 * also gives each button's starting enabled state.
 */
#include "shell/command_bar_setup.h"

#include "resources/images.h"
#include "resources/menu.h"

std::vector<ui::BarButton> CommandBarButtons() {
  return {
      {-1, 0, true, L""},  // separator
      {0, 2610, true, L"Connect"},
      {1, 2620, false, L"Disconnect"},
      {3, 2625, false, L"Abort"},
      {2, 2635, true, L"Options"},
  };
}

ui::Hwnd CreateMainCommandBar(ui::Hwnd window) {
  ui::Hwnd bar = ui::CommandBarCreate(window, kCommandBarId);
  if (bar == ui::kNoWindow) return ui::kNoWindow;
  ui::CommandBarInsertMenu(bar, resources::MainMenu());
  // Four images cover the indexes 0 to 3 in the button table; Abort uses 3.
  ui::CommandBarAddBitmap(bar, resources::kCommandBarBitmap, 4);
  ui::CommandBarAddButtons(bar, CommandBarButtons());
  ui::CommandBarAddAdornments(bar, true, true);
  return bar;
}
