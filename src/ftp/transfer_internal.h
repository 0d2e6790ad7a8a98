// Pieces shared by the transfer files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one transfer buffer: a send reads at most this much, a receive asks for
// kReceivePiece bytes per call.
constexpr int kTransferBufferSize = 4096;
constexpr int kReceivePiece = 4000;
extern char transfer_buffer[kTransferBufferSize];

// The device path of a transfer's local file: dir followed by name, or the name.
std::wstring TransferPath(std::wstring_view dir, std::wstring_view name);

// The statistics line of one transfer.
enum class Direction { Send, Receive };
void LogTransferStatistics(Direction direction, std::int64_t bytes, long seconds,
                           std::wstring_view status);

// Sends TYPE when the type asked for differs from current_type.
void SetTransferType(int ctrl, wchar_t type);

// Waits for the server's data connection on listen_skt and accepts it into
// data_skt, taking only a connection from the control connection's peer. Ends
// early when a reply arrives on the control connection instead (Reply); Failed
// after an accept failure or the time-out (error code in *err).
enum class DataWait { Accepted, Reply, Failed };
DataWait AwaitDataConnection(int ctrl, int* err);
// PASV and the connect; data_skt holds the connection. False after a failure.
bool OpenPassiveData(int ctrl);

// The data socket after a send, or after a receive (both directions shut down).
void EndDataConnection(bool after_send);

// The size a 150 reply announces ("... (300000 bytes)."), -1 when it names none.
std::int64_t AnnouncedSize(std::wstring_view reply);
// Records the announced size of the transfer starting now.
void NoteAnnouncedSize(std::wstring_view reply);
// Where the transfer in progress starts in its file (0: the whole file).
extern std::int64_t transfer_restart;

// The size the server announced for the receive in progress, -1 for none.
extern std::int64_t announced_receive_bytes;
