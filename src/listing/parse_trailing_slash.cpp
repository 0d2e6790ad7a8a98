// WinQVT/Net layout: the name first, directories ending with a slash.
//
//   docs/          01-15-99  10:30
//   notes.txt 1234 01-15-99  10:30
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseTrailingSlashLine(std::wstring_view line) {
  ParsedLine out;
  std::wstring_view name = CutAt(line, L' ');
  if (EndsWithSlash(name)) {
    name = DropLast(name);
    if (!IsDotEntry(name)) out.AddDirectory(name);
  } else {
    out.AddFile(name);
  }
  return out;
}
