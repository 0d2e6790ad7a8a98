// DoPut and DoGet: bring the type in line, open the data connection in active or
// passive mode, copy the file, and read the final reply.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "ftp/features.h"
#include "ftp/reply_input.h"
#include "ftp/secure_connection.h"
#include "ftp/transfer.h"
#include "ftp/transfer_internal.h"
#include "ftp/transfer_progress.h"
#include "log/log.h"
#include "platform/net/sockets.h"
#include "platform/text/format.h"
#include "state/program_options.h"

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

// The transfer's final reply. Data that was not copied, or a receive whose
// data did not arrive whole, fails whatever the server says; the reply is
// still read, to stay in step.
int FinalReply(int ctrl, const TransferFile& file, bool copied) {
  const int result = GetReply(ctrl);
  if (!copied || (file.direction == Direction::Receive && !receive_whole)) return 0;
  return result;
}

// A reply came on the control connection instead of the data connection: it
// is the transfer's reply. No data moved, so a positive one is no transfer.
int EndOnReply(int result, bool send) {
  StopReplyTimer();
  listen_skt = CloseSocket(listen_skt);
  if (result == 2) {
    LogText(L"Transfer reply without a data connection: transfer failed");
    result = 0;
  }
  if (send) PlayFailureSound();
  return result;
}

// The data connection never came: the reply the server still owes is read
// (within Timeout) so that it cannot pass for the next command's answer.
// *owed gets the class of that reply.
int EndOnFailedWait(int ctrl, bool send, int err, int* owed) {
  if (send) StopReplyTimer();
  LogError(send ? L"accept" : L"accept for retrieve", err);
  listen_skt = CloseSocket(listen_skt);
  *owed = GetReply(ctrl);
  if (send) PlayFailureSound();
  return 0;
}

int PassiveTransfer(int ctrl, std::wstring_view command, const TransferFile& file);

// The transfer command, after "REST n" when the transfer goes on from n. A REST
// not answered with 350 sends no transfer command: its reply class is returned
// and restart_refused is set.
int SendTransferCommand(int ctrl, std::wstring_view command) {
  if (transfer_restart > 0) {
    const int rest = SendCommandF(ctrl, L"REST %ld", transfer_restart);
    if (last_reply_code != 350) {
      restart_refused = true;
      LogPrint(L"The server did not accept REST %ld (%d)", transfer_restart, last_reply_code);
      return rest < 0 ? rest : 0;
    }
  }
  return SendCommand(ctrl, command);
}

// Active mode failed before any data moved: this transfer is tried once in
// passive mode, and so are the connection's later ones.
int FallBackToPassive(int ctrl, std::wstring_view command, const TransferFile& file,
                      std::wstring_view why) {
  active_mode_refused = true;
  LogPrint(L"%s: trying passive mode (the Passive Mode option in Options makes it the default)",
           why);
  return PassiveTransfer(ctrl, command, file);
}

