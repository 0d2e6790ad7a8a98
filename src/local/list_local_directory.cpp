// The listing of a device directory into the left pane.
#include <string>

#include "local/file_lists.h"
#include "local/local_dir.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

// Fills the left pane from a device directory in two searches: one over everything for the
// subdirectories, one narrowed by the pattern box for the files. ListLocalDirectory builds both
// search texts, empties each list before refilling it, and sorts the files last if the option asks
// for it.
constexpr int kPatternLimit = 50;
constexpr int kLocalDirsStartExtent = 45;

// False for an empty path, so the caller's search then becomes "\*.*".
bool EndsWithBackslash(std::wstring_view s) { return !s.empty() && s.back() == L'\\'; }

void ListSubdirectories(const std::wstring& search) {
  files::FindData found;
  files::FindHandle find = files::FindFirst(search, &found);
  // ".." is listed also at the root and when nothing is found.
  ui::ListBoxAdd(main_dialog, IDC_LOCAL_DIRS, L"..");
  // An invalid handle must be neither continued nor closed, so the function leaves before the
  // loop.
  if (find == files::kInvalidFind) return;
  do {
    if ((found.attributes & files::FILE_ATTRIBUTE_DIRECTORY) != 0 && found.name != L".") {
      AddDirectoryName(main_dialog, IDC_LOCAL_DIRS, found.name, local_dirs_widest);
    }
  } while (files::FindNext(find, &found));
  files::FindClose(find);
}

void ListFiles(const std::wstring& search) {
  files::FindData found;
  files::FindHandle find = files::FindFirst(search, &found);
  if (find == files::kInvalidFind) return;
  do {
    // A pattern can match directories too; those belong to the other list.
    if ((found.attributes & files::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const files::SystemTime& t = found.write_time;
    std::wstring date = text::Format(L"%02d/%02d/%d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                                     t.minute, t.second);
    // The whole size: a file of 2 GB or more would show a negative or wrapped
    // number in 32 bits.
    std::wstring size = text::Format(L"%ld", found.size);
    AddFileRow(main_dialog, IDC_LOCAL_FILES, found.name, date, size);
  } while (files::FindNext(find, &found));
  files::FindClose(find);
}

}  // namespace

int ListLocalDirectory(std::wstring_view path) {
  std::wstring pattern = ui::GetDlgItemText(main_dialog, IDC_LOCAL_PATTERN, kPatternLimit);

  std::wstring all(path);
  all += EndsWithBackslash(path) ? L"*.*" : L"\\*.*";
  // FitHorizontalExtent widens only beyond this value, so it must restart along with the extent
  // set below. Left at the last directory's width, it would keep shorter names from widening the
  // box.
  local_dirs_widest = 0;

  std::wstring files_search = all;
  // The pattern narrows only the files, so subdirectories stay reachable: path "\Docs" with
  // pattern "*.txt" searches "\Docs\*.txt" for files and "\Docs\*.*" for directories.
  if (!pattern.empty() && !path.empty()) {
    files_search.assign(path);
    if (!EndsWithBackslash(path)) files_search += L'\\';
    files_search += pattern;
  }

  std::wstring shown(path);
  if (!shown.empty() && !EndsWithBackslash(shown)) shown += L'\\';
  ui::SetDlgItemText(main_dialog, IDC_LOCAL_PATH, shown);

  ui::ListBoxReset(main_dialog, IDC_LOCAL_DIRS);
  ui::ListBoxSetHorizontalExtent(main_dialog, IDC_LOCAL_DIRS, kLocalDirsStartExtent);
  ListSubdirectories(all);

  ClearFileList(main_dialog, IDC_LOCAL_FILES);
  ListFiles(files_search);
  // Must follow ListFiles, since the clear before it emptied the names not shown.
  LogFilesNotShown(IDC_LOCAL_FILES);

  // The listing now reflects the pattern, so the box no longer counts as edited.
  ui::EditSetModified(main_dialog, IDC_LOCAL_PATTERN, false);
  if (program_options.sort_by_name) SortFileList(main_dialog, IDC_LOCAL_FILES, COLUMN_NAME);
  return 0;
}
