// UNIX layout, also the rules of every type without a layout of its own.
//
//   total 12
//   drwxr-xr-x   2 ann  staff   512 Mar 12  2001 docs
//   -rw-r--r--   1 ann  staff  1234 Jan 15 10:30 notes.txt
//   lrwxrwxrwx   1 ann  staff     9 Jan 15 10:30 site -> /srv/site
#include "listing/host_types.h"
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseUnixLine(std::wstring_view line, std::int32_t type) {
  ParsedLine out;
  std::wstring_view name = Sub(line, static_cast<Pos>(FindNameStart(line)));
  wchar_t kind = At(line, 0);
  if (kind == L'd' || kind == L'l') {
    if (EndsWithSlash(name)) name = DropLast(name);
    if (kind == L'l') {
      // Every link is listed as a directory, whatever it points to.
      std::size_t arrow = line.find(L" ->");
      if (arrow == std::wstring_view::npos) return out;
      std::wstring_view target_cut = line.substr(0, arrow);
      out.AddDirectory(Sub(target_cut, static_cast<Pos>(FindNameStart(target_cut))));
      return out;
    }
    if (!IsDotEntry(name)) out.AddDirectory(name);
    return out;
  }
  if (type != TYPE_SI_NT && kind != L'-' && kind != L'f') return out;
  out.AddFile(name, ExtractDate(line), ExtractSize(line));
  return out;
}
