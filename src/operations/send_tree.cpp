// Sending selected local directories as trees: each made and entered remotely,
// its files sent, then its subdirectories, never following a link back into a
// directory the walk is inside.
#include <algorithm>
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
#include "operations/send.h"
#include "operations/tree_state.h"
#include "operations/tree_steps.h"
#include "platform/files/device_fs.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "state/app.h"

namespace {

// Makes the remote directory. False when the whole tree must stop: also when
// the command was not sent or not answered, which must never pass for a
// directory made.
bool MakeRemoteDirectory(const std::wstring& name) {
  const int r = DoMkd(ctrl_skt, name);
  if (r == 550) {
    LogPrint(L"Warning failure creating remote directory %s, directory may already exist.", name);
  } else if (r == 2) {
    ++dirs_created;
    LogPrint(L"Created remote directory %s", name);
  } else {
    LogPrint(L"Aborting since remote mkdir failed...ecode = %d", r);
    return false;
  }
  return true;
}

TreeResult SendTreeLevel();

// The local directories the walk is inside, outermost first: a link that leads
// back to one of them would repeat the tree for ever.
std::vector<files::EntryIdentity> open_levels;

// Keeps a level's directory on open_levels while the level runs.
class OpenLevel {
 public:
  explicit OpenLevel(const std::wstring& dir) : pushed_(false) {
    if (auto id = files::Identity(dir)) {
      open_levels.push_back(*id);
      pushed_ = true;
    }
  }
  OpenLevel(const OpenLevel&) = delete;
  OpenLevel& operator=(const OpenLevel&) = delete;
  ~OpenLevel() {
    if (pushed_) open_levels.pop_back();
  }

 private:
  bool pushed_;
};

// True (with a log line) when the subdirectory name of dir is one the walk is
// already inside.
bool LeadsBackInside(const std::wstring& dir, const std::wstring& name) {
  const auto id = files::Identity(dir + name);
  if (!id || std::find(open_levels.begin(), open_levels.end(), *id) == open_levels.end()) return false;
  LogPrint(L"Skipping directory %s: it leads back into a directory being sent", name);
  return true;
}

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
  const int k = ui::ListViewCount(main_dialog, IDC_LOCAL_FILES);
  if (k > 0) SendListedFiles(k);
  const int m = ui::ListBoxCount(main_dialog, IDC_LOCAL_DIRS);
  if (m > 1) {
    ui::ListBoxSetSelected(main_dialog, IDC_LOCAL_DIRS, -1, true);
    if (ui::ListBoxSelCount(main_dialog, IDC_LOCAL_DIRS) > 0 && SendTreeLevel() == TreeResult::Stop) {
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
  const std::vector<int> selected = SelectedDirectoryEntries(IDC_LOCAL_DIRS);
  if (selected.empty()) return TreeResult::GoOn;
  const std::wstring level_local = LocalCwdCopy();
  const std::wstring level_remote = remote_cwd;
  const OpenLevel level(level_local);
  SetAbortEnabled(true);
  ShowBusyLayout();
  for (int index : selected) {
    const std::wstring name = DirectoryEntryName(IDC_LOCAL_DIRS, index);
    if (name.starts_with(L"..")) continue;
    if (LeadsBackInside(level_local, name)) continue;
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
  BeginExistingFileAnswers(true);
  open_levels.clear();
  if (SendTreeLevel() == TreeResult::Stop) return;
  WriteTreeSummary(true);
  EndWorker();
  ShowIdleLayout();
}
