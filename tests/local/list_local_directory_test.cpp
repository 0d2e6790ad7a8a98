// A device directory listed into the left pane: path line, subdirectories with
// "..", files with dates and sizes, the pattern box and Sort by Name.
#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "device_root.h"
#include "local/local_dir.h"
#include "state/program_options.h"
#include "test_dialog.h"

namespace {

// Lists a small directory tree from a temporary device root into the left pane and checks the path
// line, the directory box and the file rows. SetUp builds the same tree for each test, and
// TestDialog makes itself main_dialog, since ListLocalDirectory is given a path but no window. The
// tests call the listing and then read the controls directly, without draining the queue. The sort
// option and local_cwd are globals, so SetUp sets both before the test body runs.
class ListLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dlg.hwnd(), ui::kNoWindow);
    program_options.sort_by_name = 1;
    local_cwd = L"\\";
    root.MakeDir("docs");
    root.MakeDir("Apps");
    root.MakeFile("notes.txt", "hello");
    root.MakeFile("b.TXT", "123456789");
    root.MakeFile("a.doc", "");
    root.MakeFile("docs/inner.txt", "1234567890");
    // Comes after the file is written, because writing would set the modification time again.
    SetTime("notes.txt", 2001, 3, 7, 14, 5, 9);
  }
  void TearDown() override { program_options.sort_by_name = 1; }

  // Takes calendar values in local time and converts them to what tm expects: 2001 becomes year
  // 101 and March becomes month 2.
  void SetTime(const std::string& name, int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // Lets mktime work out whether daylight saving time applies on that date, so the hour comes
    // back unchanged.
    t.tm_isdst = -1;
    utimbuf times{std::mktime(&t), std::mktime(&t)};
    ASSERT_EQ(::utime((root.path() / name).c_str(), &times), 0);
  }
  ui::Hwnd d() const { return dlg.hwnd(); }

  // Declared before the dialog, so it is destroyed after it and the files outlive the window.
  TempDeviceRoot root;
  TestDialog dlg;
};

TEST_F(ListLocal, RootShowsDotDotDirectoriesAndFilesWithDatesAndSizes) {
  EXPECT_EQ(ListLocalDirectory(L"\\"), 0);
  EXPECT_EQ(ui::GetDlgItemText(d(), IDC_LOCAL_PATH), L"\\");
  std::vector<std::wstring> dirs = dlg.Items(IDC_LOCAL_DIRS);
  EXPECT_EQ(dirs, (std::vector<std::wstring>{L"..", L"Apps", L"docs"}));
  // Sort by Name: lower-case a before upper-case B.
  EXPECT_EQ(dlg.Names(IDC_LOCAL_FILES), (std::vector<std::wstring>{L"a.doc", L"b.TXT", L"notes.txt"}));
  // In row order: the empty a.doc shows 0 and not a blank, b.TXT has 9 bytes, and notes.txt holds
  // the 5 bytes of hello.
  EXPECT_EQ(dlg.Column(IDC_LOCAL_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"0", L"9", L"5"}));
  EXPECT_EQ(ui::ListViewItemText(d(), IDC_LOCAL_FILES, 2, COLUMN_DATE), L"03/07/2001 14:05:09");
}

TEST_F(ListLocal, PathWithoutTrailingBackslashAndPattern) {
  ListLocalDirectory(L"\\docs");
  EXPECT_EQ(ui::GetDlgItemText(d(), IDC_LOCAL_PATH), L"\\docs\\");
  EXPECT_EQ(dlg.Items(IDC_LOCAL_DIRS), std::vector<std::wstring>{L".."});
  EXPECT_EQ(dlg.Names(IDC_LOCAL_FILES), std::vector<std::wstring>{L"inner.txt"});

  // The pattern narrows the files only; the modified mark is cleared.
  ui::SetDlgItemText(d(), IDC_LOCAL_PATTERN, L"*.txt");
  // Sets the mark by hand, so that finding it cleared below proves the listing did it.
  ui::EditSetModified(d(), IDC_LOCAL_PATTERN, true);
  ListLocalDirectory(L"\\");
  EXPECT_EQ(dlg.Items(IDC_LOCAL_DIRS), (std::vector<std::wstring>{L"..", L"Apps", L"docs"}));
  // The pattern ignores case, as *.txt also takes b.TXT.
  EXPECT_EQ(dlg.Names(IDC_LOCAL_FILES), (std::vector<std::wstring>{L"b.TXT", L"notes.txt"}));
  EXPECT_FALSE(ui::EditGetModified(d(), IDC_LOCAL_PATTERN));
}

TEST_F(ListLocal, MissingDirectoryLeavesDotDotAlone) {
  // A leftover row shows that the old listing is removed even when the new directory cannot be
  // read.
  AddFileRow(d(), IDC_LOCAL_FILES, L"stale", L"", L"");
  ListLocalDirectory(L"\\missing\\");
  EXPECT_EQ(ui::GetDlgItemText(d(), IDC_LOCAL_PATH), L"\\missing\\");
  EXPECT_EQ(dlg.Items(IDC_LOCAL_DIRS), std::vector<std::wstring>{L".."});
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), 0);
}

TEST_F(ListLocal, WithoutSortByNameFilesComeInSearchOrderAndStillAll) {
  program_options.sort_by_name = 0;
  ListLocalDirectory(L"\\");
  std::vector<std::wstring> names = dlg.Names(IDC_LOCAL_FILES);
  // With sorting off the order depends on the host file system, so only the set of names can be
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a.doc", L"b.TXT", L"notes.txt"}));
}

TEST_F(ListLocal, NavigationThenListing) {
  ASSERT_EQ(SetLocalDirectory(*SubdirectoryPath(L"docs")), 1);
  ListLocalDirectory(local_cwd);
  EXPECT_EQ(ui::GetDlgItemText(d(), IDC_LOCAL_PATH), L"\\docs\\");
  ASSERT_EQ(SetLocalDirectory(ParentPath()), 1);
  ListLocalDirectory(local_cwd);
  EXPECT_EQ(ui::GetDlgItemText(d(), IDC_LOCAL_PATH), L"\\");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), 3);
}

TEST_F(ListLocal, MoreThan2000FilesShow2000) {
  root.MakeDir("many");
  for (int i = 0; i < kMaxFileRows + 10; ++i) root.MakeFile("many/f" + std::to_string(i), "");
  ListLocalDirectory(L"\\many\\");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), kMaxFileRows);
  // Listing a small directory after a capped one shows that the row count starts again from zero.
  ListLocalDirectory(L"\\");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), 3);
}

}  // namespace
