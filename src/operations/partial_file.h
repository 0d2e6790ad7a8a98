// A received file that is to replace one already on the device first arrives
// under a temporary name beside it, so that a failed transfer never costs the
// old file.
#pragma once

#include <optional>
#include <string>

// Creates an empty file with a name of its own in directory ("~" and the short
// name, ".part", with a counter when that is taken) and returns the name;
// nothing when none could be made (the files error is left in LastError).
std::optional<std::wstring> ReservePartialName(const std::wstring& directory,
                                               const std::wstring& short_name);
