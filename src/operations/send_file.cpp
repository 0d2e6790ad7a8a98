// One STOR (or STOU) from the local directory: devices and FIFOs are skipped,
// the remote name may be asked, a file already on the server may be asked
// about and resumed, and only a file sent whole counts.
#include <optional>

#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/file_facts.h"
#include "ftp/transfer.h"
#include "ftp/transfer_progress.h"
#include "log/log.h"
#include "operations/existing_file.h"
#include "operations/transfer_steps.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

FileStep SendFailed(const std::wstring& name, const TransferTotals& totals_before) {
  transfer_totals = totals_before;
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, text::Format(L"Error sending %s", name));
  if (program_options.bell) ui::MessageBeep(ui::Beep::Exclamation);
  return FileStep::Failed;
}

// Goes on from the bytes already on the server (REST, then STOR of the rest).
// Nothing when the server refused REST: then the file is sent whole. Where the
// server offers SIZE, the result is checked against the local file's size.
std::optional<bool> ResumeSend(const std::wstring& directory, const std::wstring& name,
                               const std::wstring& command, const ExistingPlan& plan) {
  LogPrint(L"Resuming %s at byte %ld of %ld", plan.name, plan.resume_from, plan.whole_size);
  const TransferTotals totals_before = transfer_totals;
  const int result = DoPutFrom(ctrl_skt, directory, command, name, plan.resume_from, program_options.TxType);
  if (restart_refused) {
    LogPrint(L"The server cannot resume %s: sending it whole", plan.name);
    return std::nullopt;
  }
  if (result != 2 || transfer_totals.files == totals_before.files) return false;
  std::uint64_t size = 0;
  if (server_features.size && DoSize(ctrl_skt, plan.name, &size) &&
      size != static_cast<std::uint64_t>(plan.whole_size)) {
    LogPrint(L"%s has %lu bytes on the server after resuming, the device's file %ld: send failed", plan.name,
             size, plan.whole_size);
    return false;
  }
  return true;
}

}  // namespace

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
  ExistingPlan plan;
  if (program_options.store_unique == 0) {
    plan = PlanSendOverExisting(directory, name, remote_name);
    if (plan.action == ExistingAction::Skip) return FileStep::Skipped;
    remote_name = plan.name;
  }
  ui::SetDlgItemText(main_dialog, IDC_STATUS_TOP,
                     text::Format(L"sending %s as %s (%u of %u)", name, remote_name, p, n));
  std::wstring command =
      text::Format(program_options.store_unique ? L"STOU %s" : L"STOR %s", remote_name);
  // Only a file sent whole counts: the engine counts it once all of it went out.
  const TransferTotals totals_before = transfer_totals;
  if (plan.action == ExistingAction::Resume) {
    const std::optional<bool> sent = ResumeSend(directory, name, command, plan);
    if (sent && *sent) return FileStep::Sent;
    if (sent) return SendFailed(name, totals_before);
  }
  // A whole file's progress (a resumed one moves only its rest).
  ExpectTransferFile(-1, p, n);
  if (DoPut(ctrl_skt, directory, command, name, program_options.TxType) == 2 &&
      transfer_totals.files > totals_before.files) {
    return FileStep::Sent;
  }
  return SendFailed(name, totals_before);
}
