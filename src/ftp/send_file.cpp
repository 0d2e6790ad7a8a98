// SendFileData: the local file to the data connection, TransSize at a time.
#include <algorithm>

#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/trans_size.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "ftp/transfer_progress.h"
#include "log/log.h"
#include "platform/threads/threads.h"
#include "resources/ids.h"

// The result says only whether the copy loop was reached: 1 is returned even when a read or send
// fails midway. CopyData ignores it, so DoPut's result rests on the server's final reply.
int SendFileData(int data, std::wstring_view dir, std::wstring_view name) {
  if (data == -1 || !connected) return 0;
  // While this is raised, Transfer and SendLine turn new commands away, so every return below must
  // lower it again.
  ++in_command;
  std::wstring path = TransferPath(dir, name);
  send_file = files::Open(path, files::Access::Read, files::Disposition::OpenExisting);
  if (send_file == files::kInvalidHandle) {
    LogPrint(L"Failed to open file %s (%u)", name, files::LastError());
    PlayFailureSound();
    --in_command;
    return 0;
  }
  send_file_open = true;
  // A restart at 1000 in a 3000 byte file sends the last 2000 bytes, and total counts just those.
  if (transfer_restart > 0 && !files::Seek(send_file, transfer_restart)) {
    LogPrint(L"Failed to read file %s (%u)", name, files::LastError());
    files::Close(send_file);
    send_file = files::kInvalidHandle;
    send_file_open = false;
    PlayFailureSound();
    --in_command;
    return 0;
  }
  long start = static_cast<long>(threads::TickCount() / 1000);

  // TransSize 8192 gives pieces of 4096, 512 gives 512. It is at least 1 for a small TransSize,
  // since a got of 0 means end of file below.
  const int piece = std::min(EffectiveTransSize(), kTransferBufferSize);
  std::int64_t total = 0;
  bool failed = false;
  ByteCountField count_field(IDC_SENT_BYTES);
  TransferProgress progress(files::Size(send_file), -1);
  for (;;) {
    // Straight from the file's buffer: one copy less than through the
    // transfer buffer.
    const char* bytes = nullptr;
    long got = files::ReadInPlace(send_file, static_cast<std::size_t>(piece), &bytes);
    if (got < 0) {
      LogPrint(L"Failed to read file %s (%u)", name, files::LastError());
      failed = true;
      break;
    }
    if (got == 0) break;
    // SendAll returns what went out before an error, so a short count is the failure signal and
    // total still includes the part sent.
    int sent = SendAll(data, bytes, static_cast<int>(got));
    total += sent;
    count_field.Show(static_cast<std::uint64_t>(total));
    progress.Show(static_cast<std::uint64_t>(total));
    // A connection that refused one piece refuses the rest: stop offering them
    // and report the transfer as failed.
    if (sent < got) {
      failed = true;
      break;
    }
  }

  progress.Finish(static_cast<std::uint64_t>(total));
  long end = static_cast<long>(threads::TickCount() / 1000);
  files::Close(send_file);
  send_file = files::kInvalidHandle;
  send_file_open = false;
  ClearByteCount(IDC_SENT_BYTES);
  long seconds = end - start;
  // Times are whole seconds, so a start and end both at 100 count as 1, in the totals too.
  if (seconds == 0) seconds = 1;
  LogTransferStatistics(Direction::Send, total, seconds, failed ? L"failed" : L"succeeded");
  // Only a file sent whole counts.
  if (!failed) {
    transfer_totals.bytes += total;
    transfer_totals.seconds += seconds;
    transfer_totals.files += 1;
  }
  if (failed)
    PlayFailureSound();
  else
    PlaySuccessSound();
  --in_command;
  return 1;
}
