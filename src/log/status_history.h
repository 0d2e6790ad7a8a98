// The status history: the most recent log lines, two of which the main dialog
// shows in its top (older) and middle (newer) status lines.
#pragma once

#include <cstddef>
#include <string>

constexpr int kHistorySlots = 60;
constexpr std::size_t kHistorySlotChars = 80;

struct StatusHistory {
  // Oldest first; each at most 80 characters and terminated.
  wchar_t slots[kHistorySlots][kHistorySlotChars + 1] = {};
  int count = 0;  // 0..60
  int view = 1;   // slot shown in the middle line; the one before it in the top line
};

// Copies of the history's state, taken under the log's lock.
StatusHistory StatusHistorySnapshot();
// Empties the history (start of a run; tests).
void ResetStatusHistory();
