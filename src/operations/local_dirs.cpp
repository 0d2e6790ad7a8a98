// The local directory buttons: ChgDir (typed path or selected entry), the step
// up, MkDir and RmDir, each re-listing the left pane.
#include <optional>
#include <string>
#include <vector>

#include "local/local_dir.h"
#include "log/log.h"
#include "operations/list_names.h"
#include "operations/local_ops.h"
#include "operations/local_side.h"
#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "state/app.h"

namespace {

// SetLocalDirectory of a typed path, then the listing of that path as typed.
void EnterTypedDirectory(const std::wstring& typed) {
  // The guard spans both steps, so a thread that takes the lock never finds a new local_cwd beside
  // the old list. It holds a plain std::mutex: calling LocalCwdCopy, EnterLocalDirectory or
  // RelistLocalDirectory in this scope would lock it twice.
  LocalSideGuard guard;
  if (SetLocalDirectory(typed) != 0) ListLocalDirectory(typed);
}

}  // namespace

void LocalChDir() {
  const int n = ui::ListBoxSelCount(main_dialog, IDC_LOCAL_DIRS);
  if (n > 1) {
    LogPrint(L"Only 1 directory can be selected for the chgdir operation.");
    return;
  }
  if (n == 0) {
    std::wstring typed = LocalCwdCopy();
    if (PromptInput(&typed, L"Enter local directory name:") != 0) EnterTypedDirectory(typed);
    return;
  }
  const std::vector<int> selected = ui::ListBoxSelection(main_dialog, IDC_LOCAL_DIRS);
  // The selection is read separately from the count above, so front() still needs this check.
  if (selected.empty()) return;
  const std::wstring name = DirectoryEntryName(IDC_LOCAL_DIRS, selected.front());
  if (name.starts_with(L"..")) {
    LocalChDirUp();
    return;
  }
  if (std::optional<std::wstring> path = SubdirectoryPath(name)) EnterLocalDirectory(*path);
}

void LocalChDirUp() {
  // ParentPath is evaluated under the same guard as the change. The listing follows local_cwd
  // whether or not SetLocalDirectory succeeded.
  LocalSideGuard guard;
  SetLocalDirectory(ParentPath());
  ListLocalDirectory(local_cwd);
}

void LocalMkDir() {
  std::wstring typed = LocalCwdCopy();
  if (PromptInput(&typed, L"Enter new local directory name:") == 0) return;
  if (files::CreateDirectory(typed)) EnterTypedDirectory(typed);
}

void LocalRmDir() {
  // Works on the list box's current entry, not on its selection as LocalChDir does.
  const int current = ui::ListBoxCurrent(main_dialog, IDC_LOCAL_DIRS);
  if (current < 0) return;
  const std::wstring name = DirectoryEntryName(IDC_LOCAL_DIRS, current);
  std::optional<std::wstring> path = SubdirectoryPath(name);
  if (!path) return;
  path->pop_back();
  // Nothing is removed without a yes, and the pane is re-listed only after a removal that
  // succeeded.
  if (ConfirmDelete(*path) && files::RemoveDirectory(*path)) RelistLocalDirectory();
}
