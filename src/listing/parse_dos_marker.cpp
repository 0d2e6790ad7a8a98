// DOS layout with a directory marker (Chameleon, NCSA/CUTCP, Super TCP).
//
//   DOCS         <DIR>     01-15-99  10:30
//   NOTES.TXT         1234 01-15-99  10:30
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseDosMarkerLine(std::wstring_view line) {
  ParsedLine out;
  std::wstring_view name = CutAt(line, L' ');
  if (Contains(line, L"<DIR>") || Contains(line, L"<dir>")) {
    if (!IsDotEntry(name)) out.AddDirectory(name);
    return out;
  }
  if (!name.empty()) out.AddFile(name);
  return out;
}
