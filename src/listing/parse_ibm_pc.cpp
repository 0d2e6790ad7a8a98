// IBM-PC TCP/IP layout: the name last, directories marked " DIR " or "<dir>".
//
//   1234      01-15-99  10:30  notes.txt
//   0   DIR   01-15-99  10:30  docs
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseIbmPcLine(std::wstring_view line) {
  ParsedLine out;
  std::wstring_view name = Sub(line, static_cast<Pos>(FindNameStart(line)));
  if (Contains(line, L" DIR ") || Contains(line, L"<dir>")) {
    if (!IsDotEntry(name)) out.AddDirectory(name);
  } else {
    out.AddFile(name);
  }
  return out;
}
