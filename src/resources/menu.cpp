/*
 * Keeps the program's single menu as a table built on the first call and shared by every caller.
 * Ids 2610, 2620 and 2635 equal those of the main dialog's Connect, Disconnect and Options
 * buttons.
 */
#include "resources/menu.h"

namespace resources {

const ui::Menu& MainMenu() {
  static const ui::Menu menu = {
      kMainMenuId,
      {
          {L"&File",
           {
               {L"Connec&t...", 2610},
               {L"&Disconnect", 2620},
               {L"", 0},
               {L"&Options...", 2635},
               {L"&Script...", 2637},
               {L"Message &Log", 1610},
               {L"", 0},
               {L"Close", 1600},
           }},
          {L"&Help",
           {
               {L"&Contents...", 1510},
               {L"&About Corvane...", 1500},
           }},
      },
  };
  return menu;
}

// Any id but kMainMenuId gives nullptr.
const ui::Menu* FindMenu(int id) { return id == kMainMenuId ? &MainMenu() : nullptr; }

}  // namespace resources
