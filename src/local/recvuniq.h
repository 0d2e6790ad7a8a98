// The local names a received file is stored under: a long name and an 8.3 short
// name, made unique in the target directory when Receive Unique is on.
#pragma once

#include <string>
#include <string_view>

// A name holds at most 255 characters, the directory and the name together at
// most kJoinedPathLimit (the longest local directory and room for a name).
constexpr std::size_t kRemoteNameLimit = 255;
constexpr std::size_t kJoinedPathLimit = 2047;

// directory ends with "\". Returns 1; long_name and short_name are filled.
int recvuniq(std::wstring& long_name, std::wstring& short_name, std::wstring_view remote_name,
             std::wstring_view directory);
