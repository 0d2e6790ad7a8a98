// The progress bar of the main dialog while a file's data moves: the share of
// the file done, the rate, the time left and which file of how many.
#pragma once

#include <cstdint>
#include <string>

// What the operation knows of the next file it sends or receives (worker
// thread): its size as listed on the server (receive; -1 when not known; a
// send measures the device's file itself) and its place p of n in the
// operation (n of 0 or 1: a file alone). The next file's data transfer takes
// it; a transfer nobody announced (a listing) shows no progress.
void ExpectTransferFile(std::int64_t listed_size, unsigned p, unsigned n);
// Forgets the announcement: DoGet and DoPut end with it (a RETR refused
// leaves none behind), and a listing never shows progress. The bar itself is
// hidden when the operation ends (HideTransferProgress, services/busy.h).
void ForgetTransferFile();

// The bar's text: "45% of 30.0 MB, 1.2 MB/s, 0:25 left, file 2 of 5". size < 0:
// not known (only the bytes done); rate <= 0: not measured yet.
std::wstring ProgressText(std::uint64_t done, std::int64_t size, double bytes_per_second, unsigned p, unsigned n);
// The bar's position, 0 to 100; 0 when the size is not known.
int ProgressPercent(std::uint64_t done, std::int64_t size);

// One file's progress. Show is called for every piece and costs a tick
// comparison; the bar is written at most every kProgressRefreshMs.
class TransferProgress {
 public:
  static constexpr unsigned long kProgressRefreshMs = 200;

  // size: the file's size when the transfer knows it better than the
  // announcement (a send's file on the device; -1 otherwise). fallback_size:
  // used when neither knows it (the size the server's reply announced).
  TransferProgress(std::int64_t size, std::int64_t fallback_size);
  void Show(std::uint64_t bytes) {
    if (active_ && (shown_ == 0 || Due())) Refresh(bytes);
  }
  // The file's last bytes are shown (the bar stays until the operation ends).
  void Finish(std::uint64_t bytes) {
    if (active_) Refresh(bytes);
  }

 private:
  bool Due() const;
  void Refresh(std::uint64_t bytes);

  bool active_ = false;
  std::int64_t size_ = -1;
  unsigned p_ = 0, n_ = 0;
  unsigned long start_ms_ = 0;
  unsigned shown_ = 0;  // refreshes so far
  // The rate is measured over the last few refreshes.
  static constexpr int kSamples = 10;
  unsigned long sample_ms_[kSamples] = {};
  std::uint64_t sample_bytes_[kSamples] = {};
};
