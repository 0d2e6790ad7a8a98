// VMS layout (MultiNet and UCX). Long entries wrap onto a line that begins with
// spaces.
//
//   SUBDIR.DIR;1          1/3          15-JAN-1999 10:30  [ANN]  (RWE,RWE,RE,E)
//   LOGIN.COM;12          2/3          15-JAN-1999 10:30  [ANN]  (RWED,RWED,RE,)
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseVmsLine(std::wstring_view line) {
  ParsedLine out;
  if (At(line, 0) == L' ') return out;
  std::size_t semicolon = line.find(L';');
  if (semicolon == std::wstring_view::npos) return out;
  std::wstring_view stem = line.substr(0, semicolon);
  if (stem.size() > 4 && stem.ends_with(L".DIR")) {
    out.AddDirectory(stem.substr(0, stem.size() - 4));
    return out;
  }
  out.AddFile(CutAt(CutAt(line, L' '), L'\t'));
  return out;
}
