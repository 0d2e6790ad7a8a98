// Reading an unsigned number typed into a field (blanks around it allowed,
// capped at 2^32-1) and showing one.
#include "settings/dialog_numbers.h"

std::optional<std::uint32_t> ParseUnsigned(std::wstring_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == L' ' || text[begin] == L'\t')) ++begin;
  while (end > begin && (text[end - 1] == L' ' || text[end - 1] == L'\t')) --end;
  if (begin == end) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    wchar_t c = text[i];
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - L'0');
    // Clamping after each digit keeps the 64-bit value from wrapping however long the text is:
    // 4294967296 ends as 4294967295.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t ReadUnsigned(std::wstring_view text) { return ParseUnsigned(text).value_or(0); }

std::wstring ShowUnsigned(std::uint32_t value) { return std::to_wstring(value); }
