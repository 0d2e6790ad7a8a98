// The file list views through the window kernel: on-request Date and Size, the
// 2000-row cap, column-click sorting, double clicks, and the directory list
// boxes' scroll extent.
#include <gtest/gtest.h>

#include "local/file_lists.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "state/program_options.h"
#include "test_dialog.h"

namespace {

// Checks the file list views by sending input to a dialog and reading back what it then shows. The
// fixture builds a fresh TestDialog per test, whose window procedure passes list-view
// notifications to the file list code and records command ids. Rows go in through AddFileRow,
// clicks through ui::input, and dlg.Drain runs the queued work before the rows or commands are
// compared. The comparison function is also called directly on hand-made records, with no dialog,
// and the last test covers the scroll extent of a directory list box.
class FileLists : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs against
  // a window that does not exist.
  void SetUp() override {
    ASSERT_NE(dlg.hwnd(), ui::kNoWindow);
    program_options.double_click_transfers = 0;
  }
  // The options are global, so the value set by one test has to be undone here or later suites in
  // the process would see it.
  void TearDown() override { program_options.double_click_transfers = 0; }
  ui::Hwnd d() const { return dlg.hwnd(); }
  TestDialog dlg;
};

TEST_F(FileLists, ColumnsHaveTheirHeadersWidthsAndAlignment) {
  for (int id : {IDC_LOCAL_FILES, IDC_REMOTE_FILES}) {
    ui::WindowSnapshot view;
    ASSERT_TRUE(ui::GetWindowSnapshot(ui::GetDlgItem(d(), id), view));
    // Has to be fatal, because the loop below indexes three columns.
    ASSERT_EQ(view.columns.size(), 3u);
    const struct {
      const wchar_t* header;
      int width;
      ui::Align align;
    } expected[] = {{L"Name", 90, ui::Align::Left}, {L"Date", 55, ui::Align::Left}, {L"Size", 50, ui::Align::Right}};
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(view.columns[c].header, expected[c].header);
      EXPECT_EQ(view.columns[c].width, expected[c].width);
      EXPECT_EQ(view.columns[c].align, static_cast<int>(expected[c].align));
    }
  }
}

TEST_F(FileLists, RowsKeepTheirTextsAndDateAndSizeComeOnRequest) {
  AddFileRow(d(), IDC_REMOTE_FILES, L"notes.txt", L"Jan 15 10:30", L"1234");
  AddFileRow(d(), IDC_REMOTE_FILES, L"empty", L"", L"");
  ASSERT_EQ(ui::ListViewCount(d(), IDC_REMOTE_FILES), 2);
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_NAME), (std::vector<std::wstring>{L"notes.txt", L"empty"}));
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_DATE), (std::vector<std::wstring>{L"Jan 15 10:30", L""}));
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"1234", L""}));
  // The item data is the row's record.
  const auto* record = reinterpret_cast<const ListEntry*>(ui::ListViewItemData(d(), IDC_REMOTE_FILES, 0));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->size, L"1234");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), 0);
}

TEST_F(FileLists, AViewHoldsAtMost2000RowsAndRefillsAfterClear) {
  for (int i = 0; i < kMaxFileRows + 5; ++i) {
    AddFileRow(d(), IDC_LOCAL_FILES, L"f" + std::to_wstring(i), L"", std::to_wstring(i));
  }
  // The other view is filled while the local one is at its cap, which shows that each view is
  // counted on its own.
  AddFileRow(d(), IDC_REMOTE_FILES, L"other", L"", L"1");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), kMaxFileRows);
  EXPECT_EQ(FileRowCount(IDC_LOCAL_FILES), kMaxFileRows);
  // Row i carries the size text i, so 1999 in the last row means that the first 2000 rows were
  // kept and the five extra ones dropped.
  EXPECT_EQ(ui::ListViewItemText(d(), IDC_LOCAL_FILES, kMaxFileRows - 1, COLUMN_SIZE), L"1999");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_REMOTE_FILES), 1);

  ClearFileList(d(), IDC_LOCAL_FILES);
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), 0);
  EXPECT_EQ(FileRowCount(IDC_LOCAL_FILES), 0);
  // Going one past the cap again shows that clearing also resets the count; a leftover count of
  // 2000 would refuse these rows.
  for (int i = 0; i < kMaxFileRows + 1; ++i) AddFileRow(d(), IDC_LOCAL_FILES, L"g", L"", L"");
  EXPECT_EQ(ui::ListViewCount(d(), IDC_LOCAL_FILES), kMaxFileRows);
  EXPECT_EQ(ui::ListViewCount(d(), IDC_REMOTE_FILES), 1);
}

