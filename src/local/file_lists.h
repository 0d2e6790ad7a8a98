// The two directory list boxes and the two file list views of the main dialog:
// adding, clearing, the on-request Date and Size texts, sorting and double clicks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/types.h"

// The item data of one file row.
struct ListEntry {
  std::wstring name;
  std::wstring date;
  std::wstring size;
};

// Rows per file list view.
constexpr int kMaxFileRows = 2000;

// Column numbers of the file list views.
enum : int { COLUMN_NAME = 0, COLUMN_DATE = 1, COLUMN_SIZE = 2 };

// Full-row selection and the columns "Name", "Date", "Size"; stops at the first
// column that cannot be inserted.
void SetupFileColumns(ui::Hwnd dlg, int id);
// Appends one row. A view shows at most 2000 rows; the names of further rows
// are kept apart (not shown), so that the tree operations still see every file.
void AddFileRow(ui::Hwnd dlg, int id, std::wstring_view name, std::wstring_view date,
                std::wstring_view size);
// Removes all rows and frees their records and the names not shown.
void ClearFileList(ui::Hwnd dlg, int id);
// Rows recorded for the view (equals its row count).
int FileRowCount(int id);
// The Size text of the first row named name, read from the records (any
// thread, no window call); empty when no row has that name.
std::wstring ListedSizeText(int id, std::wstring_view name);
// The names of the rows added since the last clear that the view could not
// show, in the order they came.
std::vector<std::wstring> FileNamesNotShown(int id);
// Every name the list was given since its last clear: the view's rows in their
// shown order, then the names not shown.
std::vector<std::wstring> AllFileNames(ui::Hwnd dlg, int id);
// Writes "%u files not shown: a list shows at most %d" when the last listing
// held more files than the view shows.
void LogFilesNotShown(int id);

// Adds a name to a sorted directory list box and widens its scroll extent.
void AddDirectoryName(ui::Hwnd dlg, int id, std::wstring_view name, int& widest);
// Widens the list box's horizontal extent when text is wider than widest and than
// the list box; writes "ERROR: get text extent failed ecode = %d" when it cannot
// be measured.
void FitHorizontalExtent(ui::Hwnd dlg, int id, std::wstring_view text, int& widest);

// Negative, zero or positive; equal when either record is missing.
int CompareEntries(const ListEntry* a, const ListEntry* b, int column);
// Sorts a file list view by a column, ascending.
void SortFileList(ui::Hwnd dlg, int id, int column);

// WM_NOTIFY from the two file list views: the Date and Size texts
// (LVN_GETDISPINFO), column clicks and double clicks. Returns nonzero when the
// notification was one of these.
ui::LResult FileListNotify(ui::Hwnd dlg, const ui::Notify& notify);

// The running widest-name values of the two directory list boxes.
extern int local_dirs_widest;
extern int remote_dirs_widest;
