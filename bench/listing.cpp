// The remote listing read back: the time to parse a 2000-line UNIX listing and
// fill the remote pane with it, beside the time to read the same file line by
// line (through the same byte-wise reader, and with the C++ library's getline)
// in the same run. Prints medians of several rounds and their ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "listing/parsers.h"
#include "local/device_root.h"
#include "local/file_lists.h"
#include "local/test_dialog.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace {

// The "total" line counts as one of these, so the entries run from 1 to 1999: 199 of them are
// directories (10, 20, up to 1990) and 1800 are files.
constexpr int kLines = 2000;
// Odd, so that the median is one measured round: with 15 sorted times, index 7 has seven on either
// side.
constexpr int kRounds = 15;

// Every tenth entry is a directory and the rest are files, with all fields derived from the index,
// so each run parses identical text. Entry 11 becomes a file of 407 bytes dated Dec 12 11:11 and
// named "file 0011.txt"; the blank makes the parser keep a name of two words whole.
std::string UnixListing() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out = "total 8000\r\n";
  char line[200];
  for (int i = 1; i < kLines; ++i) {
    if (i % 10 == 0) {
      std::snprintf(line, sizeof line, "drwxr-xr-x   2 ann      staff        4096 %s %2d  2001 dir%04d\r\n",
                    kMonths[i % 12], 1 + i % 28, i);
    } else {
      std::snprintf(line, sizeof line, "-rw-r--r--   1 ann      staff    %8d %s %2d %02d:%02d file %04d.txt\r\n",
                    i * 37, kMonths[i % 12], 1 + i % 28, i % 24, i % 60, i);
    }
    out += line;
  }
  return out;
}

// Times the whole callback, opening and closing of the file included. The callback runs kRounds
// times, so whatever it counts or fills must be reset inside it.
template <class F>
double MedianMs(F&& run) {
  std::vector<double> times;
  for (int r = 0; r < kRounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  TempDeviceRoot root;
  root.MakeFile("Temp/CorvaneDIR.tmp.txt", UnixListing());
  const std::filesystem::path host_file = root.path() / "Temp" / "CorvaneDIR.tmp.txt";
  TestDialog dlg;
  if (dlg.hwnd() == ui::kNoWindow) {
    std::fprintf(stderr, "bench_listing: no dialog\n");
    return 1;
  }
  session_profile.Type = 6010;
  program_options.sort_by_name = 1;

  std::size_t lines_seen = 0;
  // The baseline reads the host's path to the file directly, without the files layer. The count
  // restarts in each round, so the number printed is that of one pass.
  double getline_ms = MedianMs([&] {
    std::ifstream in(host_file, std::ios::binary);
    std::string line;
    lines_seen = 0;
    while (std::getline(in, line)) ++lines_seen;
  });

  std::size_t lines_read = 0;
  double read_ms = MedianMs([&] {
    files::Handle file = files::Open(kListingFilePath, files::Access::Read, files::Disposition::OpenExisting);
    lines_read = 0;
    ReadListingLines(file, [&](std::wstring_view) { ++lines_read; });
    files::Close(file);
  });

  int rows = 0, dirs = 0;
  double fill_ms = MedianMs([&] {
    // Both lists are emptied within the timed part. Without this the rows would pile up over the
    // rounds and the final check on the row count would fail.
    ui::ListBoxReset(dlg.hwnd(), IDC_REMOTE_DIRS);
    ClearFileList(dlg.hwnd(), IDC_REMOTE_FILES);
    files::Handle file = files::Open(kListingFilePath, files::Access::Read, files::Disposition::OpenExisting);
    ReadListingLines(file, [](std::wstring_view line) { ParseListingLine(line, session_profile.Type); });
    files::Close(file);
    SortFileList(dlg.hwnd(), IDC_REMOTE_FILES, COLUMN_NAME);
    rows = ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES);
    dirs = ui::ListBoxCount(dlg.hwnd(), IDC_REMOTE_DIRS);
  });

  // The parsed result is dropped and no control is touched, so the difference between this time
  // and fill_ms is the cost of clearing, filling and sorting the lists.
  double parse_ms = MedianMs([&] {
    files::Handle file = files::Open(kListingFilePath, files::Access::Read, files::Disposition::OpenExisting);
    ReadListingLines(file, [](std::wstring_view line) { ParseLine(line, session_profile.Type); });
    files::Close(file);
  });

  std::printf("listing of %d lines (%zu read by getline, %zu by the listing reader): %d file rows, %d directories\n",
              kLines, lines_seen, lines_read, rows, dirs);
  std::printf("  getline, line by line          %8.3f ms\n", getline_ms);
  std::printf("  listing reader, line by line   %8.3f ms   %6.2f x getline\n", read_ms, read_ms / getline_ms);
  std::printf("  read and parse                 %8.3f ms   %6.2f x reader\n", parse_ms, parse_ms / read_ms);
  std::printf("  read, parse, fill and sort     %8.3f ms   %6.2f x reader   %6.2f x getline\n", fill_ms,
              fill_ms / read_ms, fill_ms / getline_ms);
  // The exit status doubles as a check that the parser recognised the file lines: 2000 - 200 =
  // 1800 rows are expected.
  return rows == kLines - kLines / 10 ? 0 : 1;
}
