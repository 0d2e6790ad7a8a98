// The control connection: opening and closing sockets, sending commands and
// reading replies. The shared connection state it works on (the sockets, the
// connected flag, the last reply) is state/connection_state.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/device_fs.h"
#include "platform/net/addresses.h"
#include "resources/ids.h"
#include "state/connection_state.h"

// Limits of the reply reader.
constexpr int kReplyLineLimit = 4000;    // bytes of one reply line read
constexpr int kCommandLineLimit = 4096;  // the command line buffer, CR LF included
constexpr std::size_t kReplySizeLimit = 1u << 20;  // bytes of one whole reply

// While it lives, every reply wait on this thread ends within ms of its
// creation: the user-interface thread's Abort and Disconnect sequences wait on
// a server with this short bound, never a full Timeout per reply.
class ReplyWaitBound {
 public:
  explicit ReplyWaitBound(int ms);
  ~ReplyWaitBound();
  ReplyWaitBound(const ReplyWaitBound&) = delete;
  ReplyWaitBound& operator=(const ReplyWaitBound&) = delete;

 private:
  unsigned long outer_;
};

// The reply timer: kReplyTimerId of the main window, period Timeout seconds.
void ArmReplyTimer();
void StopReplyTimer();
// The main window's WM_TIMER handler for kReplyTimerId (user-interface thread):
// writes "Timer has Expired\n" and stops the timer.
void ReplyTimerExpired();

// Opens the control connection to host (a name, a dotted address, or an IPv6
// address, bare or in brackets) on the session's FtpPort; each address of a
// name is tried in turn. Returns the socket or -1.
int ConnectControl(std::wstring_view host);
// Opens a data connection (passive mode) to the address and its port.
int ConnectData(const net::Address& addr);
// Sends data in pieces of at most TransSize; returns the bytes sent. Each piece
// is followed by a 100 ms pause while TransSize is below 512 or a dial-up
// connection is open; the first paced send of a run logs why.
int SendAll(int skt, const char* bytes, int count);
// The next paced send logs why again (tests).
void ForgetPacingNotice();
// Sends one command line (CR LF added) in pieces of at most TransSize, never
// paced. Bytes sent, or -1 when refused.
int SendLine(int skt, std::string_view command);
// Reads one reply line into reply_text. Code 0..999, 421 after an abort request,
// 0 for an invalid socket, -1 on failure or time-out.
int ReadReplyLine(int skt);
// Reads one whole reply: -1, 0, the class 1..5, or 550. -1 also when the reply
// is not complete within Timeout or exceeds kReplySizeLimit bytes (logged).
int GetReply(int skt);
// Reads and logs what already waits on the control connection as late replies,
// not counted as any command's answer. Called before a command is sent.
void ReadLateReplies(int skt);
// After a command was interrupted in its reply wait: reads the reply still owed
// (within the caller's bound). The reply class, 0 when none was owed.
int ReadPendingReply(int skt);
// Closes a socket: -1 when closed (or given -1), the socket when the close failed.
int CloseSocket(int skt);
// The same for a data connection that carried an upload: no zero linger, so the
// bytes still queued reach the server before the connection ends.
int CloseSocketAfterSend(int skt);
// Reads one line (LF included) of at most limit bytes; buffer holds limit + 1.
// Returns the bytes stored, 0 at end of file.
int ReadFileLine(files::Handle file, char* buffer, int limit);