TEST_F(FileLists, ColumnClicksSortAscendingAndDateDoesNothing) {
  // The insertion order differs from the sorted order of each column. By date it would be cherry,
  // apple, Banana, so an unchanged list proves that the Date click sorted nothing.
  AddFileRow(d(), IDC_LOCAL_FILES, L"Banana", L"03/01/2001", L"10");
  AddFileRow(d(), IDC_LOCAL_FILES, L"cherry", L"01/01/2001", L"");
  AddFileRow(d(), IDC_LOCAL_FILES, L"apple", L"02/01/2001", L"9");

  EXPECT_EQ(ui::input::ColumnClick(d(), IDC_LOCAL_FILES, COLUMN_DATE), "");
  dlg.Drain();
  EXPECT_EQ(dlg.Names(IDC_LOCAL_FILES), (std::vector<std::wstring>{L"Banana", L"cherry", L"apple"}));

  EXPECT_EQ(ui::input::ColumnClick(d(), IDC_LOCAL_FILES, COLUMN_NAME), "");
  dlg.Drain();
  // Case is ignored: by character code the upper-case Banana would come before apple.
  EXPECT_EQ(dlg.Names(IDC_LOCAL_FILES), (std::vector<std::wstring>{L"apple", L"Banana", L"cherry"}));
  // The texts stay with their rows.
  EXPECT_EQ(dlg.Column(IDC_LOCAL_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"9", L"10", L""}));

  // Numeric order, an empty size as 0; a second click sorts the same way again.
  for (int click = 0; click < 2; ++click) {
    EXPECT_EQ(ui::input::ColumnClick(d(), IDC_LOCAL_FILES, COLUMN_SIZE), "");
    dlg.Drain();
    // As text, 10 would come before 9.
    EXPECT_EQ(dlg.Column(IDC_LOCAL_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"", L"9", L"10"}));
  }
}

TEST_F(FileLists, DoubleClickPostsTransferOnlyWithTheOption) {
  AddFileRow(d(), IDC_LOCAL_FILES, L"a", L"", L"");
  AddFileRow(d(), IDC_REMOTE_FILES, L"b", L"", L"");

  EXPECT_EQ(ui::input::DoubleClick(d(), IDC_LOCAL_FILES, 0), "");
  EXPECT_EQ(ui::input::DoubleClick(d(), IDC_REMOTE_FILES, 0), "");
  // Draining first makes the empty result meaningful: a posted command would have been delivered
  // by now.
  dlg.Drain();
  EXPECT_EQ(dlg.commands(), std::vector<int>{});

  // The rows are already in place, so the option has to take effect at the click and not when the
  // list is filled.
  program_options.double_click_transfers = 1;
  EXPECT_EQ(ui::input::DoubleClick(d(), IDC_LOCAL_FILES, 0), "");
  EXPECT_EQ(ui::input::DoubleClick(d(), IDC_REMOTE_FILES, 0), "");
  dlg.Drain();
  // Local rows send and remote rows receive, in click order.
  EXPECT_EQ(dlg.commands(), (std::vector<int>{IDC_SEND, IDC_RECEIVE}));
}

TEST(CompareEntries, OrderByColumn) {
  // The fields are name, date and size. The dates run opposite to the names, so comparing the
  // wrong column would change the sign.
  ListEntry lower_a{L"apple", L"b", L"9"}, upper_b{L"Banana", L"a", L"10"}, blank{L"x", L"", L"  "},
      junk{L"X", L"", L"12abc"};
  EXPECT_LT(CompareEntries(&lower_a, &upper_b, COLUMN_NAME), 0);
  EXPECT_GT(CompareEntries(&upper_b, &lower_a, COLUMN_NAME), 0);
  EXPECT_EQ(CompareEntries(&blank, &junk, COLUMN_NAME), 0);
  // Dates compare as text here, although a click on the Date header does not sort.
  EXPECT_GT(CompareEntries(&lower_a, &upper_b, COLUMN_DATE), 0);
  EXPECT_LT(CompareEntries(&lower_a, &upper_b, COLUMN_SIZE), 0);
  // A size of blanks counts as 0, which is below 9.
  EXPECT_LT(CompareEntries(&blank, &lower_a, COLUMN_SIZE), 0);
  // Trailing letters do not turn the size into 0: 12abc still ranks above 10.
  EXPECT_GT(CompareEntries(&junk, &upper_b, COLUMN_SIZE), 0);
  // A column number outside the three makes any two records equal, and so does a null record
  // below.
  EXPECT_EQ(CompareEntries(&lower_a, &upper_b, 3), 0);
  EXPECT_EQ(CompareEntries(nullptr, &upper_b, COLUMN_NAME), 0);
  EXPECT_EQ(CompareEntries(&lower_a, nullptr, COLUMN_SIZE), 0);
  // Sizes too large for a number still order.
  ListEntry huge{L"h", L"", L"999999999999999999999999"};
  EXPECT_GT(CompareEntries(&huge, &upper_b, COLUMN_SIZE), 0);
}

TEST_F(FileLists, DirectoryExtentGrowsWithTheWidestNameOnly) {
  // The caller owns this running maximum; each call reads it and raises it when a name needs more
  // room than the list box gives.
  int widest = 0;
  AddDirectoryName(d(), IDC_REMOTE_DIRS, L"a", widest);
  EXPECT_EQ(widest, 0);  // narrower than the list box
  std::wstring wide(120, L'W');
  AddDirectoryName(d(), IDC_REMOTE_DIRS, wide, widest);
  int extent = ui::ListBoxHorizontalExtent(d(), IDC_REMOTE_DIRS);
  EXPECT_GT(extent, 0);
  EXPECT_EQ(widest, extent);
  // A narrow name after a wide one must not shrink the extent, or the wide name could no longer be
  // scrolled into view.
  AddDirectoryName(d(), IDC_REMOTE_DIRS, L"b", widest);
  EXPECT_EQ(ui::ListBoxHorizontalExtent(d(), IDC_REMOTE_DIRS), extent);
  AddDirectoryName(d(), IDC_REMOTE_DIRS, wide + L"WW", widest);
  EXPECT_GT(ui::ListBoxHorizontalExtent(d(), IDC_REMOTE_DIRS), extent);
  // Sorted by the list box itself.
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS).front(), L"a");
}

}  // namespace
