// Menu 101: the menu bar of the command bar.
#pragma once

#include "platform/ui/command_bar.h"

namespace resources {

constexpr int kMainMenuId = 101;
const ui::Menu& MainMenu();
// A menu by resource id; nullptr when unknown.
const ui::Menu* FindMenu(int id);

}  // namespace resources
