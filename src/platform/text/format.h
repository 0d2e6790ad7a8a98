// Type-safe printf-style formatting of wide texts.
//
// The placeholders %s %u %d %i %ld %lu %x %X %c %f %.2f %3.2f %02d %% (flags "-0 ",
// width, precision and the length letters l, ll, h are accepted) are filled in
// order from the arguments. Each argument is carried with its type, so a
// placeholder that does not match its argument prints the argument as best it can
// instead of reading garbage; a missing argument prints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace text {

// One formatting argument, remembered with its kind.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Char } kind;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::wstring_view w;
  std::string_view n;

  FormatArg(std::wstring_view v) : kind(Kind::Wide), w(v) {}
  FormatArg(const std::wstring& v) : kind(Kind::Wide), w(v) {}
  FormatArg(const wchar_t* v) : kind(Kind::Wide), w(v ? std::wstring_view(v) : std::wstring_view(L"(null)")) {}
  FormatArg(wchar_t* v) : FormatArg(static_cast<const wchar_t*>(v)) {}
  // Narrow texts are bytes: widened one byte to one character.
  FormatArg(std::string_view v) : kind(Kind::Narrow), n(v) {}
  FormatArg(const std::string& v) : kind(Kind::Narrow), n(v) {}
  FormatArg(const char* v) : kind(Kind::Narrow), n(v ? std::string_view(v) : std::string_view("(null)")) {}
  FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
  FormatArg(wchar_t c) : kind(Kind::Char), u(static_cast<std::uint64_t>(c)) {}
  FormatArg(char c) : kind(Kind::Char), u(static_cast<unsigned char>(c)) {}
  FormatArg(bool b) : kind(Kind::Signed), i(b ? 1 : 0) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                          !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t>,
                                      int> = 0>
  FormatArg(T v) : kind(Kind::Signed), i(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                          !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t>,
                                      int> = 0>
  FormatArg(T v) : kind(Kind::Unsigned), u(v) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(double v) : kind(Kind::Double), d(v) {}
  FormatArg(float v) : kind(Kind::Double), d(v) {}
};

std::wstring FormatList(std::wstring_view fmt, const FormatArg* args, std::size_t count);

template <class... A>
std::wstring Format(std::wstring_view fmt, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatList(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(fmt, list, sizeof...(A));
  }
}

}  // namespace text
