// The remote directory buttons: ChgDir, the step up, MkDir, RmDir and the
// re-listing, each a worker body that ends with EndWorker.
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "log/log.h"
#include "operations/list_names.h"
#include "operations/remote_ops.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "services/prompts.h"
#include "state/app.h"

// The selection count decides where the name comes from: two or more entries are refused, none
// prompts for a typed name, and exactly one is used directly. Only a DoCwd result of 2 re-lists,
// so a failed change leaves the shown entries alone.
void RemoteChDir() {
  const int n = ui::ListBoxSelCount(main_dialog, IDC_REMOTE_DIRS);
  if (n > 1) {
    LogPrint(L"Only 1 directory can be selected for the chdir operation.");
  } else if (n == 0) {
    std::wstring typed;
    if (PromptInput(&typed, L"Enter remote directory name:") != 0 &&
        DoCwd(ctrl_skt, typed) == 2) {
      DoDirList();
    }
  } else {
    const std::vector<int> selected = ui::ListBoxSelection(main_dialog, IDC_REMOTE_DIRS);
    // The selection is read again after the count, so front() needs its own check for an empty
    // result.
    if (!selected.empty()) {
      SetAbortEnabled(true);
      const std::wstring name = DirectoryEntryName(IDC_REMOTE_DIRS, selected.front());
      if (DoCwd(ctrl_skt, name) == 2) DoDirList();
    }
  }
  EndWorker();
}

void RemoteChDirUp() {
  SetAbortEnabled(true);
  if (DoCwd(ctrl_skt, L"..") == 2) DoDirList();
  EndWorker();
}

void RemoteMkDir() {
  std::wstring typed;
  // Unlike the tree send, which carries on after 550, any result but 2 ends here without a new
  // listing.
  if (PromptInput(&typed, L"Enter new remote directory name:") != 0 &&
      DoMkd(ctrl_skt, typed) == 2) {
    DoDirList();
  }
  EndWorker();
}

void RemoteRmDir() {
  const int current = ui::ListBoxCurrent(main_dialog, IDC_REMOTE_DIRS);
  if (current >= 0) {
    const std::wstring name = DirectoryEntryName(IDC_REMOTE_DIRS, current);
    // Declining the confirmation short-circuits the condition, so DoRmd is never called.
    if (ConfirmDelete(name) && DoRmd(ctrl_skt, name) == 2) DoDirList();
  }
  EndWorker();
}

void RemoteRefresh() {
  SetAbortEnabled(true);
  DoDirList();
  EndWorker();
}
