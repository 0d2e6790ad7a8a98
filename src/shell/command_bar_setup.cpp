// The command bar's buttons (with the separator) and its creation: menu, image
// strip, buttons and adornments.
#include "shell/command_bar_setup.h"

#include "resources/ids.h"
#include "resources/images.h"
#include "resources/menu.h"

std::vector<ui::BarButton> CommandBarButtons() {
  return {
      {-1, 0, true, L""},  // separator
      {0, IDC_CONNECT, true, L"Connect"},
      {1, IDC_DISCONNECT, false, L"Disconnect"},
      {3, IDC_ABORT, false, L"Abort"},
      {2, IDC_OPTIONS, true, L"Options"},
  };
}

ui::Hwnd CreateMainCommandBar(ui::Hwnd window) {
  ui::Hwnd bar = ui::CommandBarCreate(window, IDC_COMMAND_BAR);
  if (bar == ui::kNoWindow) return ui::kNoWindow;
  ui::CommandBarInsertMenu(bar, resources::MainMenu());
  ui::CommandBarAddBitmap(bar, resources::kCommandBarBitmap, 4);
  ui::CommandBarAddButtons(bar, CommandBarButtons());
  ui::CommandBarAddAdornments(bar, true, true);
  return bar;
}
