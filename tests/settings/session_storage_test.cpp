// Saved sessions in the registry: the fifteen values, the stored passwords, and
// loads that leave missing values alone.
#include <string>
#include <vector>

#include "services/registry_keys.h"
#include "settings_fixture.h"

namespace {

using registry::Type;

// A session is a subkey of the program key, named after the session. Tests that save or load
// "work" check the values here.
const std::wstring kKey = L"Software\\Brenlow\\Corvane\\work";

// Gives a value to each of the fifteen stored fields and leaves Security at its initial value, so
// a save of this record writes no "Security". The two passwords are plain text here; their stored
// forms are 616365 and 7E7F.
SessionProfile FilledSession() {
  SessionProfile s;
  s.Host = L"127.0.0.1";
  s.Uid = L"bob";
  s.Pwd = L"abc";
  s.Dir = L"/pub";
  s.Type = 6010;
  s.Timeout = 30;
  s.Retries = 2;
  s.FtpPort = 2121;
  s.UseGateway = 1;
  s.SavePW = 1;
  s.GateHost = L"127.0.0.2";
  s.GateUserID = L"fw";
  s.GatePassword = L"~~";
  s.GateSavePW = 1;
  s.GateType = 1;
  return s;
}

using SessionStorageTest = SettingsTest;

// A reset leaves nothing of the last session that could reach the next
// server (its host, port, TLS, gateway), but the firewall login.
TEST_F(SessionStorageTest, ResetGivesANewSessionButKeepsTheFirewallLogin) {
  SessionProfile s = FilledSession();
  // Set by hand because FilledSession leaves it alone; otherwise the reset would have no TLS
  // setting to clear.
  s.Security = kSecurityImplicit;
  ResetSession(s);
  EXPECT_EQ(s.Type, TYPE_AUTO_DETECT);
  EXPECT_EQ(s.Timeout, 65u);
  EXPECT_EQ(s.Retries, 0u);
  EXPECT_EQ(s.FtpPort, 21u);
  EXPECT_EQ(s.Security, kSecurityNone);
  // Apart from the three fields set here, the reset record must equal a newly made one.
  // UseGateway, GateHost and GateSavePW therefore go back to their initial values, although the
  // firewall login itself stays.
  SessionProfile expected;
  expected.GateUserID = L"fw";
  expected.GatePassword = L"~~";
  expected.GateType = 1;
  EXPECT_TRUE(s == expected);
}

TEST_F(SessionStorageTest, SaveWritesTheFifteenValuesInOrderWithTheirTypes) {
  session_profile = FilledSession();
  EXPECT_TRUE(SaveSession(L"work"));
  ReloadRegistry();
  std::vector<registry::Value> values = registry::Values(kKey);
  // Listed in the order of writing, since the loop compares by index. The stored passwords add
  // each character's position to its code before writing two hex digits: "abc" is 61, 62 + 1 = 63,
  // 63 + 2 = 65, and "~~" is 7E, 7E + 1 = 7F.
  struct Expected {
    const wchar_t* name;
    Type type;
    std::wstring text;
    std::uint32_t dword;
  } expected[] = {
      {L"Host", Type::String, L"127.0.0.1", 0},  {L"Uid", Type::String, L"bob", 0},
      {L"Pwd", Type::String, L"616365", 0},      {L"Dir", Type::String, L"/pub", 0},
      {L"Type", Type::Dword, L"", 6010},         {L"Timeout", Type::Dword, L"", 30},
      {L"Retries", Type::Dword, L"", 2},         {L"FtpPort", Type::Dword, L"", 2121},
      {L"UseGateway", Type::Dword, L"", 1},      {L"SavePW", Type::Dword, L"", 1},
      {L"GateHost", Type::String, L"127.0.0.2", 0}, {L"GateUserID", Type::String, L"fw", 0},
      {L"GatePassword", Type::String, L"7E7F", 0}, {L"GateSavePW", Type::Dword, L"", 1},
      {L"GateType", Type::Dword, L"", 1},
  };
  // Must stop the test on a mismatch, because the loop runs over values and would read past the
  // end of expected if there were more. It also shows that no sixteenth value was written.
  ASSERT_EQ(values.size(), std::size(expected));
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i].name, expected[i].name);
    EXPECT_EQ(values[i].type, expected[i].type);
    if (expected[i].type == Type::String)
      EXPECT_EQ(values[i].text, expected[i].text);
    else
      EXPECT_EQ(values[i].dword, expected[i].dword);
  }
}

