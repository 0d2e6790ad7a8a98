// Windows NT layout; a server that answers in UNIX layout switches the host type.
//
//   01-15-99  10:30AM       <DIR>          My Documents
//   01-15-99  10:30AM                 1234 notes.txt
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

namespace {

// Reads Windows NT listings, choosing the layout anew for each line. Position 8 decides: it is the
// blank after "01-15-99" in the DOS layout, but a dash in the mode "drwxr-xr-x", which sends the
// line to the UNIX rules and asks the caller to change the host type.
ParsedLine UnixLayoutLine(std::wstring_view line) {
  ParsedLine out;
  // Set before the entry is judged, so even a line for ".." that adds nothing requests the switch.
  out.switch_to_unix = true;
  std::wstring_view name = Sub(line, static_cast<Pos>(FindNameStart(line)));
  wchar_t kind = At(line, 0);
  if (kind == L'd' || kind == L'l') {
    // A link keeps " ->" and its target here.
    if (EndsWithSlash(name)) name = DropLast(name);
    if (!IsDotEntry(name)) out.AddDirectory(name);
  } else if (kind == L'-' || kind == L'f') {
    out.AddFile(name, ExtractDate(line), ExtractSize(line));
  }
  return out;
}

}  // namespace

ParsedLine ParseWindowsNtLine(std::wstring_view line) {
  if (At(line, 8) == L'-') return UnixLayoutLine(line);
  ParsedLine out;
  std::size_t dir = line.find(L"<DIR>");
  if (dir != std::wstring_view::npos) {
    std::size_t space = line.find(L' ', dir + 5);
    if (space == std::wstring_view::npos) return out;
    // The name runs to the end of the line, which keeps the inner space of "My Documents".
    std::wstring_view name = Sub(line, SkipBlanks(line, static_cast<Pos>(space)));
    if (!IsDotEntry(name)) out.AddDirectory(name);
    return out;
  }
  std::wstring_view date = Sub(line, 0, kNtDateTextLimit);
  // "01-15-99  10:30AM" fills positions 0 to 16, so the search for the size starts at 17.
  Pos size_from = SkipBlanks(line, static_cast<Pos>(kNtDateTextLimit));
  Pos size_end = SkipNonBlanks(line, size_from);
  std::wstring_view size = Sub(line, size_from, static_cast<std::size_t>(size_end - size_from));
  if (size.size() > kSizeTextLimit) size = size.substr(0, kSizeTextLimit);
  out.AddFile(Sub(line, SkipBlanks(line, size_end)), date, size);
  return out;
}
