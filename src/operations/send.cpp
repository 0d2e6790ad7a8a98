// Sending files: the selected rows of the local file list, or every listed file
// of a tree level, each row read with its directory under the local-side lock.
#include "operations/send.h"

#include <algorithm>
#include <string>
#include <vector>

#include "local/file_lists.h"

#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "operations/existing_file.h"
#include "operations/list_names.h"
#include "operations/local_side.h"
#include "operations/transfer_steps.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "state/app.h"

namespace {

// The file of a selected row and the directory it is in, read together so that
// a local change of directory between two files cannot pair a name with the
// wrong directory. False when the row is gone or not selected.
bool ReadSelectedRow(int row, std::wstring& directory, std::wstring& name) {
  LocalSideGuard guard;
  if (row >= ui::ListViewCount(main_dialog, IDC_LOCAL_FILES)) return false;
  if (!ui::ListViewIsSelected(main_dialog, IDC_LOCAL_FILES, row)) return false;
  directory = local_cwd;
  name = FileRowName(IDC_LOCAL_FILES, row);
  return true;
}

}  // namespace

void SendSelectedFiles() {
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
  const int n = ui::ListViewSelCount(main_dialog, IDC_LOCAL_FILES);
  BeginExistingFileAnswers(n > 1);
  if (n > 0) {
    SetAbortEnabled(true);
    int counted = 0;
    for (int row = 0; row < ui::ListViewCount(main_dialog, IDC_LOCAL_FILES); ++row) {
      std::wstring directory, name;
      if (!ReadSelectedRow(row, directory, name)) continue;
      FileStep step = SendOneFile(directory, name, static_cast<unsigned>(row + 1),
                                  static_cast<unsigned>(n));
      if (step == FileStep::Failed) break;
      if (step == FileStep::Sent && ++counted == n) break;
    }
    DoDirList();
  }
  EndWorker();
}

void SendListedFiles(int count) {
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
  SetAbortEnabled(true);
  // The whole directory, also the files beyond what the view shows; read
  // together with the directory they are in.
  std::vector<std::wstring> names;
  std::wstring directory;
  {
    LocalSideGuard guard;
    names = AllFileNames(main_dialog, IDC_LOCAL_FILES);
    directory = local_cwd;
  }
  const unsigned shown_count = static_cast<unsigned>(std::max<std::size_t>(count, names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SendOneFile(directory, names[i], static_cast<unsigned>(i + 1), shown_count) == FileStep::Failed) {
      break;
    }
  }
}
