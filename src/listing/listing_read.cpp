// The listing file read back line by line.
#include <string>

#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "platform/text/encoding.h"

void ReadListingLines(files::Handle file, const std::function<void(std::wstring_view)>& handle_line) {
  char buffer[kListingLineLimit + 1];
  for (;;) {
    int count = ReadFileLine(file, buffer, kListingLineLimit);
    if (count <= 0) break;
    if (count > kListingLineLimit) count = kListingLineLimit;
    std::wstring line = text::Widen(std::string_view(buffer, static_cast<std::size_t>(count)));
    // A NUL byte ends the line as it would end a text.
    for (wchar_t cut : {L'\0', L'\n', L'\r'}) {
      std::size_t at = line.find(cut);
      if (at != std::wstring::npos) line.resize(at);
    }
    handle_line(line);
  }
}
