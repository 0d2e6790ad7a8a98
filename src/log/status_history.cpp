// The status history's slots: entering a line, paging the view back and forth,
// and the lines the two status lines show.
#include "log/status_history.h"

#include <algorithm>
#include <cstring>

#include "log/log_internal.h"

namespace {

StatusHistory history;

std::wstring SlotText(int index) { return history.slots[index]; }

}  // namespace

HistoryShow EnterInHistory(std::wstring_view text) {
  if (history.count == kHistorySlots) {
    // Drop the oldest: the others move one place towards the front.
    std::memmove(history.slots[0], history.slots[1], sizeof(history.slots[0]) * (kHistorySlots - 1));
    history.count = kHistorySlots - 1;
  }
  wchar_t* slot = history.slots[history.count];
  std::size_t n = std::min(text.size(), kHistorySlotChars);
  std::copy_n(text.data(), n, slot);
  slot[n] = L'\0';

  HistoryShow show;
  show.middle = SlotText(history.count);
  // The very first line of the run leaves the top status line as it is.
  if (history.count > 0) show.top = SlotText(history.count - 1);
  history.view = history.count;
  ++history.count;
  return show;
}

std::optional<HistoryShow> StepHistoryView(int step) {
  if (history.count == 0) return std::nullopt;
  history.view += step;
  if (history.view < 1) {
    history.view = 1;
    return std::nullopt;
  }
  if (history.view > history.count - 1) {
    history.view = history.count - 1;
    return std::nullopt;
  }
  return HistoryShow{SlotText(history.view), SlotText(history.view - 1)};
}

std::optional<HistoryShow> CurrentHistoryView() {
  if (history.count == 0) return std::nullopt;
  // With a single line held, a step back leaves view at 1 although only slot 0 is filled, so the
  // index is clamped before use.
  int view = std::clamp(history.view, 0, history.count - 1);
  HistoryShow show;
  show.middle = SlotText(view);
  if (view > 0) show.top = SlotText(view - 1);
  return show;
}

StatusHistory StatusHistorySnapshot() {
  std::lock_guard<std::mutex> hold(LogLock());
  return history;
}

void ResetStatusHistory() {
  std::lock_guard<std::mutex> hold(LogLock());
  history = StatusHistory{};
}
