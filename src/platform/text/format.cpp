// The formatter: each placeholder's flags, width and precision read and its
// argument printed as an integer, a floating number or a text.
#include "platform/text/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace text {
namespace {

// For width and precision, -1 means not given. A precision of 0 is a real setting: it cuts text to
// nothing and drops the decimals of a number.
struct Spec {
  bool left = false, zero = false, plus = false, space = false;
  int width = -1, precision = -1;
  wchar_t conv = 0;
};

void Pad(std::wstring& out, std::wstring_view body, const Spec& s, bool numeric) {
  std::size_t w = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  if (body.size() >= w) {
    out.append(body);
    return;
  }
  std::size_t fill = w - body.size();
  // The left flag wins over zero, since zeros after a number would change its value.
  if (s.left) {
    out.append(body);
    out.append(fill, L' ');
  } else if (s.zero && numeric) {
    // Zeros go between the sign and the digits: "-42" at width 6 becomes "-00042". Text never gets
    // zeros, because numeric is false for it.
    std::size_t sign = (!body.empty() && (body[0] == L'-' || body[0] == L'+' || body[0] == L' ')) ? 1 : 0;
    out.append(body.substr(0, sign));
    out.append(fill, L'0');
    out.append(body.substr(sign));
  } else {
    out.append(fill, L' ');
    out.append(body);
  }
}

std::wstring Digits(std::uint64_t v, unsigned base, bool upper) {
  const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  std::wstring s;
  // The body runs at least once, so 0 gives "0" and not an empty string.
  do {
    s.insert(s.begin(), digits[v % base]);
    v /= base;
  } while (v);
  return s;
}

std::wstring Integer(const FormatArg& a, const Spec& s) {
  bool neg = false;
  std::uint64_t mag = 0;
  bool is_unsigned_conv = s.conv == L'u' || s.conv == L'x' || s.conv == L'X' || s.conv == L'o';
  switch (a.kind) {
    case FormatArg::Kind::Signed:
      if (is_unsigned_conv) {
        // printf shows a negative value through %u as its 32-bit (or 64-bit) pattern.
        mag = (a.i >= INT32_MIN && a.i <= INT32_MAX) ? static_cast<std::uint32_t>(a.i) : static_cast<std::uint64_t>(a.i);
      } else {
        neg = a.i < 0;
        // Adding 1 before negating avoids overflow at the most negative value, whose magnitude
        // does not fit the signed type. For -5 this is 4 + 1 = 5.
        mag = neg ? static_cast<std::uint64_t>(-(a.i + 1)) + 1 : static_cast<std::uint64_t>(a.i);
      }
      break;
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Char:
      mag = a.u;
      break;
    case FormatArg::Kind::Double:
      // The fraction is cut off, not rounded: 3.7 through %d prints 3. Unsigned conversions drop
      // the sign of a double.
      neg = a.d < 0 && !is_unsigned_conv;
      // Converting a value out of range is undefined, so it is clamped first.
      if (std::isnan(a.d)) mag = 0;
      else if (std::fabs(a.d) >= 18446744073709551615.0) mag = UINT64_MAX;
      else mag = static_cast<std::uint64_t>(std::fabs(a.d));
      break;
    default:
      return {};
  }
  unsigned base = (s.conv == L'x' || s.conv == L'X') ? 16 : (s.conv == L'o' ? 8 : 10);
  std::wstring body = Digits(mag, base, s.conv == L'X');
  // Precision is a minimum number of digits and does not count the sign, so the sign is put in
  // front afterwards: -5 through %.3d gives "-005".
  if (s.precision >= 0 && body.size() < static_cast<std::size_t>(s.precision))
    body.insert(0, static_cast<std::size_t>(s.precision) - body.size(), L'0');
  if (neg) body.insert(body.begin(), L'-');
  else if (s.plus && !is_unsigned_conv) body.insert(body.begin(), L'+');
  else if (s.space && !is_unsigned_conv) body.insert(body.begin(), L' ');
  return body;
}

std::wstring Floating(const FormatArg& a, const Spec& s) {
  double v = 0;
  switch (a.kind) {
    case FormatArg::Kind::Double: v = a.d; break;
    case FormatArg::Kind::Signed: v = static_cast<double>(a.i); break;
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Char: v = static_cast<double>(a.u); break;
    default: return {};
  }
  // Room for the widest double in %f form (309 digits) with the largest precision.
  char buf[400];
  // The cap of 30 is what keeps the result inside buf: 309 digits, a point, 30 decimals and a sign
  // make 341 characters.
  int prec = s.precision >= 0 ? (s.precision > 30 ? 30 : s.precision) : 6;
  char conv = s.conv == L'e' ? 'e' : (s.conv == L'g' ? 'g' : 'f');
  char fmt[16];
  // Builds a format such as "%+.2f". The width is left out because Pad applies it later.
  std::snprintf(fmt, sizeof fmt, "%%%s.%d%c", s.plus ? "+" : "", prec, conv);
  int n = std::snprintf(buf, sizeof buf, fmt, v);
  std::wstring body;
  if (n < 0) return body;
  // snprintf returns the length it wanted, which can exceed what it stored, so the loop below must
  // not trust n unclamped.
  if (n >= static_cast<int>(sizeof buf)) n = sizeof buf - 1;
  for (int i = 0; i < n; ++i) body.push_back(static_cast<wchar_t>(static_cast<unsigned char>(buf[i])));
  return body;
}

std::wstring Textual(const FormatArg& a, const Spec& s) {
  std::wstring body;
  switch (a.kind) {
    case FormatArg::Kind::Wide: body.assign(a.w); break;
    case FormatArg::Kind::Narrow:
      body.reserve(a.n.size());
      for (char c : a.n) body.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
      break;
    case FormatArg::Kind::Char: body.push_back(static_cast<wchar_t>(a.u)); break;
    default: {
      // A number given to %s is printed as a decimal integer. Precision is reset because for %s it
      // is a maximum length, while Integer would read it as a minimum number of digits.
      Spec d = s;
      d.conv = L'd';
      d.precision = -1;
      return Integer(a, d);
    }
  }
  // For text, precision only shortens: "abcdef" through %.3s gives "abc".
  if (s.precision >= 0 && body.size() > static_cast<std::size_t>(s.precision)) body.resize(static_cast<std::size_t>(s.precision));
  return body;
}

}  // namespace

