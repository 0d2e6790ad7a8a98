// List box, list view and combo box semantics.
#include <algorithm>

#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

class ListsTest : public UiTest {};

std::vector<std::wstring> ListItems(Hwnd d, int id) {
  std::vector<std::wstring> out;
  for (int i = 0; i < ui::ListBoxCount(d, id); ++i) out.push_back(ui::ListBoxText(d, id, i));
  return out;
}

TEST_F(ListsTest, SortedListBoxOrdersWithoutRegardToCaseAndKeepsSelectionWithItems) {
  Hwnd d = MakeDialog();
  EXPECT_EQ(ui::ListBoxAdd(d, kList, L"beta"), 0);
  EXPECT_EQ(ui::ListBoxAdd(d, kList, L"Delta"), 1);
  ui::ListBoxSetSelected(d, kList, 1, true);  // Delta, also the current item
  EXPECT_EQ(ui::ListBoxAdd(d, kList, L"Alpha"), 0);
  EXPECT_EQ(ui::ListBoxAdd(d, kList, L"charlie"), 2);
  EXPECT_EQ(ListItems(d, kList), (std::vector<std::wstring>{L"Alpha", L"beta", L"charlie", L"Delta"}));
  // The selected item and the caret moved with Delta.
  EXPECT_EQ(ui::ListBoxSelection(d, kList), std::vector<int>{3});
  EXPECT_EQ(ui::ListBoxCurrent(d, kList), 3);

  // The unsorted box keeps insertion order.
  ui::ListBoxAdd(d, kSingleList, L"b");
  ui::ListBoxAdd(d, kSingleList, L"a");
  EXPECT_EQ(ListItems(d, kSingleList), (std::vector<std::wstring>{L"b", L"a"}));
}

TEST_F(ListsTest, ExtendedSelectionHoldsManySingleSelectionOne) {
  Hwnd d = MakeDialog();
  for (auto t : {L"a", L"b", L"c"}) {
    ui::ListBoxAdd(d, kList, t);
    ui::ListBoxAdd(d, kSingleList, t);
  }
  ui::ListBoxSetSelected(d, kList, 0, true);
  ui::ListBoxSetSelected(d, kList, 2, true);
  EXPECT_EQ(ui::ListBoxSelCount(d, kList), 2);
  ui::ListBoxSetSelected(d, kList, -1, false);
  EXPECT_EQ(ui::ListBoxSelCount(d, kList), 0);
  ui::ListBoxSetSelected(d, kList, -1, true);
  EXPECT_EQ(ui::ListBoxSelCount(d, kList), 3);

  ui::ListBoxSetSelected(d, kSingleList, 0, true);
  ui::ListBoxSetSelected(d, kSingleList, 2, true);
  EXPECT_EQ(ui::ListBoxSelection(d, kSingleList), std::vector<int>{2});
  ui::ListBoxSetSelected(d, kSingleList, -1, true);  // refused: one item only
  EXPECT_EQ(ui::ListBoxSelCount(d, kSingleList), 1);

  // Out-of-range indexes change nothing and read as empty.
  ui::ListBoxSetSelected(d, kList, 7, false);
  EXPECT_EQ(ui::ListBoxText(d, kList, 7), L"");
  EXPECT_FALSE(ui::ListBoxIsSelected(d, kList, -2));
  ui::ListBoxReset(d, kList);
  EXPECT_EQ(ui::ListBoxCount(d, kList), 0);
  EXPECT_EQ(ui::ListBoxCurrent(d, kList), -1);
}

TEST_F(ListsTest, HorizontalExtentIsKeptAsSet) {
  Hwnd d = MakeDialog();
  ui::ListBoxSetHorizontalExtent(d, kList, 300);
  EXPECT_EQ(ui::ListBoxHorizontalExtent(d, kList), 300);
  EXPECT_GT(ui::MeasureText(d, kList, L"a much longer name"), ui::MeasureText(d, kList, L"short"));
}

// The owner answers texts supplied on request from the row's item data.
struct Row {
  std::wstring name, date, size;
};

