#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"

char transfer_buffer[kTransferBufferSize];

std::wstring TransferPath(std::wstring_view dir, std::wstring_view name) {
  std::wstring path(dir);
  path += name;
  return path;
}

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
  if (net::Shutdown(data_skt) != 0) LogError(L"shutdown", net::LastError());
  data_skt = after_send ? CloseSocketAfterSend(data_skt) : CloseSocket(data_skt);
}
