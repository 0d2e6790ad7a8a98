// OS/2 layout in 8.3 columns: base name at 0, extension at 9 to 11.
//
//   README   TXT      1234  1-15-99 10:30
//   MAKEFILE          1234  1-15-99 10:30
//   DOCS         <DIR>      1-15-99 10:30
#include <string>

#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseEightThreeLine(std::wstring_view line) {
  ParsedLine out;
  std::wstring_view word = CutAt(line, L' ');
  if (Contains(line, L"<DIR>") || Contains(line, L"<dir>")) {
    if (!IsDotEntry(word)) out.AddDirectory(word);
    return out;
  }
  // The end of the line reads as a character that is not a space, so a line
  // ending before position 9 gives the base and a dot.
  const wchar_t noted[3] = {At(line, 9), At(line, 10), At(line, 11)};
  if (word.empty()) return out;
  std::wstring name(word.substr(0, 8));
  bool extension_column = noted[0] != L' ' || noted[1] != L' ' || noted[2] != L' ';
  if (extension_column) {
    name += L'.';
    for (wchar_t c : noted) {
      if (c == L' ' || c == L'\0') break;
      name += c;
    }
  }
  out.AddFile(name);
  return out;
}