TEST_F(ListsTest, ListViewAsksTheOwnerForTextsOnRequestAndSortsByItemData) {
  std::vector<Row> rows = {{L"b.txt", L"01-02-24", L"10"}, {L"A.txt", L"03-04-24", L"9"}, {L"c.txt", L"", L""}};
  int asked = 0;
  Hwnd d = ui::CreateDialog(kTestDialog, ui::kNoWindow, recorder.Proc([&](Hwnd, unsigned msg, ui::WParam, ui::LParam lp) -> ui::LResult {
    if (msg != ui::WM_NOTIFY) return msg == ui::WM_INITDIALOG;
    auto* n = reinterpret_cast<ui::Notify*>(lp);
    if (n->code != ui::LVN_GETDISPINFO) return 0;
    ++asked;
    const Row& r = rows[static_cast<std::size_t>(n->item_data)];
    *n->text = n->column == 1 ? r.date : r.size;
    return 1;
  }));
  EXPECT_EQ(ui::ListViewInsertColumn(d, kView, 0, L"Name", 90, ui::Align::Left), 0);
  EXPECT_EQ(ui::ListViewInsertColumn(d, kView, 1, L"Date", 55, ui::Align::Left), 1);
  EXPECT_EQ(ui::ListViewInsertColumn(d, kView, 2, L"Size", 50, ui::Align::Right), 2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ui::ListViewInsertItem(d, kView, static_cast<int>(i), rows[i].name, static_cast<ui::LParam>(i)), static_cast<int>(i));
  }
  ui::ListViewSetTextOnRequest(d, kView, 1, true);
  ui::ListViewSetTextOnRequest(d, kView, 2, true);
  EXPECT_EQ(ui::ListViewItemText(d, kView, 0, 0), L"b.txt");
  EXPECT_EQ(ui::ListViewItemText(d, kView, 1, 2), L"9");
  EXPECT_EQ(asked, 1);

  ui::ListViewSetSelected(d, kView, 0, true);  // b.txt
  ui::ListViewSetSelectionMark(d, kView, 0);
  // Numeric order of the size texts; empty sizes as 0.
  ui::ListViewSort(d, kView, [&](ui::LParam a, ui::LParam b) {
    auto num = [&](ui::LParam x) { return rows[x].size.empty() ? 0 : std::stoi(rows[x].size); };
    return num(a) - num(b);
  });
  EXPECT_EQ(ui::ListViewItemText(d, kView, 0, 0), L"c.txt");
  EXPECT_EQ(ui::ListViewItemText(d, kView, 1, 0), L"A.txt");
  EXPECT_EQ(ui::ListViewItemText(d, kView, 2, 0), L"b.txt");
  EXPECT_EQ(ui::ListViewItemData(d, kView, 2), 0);  // the data went with its row
  EXPECT_TRUE(ui::ListViewIsSelected(d, kView, 2));  // and so did the selection
  EXPECT_EQ(ui::ListViewNextSelected(d, kView, -1), 2);
  EXPECT_EQ(ui::ListViewNextSelected(d, kView, 2), -1);

  // The state snapshot on the user-interface thread carries every column.
  ui::WindowSnapshot s;
  ASSERT_TRUE(ui::GetWindowSnapshot(ui::GetDlgItem(d, kView), s));
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.rows[2].texts, (std::vector<std::wstring>{L"b.txt", L"01-02-24", L"10"}));

  ui::ListViewDeleteAll(d, kView);
  EXPECT_EQ(ui::ListViewCount(d, kView), 0);
  EXPECT_EQ(ui::ListViewSelectionMark(d, kView), -1);
}

TEST_F(ListsTest, ListViewSelectionAndMark) {
  Hwnd d = MakeDialog();
  ui::ListViewInsertColumn(d, kView, 0, L"Name", 90, ui::Align::Left);
  for (int i = 0; i < 4; ++i) ui::ListViewInsertItem(d, kView, i, L"row", i);
  ui::ListViewSetSelected(d, kView, 1, true);
  ui::ListViewSetSelected(d, kView, 3, true);
  EXPECT_EQ(ui::ListViewSelCount(d, kView), 2);
  ui::ListViewSetSelectionMark(d, kView, 3);
  EXPECT_EQ(ui::ListViewSelectionMark(d, kView), 3);
  // A row inserted before the mark moves it along.
  ui::ListViewInsertItem(d, kView, 0, L"first", 9);
  EXPECT_EQ(ui::ListViewSelectionMark(d, kView), 4);
  EXPECT_TRUE(ui::ListViewIsSelected(d, kView, 4));
  ui::ListViewSetSelected(d, kView, -1, false);
  EXPECT_EQ(ui::ListViewSelCount(d, kView), 0);
  ui::ListViewSetSelectionMark(d, kView, 99);  // refused
  EXPECT_EQ(ui::ListViewSelectionMark(d, kView), 4);
  // Insert past the end appends.
  EXPECT_EQ(ui::ListViewInsertItem(d, kView, 100, L"last", 10), 5);
}

