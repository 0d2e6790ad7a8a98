// Pieces shared by the transfers: the size a 150 reply announces, the remote
// path, the statistics line, TYPE, and ending the data connection.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"

// Helpers that run around a file transfer. Before the data flows they set the TYPE, build the
// remote path and keep the size found in the server's reply in announced_receive_bytes; afterwards
// they log the statistics and close data_skt.
char transfer_buffer[kTransferBufferSize];
std::int64_t announced_receive_bytes = -1;

// Searching backwards keeps brackets in a file name from misleading it: "a(1).txt (1234 bytes)"
// gives 1234.
std::int64_t AnnouncedSize(std::wstring_view reply) {
  // The last "(" that opens a byte count: digits, a space, "bytes".
  std::size_t open = reply.rfind(L'(');
  while (open != std::wstring_view::npos) {
    std::size_t at = open + 1;
    std::int64_t size = 0;
    std::size_t digits = 0;
    // Eighteen digits always fit in 64 bits; a longer number fails the " bytes" test below.
    while (at < reply.size() && reply[at] >= L'0' && reply[at] <= L'9' && digits < 18) {
      size = size * 10 + (reply[at] - L'0');
      ++at;
      ++digits;
    }
    if (digits > 0 && reply.substr(at).starts_with(L" bytes")) return size;
    // At 0, open - 1 would wrap around and the search would find the same bracket forever.
    if (open == 0) break;
    open = reply.rfind(L'(', open - 1);
  }
  return -1;
}

void NoteAnnouncedSize(std::wstring_view reply) { announced_receive_bytes = AnnouncedSize(reply); }

// Adds no separator, so dir must already end with the one the server needs.
std::wstring TransferPath(std::wstring_view dir, std::wstring_view name) {
  std::wstring path(dir);
  path += name;
  return path;
}

// seconds must not be 0, as the short form divides integers by it: 1000 bytes in 2 seconds is 4000
// bps.
void LogTransferStatistics(Direction direction, std::int64_t bytes, long seconds,
                           std::wstring_view status) {
  const bool send = direction == Direction::Send;
  if (bytes <= 1024) {
    LogPrint(send ? L"Transmitted %ld bytes in %ld secs, %ld bps, transfer %s"
                  : L"Received %ld bytes in %ld secs, %ld bps, transfer %s",
             bytes, seconds, bytes * 8 / seconds, status);
  } else {
    LogPrint(send ? L"%ld bytes transmitted in %.2f seconds, (%3.2fKbytes/sec), transfer %s"
                  : L"%ld bytes received in %.2f seconds, (%3.2fKbytes/sec), transfer %s",
             bytes, static_cast<double>(seconds), static_cast<double>(bytes) / 1024.0 / seconds,
             status);
  }
}

void SetTransferType(int ctrl, wchar_t type) {
  if (type == current_type) return;
  if (type == L'L')
    SendCommandF(ctrl, L"TYPE L 8");
  else
    SendCommandF(ctrl, L"TYPE %c", type);
  current_type = type;
}

void EndDataConnection(bool after_send) {
  // A failed shutdown is only logged; the socket is still closed.
  if (net::Shutdown(data_skt) != 0) LogError(L"shutdown", net::LastError());
  data_skt = after_send ? CloseSocketAfterSend(data_skt) : CloseSocket(data_skt);
}