// SavePW decides about Pwd and GateSavePW about GatePassword. Both values must be present and
// empty, not absent: a load leaves the field of a missing value as it is, so an earlier session's
// firewall password could stay in the record.
TEST_F(SessionStorageTest, PasswordsWithoutSaveAreStoredEmpty) {
  session_profile = FilledSession();
  session_profile.SavePW = 0;
  session_profile.GateSavePW = 0;
  SaveSession(L"work");
  ReloadRegistry();
  for (const wchar_t* name : {L"Pwd", L"GatePassword"}) {
    registry::Value v;
    ASSERT_EQ(registry::QueryValue(kKey, name, &v), registry::ERROR_SUCCESS) << "value present";
    EXPECT_EQ(v.type, Type::String);
    EXPECT_EQ(v.text, L"");
  }
}

TEST_F(SessionStorageTest, LoadGivesThePlainFirewallPasswordAndTheStoredPwd) {
  session_profile = FilledSession();
  SaveSession(L"work");
  ReloadRegistry();
  // Empties the record so that everything checked below has to come from the registry.
  session_profile = SessionProfile{};
  std::wstring stored;
  ASSERT_TRUE(LoadSession(L"work", &stored));
  EXPECT_EQ(session_profile.GatePassword, L"~~");
  EXPECT_EQ(stored, L"616365");
  EXPECT_EQ(session_profile.Pwd, L"") << "Pwd is the caller's to decode";
  // The firewall password comes back decoded, but Pwd is handed out only through the second
  // argument, still in stored form. That is why the expected record has its Pwd cleared.
  SessionProfile expected = FilledSession();
  expected.Pwd.clear();
  EXPECT_EQ(session_profile, expected);
}

TEST_F(SessionStorageTest, MissingAndWronglyTypedValuesLeaveTheirFields) {
  // One value of the right type and two of the wrong one; Retries is absent altogether. The load
  // still succeeds, because the key exists, and takes just Host.
  registry::SetValues(kKey, {{L"Host", Type::String, L"127.0.0.3", 0},
                             {L"Timeout", Type::String, L"forty", 0},
                             {L"Uid", Type::Dword, L"", 5}});
  session_profile.Retries = 7;
  session_profile.Timeout = 40;
  session_profile.Uid = L"kept";
  ASSERT_TRUE(LoadSession(L"work"));
  EXPECT_EQ(session_profile.Host, L"127.0.0.3");
  EXPECT_EQ(session_profile.Retries, 7u);
  EXPECT_EQ(session_profile.Timeout, 40u);
  EXPECT_EQ(session_profile.Uid, L"kept");
}

// The names are one without a key, the empty one, which would mean the program key itself, and one
// with a backslash, which would reach below an existing session. A failed load must leave both the
// record and the caller's string as they were.
TEST_F(SessionStorageTest, UnknownOrUnusableNamesLoadNothing) {
  session_profile = FilledSession();
  SaveSession(L"work");
  const SessionProfile before = session_profile;
  for (const wchar_t* name : {L"never-saved", L"", L"work\\nested"}) {
    std::wstring stored = L"untouched";
    EXPECT_FALSE(LoadSession(name, &stored)) << "name " << std::string(name, name + wcslen(name));
    EXPECT_EQ(session_profile, before);
    EXPECT_EQ(stored, L"untouched");
  }
}

TEST_F(SessionStorageTest, LongStoredTextsAreCutTo255) {
  // Written straight to the registry, as the limit under test is the one applied on loading: 400
  // characters become 255.
  registry::SetValues(kKey, {{L"Host", Type::String, std::wstring(400, L'h'), 0}});
  ASSERT_TRUE(LoadSession(L"work"));
  EXPECT_EQ(session_profile.Host, std::wstring(255, L'h'));
}

