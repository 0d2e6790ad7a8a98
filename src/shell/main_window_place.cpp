// Restoring and storing the main window's size and place.
#include "shell/main_window_place.h"

#include "platform/ui/platform_options.h"
#include "platform/ui/ui.h"
#include "state/program_options.h"
#include "settings/window_placement.h"
#include "state/app.h"
#include "shell/main_layout.h"

namespace {

// Nothing is stored for a run whose window nobody placed (a headless run).
bool placed = false;

}  // namespace

void RestoreMainWindowPlace(ui::Hwnd window) {
  if (large_screen) {
    const WindowPlacement p = LoadWindowPlacement();
    ui::Rect r = ui::GetWindowRect(window);
    const bool size = p.has_size && !ui::CurrentPlatformOptions().screen_given;
    if (size) r = {r.left, r.top, r.left + p.width, r.top + p.height};
    if (p.has_position) r = {p.left, p.top, p.left + r.Width(), p.top + r.Height()};
    if (size || p.has_position) {
      ui::MoveWindow(window, r.left, r.top, r.Width(), r.Height());
      placed = true;
    }
  }
  AllowMainWindowResize(window);
}

void NoteMainWindowPlaced() { placed = true; }

void SaveMainWindowPlace() {
  if (!placed || !large_screen || main_window == ui::kNoWindow) return;
  SaveWindowPlacement(ui::GetWindowRect(main_window));
}
