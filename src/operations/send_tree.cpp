#include <optional>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "log/log.h"
#include "operations/list_names.h"
#include "operations/local_side.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "operations/tree_steps.h"
#include "platform/ui/controls.h"
#include "shell/app.h"
#include "shell/busy.h"

namespace {

constexpr int kLocalDirs = 2120;
constexpr int kLocalFiles = 2130;

// Makes the remote directory. False when the whole tree must stop.
bool MakeRemoteDirectory(const std::wstring& name) {
  const int r = DoMkd(ctrl_skt, name);
  if (r == 550) {
    LogPrint(L"Warning failure creating remote directory %s, directory may already exist.", name);
  } else if (r == 5) {
    LogPrint(L"Aborting since remote mkdir failed...ecode = %d", 5);
    return false;
  } else {
    ++dirs_created;
    LogPrint(L"Created remote directory %s", name);
  }
  return true;
}

TreeResult SendTreeLevel();

// The local half of one directory: its files, then its subdirectories. The
// remote side is already in the new directory.
TreeResult SendLocalDirectory(const std::wstring& name, const std::wstring& level_local) {
  std::optional<std::wstring> path = SubdirectoryPath(name);
  if (!path || EnterLocalDirectory(*path) == 0) {
    // Without this check the parent's files would be sent into the new remote
    // directory.
    LogPrint(L"Cannot enter local directory %s, its files are not sent", name);
    return TreeResult::GoOn;
  }
  const int k = ui::ListViewCount(main_dialog, kLocalFiles);
  if (k > 0) SendListedFiles(k);
  const int m = ui::ListBoxCount(main_dialog, kLocalDirs);
  if (m > 1) {
    ui::ListBoxSetSelected(main_dialog, kLocalDirs, -1, true);
    if (ui::ListBoxSelCount(main_dialog, kLocalDirs) > 0 && SendTreeLevel() == TreeResult::Stop) {
      return TreeResult::Stop;
    }
  }
  if (EnterLocalDirectory(level_local) == 0) {
    LogPrint(L"Aborting since local directory %s is gone", level_local);
    StopTreeOperation();
    return TreeResult::Stop;
  }
  return TreeResult::GoOn;
}

TreeResult SendTreeLevel() {
  const std::vector<int> selected = SelectedDirectoryEntries(kLocalDirs);
  if (selected.empty()) return TreeResult::GoOn;
  const std::wstring level_local = LocalCwdCopy();
  const std::wstring level_remote = remote_cwd;
  SetAbortEnabled(true);
  ShowBusyLayout();
  for (int index : selected) {
    const std::wstring name = DirectoryEntryName(kLocalDirs, index);
    if (name.starts_with(L"..")) continue;
    if (!MakeRemoteDirectory(name)) {
      StopTreeOperation();
      return TreeResult::Stop;
    }
    if (TreeRemoteCwd(name) == TreeResult::Stop) return TreeResult::Stop;
    TreeDirList();
    if (SendLocalDirectory(name, level_local) == TreeResult::Stop) return TreeResult::Stop;
    if (TreeRemoteCwd(level_remote) == TreeResult::Stop) return TreeResult::Stop;
    TreeDirList();
  }
  return TreeResult::GoOn;
}

}  // namespace

void SendTree() {
  if (SendTreeLevel() == TreeResult::Stop) return;
  WriteTreeSummary(true);
  EndWorker();
  ShowIdleLayout();
}
