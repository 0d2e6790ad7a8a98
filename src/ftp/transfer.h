// Data connections and file transfer: one file or one listing per call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/device_fs.h"
#include "platform/net/addresses.h"

// The TYPE last sent on the control connection: 'A' at start and after a login.
extern wchar_t current_type;

// The control connection's local end after login, then the last listener's.
extern net::Address local_address;
// Where the server's data connection came from (active mode).
extern net::Address data_peer;

// Local files of the transfer in progress, kept as plain handles so that a
// stopped worker leaves them for CloseTransferFiles.
extern files::Handle send_file;
extern bool send_file_open;
extern files::Handle recv_file;
extern bool recv_file_open;

// What the last RecvFileData did with its local file, for callers that must
// know whether the data arrived whole: the device path of the file it created
// (empty when none could be created) and the file error of a write or close
// that failed (0 when every byte was written).
struct ReceiveFileOutcome {
  std::wstring path;
  std::uint32_t write_error = 0;
  bool data_came = false;  // the data connection was opened and read
};
extern ReceiveFileOutcome last_receive;

// Summed over transfers whose local file could be opened; the tree operations
// reset and report them.
struct TransferTotals {
  std::int64_t bytes = 0;
  long seconds = 0;
  long files = 0;
};
extern TransferTotals transfer_totals;

// The remote listing file written by FetchListing.
inline constexpr std::wstring_view kListingFilePath = L"\\Temp\\CorvaneDIR.tmp.txt";

// An empty dir means "no directory": the file name is used alone. The command
// text is sent unchanged. Result: the class of the final reply (2 = success) or
// a failure value.
int DoPut(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          wchar_t type);
int DoGet(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
          std::wstring_view short_file, wchar_t type);
int FetchListing(int ctrl, std::wstring_view list_command);

// A transfer that goes on from offset bytes into the file, for a server that
// offers "REST STREAM": "REST offset" goes right before the transfer command; a
// receive appends to its local file (which holds exactly offset bytes), a send
// reads its file from offset on. When the server does not answer REST with 350
// no data moves, the result is 0 and restart_refused is set.
int DoGetFrom(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
              std::int64_t offset, wchar_t type);
int DoPutFrom(int ctrl, std::wstring_view dir, std::wstring_view command, std::wstring_view file,
              std::int64_t offset, wchar_t type);
extern bool restart_refused;

// Active mode: a listening socket announced with PORT (EPRT on IPv6), or -1.
// port_code, when given, gets the code of the reply to it (0 when not sent).
int OpenListener(int ctrl, int* port_code = nullptr);
// Reads the address list of a PASV reply after the first "(": four address
// bytes, then port high and low, each modulo 256. False when there is no "(".
bool ParsePasvReply(std::wstring_view text, std::uint32_t* addr, std::uint16_t* port);
// Reads the port of an EPSV reply, "(|||port|)" with any printable delimiter.
// False (with the reason in *why) when it is malformed, names a protocol or an
// address, or its port is 0 or above 65535.
bool ParseEpsvReply(std::wstring_view text, std::uint16_t* port, std::wstring_view* why = nullptr);

// 1 done, 0 not started.
int SendFileData(int data, std::wstring_view dir, std::wstring_view name);
// False after the last receive did not bring its data whole into the file (no
// file, a write failure, a broken or silent data connection, Abort, fewer bytes
// than the server announced). DoGet then fails whatever the final reply.
extern bool receive_whole;
// 1 done, 0 failed without data.
int RecvFileData(int data, std::wstring_view dir, std::wstring_view name,
                 std::wstring_view short_name);

struct TransferFilesClosed {
  bool receive_was_open = false;
  bool send_was_open = false;
};
// Closes a local file left open by an interrupted transfer (Abort).
TransferFilesClosed CloseTransferFiles();
