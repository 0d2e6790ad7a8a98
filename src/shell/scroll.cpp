// The small-screen main dialog's scrolling: the step of each scroll request,
// the scroll bar's range and the controls moved by the step.
#include "shell/scroll.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ui.h"
#include "state/app.h"
#include "state/program_options.h"

// Turns each scroll request into a step in positions, clamps it, moves the dialog's children the
// opposite way and then updates the bar. scroll_pos links the parts: ScrollStep measures absolute
// requests from it, and ScrollMainDialog keeps it within 0..kScrollMax. PrepareMainDialogScrolling
// has to set the range before the bar can show a position.
int scroll_pos = 0;

namespace {

// 22 / 10 positions, at least 1.
constexpr int kScrollPage = std::max(1, kScrollMax / kScrollUnitPixels);

int ScrollStep(unsigned request, int thumb_pos) {
  switch (request) {
    case ui::SB_LINEUP: return -1;
    case ui::SB_LINEDOWN: return 1;
    case ui::SB_PAGEUP: return -kScrollPage;
    case ui::SB_PAGEDOWN: return kScrollPage;
    // Both thumb requests carry an absolute position, so the step is the distance from the current
    // one: thumb 15 at position 12 gives 3.
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK: return thumb_pos - scroll_pos;
    case ui::SB_TOP: return -scroll_pos;
    case ui::SB_BOTTOM: return kScrollMax - scroll_pos;
    default: return 0;
  }
}

}  // namespace

void PrepareMainDialogScrolling(ui::Hwnd dialog) {
  scroll_pos = std::min(scroll_pos, kScrollMax);
  if (large_screen) return;  // template 102 has no scroll bar
  ui::SetScrollRange(dialog, 0, 0, kScrollMax, false);
  ui::SetScrollPos(dialog, 0, scroll_pos, true);
}

void ScrollMainDialog(unsigned request, int thumb_pos) {
  if (main_dialog == ui::kNoWindow) return;
  int step = ScrollStep(request, thumb_pos);
  // Cuts the step at either end: a page down of 2 from position 21 becomes 1, moving the children
  // up 10 pixels to position 22.
  step = std::max(-scroll_pos, std::min(step, kScrollMax - scroll_pos));
  if (step == 0) return;
  scroll_pos += step;
  MoveDialogChildren(-kScrollUnitPixels * step);
  ui::SetScrollPos(main_dialog, 0, scroll_pos, true);
}

void MoveDialogChildren(int dy) {
  if (main_dialog == ui::kNoWindow) return;
  std::vector<ui::WindowMove> moves;
  moves.reserve(40);
  for (ui::Hwnd child : ui::GetChildren(main_dialog)) {
    ui::Rect r = ui::GetWindowRect(child);
    moves.push_back({child, r.left, r.top + dy});
  }
  ui::MoveWindows(moves);
}
