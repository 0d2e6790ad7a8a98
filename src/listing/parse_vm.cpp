// IBM VM/MVS layout: file name and file type in the first 18 characters; files
// only.
//
//   PROFILE  EXEC     V         72          9          1 01/15/99 10:30:00 ANN191
#include <string>

#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

ParsedLine ParseVmLine(std::wstring_view line) {
  ParsedLine out;
  std::wstring_view head = line.substr(0, 18);
  while (head.size() > 1 && head.back() == L' ') head.remove_suffix(1);
  std::size_t space = head.find(L' ');
  if (space == std::wstring_view::npos) return out;
  std::wstring_view rest = head.substr(space);
  while (!rest.empty() && rest.front() == L' ') rest.remove_prefix(1);
  wchar_t after = At(rest, 0);
  if (after == L'\0' || IsBlank(after)) return out;
  std::wstring name(head.substr(0, space));
  name += L'.';
  name += rest;
  out.AddFile(name);
  return out;
}
