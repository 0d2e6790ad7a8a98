// KA9Q/NOS layout: two entries of 13 characters per line, at positions 0 and 41;
// directories end with a slash.
//
//   docs/                                    notes.txt
//   ../                                      README
//   Disk size 1000000 bytes, 20000 free
#include <string>

#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseTwoColumnLine(std::wstring_view line) {
  ParsedLine out;
  if (Contains(line, L"Disk size")) return out;
  std::wstring_view second = TrimTrailingSpaces(Sub(line, 41, 13));
  // The first column keeps "..".
  std::wstring_view first = TrimTrailingSpaces(line.substr(0, 13));
  if (!first.empty()) {
    if (EndsWithSlash(first)) {
      first = DropLast(first);
      if (first != L".") out.AddDirectory(first);
    } else {
      out.AddFile(first);
    }
  }
  if (!second.empty()) {
    if (EndsWithSlash(second)) {
      second = DropLast(second);
      if (!IsDotEntry(second)) out.AddDirectory(second);
    } else {
      out.AddFile(second);
    }
  }
  return out;
}
