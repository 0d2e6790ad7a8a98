// The engine's shared connection state: the three sockets, the command-in-progress
// counter, the abort request, the connected flag, the last reply and the dial-up
// link. Sockets are plain ints (-1 closed) so that a stopped worker leaves them
// for the Abort sequence exactly as they stood (the engine, ftp/connection.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

extern int ctrl_skt;    // the control connection, -1 when closed
extern int data_skt;    // the data connection of the transfer in progress
extern int listen_skt;  // the listening socket of an active-mode transfer
// Nonzero while a protocol exchange runs; read by the user-interface thread.
extern std::atomic<int> in_command;
// Set by Abort; cleared when a reply line read or a file receive begins.
extern std::atomic<bool> abort_requested;
// Logged in on ctrl_skt; written by the worker, read by the user-interface thread.
extern std::atomic<bool> connected;
// The server has closed the control connection (end of file, or a 421 reply):
// nothing more is sent on it, and the session is ended as Disconnect ends it,
// without QUIT, where that is safe (the end of the worker, Abort, Disconnect).
extern std::atomic<bool> control_closed;
// A command has been sent whose reply has not been read whole (a time-out, an
// Abort, or a preliminary reply read so far).
extern std::atomic<bool> reply_pending;
extern int last_reply_code;      // three-digit code of the last reply, 0 for none
extern std::wstring reply_text;  // the last reply line, trailing LF, CR, spaces removed
// threads::TickCount() when the last command was sent (the keep-alive's idle time).
extern std::atomic<unsigned long> last_command_tick;
// When set, GetReply also appends each line of a reply here.
extern std::vector<std::wstring>* reply_lines;
// Dotted form of the address most recently named in a connection log line.
extern std::wstring address_text;
// Non-zero while a real dial-up link (mobile broadband, PPP, a phone-book entry
// marked as such) that this program brought up is open. Written on the
// user-interface thread; the worker reads it to pace its sends.
extern std::atomic<std::uintptr_t> ras_connection;