TEST_F(ListsTest, ComboBoxSortedItemsCurrentAndEditText) {
  Hwnd d = MakeDialog();
  for (auto t : {L"zeta", L"Alpha", L"mid"}) ui::ComboAdd(d, kCombo, t);
  EXPECT_EQ(ui::ComboText(d, kCombo, 0), L"Alpha");
  EXPECT_EQ(ui::ComboText(d, kCombo, 2), L"zeta");
  EXPECT_EQ(ui::ComboFindExact(d, kCombo, L"MID"), 1);
  EXPECT_EQ(ui::ComboFindExact(d, kCombo, L"mi"), -1);
  ui::ComboSetCurrent(d, kCombo, 2);
  EXPECT_EQ(ui::GetDlgItemText(d, kCombo), L"zeta");
  ui::ComboAdd(d, kCombo, L"beta");  // inserted before the current item
  EXPECT_EQ(ui::ComboCurrent(d, kCombo), 3);
  ui::ComboDelete(d, kCombo, 0);
  EXPECT_EQ(ui::ComboCurrent(d, kCombo), 2);
  ui::ComboDelete(d, kCombo, 2);  // the current item itself
  EXPECT_EQ(ui::ComboCurrent(d, kCombo), -1);
  ui::ComboSetCurrent(d, kCombo, 50);
  EXPECT_EQ(ui::GetDlgItemText(d, kCombo), L"");

  // The drop-down list keeps insertion order (no sorted style).
  ui::ComboAdd(d, kDropList, L"SITE");
  ui::ComboAdd(d, kDropList, L"Proxy OPEN");
  EXPECT_EQ(ui::ComboText(d, kDropList, 1), L"Proxy OPEN");
  ui::ComboReset(d, kDropList);
  EXPECT_EQ(ui::ComboCount(d, kDropList), 0);

  // A text limit stops typing into the edit part, not the program's own text.
  ui::ComboSetLimit(d, kCombo, 5);
  EXPECT_EQ(ui::input::Type(d, kCombo, L"123456789"), "");
  EXPECT_EQ(ui::GetDlgItemText(d, kCombo), L"12345");
  ui::SetDlgItemText(d, kCombo, L"123456789");
  EXPECT_EQ(ui::GetDlgItemText(d, kCombo), L"123456789");
}

TEST_F(ListsTest, ButtonsEditsAndScrollBars) {
  Hwnd d = MakeDialog();
  ui::CheckDlgButton(d, kCheck, 2);  // a two-state box has no grey state
  EXPECT_EQ(ui::IsDlgButtonChecked(d, kCheck), 1);
  ui::CheckDlgButton(d, kThree, 2);
  EXPECT_EQ(ui::IsDlgButtonChecked(d, kThree), 2);

  EXPECT_EQ(ui::GetDlgItemText(d, kEdit), L"start");
  EXPECT_EQ(ui::GetDlgItemText(d, kEdit, 3), L"sta");
  ui::EditSetLimit(d, kEdit, 4);
  ui::SetDlgItemText(d, kEdit, L"abcdefgh");
  EXPECT_EQ(ui::GetDlgItemText(d, kEdit), L"abcdefgh");
  EXPECT_FALSE(ui::EditGetModified(d, kEdit));  // only typing sets it
  EXPECT_EQ(ui::input::Type(d, kEdit, L"abcdefgh"), "");
  EXPECT_EQ(ui::GetDlgItemText(d, kEdit), L"abcd");
  EXPECT_TRUE(ui::EditGetModified(d, kEdit));
  ui::EditSetModified(d, kEdit, false);
  EXPECT_FALSE(ui::EditGetModified(d, kEdit));
  // A hidden-input field without horizontal scrolling stops at its width
  // (40 dialog units: 80 pixels, 6 pixels a character headless-style).
  EXPECT_EQ(ui::input::Type(d, kPassword, std::wstring(100, L'x')), "");
  EXPECT_EQ(ui::GetDlgItemText(d, kPassword).size(), 13u);

  ui::SetScrollRange(d, kScroll, 0, 10, true);
  ui::SetScrollPos(d, kScroll, 25, true);
  EXPECT_EQ(ui::GetScrollPos(d, kScroll), 10);  // clamped to the range
  ui::SetScrollRange(d, 0, 0, 50, true);        // the dialog's own bar
  ui::SetScrollPos(d, 0, 20, true);
  EXPECT_EQ(ui::GetScrollPos(d, 0), 20);
  EXPECT_EQ(ui::GetScrollPos(d, kScroll), 10);

  // Unknown controls are ignored.
  ui::SetDlgItemText(d, 999, L"x");
  EXPECT_EQ(ui::GetDlgItemText(d, 999), L"");
  EXPECT_EQ(ui::GetDlgItem(d, 999), ui::kNoWindow);
}

}  // namespace
}  // namespace uitest
