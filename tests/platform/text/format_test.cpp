// The formatter with the placeholders the log uses, and the one-byte-one-
// character conversions.
#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/text/format.h"

namespace {

TEST(Format, PlaceholdersTheLogUses) {
  // The dot ends the hex escape, so E9 is a single byte. Format has to widen it to U+00E9, not
  // decode it as UTF-8, where it would be broken.
  const std::string narrow_name = "caf\xE9.txt";  // a byte above 127 from the wire
  const struct {
    std::wstring got;
    const wchar_t* want;
  } cases[] = {
      {text::Format(L"%02d/%02d/%d %02d:%02d:%02d", 3, 7, 2001, 14, 5, 9), L"03/07/2001 14:05:09"},
      {text::Format(L"[%u] %u send %u", 5u, 12u, -1), L"[5] 12 send 4294967295"},
      {text::Format(L"%ld", 4294967295u & 0xFFFFFFFFu), L"4294967295"},
      {text::Format(L"%ld bytes", -12L), L"-12 bytes"},
      {text::Format(L"%.2f Kbytes/sec", 12.345), L"12.35 Kbytes/sec"},
      {text::Format(L"%3.2f", 1.5), L"1.50"},
      {text::Format(L"%c%c", L'A', 'z'), L"Az"},
      {text::Format(L"Connected to %s port %u", "127.0.0.9", 21), L"Connected to 127.0.0.9 port 21"},
      {text::Format(L"Failed to open file %s (%u)", L"\\Temp\\x", 32u), L"Failed to open file \\Temp\\x (32)"},
      {text::Format(L"%s", narrow_name), L"caf\u00e9.txt"},
      {text::Format(L"100%% of %s", L"it"), L"100% of it"},
      {text::Format(L"[%-4s]", L"ab"), L"[ab  ]"},
      {text::Format(L"%x %X", 255u, 255u), L"ff FF"},
      // Wrong or missing arguments never read garbage.
      {text::Format(L"%d and %s", L"text", 7), L"text and 7"},
      {text::Format(L"%s and %u", L"one"), L"one and "},
      {text::Format(L"trailing %"), L"trailing %"},
      {text::Format(L"%q stays"), L"%q stays"},
      {text::Format(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {text::Format(L"%d", LLONG_MIN), L"-9223372036854775808"},
      {text::Format(L"%d", 2.9), L"2"},
      {text::Format(L"%u", 1e300), L"18446744073709551615"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::wstring(c.want), c.got);
  // Large values keep all their digits.
  char expected[400];
  // 1e100 has 101 digits before the point, so with ".00" it needs 104 characters and fits in the
  // buffer.
  std::snprintf(expected, sizeof expected, "%.2f", 1e100);
  EXPECT_EQ(text::Widen(expected), text::Format(L"%.2f", 1e100));
  // An absurd width is capped instead of allocating without end.
  EXPECT_LE(text::Format(L"%999999999d", 1).size(), 4096u);
}

TEST(Encoding, BytesAndCharactersOneToOne) {
  std::string all;
  // Byte 0 comes first, so a conversion that stopped at a terminator would return nothing.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::wstring wide = text::Widen(all);
  ASSERT_EQ(256u, wide.size());
  // Catches sign extension: byte 0xE9 has to become 0x00E9, not a negative char widened to
  // 0xFFFFFFE9.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<wchar_t>(b), wide[b]);
  EXPECT_EQ(all, text::Narrow(wide));
  EXPECT_EQ("A", text::Narrow(std::wstring(1, static_cast<wchar_t>(0x4141))));  // low 8 bits kept

  // These need one, two, three and four bytes per character in UTF-8.
  const std::wstring names[] = {L"plain", L"caf\u00e9", L"\u4e2d\u6587", L"\U0001F600"};
  for (const auto& n : names) EXPECT_EQ(n, text::FromUtf8(text::ToUtf8(n)));
  EXPECT_EQ(L"\uFFFDok", text::FromUtf8("\xFFok"));  // broken UTF-8 is replaced, not dropped
  EXPECT_TRUE(text::EqualsNoCase(L"Corvane.HTC", L"corvane.htc"));
  EXPECT_FALSE(text::EqualsNoCase("abc", "abd"));
}

}  // namespace