int ActiveTransfer(int ctrl, std::wstring_view command, const TransferFile& file) {
  const bool send = file.direction == Direction::Send;
  int port_code = 0;
  listen_skt = OpenListener(ctrl, &port_code);
  if (listen_skt == -1) {
    PlayFailureSound();
    return 0;
  }
  if (port_code >= 500 && port_code <= 599 && !abort_requested) {
    listen_skt = CloseSocket(listen_skt);
    return FallBackToPassive(ctrl, command, file,
                             text::Format(L"The server refused %s (%d)",
                                          local_address.family == net::Family::V6 ? L"EPRT" : L"PORT",
                                          port_code));
  }
  if (SendTransferCommand(ctrl, command) != 1) {
    listen_skt = CloseSocket(listen_skt);
    PlayFailureSound();
    return 0;
  }
  NoteAnnouncedSize(reply_text);
  ArmReplyTimer();
  int err = 0;
  DataWait wait;
  for (;;) {
    wait = AwaitDataConnection(ctrl, &err);
    if (wait != DataWait::Reply) break;
    // A further preliminary reply leaves the data connection still to come.
    const int result = GetReply(ctrl);
    if (result != 1 && last_reply_code == 425 && !abort_requested && !control_closed) {
      // The server could not connect back: the same as a connection that never came.
      StopReplyTimer();
      listen_skt = CloseSocket(listen_skt);
      return FallBackToPassive(ctrl, command, file,
                               L"The server could not open the data connection (425)");
    }
    if (result != 1) return EndOnReply(result, send);
  }
  if (wait == DataWait::Failed) {
    int owed = 0;
    const int result = EndOnFailedWait(ctrl, send, err, &owed);
    // Only once the server has said the transfer failed is the session in step
    // for another try.
    const bool refused = owed == 4 || owed == 5 || owed == 550;
    if (err == net::WSAETIMEDOUT && refused && !abort_requested && !control_closed)
      return FallBackToPassive(ctrl, command, file,
                               L"The server's data connection never came");
    return result;
  }
  if (send) StopReplyTimer();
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
  LogPrint(L"[%u] accept from %s port %u", data_skt, net::AddressText(data_peer), data_peer.port);
  const bool copied = CopyData(ctrl, file);
  if (send) {
    data_skt = CloseSocketAfterSend(data_skt);
  } else {
    if (net::Shutdown(data_skt) != 0) LogError(L"shutdown", net::LastError());
    data_skt = CloseSocket(data_skt);
  }
  return FinalReply(ctrl, file, copied);
}

int PassiveTransfer(int ctrl, std::wstring_view command, const TransferFile& file) {
  if (!OpenPassiveData(ctrl)) return 0;
  int result = SendTransferCommand(ctrl, command);
  if (result == 1) {
    NoteAnnouncedSize(reply_text);
    const bool copied = CopyData(ctrl, file);
    EndDataConnection(file.direction == Direction::Send);
    return FinalReply(ctrl, file, copied);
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
  if (control_closed) {
    LogText(L"Not connected");
    return 0;
  }
  announced_receive_bytes = -1;
  receive_whole = true;
  restart_refused = false;
  SetTransferType(ctrl, type);
  if (program_options.passive_mode || active_mode_refused) return PassiveTransfer(ctrl, command, file);
  return ActiveTransfer(ctrl, command, file);
}

}  // namespace

int DoPut(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          wchar_t type) {
  const int result = Transfer(ctrl, command, type, {Direction::Send, dir, file, file},
                              L"command in process, ignored");
  ForgetTransferFile();
  return result;
}

int DoGet(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          std::wstring_view short_file, wchar_t type) {
  const int result = Transfer(ctrl, command, type, {Direction::Receive, dir, file, short_file},
                              L"Command in process, ignored");
  ForgetTransferFile();
  return result;
}

namespace {

// Sets where the transfer starts for one call.
class RestartAt {
 public:
  explicit RestartAt(std::int64_t offset) { transfer_restart = offset; }
  ~RestartAt() { transfer_restart = 0; }
  RestartAt(const RestartAt&) = delete;
  RestartAt& operator=(const RestartAt&) = delete;
};

}  // namespace

int DoGetFrom(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
              std::int64_t offset, wchar_t type) {
  RestartAt at(offset);
  const int result = Transfer(ctrl, command, type, {Direction::Receive, dir, file, file},
                              L"Command in process, ignored");
  ForgetTransferFile();
  return result;
}

int DoPutFrom(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
              std::int64_t offset, wchar_t type) {
  RestartAt at(offset);
  const int result = Transfer(ctrl, command, type, {Direction::Send, dir, file, file},
                              L"command in process, ignored");
  ForgetTransferFile();
  return result;
}

int FetchListing(int ctrl, std::wstring_view list_command) {
  // Listings are silent. The option itself stays untouched, so a listing cut
  // short by Abort cannot leave the Bell option switched off.
  SoundsMuted muted;
  ForgetTransferFile();
  return DoGet(ctrl, L"", list_command, kListingFilePath, kListingFilePath, L'A');
}
