// Internal to the files folder: host path resolution and error translation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

struct stat;

namespace files::detail {

// The canonical device components of a path, or nullopt with LastError set
// (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE) when a name is not valid.
std::optional<std::filesystem::path> Resolve(std::wstring_view device_path);

// True when host (or, with follow_last false, its parent) lies inside the root
// also after following symbolic links. Sets ERROR_ACCESS_DENIED otherwise.
bool InsideRoot(const std::filesystem::path& host, bool follow_last);

// The handheld's error number for an errno of an operation on host: a missing
// file is 2 when its directory exists and 3 when it does not.
std::uint32_t FromErrno(int err, const std::filesystem::path& host);
// Sets LastError from errno for host and returns false.
bool Fail(int err, const std::filesystem::path& host);
bool Fail(std::uint32_t code);

// Attributes of a host entry as the handheld shows them; name is the entry's
// device name.
std::uint32_t AttributesOf(const struct ::stat& st, std::wstring_view name);

// True when a handle of this layer has the host file open.
bool IsOpen(const std::filesystem::path& host);

}  // namespace files::detail
