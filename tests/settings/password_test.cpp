// The stored form of passwords, as earlier installations wrote and read it.
#include <gtest/gtest.h>

#include <string>

#include "settings/sessions.h"
#include "state/session_profile.h"

namespace {

struct StoredFormCase {
  const char* what;
  std::wstring user;
  std::wstring plain;
  std::wstring stored;
};

const StoredFormCase kStoredForms[] = {
    {"abc", L"bob", L"abc", L"616365"},
    {"position added before the digits", L"bob", L"~~", L"7E7F"},
    {"255 at position 1 wraps to 00", L"bob", std::wstring{L'x', wchar_t(255)}, L"7800"},
    {"empty user is scrambled", L"", L"abc", L"616365"},
    {"anonymous keeps the e-mail address", L"anonymous", L"me@example.test", L"me@example.test"},
    {"anonymous in any letter case", L"AnonyMous", L"abc", L"abc"},
    {"similar user is scrambled", L"anonymous2", L"abc", L"616365"},
    {"empty password", L"bob", L"", L""},
    {"only the low 8 bits are kept", L"bob", std::wstring{wchar_t(0x141)}, L"41"},
};

TEST(StoredPassword, EncodeAndDecodeTheExamples) {
  for (const auto& c : kStoredForms) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodePassword(c.user, c.plain), c.stored);
    std::wstring expected_plain = c.plain;
    for (auto& ch : expected_plain) ch = static_cast<wchar_t>(ch & 0xFF);
    EXPECT_EQ(DecodePassword(c.user, c.stored), expected_plain);
    EXPECT_TRUE(StoredPasswordIsWellFormed(c.stored) || IsAnonymousUser(c.user));
  }
}

TEST(StoredPassword, EveryByteAtEveryPositionRoundTrips) {
  std::wstring plain;
  for (int i = 0; i < 300; ++i) plain.push_back(static_cast<wchar_t>((i * 7) & 0xFF));
  std::wstring stored = EncodePassword(L"bob", plain);
  ASSERT_EQ(stored.size(), plain.size() * 2);
  EXPECT_EQ(DecodePassword(L"bob", stored), plain);
}

// Only a registry edited by hand holds these; they decode to a defined prefix.
TEST(StoredPassword, DamagedStoredFormsDecodeToTheirGoodPrefix) {
  struct Case {
    std::wstring stored;
    std::wstring plain;
  } cases[] = {
      {L"616", L"a"},          // odd length: the single last digit is dropped
      {L"61ZZ63", L"a"},       // decoding stops at the first bad pair
      {L"Z1", L""},
      {L"6", L""},
      {L"6162", L"aa"},        // well formed
      {L"6a", std::wstring{wchar_t(0x6A)}},  // lower-case digits are read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
    EXPECT_EQ(DecodePassword(L"bob", c.stored), c.plain);
  }
  EXPECT_FALSE(StoredPasswordIsWellFormed(L"616"));
  EXPECT_FALSE(StoredPasswordIsWellFormed(L"61ZZ"));
  EXPECT_FALSE(StoredPasswordIsWellFormed(L"6a"));
  EXPECT_TRUE(StoredPasswordIsWellFormed(L""));
}

}  // namespace
