// MLSD listings: the facts give kinds and exact sizes, names keep their spaces,
// and the remote pane takes MLSD only from a server that offers MLST.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ftp/features.h"
#include "listing/parsers.h"
#include "local/file_lists.h"
#include "scripted_connection.h"

namespace {

// Checks MLSD listings first as single lines given to ParseMlsdLine, then as a whole exchange
// through DoDirList. The line tests need no connection and compare count, kind, name, size and
// date. The pane test scripts a server, sets server_features.mlst by hand after connecting, and
// reads the result back from the dialog's lists and the commands sent. That flag and the TZ
// variable outlive a test, so both are put back.
struct MlsdCase {
  const char* line;
  int count;
  ListingEntry::Kind kind;
  const wchar_t* name;
  const wchar_t* size;
};

TEST(MlsdLine, FactsAndNames) {
  const MlsdCase cases[] = {
      {"type=file;size=5000000000;modify=20200101120000; big.iso", 1, ListingEntry::Kind::File,
       L"big.iso", L"5000000000"},
      {"Type=File;Size=7;Modify=20200101120000.123;  two leading spaces.txt \r\n", 1,
       ListingEntry::Kind::File, L" two leading spaces.txt ", L"7"},  // one space ends the facts
      {"type=dir;modify=20200101120000; My Docs", 1, ListingEntry::Kind::Directory, L"My Docs", L""},
      {"type=OS.unix=symlink;size=9; site", 1, ListingEntry::Kind::Directory, L"site", L""},
      {"type=file;size=12a; odd size", 1, ListingEntry::Kind::File, L"odd size", L""},
      {"type=cdir;modify=20200101120000; .", 0, {}, L"", L""},
      {"type=pdir; ..", 0, {}, L"", L""},
      {"type=file;size=1;", 0, {}, L"", L""},           // no name
      {"type=file;size=1; a/b", 0, {}, L"", L""},       // not a name of this directory
  };
  for (const MlsdCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::wstring line(c.line, c.line + std::strlen(c.line));
    ParsedLine p = ParseMlsdLine(line, 0);
    ASSERT_EQ(p.count, c.count);
    // With a count of 0 there is no entry to compare; the kind, name and size in such rows are
    // only fillers.
    if (c.count == 0) continue;
    EXPECT_EQ(p.entries[0].kind, c.kind);
    EXPECT_EQ(p.entries[0].name, c.name);
    EXPECT_EQ(p.entries[0].size, c.size);
  }
}

TEST(MlsdLine, ModifyIsUtcShownInLocalTime) {
  const char* old_tz = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC+2", 1);  // two hours behind UTC
  tzset();
  std::tm now_tm{};
  now_tm.tm_year = 120;
  now_tm.tm_mon = 1;
  now_tm.tm_mday = 1;
  const std::time_t now = timegm(&now_tm);  // 2020-02-01 00:00 UTC
  // 01:30 UTC less two hours is 23:30 on the day before. The 2018 stamp, well before now, shows
  // its year in place of the time; a stamp that is too short or has month 13 gives an empty date,
  // not a dropped entry.
  EXPECT_EQ(ParseMlsdLine(L"type=file;modify=20200115013000; a", now).entries[0].date, L"Jan 14 23:30");
  EXPECT_EQ(ParseMlsdLine(L"type=file;modify=20180601120000; a", now).entries[0].date, L"Jun  1  2018");
  EXPECT_EQ(ParseMlsdLine(L"type=file;modify=2020011501; a", now).entries[0].date, L"");
  EXPECT_EQ(ParseMlsdLine(L"type=file;modify=20201315013000; a", now).entries[0].date, L"");
  if (old_tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

class MlsdDirListTest : public ScriptedListing {
 protected:
  void TearDown() override {
    ResetServerFeatures();
    ScriptedListing::TearDown();
  }
};

TEST_F(MlsdDirListTest, OfferedMlstListsWithMlsdAndAPatternStillUsesList) {
  host_type_detected = true;
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("257 \"/\"");
  PlayListing(d, "MLSD",
              "type=cdir;modify=20200101000000; .\r\n"
              "type=dir;modify=20200101000000; My Docs\r\n"
              "type=file;size=123456789012;modify=20200101000000; big file.bin\r\n"
              "type=file;size=0;modify=20200101000000;  leading.txt\r\n");
  d.Expect("PWD").Reply("257 \"/\"");
  PlayListing(d, "LIST *.txt", "-rw-r--r--   1 ann  staff  0 Jan 15 10:30  leading.txt\r\n");
  Connect(d);
  server_features.mlst = true;

  EXPECT_EQ(DoDirList(), 0);
  // The ".." row is not in the data sent, and the "." line of type cdir adds nothing. In the file
  // list the leading space is kept and sorts that name before "big file.bin".
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), (std::vector<std::wstring>{L"..", L"My Docs"}));
  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), (std::vector<std::wstring>{L" leading.txt", L"big file.bin"}));
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"0", L"123456789012"}));

  ui::SetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATTERN, L"*.txt");
  EXPECT_EQ(DoDirList(), 0);
  EXPECT_EQ(Finish(), (std::vector<std::string>{"PWD", "PASV", "MLSD", "PWD", "PASV", "LIST *.txt"}));
}

}  // namespace
