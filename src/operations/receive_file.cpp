#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "local/recvuniq.h"
#include "log/log.h"
#include "operations/local_side.h"
#include "operations/transfer_steps.h"
#include "platform/files/device_fs.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "settings/program_options.h"
#include "shell/app.h"
#include "shell/prompts.h"

namespace {

constexpr int kLocalFiles = 2130;
constexpr int kStatusOperation = 2512;

bool IsPlainFile(const std::wstring& path) {
  const std::uint32_t attributes = files::GetAttributes(path);
  return attributes != files::INVALID_FILE_ATTRIBUTES && (attributes & files::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

FileStep ReceiveOneFile(const std::wstring& directory, const std::wstring& name, unsigned p,
                        unsigned n) {
  std::wstring local_name, short_name;
  recvuniq(local_name, short_name, name, directory);
  if (program_options.prompt_for_name) {
    if (PromptInput(&local_name, L"Enter local file name for %s:", name) == 0) {
      return FileStep::Skipped;
    }
  }
  LogPrint(L"Receiving %s as %s (%u of %u)", name, local_name, p, n);
  const std::wstring command = text::Format(L"RETR %s", name);
  const long files_before = transfer_totals.files;
  if (DoGet(ctrl_skt, directory, command, local_name, short_name, program_options.TxType) != 2) {
    ui::SetDlgItemText(main_dialog, kStatusOperation, L"Error receiving");
    return FileStep::Failed;
  }
  // An empty file moves no data and so is not counted by the transfer itself;
  // it still arrived and belongs in a tree's summary. A file that could not be
  // created at all is left uncounted.
  if (transfer_totals.files == files_before &&
      (IsPlainFile(directory + local_name) || IsPlainFile(directory + short_name))) {
    ++transfer_totals.files;
  }
  // Show the file at once, unless the local side has moved on meanwhile.
  LocalSideGuard guard;
  if (local_cwd == directory) AddFileRow(main_dialog, kLocalFiles, local_name, L"", L"");
  return FileStep::Sent;
}
