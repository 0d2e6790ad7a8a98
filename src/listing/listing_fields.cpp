// The shared steps of the listing rules: where the date field, the size and the
// name of a line are.
#include "listing/line_cursor.h"
#include "listing/parsers.h"

using namespace listing;

namespace {

// Searched in this order; each with one space before and one after.
constexpr std::wstring_view kMonths[] = {L" Jan ", L" Feb ", L" Mar ", L" Apr ", L" May ", L" Jun ",
                                         L" Jul ", L" Aug ", L" Sep ", L" Oct ", L" Nov ", L" Dec "};

}  // namespace

// "-rw-r--r--   1 ann  staff  1234 Jan 15 10:30 notes.txt": the last colon is in
// the time, and the month starts 9 characters before it. Without a colon a month
// followed by a two-digit day ("Mar 12  2001") is looked for.
std::optional<std::size_t> FindDateField(std::wstring_view line) {
  std::size_t colon = line.rfind(L':');
  if (colon != std::wstring_view::npos) {
    return static_cast<std::size_t>(SkipBlanks(line, static_cast<Pos>(colon) - 9));
  }
  for (std::wstring_view month : kMonths) {
    std::size_t at = line.find(month);
    if (at == std::wstring_view::npos) continue;
    Pos start = SkipBlanks(line, static_cast<Pos>(at));
    if (IsDigit(At(line, start + 4))) return static_cast<std::size_t>(start);
  }
  return std::nullopt;
}

std::wstring ExtractDate(std::wstring_view line) {
  if (auto date = FindDateField(line)) return std::wstring(Sub(line, static_cast<Pos>(*date), kDateTextLimit));
  std::size_t space = line.rfind(L' ');
  if (space == std::wstring_view::npos) return {};
  Pos from = ClampPos(line, static_cast<Pos>(space) - static_cast<Pos>(kDateTextLimit));
  return std::wstring(line.substr(static_cast<std::size_t>(from), space - static_cast<std::size_t>(from)));
}

std::wstring ExtractSize(std::wstring_view line) {
  Pos end = 0;
  if (auto date = FindDateField(line)) {
    end = static_cast<Pos>(*date) - 2;
  } else {
    std::size_t space = line.rfind(L' ');
    if (space == std::wstring_view::npos) return {};
    end = static_cast<Pos>(space) - 14;
  }
  if (end < 0 || end >= static_cast<Pos>(line.size()) || IsBlank(line[static_cast<std::size_t>(end)])) return {};
  Pos from = end;
  while (from > 0 && !IsBlank(line[static_cast<std::size_t>(from - 1)])) --from;
  std::size_t length = static_cast<std::size_t>(end - from + 1);
  if (length > kSizeTextLimit) length = kSizeTextLimit;
  return std::wstring(line.substr(static_cast<std::size_t>(from), length));
}

std::size_t FindNameStart(std::wstring_view& line) {
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r' || IsBlank(line.back()))) {
    line.remove_suffix(1);
  }
  if (auto date = FindDateField(line)) {
    Pos pos = SkipNonBlanks(line, static_cast<Pos>(*date) + 9);
    return static_cast<std::size_t>(SkipBlanks(line, pos));
  }
  std::size_t last = line.rfind(L' ');
  if (last == std::wstring_view::npos) last = line.rfind(L'\t');
  if (last == std::wstring_view::npos) return 0;
  return static_cast<std::size_t>(SkipBlanks(line, static_cast<Pos>(last)));
}
