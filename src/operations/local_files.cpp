// The local file buttons: View, Rename (asked per selected file) and Delete
// (confirmed per file), each re-listing the left pane.
#include <string>

#include "log/log.h"
#include "operations/list_names.h"
#include "operations/local_ops.h"
#include "operations/local_side.h"
#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "state/app.h"

// Views one file even when several are selected: the one at the selection mark. The count is
// tested first because a mark can remain when no row is selected.
void LocalView() {
  if (ui::ListViewSelCount(main_dialog, IDC_LOCAL_FILES) == 0) return;
  const int mark = ui::ListViewSelectionMark(main_dialog, IDC_LOCAL_FILES);
  if (mark < 0) return;
  RunViewer(LocalCwdCopy() + FileRowName(IDC_LOCAL_FILES, mark));
}

void LocalRename() {
  const int n = ui::ListViewSelCount(main_dialog, IDC_LOCAL_FILES);
  if (n == 0) return;
  int counted = 0;
  for (int row = 0; row < ui::ListViewCount(main_dialog, IDC_LOCAL_FILES); ++row) {
    if (!ui::ListViewIsSelected(main_dialog, IDC_LOCAL_FILES, row)) continue;
    const std::wstring old_name = FileRowName(IDC_LOCAL_FILES, row);
    std::wstring new_name = old_name;
    // Cancelling ends the whole run, not just this file. It breaks instead of returning, so that
    // files renamed before it still get re-listed.
    if (PromptInput(&new_name, L"Enter new name for \"%s\":", old_name) == 0) break;
    const std::wstring dir = LocalCwdCopy();
    files::MoveFile(dir + old_name, dir + new_name);
    // With rows 2 and 5 selected, n is 2 and the loop ends at row 5 without testing the rest.
    if (++counted == n) break;
  }
  RelistLocalDirectory();
}

void LocalDelete() {
  const int n = ui::ListViewSelCount(main_dialog, IDC_LOCAL_FILES);
  int counted = 0;
  for (int row = 0; n > 0 && row < ui::ListViewCount(main_dialog, IDC_LOCAL_FILES); ++row) {
    if (!ui::ListViewIsSelected(main_dialog, IDC_LOCAL_FILES, row)) continue;
    const std::wstring name = FileRowName(IDC_LOCAL_FILES, row);
    if (ConfirmDelete(name)) {
      const std::wstring path = LocalCwdCopy() + name;
      if (!files::DeleteFile(path)) LogPrint(L"Cannot delete %s it maybe in use", path);
    }
    // Declined files count too, since this tracks selected rows visited, not files deleted; a
    // refusal moves on to the next one.
    if (++counted == n) break;
  }
  // Re-listing waits for the end of the loop, because the row numbers and the selection belong to
  // the list as it stood.
  RelistLocalDirectory();
}
