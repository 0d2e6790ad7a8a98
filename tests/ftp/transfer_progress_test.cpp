// The progress bar's text and position: a table of files known and unknown in
// size, measured and unmeasured rates, and the file of how many.
#include <gtest/gtest.h>

#include <string>

#include "ftp/transfer_progress.h"

namespace {

struct TextCase {
  const char* what;
  std::uint64_t done;
  std::int64_t size;
  double rate;
  unsigned p, n;
  std::wstring text;
  int percent;
};

const TextCase kCases[] = {
    {"start, nothing measured", 0, 31457280, 0, 1, 1, L"0% of 30.0 MB", 0},
    {"halfway, with the time left", 15728640, 31457280, 1258291.2, 2, 5, L"50% of 30.0 MB, 1.2 MB/s, 0:13 left, file 2 of 5", 50},
    {"a slow trickle of a small file", 300, 3000, 100, 1, 2, L"10% of 2.9 KB, 100 bytes/s, 0:27 left, file 1 of 2", 10},
    {"hours left", 0, 10737418240, 1024, 1, 1, L"0% of 10.0 GB, 1.0 KB/s, no time left shown", 0},
    {"over an hour", 0, 4194304, 1024, 1, 1, L"0% of 4.0 MB, 1.0 KB/s, 1:08:16 left", 0},
    {"more than listed (a stale listing)", 5000, 3000, 500, 1, 1, L"100% of 2.9 KB, 500 bytes/s, 0:00 left", 100},
    {"size not known", 2048, -1, 512, 3, 3, L"2.0 KB, 512 bytes/s, file 3 of 3", 0},
    {"an empty file", 0, 0, 0, 1, 1, L"100% of 0 bytes", 100},
};

TEST(TransferProgressText, PercentRateTimeLeftAndFileOfHowMany) {
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::wstring want = c.text;
    // Beyond 99 hours no time left is shown at all.
    if (auto at = want.find(L", no time left shown"); at != std::wstring::npos) want.erase(at);
    EXPECT_EQ(ProgressText(c.done, c.size, c.rate, c.p, c.n), want);
    EXPECT_EQ(ProgressPercent(c.done, c.size), c.percent);
  }
}

}  // namespace
