// Windows NT - Software Innovations layout: the name at a fixed column, 51
// characters after the first run of five spaces (or at 51 for directories).
//
//   d    ... 51 characters of attributes, owner and date ...  docs
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseFixedColumnLine(std::wstring_view line) {
  ParsedLine out;
  if (line.starts_with(L"d    ")) {
    out.AddDirectory(Sub(line, 51));
    return out;
  }
  std::size_t run = line.find(L"     ");
  if (run == std::wstring_view::npos) return out;
  out.AddFile(Sub(line, static_cast<Pos>(run) + 51));
  return out;
}
