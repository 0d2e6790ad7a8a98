// One RETR into the local directory: a file already there is replaced only by a
// copy that arrived whole; the outcome is logged and shown in the status line.
#include <optional>

#include "ftp/connection.h"
#include "ftp/listed_facts.h"
#include "ftp/transfer.h"
#include "ftp/transfer_progress.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "local/recvuniq.h"
#include "log/log.h"
#include "operations/existing_file.h"
#include "operations/local_side.h"
#include "operations/list_names.h"
#include "operations/partial_file.h"
#include "operations/transfer_steps.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

bool IsDiskFull(std::uint32_t error) {
  return error == files::ERROR_DISK_FULL || error == files::ERROR_HANDLE_DISK_FULL;
}

// A regular file the receive would overwrite: it is kept until the new data has
// arrived whole. A read-only file is never replaced (its open fails as before).
bool IsReplaceableFile(const std::wstring& path) {
  const std::uint32_t attributes = files::GetAttributes(path);
  constexpr std::uint32_t kNotReplaceable =
      files::FILE_ATTRIBUTE_DIRECTORY | files::FILE_ATTRIBUTE_DEVICE | files::FILE_ATTRIBUTE_READONLY;
  return attributes != files::INVALID_FILE_ATTRIBUTES && (attributes & kNotReplaceable) == 0;
}

// How the data of one RETR ended up on the device.
enum class Arrival { Whole, NotWritten, Cut, Failed };

Arrival Judge(int result) {
  // DoGet gives 2 only for data that arrived whole into its file; a receive
  // that ran but failed says why in last_receive.
  if (result == 2) return Arrival::Whole;
  if (!last_receive.data_came) return Arrival::Failed;
  if (last_receive.path.empty()) return Arrival::NotWritten;
  if (last_receive.write_error != 0) return Arrival::Cut;
  return Arrival::Failed;
}

// The remote name of a "RETR name" command.
std::wstring_view RetrievedName(std::wstring_view command) {
  constexpr std::wstring_view kRetr = L"RETR ";
  return command.starts_with(kRetr) ? command.substr(kRetr.size()) : std::wstring_view();
}

// DoGet with the size and time the server gives for the file: the size is
// learnt before (for the progress), the time is set on a file that arrived whole.
int GetWithServerFacts(const std::wstring& directory, const std::wstring& command,
                       const std::wstring& file, const std::wstring& short_file) {
  const std::wstring_view remote = RetrievedName(command);
  if (!remote.empty()) LearnReceiveSize(ctrl_skt, remote, program_options.TxType);
  const int result = DoGet(ctrl_skt, directory, command, file, short_file, program_options.TxType);
  receive_expected_bytes = -1;
  if (result == 2 && !remote.empty() && !last_receive.path.empty())
    KeepServerTime(ctrl_skt, remote, last_receive.path);
  return result;
}

void CutBackTo(const std::wstring& path, std::int64_t size) {
  files::Handle h = files::Open(path, files::Access::Write, files::Disposition::OpenExisting);
  const bool cut = h != files::kInvalidHandle && files::Truncate(h, size);
  if (h != files::kInvalidHandle) files::Close(h);
  if (cut)
    LogPrint(L"%s is back to its %ld bytes from before", path, size);
  else
    LogPrint(L"%s could not be cut back to %ld bytes (%u)", path, size, files::LastError());
}

// Goes on from the bytes of the local file (REST, then RETR appending to it).
// Nothing when the server refused REST: then the file is received whole. A cut
// resumed receive leaves a longer prefix of the file, never a wrong byte.
std::optional<Arrival> ResumeReceive(const std::wstring& directory, const std::wstring& command,
                                     const ExistingPlan& plan) {
  LogPrint(L"Resuming %s at byte %ld of %ld", plan.name, plan.resume_from, plan.whole_size);
  last_receive = ReceiveFileOutcome{};
  const int result = DoGetFrom(ctrl_skt, directory, command, plan.name, plan.resume_from, program_options.TxType);
  if (restart_refused) {
    LogPrint(L"The server cannot resume %s: receiving it whole", plan.name);
    return std::nullopt;
  }
  Arrival arrival = Judge(result);
  if (arrival == Arrival::Whole) {
    const std::int64_t size = LocalFileSize(directory + plan.name);
    if (size != plan.whole_size) {
      LogPrint(L"%s has %ld bytes after resuming, the server's file %ld: receive failed", plan.name, size,
               plan.whole_size);
      arrival = Arrival::Failed;
      // More bytes than the server's file: they did not continue it. The file
      // goes back to what it was before this receive.
      if (size > plan.whole_size) CutBackTo(directory + plan.name, plan.resume_from);
    }
  } else if (arrival == Arrival::NotWritten) {
    arrival = Arrival::Failed;  // the file was there to be resumed: nothing was dropped in its place
  }
  if (arrival != Arrival::Whole)
    LogPrint(L"%s is kept as it arrived so far (%ld bytes), to be resumed", plan.name,
             LocalFileSize(directory + plan.name));
  else
    KeepServerTime(ctrl_skt, RetrievedName(command), directory + plan.name);
  return arrival;
}

}  // namespace

