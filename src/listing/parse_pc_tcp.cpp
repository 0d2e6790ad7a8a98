// FTP PC-TCP layout: the marker "<dir>" at the start, the name last in the first
// 30 characters.
//
//   <dir>              docs
//   1234               notes.txt
#include "listing/line_cursor.h"
#include "listing/parsers.h"
#include "platform/text/encoding.h"

using namespace listing;

ParsedLine ParsePcTcpLine(std::wstring_view line) {
  ParsedLine out;
  line = line.substr(0, 30);
  std::wstring_view name = Sub(line, static_cast<Pos>(FindNameStart(line)));
  if (text::EqualsNoCase(line.substr(0, 5), L"<dir>")) {
    if (!IsDotEntry(name)) out.AddDirectory(name);
  } else {
    out.AddFile(name);
  }
  return out;
}
