// The steps both tree walks share: the listing of a level, the summary line, the
// stop of the whole operation and the CWD into a directory.
#include "operations/tree_steps.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "log/log.h"
#include "operations/tree_state.h"
#include "services/busy.h"

void TreeDirList() {
  // Put the count back to what it was rather than subtracting one: a listing
  // that moved no data (an empty directory) was never counted.
  const long files_before = transfer_totals.files;
  DoDirList();
  transfer_totals.files = files_before;
}

void WriteTreeSummary(bool sending) {
  const TransferTotals& totals = transfer_totals;
  // With no file transferred this line is left out, even if directories were made.
  if (totals.files > 0) {
    LogPrint(sending ? L"%ld %s transmitted, %ld %s created." : L"%ld %s received, %ld %s created.",
             totals.files, totals.files == 1 ? L"file" : L"files", dirs_created,
             dirs_created == 1 ? L"directory" : L"directories");
  }
  // Keeps the division below from a zero divisor. For example, 204800 bytes in 4 seconds are 200
  // Kbytes, so 50.00 is shown.
  if (totals.seconds > 0) {
    const double seconds = static_cast<double>(totals.seconds);
    const double rate = (static_cast<double>(totals.bytes) / 1024.0) / seconds;
    LogPrint(sending ? L"%ld bytes transfered in %.2f seconds, (%3.2fKbytes/sec)."
                     : L"%ld bytes received in %.2f seconds, (%3.2fKbytes/sec).",
             totals.bytes, seconds, rate);
  }
}

void StopTreeOperation() {
  SetBusy(false);
  SetAbortEnabled(false);
  ShowIdleLayout();
  EndWorker();
}

TreeResult TreeRemoteCwd(const std::wstring& dir) {
  if (DoCwd(ctrl_skt, dir) == 2) return TreeResult::GoOn;
  LogPrint(L"Aborting since remote cwd failed...");
  // This already calls EndWorker, so callers must pass Stop up and return without ending the
  // worker again.
  StopTreeOperation();
  return TreeResult::Stop;
}
