// The main menu's File and Help popups and FindMenu.
#include "resources/menu.h"

#include "resources/ids.h"

namespace resources {

const ui::Menu& MainMenu() {
  static const ui::Menu menu = {
      kMainMenuId,
      {
          {L"&File",
           {
               {L"Connec&t...", IDC_CONNECT},
               {L"&Disconnect", IDC_DISCONNECT},
               {L"", 0},
               {L"&Options...", IDC_OPTIONS},
               {L"&Script...", CMD_MENU_SCRIPT},
               {L"Message &Log", CMD_MENU_LOG},
               {L"", 0},
               {L"Close", CMD_MENU_CLOSE},
           }},
          {L"&Help",
           {
               {L"&Contents...", CMD_MENU_CONTENTS},
               {L"&About Corvane...", CMD_MENU_ABOUT},
           }},
      },
  };
  return menu;
}

// Any id but kMainMenuId gives nullptr.
const ui::Menu* FindMenu(int id) { return id == kMainMenuId ? &MainMenu() : nullptr; }

}  // namespace resources
