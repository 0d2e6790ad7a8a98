// Names that come from the server are data: a received file or directory is
// stored under a name only when that name stays inside the receiving directory.
#pragma once

#include <string_view>

// False for "", ".", ".." and any name holding "\" or "/".
bool IsPlainLocalName(std::wstring_view name);
// Checks a remote name before it becomes a local one; logs
// "Skipping remote name \"%s\": not usable as a local name" and returns false
// when it is not plain.
bool AcceptRemoteName(std::wstring_view name);
