// Which server names may become local names: a table of plain and unsafe names.
#include "operations/safe_names.h"

#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const wchar_t* name;
  bool plain;
};

TEST(SafeNames, OnlyPlainNamesBecomeLocalNames) {
  // Dots alone do not make a name unsafe: "..hidden" and "..." are plain, and just the exact names
  // "." and ".." are refused, besides the empty name and names with a slash or backslash at any
  // place.
  const NameCase cases[] = {
      {L"report.txt", true},  {L"..hidden", true},   {L".profile", true},
      {L"a..b", true},        {L"...", true},        {L"with space", true},
      {L"", false},           {L".", false},         {L"..", false},
      {L"../etc", false},     {L"..\\up", false},    {L"sub/file", false},
      {L"sub\\file", false},  {L"/abs", false},      {L"\\abs", false},
      {L"trail/", false},
  };
  for (const NameCase& c : cases) {
    // The quotes make the empty name visible in a failure message.
    EXPECT_EQ(IsPlainLocalName(c.name), c.plain) << "name: \"" << text::ToUtf8(c.name) << "\"";
  }
}

}  // namespace
