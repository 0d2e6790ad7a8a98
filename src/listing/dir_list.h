// The remote listing: PWD, host-type detection once per connection, LIST into the
// listing file, and the file's lines through the parsers into the remote pane.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/device_fs.h"

// The remote directory from the last PWD reply (at most 3900 characters),
// "undecipherable" when PWD failed, empty when not connected.
extern std::wstring remote_cwd;

// Fills the remote path line, directory list box and file list view of the main
// dialog. Always 0.
int DoDirList();

// Limits of the listing read.
constexpr int kListingLineLimit = 500;  // bytes of one listing line
// Room for the deep paths of real servers within one 4000-byte reply line.
constexpr std::size_t kRemoteCwdLimit = 3900;

// The remote path text of a PWD reply line: what follows its first double quote up
// to the next one, at most kRemoteCwdLimit characters; "undecipherable" without a quote.
std::wstring PathFromPwdReply(std::wstring_view reply);
// The LIST command for a pattern: "LIST" or "LIST " and the pattern.
std::wstring ListCommand(std::wstring_view pattern);

// Hands each line of an open listing file to handle_line, one at a time as it is
// read: at most 500 bytes (a longer line goes on as the next one), widened, cut
// at its first NUL, then its first line feed, then its first carriage return.
void ReadListingLines(files::Handle file, const std::function<void(std::wstring_view)>& handle_line);