KeepingReceive ReceiveKeepingExisting(const std::wstring& directory, const std::wstring& command,
                                      const std::wstring& local_name, const std::wstring& short_name) {
  KeepingReceive kept;
  last_receive = ReceiveFileOutcome{};
  const std::wstring target = directory + local_name;
  if (!IsReplaceableFile(target)) {
    kept.result = GetWithServerFacts(directory, command, local_name, short_name);
    return kept;
  }
  const std::optional<std::wstring> partial =
      ReservePartialName(directory, short_name.empty() ? local_name : short_name);
  if (!partial) {
    LogPrint(L"Cannot receive %s beside the existing file (%u)", local_name, files::LastError());
    kept.no_room = true;
    return kept;
  }
  kept.beside = true;
  SetPartialInProgress(directory + *partial, local_name);
  kept.result = GetWithServerFacts(directory, command, *partial, *partial);
  ClearPartialInProgress();
  if (kept.result == 2 && !files::ReplaceFile(directory + *partial, target)) {
    LogPrint(L"Failed to replace file %s (%u)", local_name, files::LastError());
    kept.replace_failed = true;
    kept.result = 0;
  }
  if (kept.result != 2) {
    files::DeleteFile(directory + *partial);
    LogPrint(L"Kept the existing file %s; the incomplete copy was removed", local_name);
  }
  return kept;
}

FileStep ReceiveOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                        unsigned n) {
  std::wstring local_name, short_name;
  recvuniq(local_name, short_name, name, directory);
  if (program_options.prompt_for_name) {
    if (PromptInput(&local_name, L"Enter local file name for %s:", name) == 0) {
      return FileStep::Skipped;
    }
  }
  ExistingPlan plan;
  if (program_options.receive_unique == 0 && IsReplaceableFile(directory + local_name)) {
    plan = PlanReceiveOverExisting(directory, name, local_name);
    if (plan.action == ExistingAction::Skip) return FileStep::Skipped;
    if (plan.name != local_name) local_name = short_name = plan.name;
  }
  LogPrint(L"Receiving %s as %s (%u of %u)", name, local_name, p, n);
  const std::wstring command = text::Format(L"RETR %s", name);

  // Only files received whole count in the totals.
  const TransferTotals totals_before = transfer_totals;
  std::optional<Arrival> resumed;
  if (plan.action == ExistingAction::Resume) resumed = ResumeReceive(directory, command, plan);
  KeepingReceive kept;
  if (resumed) {
    kept.beside = true;  // the file was listed already
  } else {
    // A whole file's progress (a resumed one moves only its rest).
    ExpectTransferFile(ListedFileSize(IDC_REMOTE_FILES, name), p, n);
    kept = ReceiveKeepingExisting(directory, command, local_name, short_name);
  }
  if (kept.no_room) {
    ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"Error receiving");
    return IsDiskFull(files::LastError()) ? FileStep::Stop : FileStep::Failed;
  }
  Arrival arrival = resumed ? *resumed : kept.replace_failed ? Arrival::Failed : Judge(kept.result);
  const std::uint32_t write_error = last_receive.write_error;
  std::wstring received_name =
      last_receive.path.size() > directory.size() ? last_receive.path.substr(directory.size()) : local_name;
  if (kept.beside) received_name = local_name;

  if (arrival != Arrival::Whole) {
    transfer_totals = totals_before;
    ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"Error receiving");
    if (arrival == Arrival::NotWritten) {
      // The data was drained and dropped; the files after it may still fit.
      LogPrint(L"%s was not received: no local file could be created", name);
      return FileStep::Skipped;
    }
    if (IsDiskFull(write_error)) {
      LogPrint(L"The local device is full: receiving stops");
      return FileStep::Stop;
    }
    return FileStep::Failed;
  }
  // An empty file moves no data and so is not counted by the transfer itself;
  // it still arrived and belongs in a tree's summary.
  if (transfer_totals.files == totals_before.files) ++transfer_totals.files;
  // Show the file at once, unless the local side has moved on meanwhile or the
  // file was already listed (it replaced one of the same name).
  LocalSideGuard guard;
  if (local_cwd == directory && !kept.beside) AddFileRow(main_dialog, IDC_LOCAL_FILES, received_name, L"", L"");
  return FileStep::Sent;
}