TEST_F(SessionStorageTest, ListDeleteAndTheProgramKey) {
  // A value of the program key itself. The last check reads it again to show that deleting
  // sessions left that key in place.
  registry::SetString(L"Software\\Brenlow\\Corvane", L"Session", L"beta");
  for (const wchar_t* name : {L"beta", L"Alpha", L"gamma"}) SaveSession(name);
  // Neither an empty name nor a nested one is a session.
  SaveSession(L"");
  SaveSession(L"a\\b");
  std::vector<std::wstring> names;
  ListSessions([&](const std::wstring& n) { names.push_back(n); });
  // Names come back in the order they were saved, with their letter case kept, and not sorted.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"beta", L"Alpha", L"gamma"}));
  registry::Value v;
  // If the empty name had been accepted, the save would have put a session's Host into the program
  // key.
  EXPECT_NE(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"Host", &v), registry::ERROR_SUCCESS);

  // Session names are matched without regard to letter case, so this removes "Alpha". Deleting a
  // name that is not there counts as success too, as the next call shows.
  EXPECT_TRUE(DeleteSession(L"ALPHA"));
  EXPECT_TRUE(DeleteSession(L"not-there"));
  EXPECT_TRUE(DeleteSession(L""));  // must not delete the program key
  names.clear();
  ListSessions([&](const std::wstring& n) { names.push_back(n); });
  EXPECT_EQ(names, (std::vector<std::wstring>{L"beta", L"gamma"}));
  EXPECT_EQ(registry::QueryValue(L"Software\\Brenlow\\Corvane", L"Session", &v), registry::ERROR_SUCCESS);
}

// The fixture starts with an empty registry file, so there is no program key to open; the callback
// must simply not run.
TEST_F(SessionStorageTest, NoProgramKeyListsNothing) {
  int count = 0;
  ListSessions([&](const std::wstring&) { ++count; });
  EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

// "Security": written only for a session that uses it (or used it), so a plain
// session's key keeps its fifteen values; an absent value is plain FTP, and a
// value no version writes reads as explicit TLS rather than as none.
TEST_F(SessionStorageTest, SecurityIsStoredOnlyWhenUsedAndReadsSafely) {
  session_profile = FilledSession();
  ASSERT_TRUE(SaveSession(L"work"));
  registry::Value value;
  EXPECT_NE(registry::QueryValue(kKey, L"Security", &value), registry::ERROR_SUCCESS);
  // Unlike other missing values, an absent "Security" does not leave its field alone. With
  // implicit TLS set beforehand, the load has to bring it back to none, or the setting of one
  // session would carry over to the next.
  session_profile.Security = kSecurityImplicit;
  ASSERT_TRUE(LoadSession(L"work"));
  EXPECT_EQ(session_profile.Security, kSecurityNone) << "absent means none, whatever was shown before";

  session_profile.Security = kSecurityExplicit;
  ASSERT_TRUE(SaveSession(L"work"));
  ReloadRegistry();
  // Cleared before loading, so the explicit setting checked below can only come from the registry.
  session_profile.Security = kSecurityNone;
  ASSERT_TRUE(LoadSession(L"work"));
  EXPECT_EQ(session_profile.Security, kSecurityExplicit);

  // Back to none: the value stays, as 0.
  session_profile.Security = kSecurityNone;
  // The key already holds a "Security" value from the save above, so this one must overwrite it.
  // If it were skipped because the setting is none, the old explicit TLS would return on the next
  // load.
  ASSERT_TRUE(SaveSession(L"work"));
  ASSERT_EQ(registry::QueryValue(kKey, L"Security", &value), registry::ERROR_SUCCESS);
  EXPECT_EQ(value.type, registry::Type::Dword);
  EXPECT_EQ(value.dword, 0u);

  registry::SetDword(kKey, L"Security", 7);
  ASSERT_TRUE(LoadSession(L"work"));
  EXPECT_EQ(session_profile.Security, kSecurityExplicit);
}

}  // namespace
