// SplitCommandLine: a standalone "-d" turns the debug window on; the rest is the
// script file name.
#include "shell/command_line.h"

ProgramCommandLine SplitCommandLine(std::wstring_view command_line) {
  ProgramCommandLine out;
  std::wstring rest(command_line);
  std::size_t at = 0;
  while ((at = rest.find(L"-d", at)) != std::wstring::npos) {
    const bool starts = at == 0 || rest[at - 1] == L' ';
    const bool ends = at + 2 == rest.size() || rest[at + 2] == L' ';
    if (!starts || !ends) {
      at += 2;
      continue;
    }
    out.debug = true;
    std::size_t begin = at, end = at + 2;
    if (end < rest.size()) {
      ++end;  // the space after it
    } else if (begin > 0) {
      --begin;  // the space before it, at the end of the line
    }
    rest.erase(begin, end - begin);
    at = begin;
  }
  out.script_name = std::move(rest);
  return out;
}
