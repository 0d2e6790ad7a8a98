// Loading and saving the program options: defaults, the packed flags, the
// transfer-type text, the transmission size and "AskWhenExists".
#include <string>

#include "settings_fixture.h"

namespace {

using registry::Type;
const std::wstring kKey = L"Software\\Brenlow\\Corvane";

using ProgramOptionsTest = SettingsTest;

// The order is the bit order of the stored UserFlags number: index n here is bit n. So bell is bit
// 2 (4), confirm_delete bit 5 (32), sort_by_name bit 7 (128) and passive_mode bit 8 (256). Moving
// an entry changes what the tests below expect of every stored number.
int ProgramOptions::*const kFlags[] = {
    &ProgramOptions::receive_unique, &ProgramOptions::store_unique,  &ProgramOptions::bell,
    &ProgramOptions::prompt_for_name, &ProgramOptions::verbose,      &ProgramOptions::confirm_delete,
    &ProgramOptions::double_click_transfers, &ProgramOptions::sort_by_name, &ProgramOptions::passive_mode,
};

// Reads the registry store, not program_options, so callers that want to see what reached the disk
// run ReloadRegistry first. A missing value is reported but does not end the test, and the type
// check then runs as well.
std::uint32_t StoredDword(const wchar_t* name) {
  registry::Value v;
  EXPECT_EQ(registry::QueryValue(kKey, name, &v), registry::ERROR_SUCCESS) << "value missing";
  EXPECT_EQ(v.type, Type::Dword);
  return v.dword;
}

std::wstring StoredText(const wchar_t* name) {
  registry::Value v;
  EXPECT_EQ(registry::QueryValue(kKey, name, &v), registry::ERROR_SUCCESS) << "value missing";
  EXPECT_EQ(v.type, Type::String);
  return v.text;
}

// Both records are given stale contents first, so the expected values have to come from
// LoadOptions and not from the fresh records of the fixture. The load resets session_profile too,
// not just the program options.
TEST_F(ProgramOptionsTest, FirstRunHasTheDefaults) {
  session_profile.Uid = L"left over";
  session_profile.Timeout = 9;
  program_options.Viewer = L"other.exe";
  LoadOptions();
  const ProgramOptions& o = program_options;
  EXPECT_EQ(o.Viewer, L"pword.exe");
  EXPECT_EQ(o.MailAddr, L"");
  EXPECT_EQ(o.Session, L"");
  EXPECT_EQ(o.AutoStart, 0u);
  EXPECT_EQ(o.TxType, L'I');
  EXPECT_EQ(o.TransSize, 4096u);  // the largest piece: data sends unpaced
  EXPECT_EQ(o.install_dir, L"");
  // Bits 5 and 7 are the ones on at first, which makes 32 + 128 = 160 as a stored number.
  for (std::size_t bit = 0; bit < std::size(kFlags); ++bit)
    EXPECT_EQ(o.*kFlags[bit], (bit == 5 || bit == 7) ? 1 : 0) << "bit " << bit;
  EXPECT_EQ(session_profile.Uid, L"");
  EXPECT_EQ(session_profile.Timeout, 65u);
}

TEST_F(ProgramOptionsTest, StoredUserFlagsUnpackBitsZeroToEight) {
  // Bits above 8 are ignored: 512 is bit 9 alone and gives nine flags off, and 0xFFFFFE01 has bit
  // 0 and bits 9 to 31, which leaves 1. A stored 0 is not the same as a missing value: it turns
  // off the two flags that are on by default.
  struct Case {
    std::uint32_t stored;
    std::uint32_t expected_bits;
  } cases[] = {{511, 511}, {512, 0}, {160, 160}, {0xFFFFFE01u, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    registry::SetDword(kKey, L"UserFlags", c.stored);
    // Starts each case from a new record, so flags unpacked by the case before cannot satisfy the
    // check.
    program_options = ProgramOptions{};
    LoadOptions();
    for (std::size_t bit = 0; bit < std::size(kFlags); ++bit)
      EXPECT_EQ(program_options.*kFlags[bit], static_cast<int>((c.expected_bits >> bit) & 1)) << "bit " << bit;
  }
}

TEST_F(ProgramOptionsTest, StoredTransferTypeText) {
  // The text is matched by its beginning and by exact letter case: "L8x" still gives L and
  // "ASCIIZ" still gives A, while "ascii" and the too short "ASC" match nothing. Whatever matches
  // nothing, the empty text included, becomes I. Text of 300 characters and more follows the same
  // rule.
  struct Case {
    std::wstring stored;
    wchar_t type;
  } cases[] = {
      {L"L8", L'L'},    {L"L8x", L'L'},    {L"ASCII", L'A'}, {L"ASCIIZ", L'A'},
      {L"ascii", L'I'}, {L"l8", L'I'},     {L"BIN", L'I'},   {L"", L'I'},
      {L"ASC", L'I'},   {std::wstring(300, L'A'), L'I'},      {L"ASCII" + std::wstring(300, L'x'), L'A'},
  };
  for (const auto& c : cases) {
    // The trace label is cut to 12 characters so the very long cases stay readable in a failure
    // message.
    SCOPED_TRACE(std::string(c.stored.begin(), c.stored.begin() + std::min<std::size_t>(c.stored.size(), 12)));
    registry::SetString(kKey, L"TxType", c.stored);
    LoadOptions();
    EXPECT_EQ(program_options.TxType, c.type);
  }
}

TEST_F(ProgramOptionsTest, StoredTransmissionSizeIsMadeUsable) {
  struct Case {
    std::uint32_t stored;
    std::uint32_t used;
  } cases[] = {{1024, 1024}, {4096, 4096}, {5000, 4096}, {0, 4096}, {1, 1}, {511, 511}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    registry::SetDword(kKey, L"TransSize", c.stored);
    LoadOptions();
    EXPECT_EQ(program_options.TransSize, c.used);
  }
}

TEST_F(ProgramOptionsTest, LoadReadsEveryStoredValueAndTheInstallDir) {
  // UserFlags 256 is bit 8 alone, so passive_mode goes on and sort_by_name, on by default, has to
  // go off.
  registry::SetValues(kKey, {{L"Session", Type::String, L"work", 0},
                             {L"MailAddr", Type::String, L"me@example.test", 0},
                             {L"Viewer", Type::String, L"view.exe", 0},
                             {L"TxType", Type::String, L"ASCII", 0},
                             {L"AutoStart", Type::Dword, L"", 1},
                             {L"UserFlags", Type::Dword, L"", 256},
                             {L"TransSize", Type::Dword, L"", 1000}});
  // The install directory is kept under a different key from the other options, and the same
  // LoadOptions call reads it.
  registry::SetString(L"Software\\Apps\\Brenlow Corvane", L"InstlDir", L"\\Program Files\\Corvane");
  LoadOptions();
  const ProgramOptions& o = program_options;
  EXPECT_EQ(o.Session, L"work");
  EXPECT_EQ(o.MailAddr, L"me@example.test");
  EXPECT_EQ(o.Viewer, L"view.exe");
  EXPECT_EQ(o.TxType, L'A');
  EXPECT_EQ(o.AutoStart, 1u);
  EXPECT_EQ(o.passive_mode, 1);
  EXPECT_EQ(o.sort_by_name, 0);
  EXPECT_EQ(o.TransSize, 1000u);
  EXPECT_EQ(o.install_dir, L"\\Program Files\\Corvane");
}

TEST_F(ProgramOptionsTest, SaveWritesTextsNumbersAndOnlyFullySetFlags) {
  ProgramOptions& o = program_options;
  o.Session = L"work";
  o.MailAddr = L"me@example.test";
  o.AutoStart = 1;
  o.confirm_delete = 2;  // grey: on for this run, off after a restart
  o.sort_by_name = 1;
  o.bell = 1;
  // The packed field is filled with ones to show that saving builds the stored number from the
  // separate flags: the result below is 132, with nothing of this value in it.
  o.UserFlags = 0xFFFFFFFFu;
  o.TransSize = 2048;
  // The last case is a type outside the three known ones, which is saved as "BIN", the same text
  // as I.
  struct Case {
    wchar_t type;
    const wchar_t* text;
  } cases[] = {{L'A', L"ASCII"}, {L'I', L"BIN"}, {L'L', L"L8"}, {L'?', L"BIN"}};
  for (const auto& c : cases) {
    o.TxType = c.type;
    SaveOptions();
    ReloadRegistry();
    EXPECT_EQ(StoredText(L"TxType"), c.text);
  }
  EXPECT_EQ(StoredText(L"Session"), L"work");
  EXPECT_EQ(StoredText(L"MailAddr"), L"me@example.test");
  EXPECT_EQ(StoredText(L"Viewer"), L"pword.exe");
  EXPECT_EQ(StoredDword(L"AutoStart"), 1u);
  // sort_by_name gives 128 and bell gives 4. The grey confirm_delete holds 2, not 1, and so adds
  // no 32.
  EXPECT_EQ(StoredDword(L"UserFlags"), 128u + 4u);
  EXPECT_EQ(StoredDword(L"TransSize"), 2048u);

  // Loading over the same record shows the loss of the grey state: confirm_delete goes from 2 to
  // 0, while bell survives.
  LoadOptions();
  EXPECT_EQ(program_options.confirm_delete, 0);
  EXPECT_EQ(program_options.bell, 1);
}

// "AskWhenExists" is off on a first run and not written until it is switched
// on; from then on it is kept, off again included. A UserFlags value knows
// nothing of it.
TEST_F(ProgramOptionsTest, AskWhenExistsIsStoredOnlyOnceSwitchedOn) {
  LoadOptions();
  EXPECT_EQ(program_options.ask_when_exists, 0);
  SaveOptions();
  ReloadRegistry();
  registry::Value v;
  EXPECT_NE(registry::QueryValue(kKey, L"AskWhenExists", &v), registry::ERROR_SUCCESS);

  program_options.ask_when_exists = 1;
  SaveOptions();
  ReloadRegistry();
  EXPECT_EQ(StoredDword(L"AskWhenExists"), 1u);
  // Still the default 32 + 128: switching ask_when_exists on adds no bit to the packed number.
  EXPECT_EQ(StoredDword(L"UserFlags"), 160u);
  LoadOptions();
  EXPECT_EQ(program_options.ask_when_exists, 1);

  program_options.ask_when_exists = 0;
  SaveOptions();
  ReloadRegistry();
  EXPECT_EQ(StoredDword(L"AskWhenExists"), 0u);
  // Any other stored number counts as on.
  registry::SetDword(kKey, L"AskWhenExists", 7);
  LoadOptions();
  EXPECT_EQ(program_options.ask_when_exists, 1);
}

}  // namespace
