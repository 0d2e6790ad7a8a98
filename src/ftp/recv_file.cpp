// RecvFileData: the data connection into a local file, 4000 bytes a call.
#include <optional>

#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/listed_facts.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "ftp/transfer_progress.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/net/tls.h"
#include "platform/threads/threads.h"
#include "ftp/reply_timeout.h"
#include "resources/ids.h"

namespace {

files::Handle CreateLocalFile(const std::wstring& path) {
  return files::Open(path, files::Access::Write, files::Disposition::CreateAlways);
}

// A resumed receive appends to the file it goes on from, which must hold
// exactly the bytes before the restart point; it is never created or cut.
bool OpenFileToResume(std::wstring_view dir, std::wstring_view name) {
  std::wstring path = TransferPath(dir, name);
  recv_file = files::Open(path, files::Access::Write, files::Disposition::OpenExisting);
  if (recv_file == files::kInvalidHandle) {
    LogPrint(L"Failed to open file %s (%u)", name, files::LastError());
    return false;
  }
  if (files::Size(recv_file) != transfer_restart || !files::Seek(recv_file, transfer_restart)) {
    LogPrint(L"File %s is no longer %ld bytes long: not resumed", name, transfer_restart);
    files::Close(recv_file);
    recv_file = files::kInvalidHandle;
    return false;
  }
  last_receive.path = std::move(path);
  return true;
}

// Opens the local file, falling back to the shorter name in the same directory
// (never wherever local_cwd has moved to meanwhile). False when neither could be
// created (the data is then dropped). last_receive.path names the file opened.
bool OpenReceiveFile(std::wstring_view dir, std::wstring_view name, std::wstring_view short_name) {
  last_receive = ReceiveFileOutcome{};
  if (transfer_restart > 0) return OpenFileToResume(dir, name);
  std::wstring path = TransferPath(dir, name);
  recv_file = CreateLocalFile(path);
  if (recv_file != files::kInvalidHandle) {
    last_receive.path = std::move(path);
    return true;
  }
  LogPrint(L"Failed to open file %s (%u)", name, files::LastError());
  LogPrint(L"Trying shorting name %s ", short_name);
  path = TransferPath(dir, short_name);
  recv_file = CreateLocalFile(path);
  if (recv_file != files::kInvalidHandle) {
    last_receive.path = std::move(path);
    return true;
  }
  LogPrint(L"Still failed to open file %s (%u)", short_name, files::LastError());
  return false;
}

// The error of a failed write, never 0.
std::uint32_t WriteError() {
  const std::uint32_t err = files::LastError();
  return err != files::ERROR_SUCCESS ? err : files::ERROR_GEN_FAILURE;
}

}  // namespace

int RecvFileData(int data, std::wstring_view dir, std::wstring_view name,
                 std::wstring_view short_name) {
  receive_whole = false;
  if (data == -1 || !connected) return 0;
  ++in_command;
  StopReplyTimer();
  abort_requested = false;

  const bool file_open = OpenReceiveFile(dir, name, short_name);
  last_receive.data_came = true;
  recv_file_open = file_open;
  long start = static_cast<long>(threads::TickCount() / 1000);

  const int timeout_ms = ReplyTimeoutMs();
  std::int64_t total = 0;
  bool recv_failed = false;
  int recv_error = 0;
  bool write_failed = false;
  bool last_piece_full = false;
  ByteCountField count_field(IDC_RECEIVED_BYTES);
  // The exact size the server gave before (SIZE, MLSD) is the best known.
  TransferProgress progress(receive_expected_bytes, announced_receive_bytes);
  // Pieces go straight into the file's write buffer: no copy, no lock per piece.
  std::optional<files::BufferWriter> writer;
  if (file_open) writer.emplace(recv_file);
  while (!abort_requested) {
    // A data connection that goes quiet for the reply time-out is given up.
    // After a full piece more data is most likely waiting, so the wait is
    // skipped and the receive call is all it costs.
    if (!last_piece_full) {
      threads::Wait wait = net::WaitReadable(data, timeout_ms);
      if (wait != threads::Wait::Ready) {
        recv_failed = true;
        recv_error = wait == threads::Wait::TimedOut ? int(net::WSAETIMEDOUT) : net::LastError();
        break;
      }
    }
    // Without a file (or after a failed write) the data is drained through
    // the transfer buffer.
    const bool writing = file_open && !write_failed;
    char* target = writing ? writer->Room(kReceivePiece) : transfer_buffer;
    const std::uint32_t room_error = target == nullptr ? WriteError() : 0;
    int got = net::Recv(data, target != nullptr ? target : transfer_buffer, kReceivePiece);
    last_piece_full = got == kReceivePiece;
    if (got <= 0) {
      recv_failed = got < 0;
      recv_error = net::LastError();
      break;
    }
    if (writing) {
      if (target == nullptr) {
        // A full or failing device must not let a cut file pass as received.
        last_receive.write_error = room_error;
        LogPrint(L"Failed to write file %s (%u)", name, last_receive.write_error);
        write_failed = true;
      } else {
        writer->Commit(static_cast<std::size_t>(got));
      }
    }
    total += got;
    count_field.Show(static_cast<std::uint64_t>(total));
    progress.Show(static_cast<std::uint64_t>(total));
  }
  writer.reset();
  progress.Finish(static_cast<std::uint64_t>(total));

  long end = static_cast<long>(threads::TickCount() / 1000);
  if (file_open) {
    if (!files::Close(recv_file) && !write_failed) {
      last_receive.write_error = WriteError();
      LogPrint(L"Failed to write file %s (%u)", name, last_receive.write_error);
      write_failed = true;
    }
    recv_file = files::kInvalidHandle;
    recv_file_open = false;
  }
  if (recv_failed) LogError(L"recv", recv_error);
  // After REST a server may announce the bytes still to come or the whole
  // file's size: short is short by either reading. Without an announced size,
  // the file's exact size as the server gave it before (its MLSD size fact or
  // SIZE; never set for a resumed receive) counts.
  const bool cut_short = announced_receive_bytes >= 0
                             ? total < announced_receive_bytes && total + transfer_restart < announced_receive_bytes
                             : receive_expected_bytes >= 0 && total < receive_expected_bytes;
  if (cut_short && !abort_requested) {
    if (announced_receive_bytes >= 0)
      LogPrint(L"Received %ld of the %ld bytes announced: transfer failed", total,
               announced_receive_bytes);
    else
      LogPrint(L"Received %ld of the file's %ld bytes: transfer failed", total, receive_expected_bytes);
  }
  // Only data that arrived whole into its file counts as received.
  const bool failed = !file_open || write_failed || recv_failed || cut_short || abort_requested;
  receive_whole = !failed;
  if (total == 0) {
    PlayFailureSound();
    --in_command;
    return 0;
  }
  ClearByteCount(IDC_RECEIVED_BYTES);
  long seconds = end - start;
  if (seconds == 0) seconds = 1;
  LogTransferStatistics(Direction::Receive, total, seconds, failed ? L"failed" : L"succeeded");
  if (!failed) {
    transfer_totals.bytes += total;
    transfer_totals.seconds += seconds;
    transfer_totals.files += 1;
  }
  PlaySuccessSound();
  --in_command;
  return 1;
}
