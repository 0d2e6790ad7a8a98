// Receiving files: the selected rows of the remote file list, or every listed
// file of a tree level, into the local directory.
#include "operations/receive.h"

#include <algorithm>
#include <string>
#include <vector>

#include "local/file_lists.h"

#include "operations/existing_file.h"
#include "operations/list_names.h"
#include "operations/local_side.h"
#include "operations/safe_names.h"
#include "operations/transfer_steps.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "state/app.h"

void ReceiveSelectedFiles() {
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
  const int n = ui::ListViewSelCount(main_dialog, IDC_REMOTE_FILES);
  BeginExistingFileAnswers(n > 1);
  if (n > 0) {
    SetAbortEnabled(true);
    for (int row = 0; row < ui::ListViewCount(main_dialog, IDC_REMOTE_FILES); ++row) {
      if (!ui::ListViewIsSelected(main_dialog, IDC_REMOTE_FILES, row)) continue;
      const std::wstring name = FileRowName(IDC_REMOTE_FILES, row);
      if (!AcceptRemoteName(name)) continue;
      const FileStep step = ReceiveOneFile(LocalCwdCopy(), name, static_cast<unsigned>(row + 1),
                                           static_cast<unsigned>(n));
      if (step == FileStep::Failed || step == FileStep::Stop) break;
    }
    RelistLocalDirectory();
  }
  EndWorker();
}

bool ReceiveListedFiles(int count) {
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
  SetAbortEnabled(true);
  // The whole listing, also the files beyond what the view shows. The names
  // are read once: receiving re-lists nothing remote until the level is done.
  const std::vector<std::wstring> names = AllFileNames(main_dialog, IDC_REMOTE_FILES);
  const unsigned shown_count = static_cast<unsigned>(std::max<std::size_t>(count, names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::wstring name = names[i];
    if (name.size() > kListNameLimit) name.resize(kListNameLimit);
    if (!AcceptRemoteName(name)) continue;
    const FileStep step = ReceiveOneFile(LocalCwdCopy(), name, static_cast<unsigned>(i + 1), shown_count);
    if (step == FileStep::Stop) return false;
    if (step == FileStep::Failed) break;
  }
  return true;
}