std::wstring FormatList(std::wstring_view fmt, const FormatArg* args, std::size_t count) {
  std::wstring out;
  out.reserve(fmt.size() + 16);
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    wchar_t c = fmt[i];
    if (c != L'%') {
      out.push_back(c);
      continue;
    }
    // Remembered so that a specification that is unknown or cut short can be copied out as
    // written.
    std::size_t start = i;
    if (++i >= fmt.size()) {
      out.push_back(L'%');
      break;
    }
    if (fmt[i] == L'%') {
      out.push_back(L'%');
      continue;
    }
    Spec s;
    // Flags may come in any order and repeat. A leading 0 is taken here, so in %08d it is the zero
    // flag and the width is 8.
    for (; i < fmt.size(); ++i) {
      wchar_t f = fmt[i];
      if (f == L'-') s.left = true;
      else if (f == L'0') s.zero = true;
      else if (f == L'+') s.plus = true;
      else if (f == L' ') s.space = true;
      else if (f == L'#') {
      } else break;
    }
    // Reads digits or a "*" at i. When neither is there, target keeps the value it had.
    auto read_number = [&](int& target) {
      if (i < fmt.size() && fmt[i] == L'*') {
        ++i;
        if (next < count && args[next].kind == FormatArg::Kind::Signed) target = static_cast<int>(args[next].i);
        else if (next < count && args[next].kind == FormatArg::Kind::Unsigned) target = static_cast<int>(args[next].u);
        // The argument is used up even when it is not an integer, and next may pass count; later
        // uses therefore compare it with count first.
        ++next;
        if (target > 4096) target = 4096;
        return;
      }
      int v = 0;
      bool any = false;
      while (i < fmt.size() && fmt[i] >= L'0' && fmt[i] <= L'9') {
        // Growth stops once v reaches 4096, so v never exceeds 40959 and cannot overflow, while
        // the remaining digits are still consumed.
        if (v < 4096) v = v * 10 + (fmt[i] - L'0');
        ++i;
        any = true;
      }
      if (any) target = v > 4096 ? 4096 : v;
    };
    read_number(s.width);
    if (i < fmt.size() && fmt[i] == L'.') {
      ++i;
      // A point without digits means precision 0, as in "%.f".
      s.precision = 0;
      read_number(s.precision);
    }
    while (i < fmt.size() && (fmt[i] == L'l' || fmt[i] == L'h' || fmt[i] == L'z' || fmt[i] == L'j' || fmt[i] == L'L')) ++i;
    if (i >= fmt.size()) {
      out.append(fmt.substr(start));
      break;
    }
    s.conv = fmt[i];
    // The argument knows whether it is wide or narrow, so the capital forms need no handling of
    // their own.
    if (s.conv == L'S') s.conv = L's';
    if (s.conv == L'C') s.conv = L'c';
    const bool known = std::wstring_view(L"sdiuxXocfeg").find(s.conv) != std::wstring_view::npos;
    if (!known) {
      // An unknown conversion is echoed and takes no argument, so those after it still match up.
      out.append(fmt.substr(start, i - start + 1));
      continue;
    }
    if (next >= count) continue;  // missing argument: prints nothing
    const FormatArg& a = args[next++];
    switch (s.conv) {
      case L's': Pad(out, Textual(a, s), s, false); break;
      case L'c': {
        std::wstring body;
        // A number is taken as a character code, so 65 prints "A"; a text argument gives its first
        // character.
        if (a.kind == FormatArg::Kind::Char || a.kind == FormatArg::Kind::Unsigned) body.push_back(static_cast<wchar_t>(a.u));
        else if (a.kind == FormatArg::Kind::Signed) body.push_back(static_cast<wchar_t>(a.i));
        else body = Textual(a, s).substr(0, 1);
        Pad(out, body, s, false);
        break;
      }
      case L'f': case L'e': case L'g': {
        // Text given to a numeric conversion is printed whole. The fresh Spec keeps the precision,
        // meant for digits, from cutting it, while the width still applies.
        std::wstring body = (a.kind == FormatArg::Kind::Wide || a.kind == FormatArg::Kind::Narrow) ? Textual(a, Spec{}) : Floating(a, s);
        Pad(out, body, s, true);
        break;
      }
      default: {
        std::wstring body = (a.kind == FormatArg::Kind::Wide || a.kind == FormatArg::Kind::Narrow) ? Textual(a, Spec{}) : Integer(a, s);
        Pad(out, body, s, true);
        break;
      }
    }
  }
  return out;
}

}  // namespace text
