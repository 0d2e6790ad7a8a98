// Bounds-checked reading of one listing line. A position past the end reads as
// the end of the line (character 0) and gives empty texts; a position before the
// start is taken as the start.
#pragma once

#include <cstddef>
#include <string_view>

namespace listing {

using Pos = std::ptrdiff_t;

inline bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
inline bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

inline Pos ClampPos(std::wstring_view s, Pos pos) {
  if (pos < 0) return 0;
  if (pos > static_cast<Pos>(s.size())) return static_cast<Pos>(s.size());
  return pos;
}

inline wchar_t At(std::wstring_view s, Pos pos) {
  pos = pos < 0 ? 0 : pos;
  return pos < static_cast<Pos>(s.size()) ? s[static_cast<std::size_t>(pos)] : L'\0';
}

// Up to count characters from pos (both clamped to the line).
inline std::wstring_view Sub(std::wstring_view s, Pos pos, std::size_t count = std::wstring_view::npos) {
  return s.substr(static_cast<std::size_t>(ClampPos(s, pos)), count);
}

inline Pos SkipBlanks(std::wstring_view s, Pos pos) {
  pos = ClampPos(s, pos);
  while (pos < static_cast<Pos>(s.size()) && IsBlank(s[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

inline Pos SkipNonBlanks(std::wstring_view s, Pos pos) {
  pos = ClampPos(s, pos);
  while (pos < static_cast<Pos>(s.size()) && !IsBlank(s[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

// The text before the first occurrence of c (the whole text when there is none).
inline std::wstring_view CutAt(std::wstring_view s, wchar_t c) {
  std::size_t at = s.find(c);
  return at == std::wstring_view::npos ? s : s.substr(0, at);
}

inline bool Contains(std::wstring_view s, std::wstring_view part) {
  return s.find(part) != std::wstring_view::npos;
}

inline bool EndsWithSlash(std::wstring_view s) {
  return !s.empty() && (s.back() == L'/' || s.back() == L'\\');
}

inline std::wstring_view DropLast(std::wstring_view s) {
  return s.empty() ? s : s.substr(0, s.size() - 1);
}

inline std::wstring_view TrimTrailingSpaces(std::wstring_view s) {
  while (!s.empty() && s.back() == L' ') s.remove_suffix(1);
  return s;
}

}  // namespace listing

namespace listing {

// "." and "..", which a filtered directory entry drops.
inline bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

}  // namespace listing
