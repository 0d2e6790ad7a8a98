// SIZE of one remote file, sent only when the server offered it.
#include "ftp/file_facts.h"

#include <cwctype>
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"

bool DoSize(int skt, std::wstring_view name, std::uint64_t* bytes) {
  if (!server_features.size) return false;
  SendCommandF(skt, L"SIZE %s", name);
  if (last_reply_code != 213 || reply_text.size() < 5) return false;
  std::uint64_t value = 0;
  std::size_t i = 4;
  const std::size_t first = i;
  for (; i < reply_text.size() && std::iswdigit(reply_text[i]); ++i) {
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(reply_text[i] - L'0');
  }
  if (i == first || i != reply_text.size()) return false;
  *bytes = value;
  return true;
}
