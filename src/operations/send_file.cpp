// One STOR (or STOU) from the local directory: devices and FIFOs are skipped,
// the remote name may be asked, and only a file sent whole counts.
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "log/log.h"
#include "operations/transfer_steps.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "state/app.h"
#include "state/program_options.h"

FileStep SendOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                     unsigned n) {
  // A FIFO, device or socket is never read: it could block the transfer for
  // good or never end.
  const std::uint32_t attributes = files::GetAttributes(directory + name);
  if (attributes != files::INVALID_FILE_ATTRIBUTES && (attributes & files::FILE_ATTRIBUTE_DEVICE) != 0) {
    LogPrint(L"Skipping %s: not a regular file", name);
    return FileStep::Skipped;
  }
  std::wstring remote_name = name;
  if (program_options.prompt_for_name) {
    if (PromptInput(&remote_name, L"Enter remote file name for %s:", name) == 0) {
      return FileStep::Skipped;
    }
  }
  ui::SetDlgItemText(main_dialog, IDC_STATUS_TOP,
                     text::Format(L"sending %s as %s (%u of %u)", name, remote_name, p, n));
  std::wstring command =
      text::Format(program_options.store_unique ? L"STOU %s" : L"STOR %s", remote_name);
  // Only a file sent whole counts: the engine counts it once all of it went out.
  const TransferTotals totals_before = transfer_totals;
  if (DoPut(ctrl_skt, directory, command, name, program_options.TxType) == 2 &&
      transfer_totals.files > totals_before.files) {
    return FileStep::Sent;
  }
  transfer_totals = totals_before;
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, text::Format(L"Error sending %s", name));
  if (program_options.bell) ui::MessageBeep(ui::Beep::Exclamation);
  return FileStep::Failed;
}
