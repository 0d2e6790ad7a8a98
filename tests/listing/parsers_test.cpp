// The listing rules of every layout, case by case, and the shared steps.
#include <gtest/gtest.h>

#include "listing/host_types.h"
#include "listing/parsers.h"
#include "parser_cases.h"
#include "platform/text/encoding.h"

namespace {

class ListingRules : public ::testing::TestWithParam<ParserCase> {};

TEST_P(ListingRules, GiveTheStatedEntries) {
  const ParserCase& c = GetParam();
  ParsedLine parsed = ParseLine(c.line, c.type);
  EXPECT_EQ(Describe(parsed), c.expected) << text::ToUtf8(c.line);
  EXPECT_EQ(parsed.switch_to_unix, c.switch_to_unix);
}

std::string CaseName(const ::testing::TestParamInfo<ParserCase>& info) {
  std::string name;
  for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingRules, ::testing::ValuesIn(ParserCases()), CaseName);

TEST(FindDateField, ColonAndMonthRules) {
  struct Case {
    std::wstring_view line;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {L"1234 Jan 15 10:30 x", 5},
      // Nine characters before the colon lie before the line: the start, then blanks skipped.
      {L"  10:30", 2},
      {L"12:30", 0},
      // Without a colon: month and a two-character day whose first is a digit.
      {L"x Jan 15 2001 y", 2},
      {L"x Dec 31  1999 y", 2},
      {L"x Jan  5 2001 y", std::nullopt},
      // Only the first occurrence of a month is tried.
      {L"x Jan  5 y Jan 15 z", std::nullopt},
      // But a later month in table order is still tried.
      {L"x Jan  5 y Feb 15 z", 11},
      {L"x Jan ", std::nullopt},
      {L"January 15", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindDateField(c.line), c.expected) << text::ToUtf8(c.line);
}

TEST(ExtractDateAndSize, FallBackOnTheLastSpace) {
  struct Case {
    std::wstring_view line;
    std::wstring_view date;
    std::wstring_view size;
  };
  const Case cases[] = {
      {L"123 Jan 15 10:30 x", L"Jan 15 10:30", L"123"},
      // The size would end before the line.
      {L"Jan 15 10:30 x", L"Jan 15 10:30", L""},
      // The size position is a blank.
      {L"12  Jan 15 10:30 x", L"Jan 15 10:30", L""},
      // No date field: 12 characters before the last space; a date that would start
      // before the line starts at its start.
      {L"abc d", L"abc", L""},
      {L"nospace", L"", L""},
      {L"", L"", L""},
      {L"55 Mar  5  2001 n", L"Mar  5  2001", L"55"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractDate(c.line), c.date) << text::ToUtf8(c.line);
    EXPECT_EQ(ExtractSize(c.line), c.size) << text::ToUtf8(c.line);
  }
}

TEST(FindNameStart, TrimsInPlaceAndFindsTheName) {
  struct Case {
    std::wstring_view line;
    std::wstring_view trimmed;
    std::wstring_view name;
  };
  const Case cases[] = {
      {L"1 Jan 15 10:30 two words \t\r\n", L"1 Jan 15 10:30 two words", L"two words"},
      {L"a b  c", L"a b  c", L"c"},
      {L"a\tb", L"a\tb", L"b"},
      {L"single", L"single", L"single"},
      {L" \t\r\n", L"", L""},
      // A date field at the very end: the name is empty.
      {L"x Jan 15 10:30", L"x Jan 15 10:30", L""},
  };
  for (const Case& c : cases) {
    std::wstring_view line = c.line;
    std::size_t start = FindNameStart(line);
    EXPECT_EQ(line, c.trimmed);
    ASSERT_LE(start, line.size());
    EXPECT_EQ(line.substr(start), c.name) << text::ToUtf8(c.line);
  }
}

// Every sample line with a line feed, carriage return, space, tab or NUL put in
// at every position, read by every layout: no read outside the line (the
// sanitizers watch), and no date or size text over its limit.
TEST(ListingRules, DamagedLinesStayWithinLimits) {
  const wchar_t inserts[] = {L'\n', L'\r', L' ', L'\t', L'\0'};
  for (const ParserCase& c : ParserCases()) {
    for (std::size_t at = 0; at <= c.line.size(); ++at) {
      for (wchar_t insert : inserts) {
        std::wstring line = c.line;
        line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), insert);
        for (std::int32_t type = 6000; type < 6018; ++type) {
          ParsedLine parsed = ParseLine(line, type);
          ASSERT_LE(parsed.count, 2);
          for (int i = 0; i < parsed.count; ++i) {
            const ListingEntry& e = parsed.entries[static_cast<std::size_t>(i)];
            EXPECT_LE(e.date.size(), type == TYPE_WINDOWS_NT ? kNtDateTextLimit : kDateTextLimit);
            EXPECT_LE(e.size.size(), kSizeTextLimit);
            // Only a dot (VM and 8.3 names) is ever added to the line's characters.
            EXPECT_LE(e.name.size(), line.size() + 1);
          }
        }
      }
    }
  }
}

}  // namespace
