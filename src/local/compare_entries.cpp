// The order of file rows for a clicked column.
#include <cstdint>
#include <limits>

#include "local/file_lists.h"

namespace {

// Letters compared without regard to case: ASCII and the Latin-1 letters.
wchar_t FoldCase(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 32);
  return c;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    wchar_t x = FoldCase(a[i]);
    wchar_t y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Leading blanks skipped, digits up to the first non-digit, 0 when there are
// none. Values too large to hold stay at the largest one.
std::int64_t SizeValue(std::wstring_view size) {
  std::size_t i = 0;
  while (i < size.size() && (size[i] == L' ' || size[i] == L'\t')) ++i;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < size.size() && size[i] >= L'0' && size[i] <= L'9'; ++i) {
    int digit = size[i] - L'0';
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

int CompareEntries(const ListEntry* a, const ListEntry* b, int column) {
  if (a == nullptr || b == nullptr) return 0;
  switch (column) {
    case COLUMN_NAME:
      return CompareNoCase(a->name, b->name);
    case COLUMN_DATE:
      return CompareNoCase(a->date, b->date);
    case COLUMN_SIZE: {
      std::int64_t x = SizeValue(a->size);
      std::int64_t y = SizeValue(b->size);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
      return 0;
  }
}
