// The remote file buttons: Delete (confirmed per file), Rename (asked per file)
// and View (the file fetched as text, then the viewer), each a worker body.
#include <string>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "log/log.h"
#include "operations/list_names.h"
#include "operations/local_ops.h"
#include "operations/remote_ops.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "services/busy.h"
#include "services/prompts.h"
#include "state/app.h"

void RemoteDelete() {
  const int n = ui::ListViewSelCount(main_dialog, IDC_REMOTE_FILES);
  if (n > 0) {
    int counted = 0;
    for (int row = 0; row < ui::ListViewCount(main_dialog, IDC_REMOTE_FILES); ++row) {
      if (!ui::ListViewIsSelected(main_dialog, IDC_REMOTE_FILES, row)) continue;
      const std::wstring name = FileRowName(IDC_REMOTE_FILES, row);
      if (ConfirmDelete(name)) DoDele(ctrl_skt, name);
      if (++counted == n) break;
    }
    DoDirList();
  }
  EndWorker();
}

void RemoteRename() {
  const int mark = ui::ListViewSelectionMark(main_dialog, IDC_REMOTE_FILES);
  if (ui::ListViewSelCount(main_dialog, IDC_REMOTE_FILES) > 0 && mark >= 0) {
    const std::wstring old_name = FileRowName(IDC_REMOTE_FILES, mark);
    std::wstring new_name = old_name;
    if (PromptInput(&new_name, L"Enter new name for \"%s\":", old_name) != 0 &&
        SendCommandF(ctrl_skt, L"RNFR %s", old_name) == 3 &&
        SendCommandF(ctrl_skt, L"RNTO %s", new_name) == 2) {
      DoDirList();
    }
  }
  EndWorker();
}

void RemoteView() {
  if (ui::ListViewSelCount(main_dialog, IDC_REMOTE_FILES) > 0) {
    ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
    const int mark = ui::ListViewSelectionMark(main_dialog, IDC_REMOTE_FILES);
    if (mark >= 0) {
      const std::wstring name = FileRowName(IDC_REMOTE_FILES, mark);
      const std::wstring command = text::Format(L"RETR %s", name);
      SetAbortEnabled(true);
      // The viewer starts only once the copy is here; a large file takes a while.
      LogPrint(L"Fetching %s for the viewer", name);
      if (DoGet(ctrl_skt, L"", command, view_file_path, view_file_path, L'A') == 2) {
        RunViewer(view_file_path);
      }
    }
  }
  EndWorker();
}
