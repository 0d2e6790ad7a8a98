// DoPut and DoGet: bring the type in line, open the data connection in active or
// passive mode, copy the file, and read the final reply.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/secure_connection.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "settings/program_options.h"

namespace {

struct TransferFile {
  Direction direction;
  std::wstring_view dir;
  std::wstring_view name;
  std::wstring_view short_name;
};

// False when the data connection could not be secured: nothing was copied,
// and the transfer fails whatever the server replies.
bool CopyData(int ctrl, const TransferFile& file) {
  if (!SecureDataConnection(data_skt, ctrl, file.direction == Direction::Send)) return false;
  if (file.direction == Direction::Send)
    SendFileData(data_skt, file.dir, file.name);
  else
    RecvFileData(data_skt, file.dir, file.name, file.short_name);
  return true;
}

int ActiveTransfer(int ctrl, std::wstring_view command, const TransferFile& file) {
  const bool send = file.direction == Direction::Send;
  listen_skt = OpenListener(ctrl);
  if (listen_skt == -1) {
    PlayFailureSound();
    return 0;
  }
  if (SendCommand(ctrl, command) != 1) {
    listen_skt = CloseSocket(listen_skt);
    PlayFailureSound();
    return 0;
  }
  ArmReplyTimer();
  int err = 0;
  bool accepted = AcceptDataConnection(ctrl, &err);
  if (send) StopReplyTimer();
  if (!accepted) {
    LogError(send ? L"accept" : L"accept for retrieve", err);
    listen_skt = CloseSocket(listen_skt);
    if (send) PlayFailureSound();
    return 0;
  }
  if (net::SetReuseAddress(data_skt, true) != 0) {
    LogError(L"setsockopt", net::LastError());
    net::Close(data_skt);
    data_skt = -1;
    listen_skt = CloseSocket(listen_skt);
    if (send) PlayFailureSound();
    return send ? 0 : -1;
  }
  if (!send) StopReplyTimer();
  listen_skt = CloseSocket(listen_skt);
  LogPrint(L"[%u] accept from %s port %u", data_skt, net::InetNtoa(data_peer.addr),
           data_peer.port);
  const bool copied = CopyData(ctrl, file);
  if (send) {
    data_skt = CloseSocketAfterSend(data_skt);
  } else {
    if (net::Shutdown(data_skt) != 0) LogError(L"shutdown", net::LastError());
    data_skt = CloseSocket(data_skt);
  }
  const int reply = GetReply(ctrl);
  return copied ? reply : 0;
}

int PassiveTransfer(int ctrl, std::wstring_view command, const TransferFile& file) {
  if (!OpenPassiveData(ctrl)) return 0;
  int result = SendCommand(ctrl, command);
  if (result == 1) {
    const bool copied = CopyData(ctrl, file);
    EndDataConnection(file.direction == Direction::Send);
    const int reply = GetReply(ctrl);
    return copied ? reply : 0;
  }
  EndDataConnection(false);
  return result;
}

int Transfer(int ctrl, std::wstring_view command, wchar_t type, const TransferFile& file,
             std::wstring_view busy_text) {
  last_reply_code = 0;
  if (ctrl == -1) {
    LogText(L"no ctrl_skt, ignored");
    return 0;
  }
  if (in_command != 0) {
    LogText(busy_text);
    return 0;
  }
  SetTransferType(ctrl, type);
  if (program_options.passive_mode) return PassiveTransfer(ctrl, command, file);
  return ActiveTransfer(ctrl, command, file);
}

}  // namespace

int DoPut(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          wchar_t type) {
  return Transfer(ctrl, command, type, {Direction::Send, dir, file, file},
                  L"command in process, ignored");
}

int DoGet(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          std::wstring_view short_file, wchar_t type) {
  return Transfer(ctrl, command, type, {Direction::Receive, dir, file, short_file},
                  L"Command in process, ignored");
}

int FetchListing(int ctrl, std::wstring_view list_command) {
  // Listings are silent. The option itself stays untouched, so a listing cut
  // short by Abort cannot leave the Bell option switched off.
  SoundsMuted muted;
  return DoGet(ctrl, L"", list_command, kListingFilePath, kListingFilePath, L'A');
}
