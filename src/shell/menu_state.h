// Greys the File menu items from the connection and script state.
#pragma once

#include "platform/ui/types.h"

// bar: the command bar whose menu is about to open.
void UpdateMenuState(ui::Hwnd bar);
