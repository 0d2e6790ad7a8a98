// The control connection's input. Bytes are taken from the socket a few KiB per
// receive call and kept here until the reply reader uses them, so whatever
// follows a reply's last line stays for the next read. Every wait is bounded by
// the reply time-out, the deadline of the reply being read and the calling
// thread's own bound (ReplyWaitBound), whichever ends first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class LineStatus {
  Read,      // a line (complete, or cut short by the length limit, a time-out or the end)
  Closed,    // the server closed the connection before the first byte
  TimedOut,  // no byte within the wait (logged)
  Failed,    // the socket failed (logged)
};

struct ControlLine {
  std::wstring text;         // the bytes read, as FromWire gives them
  std::size_t bytes = 0;     // how many were taken from the input
  bool over_deadline = false;  // the wait was ended by the reply's deadline, not Timeout
};

// Reads one line: up to and including LF, at most kReplyLineLimit bytes.
LineStatus ReadControlLine(int skt, ControlLine* line);
// True when input of skt is buffered or waiting on the socket (no wait).
bool ControlInputWaiting(int skt);
// The buffered input belongs to one socket; a closed socket's is dropped.
void ForgetControlInput(int skt);

// Reads a line and applies the connection rules: the end of the connection or a
// final 421 line marks the control connection closed by the server. The line is
// stripped of its line end. False when no line could be read.
bool ReadLineOrClose(int skt, ControlLine* line, int* code);
// atoi of the first three characters.
int ReplyCode(std::wstring_view line);
// Marks the control connection closed by the server (logged once).
void NoteServerClosed();

// Deadline of the whole reply being read on this thread (a tick count), 0 for none.
void SetReplyDeadline(unsigned long tick);
