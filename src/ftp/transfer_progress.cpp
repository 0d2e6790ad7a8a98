// The main dialog's progress bar: the announcement of the next file, the text
// and the throttled refresh.
#include "ftp/transfer_progress.h"

#include <algorithm>

#include "platform/text/format.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

namespace {

// The worker's announcement of its next file (only the worker thread uses it).
struct Expected {
  bool set = false;
  std::int64_t size = -1;
  unsigned p = 0, n = 0;
};
// Holds one announcement from ExpectTransferFile until the next TransferProgress takes it and
// clears it, so it serves a single transfer.
Expected expected;

// The unit is chosen before rounding: 1536 gives "1.5 KB", and a byte less than 1 MB still reads
// "1024.0 KB".
std::wstring Amount(double bytes) {
  if (bytes < 1024) return text::Format(L"%u bytes", static_cast<unsigned>(bytes));
  if (bytes < 1024.0 * 1024) return text::Format(L"%.1f KB", bytes / 1024);
  if (bytes < 1024.0 * 1024 * 1024) return text::Format(L"%.1f MB", bytes / (1024.0 * 1024));
  return text::Format(L"%.1f GB", bytes / (1024.0 * 1024 * 1024));
}

// Hours appear only when there are some: 3725 seconds give "1:02:05", 25 give "0:25".
std::wstring Duration(std::uint64_t seconds) {
  const std::uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return text::Format(L"%lu:%02lu:%02lu", h, m, s);
  return text::Format(L"%lu:%02lu", m, s);
}

}  // namespace

void ExpectTransferFile(std::int64_t listed_size, unsigned p, unsigned n) { expected = {true, listed_size, p, n}; }

void ForgetTransferFile() { expected = {}; }

// Rounds down, so 999 of 1000 bytes is 99 and 100 means that all bytes are done. An empty file
// counts as complete, which also keeps zero out of the division.
int ProgressPercent(std::uint64_t done, std::int64_t size) {
  if (size < 0) return 0;
  if (size == 0) return 100;
  const std::uint64_t whole = static_cast<std::uint64_t>(size);
  return done >= whole ? 100 : static_cast<int>(done * 100 / whole);
}

std::wstring ProgressText(std::uint64_t done, std::int64_t size, double rate, unsigned p, unsigned n) {
  std::wstring t;
  if (size >= 0) {
    t = text::Format(L"%d%% of %s", ProgressPercent(done, size), Amount(static_cast<double>(size)));
  } else {
    t = Amount(static_cast<double>(done));
  }
  if (rate > 0) {
    t += text::Format(L", %s/s", Amount(rate));
    if (size >= 0) {
      // A file can deliver more than its stated size; the unsigned difference would then wrap to a
      // huge number.
      const std::uint64_t left = done >= static_cast<std::uint64_t>(size) ? 0 : static_cast<std::uint64_t>(size) - done;
      // The half second makes the later cast round to the nearest second: 1000 bytes at 300
      // bytes/s is 3.33, shown as 0:03.
      const double seconds = static_cast<double>(left) / rate + 0.5;
      // Beyond 99 hours the figure means nothing.
      if (seconds < 99.0 * 3600) t += text::Format(L", %s left", Duration(static_cast<std::uint64_t>(seconds)));
    }
  }
  if (n > 1) t += text::Format(L", file %u of %u", p, n);
  return t;
}

TransferProgress::TransferProgress(std::int64_t size, std::int64_t fallback_size) {
  if (!expected.set || main_dialog == ui::kNoWindow) return;
  active_ = true;
  // A size of 0 counts as known; only negative values fall through to the next source.
  size_ = size >= 0 ? size : expected.size >= 0 ? expected.size : fallback_size;
  p_ = expected.p;
  n_ = expected.n;
  expected = {};
  start_ms_ = threads::TickCount();
}

// Needs at least one refresh, since it reads the newest sample at shown_ - 1; Show tests for 0
// first.
bool TransferProgress::Due() const { return threads::TickCount() - sample_ms_[(shown_ - 1) % kSamples] >= kProgressRefreshMs; }

void TransferProgress::Refresh(std::uint64_t bytes) {
  const unsigned long now = threads::TickCount();
  // The rate over the oldest sample kept (at most kSamples refreshes back), or
  // since the start while there is none.
  unsigned long since_ms = start_ms_;
  std::uint64_t since_bytes = 0;
  // The samples form a ring, and the slot about to be overwritten holds the oldest: with shown_ at
  // 12, slot 2 still has refresh 2, ten back.
  if (shown_ >= kSamples) {
    since_ms = sample_ms_[shown_ % kSamples];
    since_bytes = sample_bytes_[shown_ % kSamples];
  }
  double rate = 0;
  // Finish skips the throttle, so the span can be very short or zero; the rate then stays 0 and
  // the text leaves it out.
  if (now - since_ms >= kProgressRefreshMs && bytes >= since_bytes) {
    rate = static_cast<double>(bytes - since_bytes) * 1000.0 / static_cast<double>(now - since_ms);
  }
  sample_ms_[shown_ % kSamples] = now;
  sample_bytes_[shown_ % kSamples] = bytes;
  const bool first = shown_ == 0;
  ++shown_;
  ui::SetDlgItemText(main_dialog, IDC_TRANSFER_PROGRESS, ProgressText(bytes, size_, rate, p_, n_));
  ui::ProgressSetPos(main_dialog, IDC_TRANSFER_PROGRESS, ProgressPercent(bytes, size_));
  // The bar appears only after its text and position are set, so it never comes up with old
  // contents.
  if (first) ui::ShowDlgItem(main_dialog, IDC_TRANSFER_PROGRESS, true);
}
