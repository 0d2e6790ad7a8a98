// The debug line store: the last 90 whole log lines, for the debug window.
#pragma once

#include <deque>
#include <string>

#include "platform/ui/types.h"

constexpr int kDebugStoreLines = 90;

struct DebugLineStore {
  ui::Hwnd window = ui::kNoWindow;  // the debug window, when it was created
  int line_height = 8;              // pixels; set when the window first paints
  int visible_lines = 20;           // lines that fit; set when the window paints
  int first_visible = 0;            // line painted at the top of the window
  std::deque<std::wstring> lines;   // oldest first, at most 90, whole
  // New lines not yet shown: the line-down steps they asked for, and whether
  // the window has been told (one message until it has caught up).
  int pending_line_downs = 0;
  bool refresh_posted = false;
  int count() const { return static_cast<int>(lines.size()); }
};

// The debug window's procedure reads and changes the store only through these,
// so a worker thread's log line never races with a paint or a scroll.
DebugLineStore DebugLineStoreSnapshot();
// Called when the debug window is created: records the window and resets the
// view (line height 8, visible lines 20). The lines logged before are kept and
// the view stands at their end.
void AttachDebugWindow(ui::Hwnd window);
// Forgets the window (it is being destroyed); the lines stay.
void DetachDebugWindow();
void SetDebugView(int first_visible, int line_height, int visible_lines);
// Catches the view up with the lines logged since the last paint: each
// line-down step they asked for moves the first visible line down by one (while
// it is above the last line). Returns the new first visible line.
int ApplyDebugLineDowns();
