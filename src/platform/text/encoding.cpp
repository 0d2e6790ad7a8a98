// The text conversions: one byte per character both ways, UTF-8 both ways, a
// case-blind compare, and UTF-8 that keeps undecodable bytes as U+DC80..U+DCFF.
#include "platform/text/encoding.h"

#include <cstdint>

namespace text {

std::wstring Widen(std::string_view bytes) {
  std::wstring w;
  w.reserve(bytes.size());
  // The step through unsigned char stops a signed char from being sign-extended: byte 0xE9 must
  // become U+00E9, not a huge value.
  for (char c : bytes) w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return w;
}

std::string Narrow(std::wstring_view wide) {
  std::string n;
  n.reserve(wide.size());
  for (wchar_t c : wide) n.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
  return n;
}

// Treats each wide character as one whole code point. U+20AC, for example, falls in the three-byte
// branch and becomes E2 82 AC.
std::string ToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (wchar_t wc : wide) {
    auto c = static_cast<std::uint32_t>(wc);
    // Surrogates and values above U+10FFFF have no UTF-8 form, so the replacement character is
    // written for them.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t c = 0;
    int extra = 0;
    if (b < 0x80) { c = b; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= s.size()) { ok = false; break; }
      auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cb & 0x3F);
    }
    // Only the lead byte is given up, so the bytes after it are looked at again: E2 followed by
    // "A" gives U+FFFD and then "A".
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(static_cast<wchar_t>(c));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {
// Independent of the locale: accented letters are left alone, so names differing only in the case
// of such a letter stay different.
template <class C>
C Upper(C c) { return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 'a' + 'A') : c; }
template <class V>
bool EqNoCase(V a, V b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqNoCase(a, b); }
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) { return EqNoCase(a, b); }

namespace {

// Escapes land on U+DC80 to U+DCFF, inside the surrogate range. ValidSequence refuses surrogates,
// so a decoded character can never be mistaken for an escaped byte.
constexpr std::uint32_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at s[i] (its code point in *cp), or 0.
std::size_t ValidSequence(std::string_view s, std::size_t i, std::uint32_t* cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  std::size_t n;
  std::uint32_t c, min;
  if ((b & 0xE0) == 0xC0) { n = 2; c = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { n = 3; c = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { n = 4; c = b & 0x07; min = 0x10000; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cb & 0x3F);
  }
  // min is the smallest code point that needs n bytes. C0 80 decodes to 0, below 0x80, and is
  // refused; accepting it would lose the original two bytes on the way back.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *cp = c;
  return n;
}

}  // namespace

std::wstring FromUtf8KeepingBytes(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t cp = 0;
    const std::size_t n = ValidSequence(bytes, i, &cp);
    if (n == 0) {
      // One byte is escaped at a time and decoding resumes at the next: FF becomes U+DCFF. ASCII
      // bytes are always valid, so they never get here.
      out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(cp));
      i += n;
    }
  }
  return out;
}

std::string ToUtf8KeepingBytes(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (wchar_t wc : wide) {
    const auto c = static_cast<std::uint32_t>(wc);
    // Starts at 0x80 because no lower byte is ever escaped. Other surrogates go through ToUtf8 and
    // come out as U+FFFD.
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(c - kEscapeBase));
    } else {
      out += ToUtf8(std::wstring_view(&wc, 1));
    }
  }
  return out;
}

}  // namespace text
