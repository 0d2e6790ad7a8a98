// The command bar of the main window: a menu bar, image buttons with tooltips and
// the help, OK and close adornments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

struct MenuItem {
  std::wstring text;   // empty for a separator
  int command = 0;     // 0 for a separator
};
struct MenuPopup {
  std::wstring text;
  std::vector<MenuItem> items;
};
struct Menu {
  int id = 0;
  std::vector<MenuPopup> popups;
};

struct BarButton {
  int image = -1;      // index into the image strip; -1 for a separator
  int command = 0;
  bool enabled = true;
  std::wstring tooltip;
};

// Creates the command bar of a window (bar id) and returns its handle.
Hwnd CommandBarCreate(Hwnd owner, int bar_id);
bool CommandBarInsertMenu(Hwnd bar, const Menu& menu);
// The image strip: a bitmap resource id with count images.
bool CommandBarAddBitmap(Hwnd bar, int bitmap_id, int count);
bool CommandBarAddButtons(Hwnd bar, const std::vector<BarButton>& buttons);
// Adornments: help sends WM_HELP to the owner, OK sends WM_COMMAND 1, close sends
// WM_CLOSE.
bool CommandBarAddAdornments(Hwnd bar, bool help, bool ok);
int CommandBarHeight(Hwnd bar);
// A button in the enabled state, or in the empty (disabled) state.
void CommandBarSetButton(Hwnd bar, int command, bool enabled);
bool CommandBarButtonEnabled(Hwnd bar, int command);
Hwnd CommandBarOf(Hwnd owner);

// Menu items greyed or not. The owner gets WM_INITMENUPOPUP with the popup index
// (wparam) before a popup opens, and recomputes the items then.
void MenuEnableItem(Hwnd bar, int command, bool enabled);
bool MenuItemEnabled(Hwnd bar, int command);

}  // namespace ui
