// Reading names out of the main dialog's lists: a file row's name, a directory
// entry's name and the selected directory entries.
#include "operations/list_names.h"

#include <algorithm>

#include "local/file_lists.h"
#include "operations/tree_state.h"
#include "platform/ui/controls.h"
#include "state/app.h"

std::wstring FileRowName(int list_id, int row) {
  std::wstring name = ui::ListViewItemText(main_dialog, list_id, row, 0);
  if (name.size() > kListNameLimit) name.resize(kListNameLimit);
  return name;
}

std::int64_t ListedFileSize(int list_id, const std::wstring& name) {
  const std::wstring size = ListedSizeText(list_id, name);
  // At most 18 digits: no overflow.
  if (size.empty() || size.size() > 18) return -1;
  std::int64_t bytes = 0;
  for (wchar_t c : size) {
    if (c < L'0' || c > L'9') return -1;
    bytes = bytes * 10 + (c - L'0');
  }
  return bytes;
}

std::wstring DirectoryEntryName(int list_id, int index) {
  std::wstring name = ui::ListBoxText(main_dialog, list_id, index);
  if (name.size() > kListNameLimit) name.resize(kListNameLimit);
  return name;
}

std::vector<int> SelectedDirectoryEntries(int list_id) {
  std::vector<int> selected = ui::ListBoxSelection(main_dialog, list_id);
  std::sort(selected.begin(), selected.end());
  // Cut after sorting, so the entries kept are the topmost ones.
  if (selected.size() > static_cast<std::size_t>(kMaxTreeSelection)) {
    selected.resize(kMaxTreeSelection);
  }
  return selected;
}
