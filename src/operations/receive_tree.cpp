// Receiving selected remote directories as trees: one level at a time, each
// remote directory made and entered locally, its files fetched, then its
// subdirectories.
#include <optional>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "log/log.h"
#include "operations/existing_file.h"
#include "operations/list_names.h"
#include "operations/local_side.h"
#include "operations/receive.h"
#include "operations/safe_names.h"
#include "operations/tree_state.h"
#include "operations/tree_steps.h"
#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "state/app.h"

namespace {

TreeResult ReceiveTreeLevel();

// The pane's own ".." entry, which DoDirList adds to every listing: the first
// ".." of the list box. It is not always at index 0, because names such as
// "(old)" sort before it; a listing can add further ".." entries of its own.
bool IsOwnParentEntry(int index, const std::wstring& name) {
  if (name != L"..") return false;
  const int count = ui::ListBoxCount(main_dialog, IDC_REMOTE_DIRS);
  for (int i = 0; i < count; ++i) {
    if (DirectoryEntryName(IDC_REMOTE_DIRS, i) == L"..") return i == index;
  }
  return false;
}

// Makes and enters the local directory for a remote one. False when it cannot
// be entered: then nothing of that directory is fetched, rather than letting
// its files land in the parent.
bool EnterNewLocalDirectory(const std::wstring& name) {
  std::optional<std::wstring> path = SubdirectoryPath(name);
  if (!path) {
    LogPrint(L"Local path for %s is too long, directory skipped", name);
    return false;
  }
  std::wstring dir = *path;
  dir.pop_back();
  if (files::CreateDirectory(dir)) {
    LogPrint(L"Created local directory %s", name);
    ++dirs_created;
  }
  if (EnterLocalDirectory(*path) == 0) {
    LogPrint(L"Cannot enter local directory %s, directory skipped", name);
    return false;
  }
  return true;
}

TreeResult ReceiveTreeLevel() {
  const std::vector<int> selected = SelectedDirectoryEntries(IDC_REMOTE_DIRS);
  if (selected.empty()) return TreeResult::GoOn;
  const std::wstring level_local = LocalCwdCopy();
  const std::wstring level_remote = remote_cwd;
  SetAbortEnabled(true);
  ShowBusyLayout();
  for (int index : selected) {
    const std::wstring name = DirectoryEntryName(IDC_REMOTE_DIRS, index);
    // The listing's own ".." entry; any other name must stay inside local_cwd.
    if (IsOwnParentEntry(index, name)) continue;
    if (!AcceptRemoteName(name)) continue;
    if (!EnterNewLocalDirectory(name)) continue;
    if (TreeRemoteCwd(name) == TreeResult::Stop) return TreeResult::Stop;
    TreeDirList();
    const int k = ui::ListViewCount(main_dialog, IDC_REMOTE_FILES);
    if (k > 0 && !ReceiveListedFiles(k)) return TreeResult::Halt;
    const int m = ui::ListBoxCount(main_dialog, IDC_REMOTE_DIRS);
    if (m > 1) {
      ui::ListBoxSetSelected(main_dialog, IDC_REMOTE_DIRS, -1, true);
      if (ui::ListBoxSelCount(main_dialog, IDC_REMOTE_DIRS) > 0) {
        const TreeResult deeper = ReceiveTreeLevel();
        if (deeper != TreeResult::GoOn) return deeper;
      }
    }
    if (EnterLocalDirectory(level_local) == 0) {
      LogPrint(L"Aborting since local directory %s is gone", level_local);
      StopTreeOperation();
      return TreeResult::Stop;
    }
    if (TreeRemoteCwd(level_remote) == TreeResult::Stop) return TreeResult::Stop;
    TreeDirList();
  }
  return TreeResult::GoOn;
}

}  // namespace

void ReceiveTree() {
  BeginExistingFileAnswers(true);
  const TreeResult result = ReceiveTreeLevel();
  // After a full device (Halt) the summary still says what arrived.
  if (result == TreeResult::Stop) return;
  WriteTreeSummary(false);
  EndWorker();
  ShowIdleLayout();
}
