// Stretching the large-screen main dialog with its main window.
#include "shell/main_layout.h"

#include <algorithm>
#include <vector>

#include "local/file_lists.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "state/program_options.h"
#include "settings/window_placement.h"
#include "state/app.h"
#include "shell/main_dialog.h"

namespace {

// The template's file columns (SetupFileColumns) and the room a cell needs
// beside its text.
constexpr int kNameColumn = 90, kDateColumn = 55, kSizeColumn = 50;
constexpr int kCellPadding = 14;
// The widest texts the Date and Size columns show.
constexpr std::wstring_view kWidestDate = L"12/18/2026 21:38:58";
constexpr std::wstring_view kWidestSize = L"888888888888";

struct Offsets {
  int move_x = 0, move_y = 0, grow_x = 0, grow_y = 0;
};

Offsets OffsetsOf(int id, int dx, int dy) {
  // The left pane takes half the extra width, the right pane the rest; of
  // the extra height a third goes to the directory lists, the rest to the
  // file lists.
  const int left = dx / 2, right = dx - left;
  const int dirs = dy / 3, files = dy - dirs;
  switch (id) {
    case IDC_LOCAL_PATH: return {0, 0, left, 0};
    case IDC_LOCAL_DIRS: return {0, 0, left, dirs};
    case IDC_LOCAL_FILES: return {0, dirs, left, files};
    case IDC_LOCAL_CHDIR:
    case IDC_LOCAL_MKDIR:
    case IDC_LOCAL_RMDIR: return {left, 0, 0, 0};
    case IDC_LOCAL_PATTERN:
    case IDC_LOCAL_VIEW:
    case IDC_LOCAL_RENAME:
    case IDC_LOCAL_DELETE: return {left, dirs, 0, 0};
    case IDC_RECEIVE:
    case IDC_SEND: return {left, dirs + files / 2, 0, 0};  // still halfway down the file lists
    case IDC_REMOTE_HEADING: return {left, 0, 0, 0};
    case IDC_REMOTE_PATH: return {left, 0, right, 0};
    case IDC_REMOTE_DIRS: return {left, 0, right, dirs};
    case IDC_REMOTE_FILES: return {left, dirs, right, files};
    case IDC_REMOTE_CHDIR:
    case IDC_REMOTE_MKDIR:
    case IDC_REMOTE_RMDIR: return {dx, 0, 0, 0};
    case IDC_REMOTE_PATTERN:
    case IDC_REMOTE_VIEW:
    case IDC_REMOTE_RENAME:
    case IDC_REMOTE_DELETE: return {dx, dirs, 0, 0};
    case IDC_SENT_BYTES: return {0, dy, 0, 0};
    case IDC_TYPE_ASCII:
    case IDC_TYPE_BINARY:
    case IDC_TYPE_L8: return {dx / 2, dy, 0, 0};
    case IDC_RECEIVED_BYTES: return {dx, dy, 0, 0};
    case IDC_TRANSFER_PROGRESS: return {0, dy, dx, 0};
    case IDC_STATUS_FRAME:
    case IDC_STATUS_TOP:
    case IDC_STATUS_MIDDLE:
    case IDC_STATUS_OPERATION: return {0, dy, dx, 0};
    case IDC_STATUS_SCROLL: return {dx, dy, 0, 0};
    default: return {0, 0, 0, 0};  // the local heading
  }
}

// The bottom row of buttons keeps touching end to end across the wider row.
int BottomRowIndex(int id) {
  static constexpr int kRow[] = {IDC_CONNECT, IDC_DISCONNECT, IDC_ABORT, IDC_OPTIONS, IDC_ABOUT, IDC_CLOSE};
  for (int i = 0; i < 6; ++i) {
    if (kRow[i] == id) return i;
  }
  return -1;
}

void LayOutColumns(ui::Hwnd dialog, int id, int extra) {
  if (ui::ListViewColumnWidth(dialog, id, 2) == 0) return;  // not set up yet
  const int date = ui::MeasureText(dialog, id, kWidestDate) + kCellPadding;
  const int size = ui::MeasureText(dialog, id, kWidestSize) + kCellPadding;
  const FileColumnWidths w = StretchFileColumns(extra, date, size);
  ui::ListViewSetColumnWidth(dialog, id, 0, w.name);
  ui::ListViewSetColumnWidth(dialog, id, 1, w.date);
  ui::ListViewSetColumnWidth(dialog, id, 2, w.size);
}

}  // namespace

void StretchMainControl(int id, int dx, int dy, ui::Rect& r) {
  if (const int i = BottomRowIndex(id); i >= 0) {
    r.left += dx * i / 6;
    r.right += dx * (i + 1) / 6;
    r.top += dy;
    r.bottom += dy;
    return;
  }
  const Offsets o = OffsetsOf(id, dx, dy);
  r = {r.left + o.move_x, r.top + o.move_y, r.right + o.move_x + o.grow_x, r.bottom + o.move_y + o.grow_y};
}

FileColumnWidths StretchFileColumns(int extra, int date_width, int size_width) {
  FileColumnWidths w{kNameColumn, kDateColumn, kSizeColumn};
  extra = std::max(extra, 0);
  const int to_date = std::min(extra, std::max(0, date_width - kDateColumn));
  w.date += to_date;
  extra -= to_date;
  const int to_size = std::min(extra, std::max(0, size_width - kSizeColumn));
  w.size += to_size;
  w.name += extra - to_size;
  return w;
}

void AllowMainWindowResize(ui::Hwnd window) {
  if (!large_screen) return;
  const ui::Rect r = ui::GetWindowRect(window);
  ui::SetWindowMinSize(window, std::min(r.Width(), kTemplateScreenWidth), std::min(r.Height(), kTemplateScreenHeight));
}

void LayoutMainDialog() {
  if (!large_screen || main_dialog == ui::kNoWindow || main_window == ui::kNoWindow) return;
  const ui::DialogTemplate& tpl = MainDialogTemplate();
  const ui::Rect window = ui::GetWindowRect(main_window);
  const ui::Rect units{0, 0, tpl.cx, tpl.cy};
  const ui::Rect size = ui::DialogUnitsToPixels(main_dialog, units);
  // Up to the template's screen the dialog stands centred as the template
  // says; beyond it the margins stay and the dialog takes the rest.
  const int dx = std::max(0, window.Width() - kTemplateScreenWidth);
  const int dy = std::max(0, window.Height() - kTemplateScreenHeight);
  const int shown_cx = std::min(window.Width(), kTemplateScreenWidth);
  const int shown_cy = std::min(window.Height(), kTemplateScreenHeight);
  const int x = std::max(0, (shown_cx - size.Width()) / 2), y = std::max(0, (shown_cy - size.Height()) / 2);
  std::vector<ui::WindowMove> moves;
  moves.push_back({main_dialog, x, y, size.Width() + dx, size.Height() + dy});
  const std::vector<ui::Hwnd> children = ui::GetChildren(main_dialog);
  for (std::size_t i = 0; i < children.size() && i < tpl.controls.size(); ++i) {
    const ui::ControlTemplate& c = tpl.controls[i];
    ui::Rect r = ui::DialogUnitsToPixels(main_dialog, {c.x, c.y, c.x + c.cx, c.y + c.cy});
    StretchMainControl(c.id, dx, dy, r);
    moves.push_back({children[i], r.left, r.top, r.Width(), r.Height()});
  }
  ui::MoveWindows(moves);
  LayOutColumns(main_dialog, IDC_LOCAL_FILES, dx / 2);
  LayOutColumns(main_dialog, IDC_REMOTE_FILES, dx - dx / 2);
}
