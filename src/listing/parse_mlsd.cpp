// MLSD lines: "fact=value;fact=value; name". The facts are machine-readable, so
// sizes are exact and names are kept whole, spaces included.
#include <ctime>
#include <cwctype>

#include "ftp/file_facts.h"
#include "listing/parsers.h"
#include "platform/text/format.h"

namespace {

std::wstring Lower(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

bool AllDigits(std::wstring_view text) {
  if (text.empty()) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

// "YYYYMMDDHHMMSS[.sss]" in UTC, shown in local time as the Unix listings show
// dates: "Mon DD HH:MM" within half a year, else "Mon DD  YYYY". Empty when the
// value is not such a time.
std::wstring ModifyDate(std::wstring_view value, std::time_t now) {
  std::int64_t seconds = 0;
  if (!ParseFactTime(value, &seconds)) return {};
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  static constexpr const wchar_t* kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                               L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  constexpr std::time_t kHalfYear = 183 * 24 * 3600;
  const bool recent = when <= now + 3600 && now - when < kHalfYear;
  if (recent)
    return text::Format(L"%s %2d %02d:%02d", kMonths[local.tm_mon], local.tm_mday, local.tm_hour,
                        local.tm_min);
  return text::Format(L"%s %2d  %d", kMonths[local.tm_mon], local.tm_mday, local.tm_year + 1900);
}

}  // namespace

ParsedLine ParseMlsdLine(std::wstring_view line, std::time_t now) {
  ParsedLine parsed;
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.remove_suffix(1);
  // The facts end at the first space; the name is everything after it.
  const std::size_t space = line.find(L' ');
  if (space == std::wstring_view::npos || space + 1 >= line.size()) return parsed;
  const std::wstring_view facts = line.substr(0, space);
  const std::wstring_view name = line.substr(space + 1);
  if (name.find(L'/') != std::wstring_view::npos) return parsed;  // not a name in this directory

  std::wstring type;
  std::wstring size;
  std::wstring date;
  std::size_t at = 0;
  while (at < facts.size()) {
    std::size_t end = facts.find(L';', at);
    if (end == std::wstring_view::npos) end = facts.size();
    const std::wstring_view fact = facts.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = fact.find(L'=');
    if (equals == std::wstring_view::npos) continue;
    const std::wstring key = Lower(fact.substr(0, equals));
    const std::wstring_view value = fact.substr(equals + 1);
    if (key == L"type") type = Lower(value);
    else if (key == L"size" && AllDigits(value) && value.size() <= kSizeTextLimit) size = value;
    else if (key == L"modify") date = ModifyDate(value, now);
  }
  if (type == L"cdir" || type == L"pdir") return parsed;
  // A link is listed with the directories, as the Unix listings list it: a
  // change of directory into it is how its target is reached.
  if (type == L"dir" || type.rfind(L"os.unix=symlink", 0) == 0 || type.rfind(L"os.unix=slink", 0) == 0) {
    parsed.AddDirectory(name);
  } else if (type == L"file" || type.empty()) {
    parsed.AddFile(name, date, size);
  }
  return parsed;
}
