#include "operations/receive.h"

#include "operations/list_names.h"
#include "operations/local_side.h"
#include "operations/safe_names.h"
#include "operations/transfer_steps.h"
#include "platform/ui/controls.h"
#include "shell/app.h"
#include "shell/busy.h"

namespace {

constexpr int kRemoteFiles = 2230;
constexpr int kStatusOperation = 2512;

}  // namespace

void ReceiveSelectedFiles() {
  ui::SetDlgItemText(main_dialog, kStatusOperation, L"");
  const int n = ui::ListViewSelCount(main_dialog, kRemoteFiles);
  if (n > 0) {
    SetAbortEnabled(true);
    for (int row = 0; row < ui::ListViewCount(main_dialog, kRemoteFiles); ++row) {
      if (!ui::ListViewIsSelected(main_dialog, kRemoteFiles, row)) continue;
      const std::wstring name = FileRowName(kRemoteFiles, row);
      if (!AcceptRemoteName(name)) continue;
      if (ReceiveOneFile(LocalCwdCopy(), name, static_cast<unsigned>(row + 1),
                         static_cast<unsigned>(n)) == FileStep::Failed) {
        break;
      }
    }
    RelistLocalDirectory();
  }
  EndWorker();
}

void ReceiveListedFiles(int count) {
  ui::SetDlgItemText(main_dialog, kStatusOperation, L"");
  SetAbortEnabled(true);
  for (int row = 0; row < ui::ListViewCount(main_dialog, kRemoteFiles); ++row) {
    const std::wstring name = FileRowName(kRemoteFiles, row);
    if (!AcceptRemoteName(name)) continue;
    if (ReceiveOneFile(LocalCwdCopy(), name, static_cast<unsigned>(row + 1),
                       static_cast<unsigned>(count)) == FileStep::Failed) {
      break;
    }
  }
}
