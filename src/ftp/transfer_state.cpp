// The transfer state shared by the transfer files (current type, addresses, the
// open send and receive files, totals, where a resumed transfer starts) and
// closing those files.
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"

wchar_t current_type = L'A';
net::Address local_address;
net::Address data_peer;
files::Handle send_file = files::kInvalidHandle;
bool send_file_open = false;
files::Handle recv_file = files::kInvalidHandle;
bool recv_file_open = false;
TransferTotals transfer_totals;
ReceiveFileOutcome last_receive;
bool receive_whole = true;
std::int64_t transfer_restart = 0;
bool restart_refused = false;

// The open flags decide, not the handles. Each is cleared with its handle, so a second call closes
// nothing and returns both fields false.
TransferFilesClosed CloseTransferFiles() {
  TransferFilesClosed closed;
  if (recv_file_open) {
    files::Close(recv_file);
    recv_file = files::kInvalidHandle;
    recv_file_open = false;
    closed.receive_was_open = true;
  }
  if (send_file_open) {
    files::Close(send_file);
    send_file = files::kInvalidHandle;
    send_file_open = false;
    closed.send_was_open = true;
  }
  return closed;
}
